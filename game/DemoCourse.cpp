/*
 * Recording turns gaps between world steps into hold marks and stray clocks into clock marks.
 * Playback sorts those marks, joins the hold spans and answers per-frame questions by binary
 * search. Both modes start by resetting the whole course, so their state never mixes.
 */
#include "game/DemoCourse.h"

#include <algorithm>
#include <iterator>

namespace {

InputRecord mark(uint32_t frame, DemoMark kind, uint32_t value)
{
    return InputRecord{frame, TKAL::InputEvent{kind, static_cast<int32_t>(value), 0, 0, 0, 0}};
}

bool earlierFrame(const InputRecord& a, const InputRecord& b)
{
    return a.frame < b.frame;
}

// The last of `count` (at least 1) frames from `first`, or the last frame
// of all for a stillness that would run past it.
uint32_t lastFrameOf(uint32_t first, uint32_t count)
{
    // Done in 64 bits so that first 4294967290 with count 10 is clamped to UINT32_MAX instead of
    // wrapping.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(first) + count - 1, UINT32_MAX));
}

} // namespace

void DemoCourse::startRecording(uint32_t periodMs)
{
    *this = DemoCourse();
    m_period = periodMs;
}

void DemoCourse::noteStep(uint32_t frame, uint32_t clockMs)
{
    // Example: last step 10 and now frame 14 give a hold mark on frame 11 with value 3, covering
    // frames 11 to 13. The first step never makes one.
    if (m_stepped && frame > m_last_step + 1)
        m_marks.push_back(mark(m_last_step + 1, DEMO_MARK_HOLD, frame - m_last_step - 1));
    m_stepped = true;
    m_last_step = frame;
    // The level shows tenths: only a clock the replay would show otherwise
    // is kept.
    if (clockMs / 100 != expectedClock(m_last_clock, frame) / 100) {
        m_marks.push_back(mark(frame, DEMO_MARK_CLOCK, clockMs));
        // The new mark becomes the base, so later clocks are expected relative to it.
        m_last_clock = {frame, clockMs};
    }
}

InputRecords DemoCourse::takeMarks(uint32_t frame)
{
    // Same hold rule as noteStep, so a stillness reaching the end frame is kept; startRecording
    // then clears everything but the period.
    if (m_stepped && frame > m_last_step + 1)
        m_marks.push_back(mark(m_last_step + 1, DEMO_MARK_HOLD, frame - m_last_step - 1));
    InputRecords marks = std::move(m_marks);
    startRecording(m_period);
    return marks;
}

void DemoCourse::startPlayback(const InputRecords& records, uint32_t periodMs)
{
    *this = DemoCourse();
    m_period = periodMs;
    for (const InputRecord& r : records) {
        const uint32_t value = static_cast<uint32_t>(r.event.a);
        // A hold of 0 frames covers nothing and is dropped; other event types are no marks.
        if (r.event.type == DEMO_MARK_HOLD && value > 0)
            m_holds.push_back({r.frame, lastFrameOf(r.frame, value)});
        else if (r.event.type == DEMO_MARK_CLOCK)
            m_clocks.push_back({r.frame, value});
    }
    // A file may come from anywhere: the searches need frame order, and
    // spans that do not overlap.
    std::sort(m_holds.begin(), m_holds.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    // stable_sort keeps file order among clock marks on one frame, so clock uses the last of them.
    std::stable_sort(m_clocks.begin(), m_clocks.end(),
                     [](const ClockMark& a, const ClockMark& b) { return a.frame < b.frame; });
    std::vector<Span> joined;
    for (const Span& span : m_holds) {
        // Touching or overlapping spans join, e.g. 5–8 and 9–12 become 5–12, which holds relies
        // on.
        if (!joined.empty() && uint64_t(span.first) <= uint64_t(joined.back().last) + 1)
            joined.back().last = std::max(joined.back().last, span.last);
        else
            joined.push_back(span);
    }
    m_holds = std::move(joined);
}

bool DemoCourse::holds(uint32_t frame) const
{
    const auto after = std::upper_bound(m_holds.begin(), m_holds.end(), frame,
                                        [](uint32_t f, const Span& span) { return f < span.first; });
    // Only the span just before the first one starting after frame can contain it.
    return after != m_holds.begin() && frame <= std::prev(after)->last;
}

uint32_t DemoCourse::clock(uint32_t frame) const
{
    const auto after = std::upper_bound(m_clocks.begin(), m_clocks.end(), frame,
                                        [](uint32_t f, const ClockMark& mark) { return f < mark.frame; });
    // Without an earlier mark the base is frame 0 at 0 ms: with period 20, frame 3 gives 60.
    return expectedClock(after == m_clocks.begin() ? ClockMark{0, 0} : *std::prev(after), frame);
}

uint32_t DemoCourse::expectedClock(const ClockMark& base, uint32_t frame) const
{
    return base.ms + (frame - base.frame) * m_period;
}

InputRecords mergeRecords(const InputRecords& first, const InputRecords& second)
{
    InputRecords merged;
    merged.reserve(first.size() + second.size());
    // The result is in frame order only if both inputs already are.
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(merged),
               earlierFrame);
    return merged;
}

// Demo files from outside (the demo folder is the player's to write): read as
// a playback reads them, without a crash, leak or undefined behaviour, never
// holding more records than the bytes carry; one refused is told why, and one
// that reads needs no bridge to read again; a demo that reads writes back as
// the very bytes it came from; its playback delivers its records in order
// without reading past the last, each by its frame at the latest (one whose
// frame has passed holds none after it), and every one by its count times
// kMaxDemoFrameGap frames, so every replay ends; and the marks of its course
// hold and time each frame as the plain reading of every mark does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/Game.h"
#include "foundation/SBufIO.h"
#include "game/DemoCourse.h"
#include "game/DemoFile.h"
#include "game/InputRecorder.h"

namespace {

// Frames a playback is driven through; records due later never play.
constexpr uint32_t kFramesPlayed = 512;
// Polls in one frame beyond the records, to find a poll that never ends.
constexpr size_t kSparePolls = 4;
constexpr uint32_t kPeriodMs = 40;
// Records whose frames the course is checked on against every mark.
constexpr size_t kRecordsChecked = 64;

// Whether a hold mark covers the frame, asked of every mark.
bool heldByAnyMark(const InputRecords& records, uint32_t frame)
{
    for (const InputRecord& r : records) {
        const uint32_t count = static_cast<uint32_t>(r.event.a);
        if (r.event.type == DEMO_MARK_HOLD && r.frame <= frame && frame - r.frame < count)
            return true;
    }
    return false;
}

// The clock of the latest clock mark up to the frame (the later one in the
// file among marks of one frame), advanced by the period for each frame
// since.
uint32_t clockOfMarks(const InputRecords& records, uint32_t frame)
{
    uint32_t base = 0, ms = 0;
    for (const InputRecord& r : records)
        if (r.event.type == DEMO_MARK_CLOCK && r.frame <= frame && r.frame >= base) {
            base = r.frame;
            ms = static_cast<uint32_t>(r.event.a);
        }
    return ms + (frame - base) * kPeriodMs;
}

// The frame by which a replay that reads has delivered every record: the
// limit of reach for each record, and never past the latest frame a word
// holds.
int32_t lastFrameOfReplay(const InputRecords& records)
{
    return int32_t(std::min<uint64_t>(uint64_t(kMaxDemoFrameGap) * records.size(), INT32_MAX));
}

// Delivers what is due on the engine's frame now; aborts on a poll that
// never ends. The number delivered.
size_t pollFrame(InputRecorder& player, size_t records)
{
    player.beginFrame();
    TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
    size_t polls = 0;
    while (player.poll(event)) {
        if (!isReplayableEvent(event) || ++polls > records + kSparePolls)
            std::abort();
    }
    return polls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    SBufIO in(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
    DemoRecord demo;
    DemoDamage damage;
    if (!readDemo(demo, in, &damage)) {
        if (!demo.events.empty() || damage.kind == DemoDamage::NONE || describeDemoDamage(damage).empty())
            std::abort();
        return 0;
    }
    if (damage.kind != DemoDamage::NONE || bridgeLongStretches(demo.events).size() != demo.events.size())
        std::abort();
    const int64_t used = demoFileSize(static_cast<uint32_t>(demo.events.size()));
    if (used > int64_t(size))
        std::abort();

    SBufIO out;
    if (!writeDemo(demo, out) || out.size() != used || std::memcmp(out.data(), data, size_t(used)) != 0)
        std::abort();

    G2::Game::m_frame = 0;
    InputRecorder player;
    player.startPlayback(demo.events, nullptr, nullptr, nullptr);
    size_t delivered = 0;
    for (uint32_t frame = 1; frame <= kFramesPlayed; ++frame) {
        ++G2::Game::m_frame;
        delivered += pollFrame(player, demo.events.size());
    }
    if (delivered > demo.events.size() || player.nextRecord() > demo.events.size())
        std::abort();
    // Taken: every record up to the first one due after the frames played.
    size_t due = 0;
    while (due < demo.events.size() && demo.events[due].frame <= kFramesPlayed)
        ++due;
    if (player.nextRecord() != due)
        std::abort();
    // The replay ends: by its last frame every record is taken.
    const int32_t last = lastFrameOfReplay(demo.events);
    if (last > G2::Game::m_frame) {
        G2::Game::m_frame = last;
        delivered += pollFrame(player, demo.events.size());
    }
    if (player.nextRecord() != demo.events.size() || delivered > demo.events.size())
        std::abort();

    DemoCourse course;
    course.startPlayback(demo.events, kPeriodMs);
    auto check = [&](uint32_t frame) {
        if (course.holds(frame) != heldByAnyMark(demo.events, frame) ||
            course.clock(frame) != clockOfMarks(demo.events, frame))
            std::abort();
    };
    // The frames the first records name and those around them, and a few
    // fixed ones.
    for (size_t i = 0; i < demo.events.size() && i < kRecordsChecked; ++i) {
        const InputRecord& r = demo.events[i];
        for (uint32_t frame : {r.frame - 1, r.frame, r.frame + 1, r.frame + uint32_t(r.event.a)})
            check(frame);
    }
    for (uint32_t frame : {0u, 1u, kFramesPlayed, UINT32_MAX})
        check(frame);
    return 0;
}

/*
 * Events pushed from any thread are merged, queued or refused under one mutex, and the game takes
 * them one at a time, with quits ahead of the rest. kindOf sorts each event into a kind and a
 * source key. push uses that key with the held set and with the map of each source's latest state
 * to decide what to do, and take uses it again to drop the map entry of a state it removes. A
 * state is numbered by its place among all events ever queued (m_taken plus its index), so its
 * number stays valid as events leave the front. Log lines are written only after the lock is
 * released.
 */
#include "platform/InputQueue.h"

#include "foundation/XLog2.h"

namespace TKAL {

namespace {

// Wrapping: the movements are the platform's and may be anything.
int32_t added(int32_t a, int32_t b)
{
    // The sum is done unsigned, so it wraps where a signed sum would overflow: INT32_MAX plus 1
    // gives INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// `later` over `earlier`: the later position or value, a motion's or a
// ball's movements added.
void merge(InputEvent& earlier, const InputEvent& later)
{
    // Starting from `later` keeps its type, position and every other field; only the movement
    // fields are summed. For a motion those are d and e: earlier d 3 and later d -5 give d -2.
    InputEvent merged = later;
    if (later.type == EVENT_MOTION) {
        merged.d = added(earlier.d, later.d);
        merged.e = added(earlier.e, later.e);
    } else if (later.type == EVENT_JOY_BALL) {
        merged.c = added(earlier.c, later.c);
        merged.d = added(earlier.d, later.d);
    }
    earlier = merged;
}

} // namespace

InputQueue::Kind InputQueue::kindOf(const InputEvent& event, Source& source)
{
    switch (event.type) {
    case EVENT_KEY_DOWN:
    case EVENT_KEY_UP:
        // Down and up share one source, keyed by the down type and the key, so a release finds its
        // press in m_held.
        source = {EVENT_KEY_DOWN, 0, event.a};
        return event.type == EVENT_KEY_DOWN ? Kind::Press : Kind::Release;
    case EVENT_BUTTON_DOWN:
    case EVENT_BUTTON_UP:
        source = {EVENT_BUTTON_DOWN, 0, event.a};
        return event.type == EVENT_BUTTON_DOWN ? Kind::Press : Kind::Release;
    case EVENT_JOY_BUTTON:
        // One type serves both directions: c tells press from release, and a and b both go into
        // the source.
        source = {EVENT_JOY_BUTTON, event.a, event.b};
        return event.c != 0 ? Kind::Press : Kind::Release;
    case EVENT_QUIT:
        return Kind::Quit;
    // A break and a quit leave `source` as the caller set it.
    case 0:
        return Kind::Break;
    case EVENT_JOY_AXIS:
    case EVENT_JOY_HAT:
    case EVENT_JOY_BALL:
        source = {event.type, event.a, event.b};
        return Kind::State;
    default:
        // Any other type has a single source for the whole type, so at the limit each such state
        // merges into the latest queued one of that type.
        source = {event.type, 0, 0};
        return Kind::State;
    }
}

void InputQueue::push(const InputEvent& event)
{
    bool startsRefusing = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Back-to-back motions merge even below the limit, before the kind or fullness is checked.
        // The merged motion keeps its place and its number in m_states.
        if (event.type == EVENT_MOTION && !m_events.empty() && m_events.back().type == EVENT_MOTION) {
            merge(m_events.back(), event);
            return;
        }
        Source source{0, 0, 0};
        const Kind kind = kindOf(event, source);
        // Quits count toward the limit: 4095 events plus 1 quit is full.
        const bool full = m_events.size() + m_quits >= kLimit;
        switch (kind) {
        case Kind::Press:
            if (full) {
                ++m_refused;
                // Only the first refusal of a flood asks for the warning; m_flooded stays set
                // until floodEnded sees the queue fall below kFloodOverBelow.
                startsRefusing = !m_flooded;
                m_flooded = true;
                break;
            }
            m_held.insert(source);
            append(event, kind, source);
            break;
        case Kind::Release:
            // A release whose press is held is always appended, even past the limit. A release of
            // nothing held is dropped only when the queue is full.
            if (m_held.erase(source) == 0 && full)
                break;
            append(event, kind, source);
            break;
        case Kind::Quit:
            // At the limit a quit is counted only when none waits; below it, every quit is
            // counted.
            if (!full || m_quits == 0)
                ++m_quits;
            break;
        case Kind::State:
            // At the limit, a state whose source has none queued is still appended. This is how
            // the queue can pass kLimit by one state per source.
            if (!full || !mergeState(source, event))
                append(event, kind, source);
            break;
        case Kind::Break:
            if (!full)
                append(event, kind, source);
            break;
        }
    }
    if (startsRefusing)
        globalLog().log(LogLevel::Warning,
                        "input: %zu events wait to be read; key and button presses are refused until there is room",
                        kLimit);
}

// The new state's number is m_taken plus its index. With 10 taken and 3 queued after the push, the
// number is 12.
void InputQueue::append(const InputEvent& event, Kind kind, const Source& source)
{
    m_events.push_back(event);
    if (kind == Kind::State)
        m_states[source] = m_taken + m_events.size() - 1;
}

bool InputQueue::mergeState(const Source& source, const InputEvent& event)
{
    const auto it = m_states.find(source);
    if (it == m_states.end())
        return false;
    // The number minus m_taken turns it back into an index: 12 - 10 = 2 now, and 12 - 12 = 0 once
    // two more are taken.
    merge(m_events[it->second - m_taken], event);
    return true;
}

void InputQueue::beginFrame() {}

bool InputQueue::takeQuit(InputEvent& event)
{
    if (m_quits == 0)
        return false;
    --m_quits;
    // A quit carries no data, so a fresh record is written with every other field 0.
    event = {EVENT_QUIT, 0, 0, 0, 0, 0};
    return true;
}

uint64_t InputQueue::floodEnded()
{
    // The flood ends only once the queue, quits included, holds fewer than kFloodOverBelow (1024).
    if (!m_flooded || m_events.size() + m_quits >= kFloodOverBelow)
        return 0;
    m_flooded = false;
    // The count is the presses refused since the last flood ended: 5300 now and 5000 before gives
    // 300, and 5300 becomes the new base.
    const uint64_t refused = m_refused - m_refused_before;
    m_refused_before = m_refused;
    return refused;
}

InputQueue::Taken InputQueue::take(InputEvent& event, bool quitOnly)
{
    Taken taken = Taken::Event;
    uint64_t refused = 0;
    uint64_t total = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A waiting quit is always taken first; the flood check below runs either way.
        if (!takeQuit(event)) {
            if (quitOnly || m_events.empty())
                return Taken::Nothing;
            event = m_events.front();
            m_events.pop_front();
            Source source{0, 0, 0};
            const Kind kind = kindOf(event, source);
            // Its source's latest state gone: none is left queued.
            if (const auto it = m_states.find(source);
                kind == Kind::State && it != m_states.end() && it->second == m_taken)
                m_states.erase(it);
            // m_taken is raised only after the check, because the popped state's number equals the
            // old m_taken.
            ++m_taken;
            if (kind == Kind::Break)
                taken = Taken::Break;
        }
        refused = floodEnded();
        total = m_refused;
    }
    if (refused != 0)
        globalLog().log(LogLevel::Info,
                        "input: fewer than %zu events wait to be read; presses refused while more waited: %llu "
                        "(%llu so far)",
                        kFloodOverBelow, static_cast<unsigned long long>(refused),
                        static_cast<unsigned long long>(total));
    return taken;
}

bool InputQueue::poll(InputEvent& event)
{
    // A break makes poll answer false with type 0 in `event`, which ends the frame's polling.
    return take(event, false) == Taken::Event;
}

bool InputQueue::pollQuit(InputEvent& event)
{
    // With quitOnly set, take answers only Nothing or Event.
    return take(event, true) != Taken::Nothing;
}

bool InputQueue::isKeyEvent(const InputEvent& event)
{
    return event.type == EVENT_KEY_DOWN || event.type == EVENT_KEY_UP;
}

size_t InputQueue::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size() + m_quits;
}

uint64_t InputQueue::refusedPresses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

} // namespace TKAL

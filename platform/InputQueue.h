#pragma once
// The game's own queue of input events: the platform's events are moved here
// as they come, so that none is lost to the platform's small queue while the
// game reads fewer than come (a press waits a frame behind one that went
// before it; a stopped or busy game reads nothing).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/Input.h"

namespace TKAL {

// Events in the order they came, read one at a time as an input source,
// but for quits: a quit is read ahead of the events queued before it, so
// that a close takes effect the frame it comes however many presses wait.
// Pointer motions that follow each other are one motion (the last position,
// the movements added). Up to kLimit events are kept as they come; beyond
// it the queue keeps what the game's state needs and refuses the rest:
// - a press (key, mouse button or joystick button down) is refused; the
//   log says so at a flood's first refusal, and counts the flood's refused
//   presses once fewer than kFloodOverBelow events wait, which ends it;
// - a release is kept when its press was kept, so that no key stays held
//   (the release of a refused press is refused with it);
// - a state (the pointer's position, a joystick's axis, hat or ball, the
//   window's size, the window to draw again) is merged into the latest
//   state of its source queued, when there is one: its latest value comes
//   where that one stood;
// - a quit is kept when none is queued;
// - a break is refused.
// A break is an event of type 0, one the platform does not translate (the
// window's activation and the like): it ends the frame's polling where it
// stands, so that the events behind it wait for the next frame.
// So the queue holds at most kLimit events (quits counted), and beyond them
// a release per key held, a quit and a state per source. push may be called
// from any thread (SDL may run its event filter on a thread of its own); the
// game polls on its main thread.
class InputQueue : public Input {
public:
    // Far above what a player types while a game is stopped for minutes.
    static constexpr size_t kLimit = 4096;
    // A flood is over once the game has read the queue down below this: far
    // enough below the limit that a flood the game reads a little of each
    // frame is one flood, said once, not one a frame.
    static constexpr size_t kFloodOverBelow = kLimit / 4;

    // Adds the event behind those queued, or merges or refuses it as the
    // class comment says.
    void push(const InputEvent& event);

    // Nothing: the events were pushed as they came.
    void beginFrame() override;
    // Takes a queued quit, else the oldest event; false when none is queued,
    // or (with the type set to 0) when the oldest was a break.
    bool poll(InputEvent& event) override;
    // Takes a queued quit; false, the record untouched, when none is.
    bool pollQuit(InputEvent& event) override;
    bool isKeyEvent(const InputEvent& event) override;

    // The events queued, quits included.
    size_t size() const;
    // The presses refused at the limit so far.
    uint64_t refusedPresses() const;

private:
    // What an event does, and what it does it to: a key, a button, an axis
    // of a device...
    enum class Kind { Press, Release, State, Quit, Break };
    enum class Taken { Nothing, Event, Break };
    using Source = std::tuple<int32_t, int32_t, int32_t>;

    // The event's kind; its source for all but a quit.
    static Kind kindOf(const InputEvent& event, Source& source);
    // Queues the event; a state is noted as its source's latest.
    void append(const InputEvent& event, Kind kind, const Source& source);
    // Takes a queued quit, else (unless `quitOnly`) the oldest event, and
    // logs the end of a flood.
    Taken take(InputEvent& event, bool quitOnly);
    // Under the lock: takes a queued quit into `event`.
    bool takeQuit(InputEvent& event);
    // Under the lock, after an event was taken: the flood ended, its
    // refused presses to be logged (0 when it goes on, or was none).
    uint64_t floodEnded();
    // A state at the limit: merged into its source's latest queued state;
    // false when none is queued.
    bool mergeState(const Source& source, const InputEvent& event);

    mutable std::mutex m_mutex;
    std::deque<InputEvent> m_events;
    // The events taken so far: the first queued is event number m_taken of
    // all ever queued.
    uint64_t m_taken = 0;
    // The keys and buttons whose last kept event pressed them.
    std::set<Source> m_held;
    // The number of each source's latest queued state.
    std::map<Source, uint64_t> m_states;
    // Quits are kept apart from the events, to be read ahead of them.
    size_t m_quits = 0;
    uint64_t m_refused = 0;
    // Presses were refused since fewer than kFloodOverBelow events waited.
    bool m_flooded = false;
    // The presses refused before this flood.
    uint64_t m_refused_before = 0;
};

} // namespace TKAL

// Platform events in any number and order through the game's input queue,
// pushed in runs (a stopped game finds a flood) and read a few at a time:
// the queue never holds more than its limit, a release per key and a quit
// and a state per source; presses and releases come out in the order they
// went in; a quit kept is read before any other event, none is lost and
// none made up; a key whose last event was a release is never left held in
// what the game reads; each state's last value read is the last one pushed;
// and the log says a flood's refusal once, its count only once the queue
// has drained below kFloodOverBelow, the two in turn.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "foundation/XLog2.h"
#include "platform/InputQueue.h"

namespace {

using TKAL::InputEvent;
using Source = std::tuple<int32_t, int32_t, int32_t>;

constexpr int32_t kTypes[] = {
    TKAL::EVENT_QUIT,       TKAL::EVENT_KEY_DOWN, TKAL::EVENT_KEY_UP,     TKAL::EVENT_BUTTON_DOWN,
    TKAL::EVENT_BUTTON_UP,  TKAL::EVENT_MOTION,   TKAL::EVENT_RESIZE,     TKAL::EVENT_JOY_AXIS,
    TKAL::EVENT_JOY_BUTTON, TKAL::EVENT_JOY_HAT,  TKAL::EVENT_JOY_BALL,   TKAL::EVENT_EXPOSE,
};
// A record: a run length (its top bit: read instead of push; for a read,
// the next bit: take quits alone), then an event whose type indexes kTypes
// and whose device and key numbers are taken modulo a few, so that they
// meet.
constexpr size_t kRecordSize = 1 + sizeof(InputEvent);
constexpr int32_t kNumbers = 4;

bool isPress(const InputEvent& e)
{
    return e.type == TKAL::EVENT_KEY_DOWN || e.type == TKAL::EVENT_BUTTON_DOWN ||
           (e.type == TKAL::EVENT_JOY_BUTTON && e.c != 0);
}
bool isRelease(const InputEvent& e)
{
    return e.type == TKAL::EVENT_KEY_UP || e.type == TKAL::EVENT_BUTTON_UP ||
           (e.type == TKAL::EVENT_JOY_BUTTON && e.c == 0);
}
bool isState(const InputEvent& e)
{
    return e.type != TKAL::EVENT_QUIT && !isPress(e) && !isRelease(e);
}

// A key or button, pressed and released by the same source.
Source keyOf(const InputEvent& e)
{
    const int32_t kind = e.type == TKAL::EVENT_KEY_UP ? TKAL::EVENT_KEY_DOWN
                         : e.type == TKAL::EVENT_BUTTON_UP ? TKAL::EVENT_BUTTON_DOWN
                                                           : e.type;
    return {kind, e.type == TKAL::EVENT_JOY_BUTTON ? e.a : 0, e.type == TKAL::EVENT_JOY_BUTTON ? e.b : e.a};
}
// A state's source: one pointer, one window; a joystick's axis, hat or ball.
Source stateOf(const InputEvent& e)
{
    const bool joystick = e.type == TKAL::EVENT_JOY_AXIS || e.type == TKAL::EVENT_JOY_HAT || e.type == TKAL::EVENT_JOY_BALL;
    return {e.type, joystick ? e.a : 0, joystick ? e.b : 0};
}

// The fields of a state that the queue keeps as the latest value (the
// movements of motions and balls are added up).
bool sameValue(const InputEvent& a, const InputEvent& b)
{
    if (a.type != b.type || a.a != b.a || a.b != b.b)
        return false;
    if (a.type == TKAL::EVENT_MOTION)
        return a.c == b.c;
    if (a.type == TKAL::EVENT_JOY_BALL)
        return true;
    return a.c == b.c && a.d == b.d && a.e == b.e;
}

bool same(const InputEvent& a, const InputEvent& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The queue of the run, for the log's sink: a flood's lines come in turn,
// the count once fewer than kFloodOverBelow wait.
const TKAL::InputQueue* g_queue = nullptr;
bool g_flood_said = false;

void checkLine(const char* text, uint32_t, std::time_t)
{
    if (std::strncmp(text, "input: ", 7) != 0 || !g_queue)
        return;
    const bool refusal = std::strstr(text, "are refused") != nullptr;
    if (refusal == g_flood_said || (!refusal && g_queue->size() >= TKAL::InputQueue::kFloodOverBelow))
        std::abort();
    g_flood_said = refusal;
}

struct Reader {
    TKAL::InputQueue& queue;
    // Presses and releases pushed and not read yet (or refused).
    std::deque<InputEvent> discrete;
    // Quits kept and not read yet.
    size_t quits = 0;
    std::set<Source> held;
    std::map<Source, InputEvent> lastRead;

    void pushed(const InputEvent& e, size_t sizeBefore)
    {
        if (e.type != TKAL::EVENT_QUIT) {
            discrete.push_back(e);
            return;
        }
        // Refused only while another waits.
        if (queue.size() == sizeBefore + 1)
            ++quits;
        else if (quits == 0)
            std::abort();
    }

    bool readQuit()
    {
        InputEvent e = {-1, 0, 0, 0, 0, 0};
        const bool read = queue.pollQuit(e);
        if (read != (quits > 0) || (read ? e.type != TKAL::EVENT_QUIT : e.type != -1))
            std::abort();
        quits -= read;
        return read;
    }

    bool read()
    {
        InputEvent e = {0, 0, 0, 0, 0, 0};
        if (!queue.poll(e))
            return false;
        if ((e.type == TKAL::EVENT_QUIT) != (quits > 0))
            std::abort();
        if (e.type == TKAL::EVENT_QUIT) {
            --quits;
            return true;
        }
        if (isState(e)) {
            lastRead[stateOf(e)] = e;
            return true;
        }
        // What was refused is passed over; what comes must have been sent.
        while (!discrete.empty() && !same(discrete.front(), e))
            discrete.pop_front();
        if (discrete.empty())
            std::abort();
        discrete.pop_front();
        if (isPress(e))
            held.insert(keyOf(e));
        else if (isRelease(e))
            held.erase(keyOf(e));
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TKAL::InputQueue queue;
    static const int32_t sink = globalLog().addSink(checkLine, LogLevel::Warning | LogLevel::Info);
    (void)sink;
    g_queue = &queue;
    g_flood_said = false;
    Reader reader{queue, {}, 0, {}, {}};
    std::set<Source> keys;
    std::set<Source> states;
    std::map<Source, InputEvent> lastSent;
    for (size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        const uint8_t run = data[at];
        InputEvent e;
        std::memcpy(&e, data + at + 1, sizeof e);
        if (run & 0x80) {
            for (int i = 0; i < (run & 0x3F); ++i)
                (run & 0x40) ? reader.readQuit() : reader.read();
            continue;
        }
        e.type = kTypes[static_cast<uint32_t>(e.type) % (sizeof kTypes / sizeof kTypes[0])];
        e.a = static_cast<int32_t>(static_cast<uint32_t>(e.a) % kNumbers);
        e.b = static_cast<int32_t>(static_cast<uint32_t>(e.b) % kNumbers);
        if (e.type == TKAL::EVENT_JOY_BUTTON)
            e.c &= 1;
        // Runs of up to 127 times 32: the limit is reached in a few records.
        for (int i = 0; i < (run & 0x7F) * 32 + 1; ++i) {
            const size_t before = queue.size();
            queue.push(e);
            if (isState(e)) {
                states.insert(stateOf(e));
                lastSent[stateOf(e)] = e;
            } else {
                reader.pushed(e, before);
                if (!isRelease(e) && e.type != TKAL::EVENT_QUIT)
                    keys.insert(keyOf(e));
            }
            if (queue.size() > TKAL::InputQueue::kLimit + keys.size() + 1 + states.size())
                std::abort();
        }
    }
    // Every key let go at the end.
    for (const Source& key : keys) {
        const auto [kind, device, number] = key;
        InputEvent release = {kind == TKAL::EVENT_KEY_DOWN      ? TKAL::EVENT_KEY_UP
                              : kind == TKAL::EVENT_BUTTON_DOWN ? TKAL::EVENT_BUTTON_UP
                                                                : TKAL::EVENT_JOY_BUTTON,
                              kind == TKAL::EVENT_JOY_BUTTON ? device : number,
                              kind == TKAL::EVENT_JOY_BUTTON ? number : 0,
                              0,
                              0,
                              0};
        queue.push(release);
        reader.discrete.push_back(release);
    }
    while (reader.read()) {
    }
    g_queue = nullptr;
    // Read down to nothing: a flood said was counted.
    if (!reader.held.empty() || reader.quits != 0 || g_flood_said)
        std::abort();
    for (const auto& [source, sent] : lastSent) {
        const auto read = reader.lastRead.find(source);
        if (read == reader.lastRead.end() || !sameValue(read->second, sent))
            std::abort();
    }
    return 0;
}

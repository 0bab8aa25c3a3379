#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/XLog2.h"
#include "platform/InputQueue.h"

namespace {

using TKAL::InputEvent;
using TKAL::InputQueue;

InputEvent key(bool down, int code)
{
    return {down ? TKAL::EVENT_KEY_DOWN : TKAL::EVENT_KEY_UP, code, 0, 0, 0, 0};
}
InputEvent button(bool down, int bit)
{
    return {down ? TKAL::EVENT_BUTTON_DOWN : TKAL::EVENT_BUTTON_UP, bit, 7, 8, 0, 0};
}
InputEvent joyButton(bool down, int device, int number)
{
    return {TKAL::EVENT_JOY_BUTTON, device, number, down ? 1 : 0, 0, 0};
}
InputEvent motion(int x, int y, int dx, int dy)
{
    return {TKAL::EVENT_MOTION, 0, x, y, dx, dy};
}
InputEvent axis(int device, int number, int value)
{
    return {TKAL::EVENT_JOY_AXIS, device, number, value, 0, 0};
}
InputEvent quit()
{
    return {TKAL::EVENT_QUIT, 0, 0, 0, 0, 0};
}
// An event the platform does not translate.
InputEvent frameBreak()
{
    return {0, 0, 0, 0, 0, 0};
}

std::string text(const InputEvent& e)
{
    return std::to_string(e.type) + ":" + std::to_string(e.a) + "," + std::to_string(e.b) + "," +
           std::to_string(e.c) + "," + std::to_string(e.d) + "," + std::to_string(e.e);
}

std::vector<std::string> drain(InputQueue& queue)
{
    std::vector<std::string> events;
    InputEvent event = {0, 0, 0, 0, 0, 0};
    while (queue.poll(event))
        events.push_back(text(event));
    return events;
}

// Everything queued, over the breaks (which end a frame's polling).
std::vector<std::string> drainAll(InputQueue& queue)
{
    std::vector<std::string> events;
    for (;;) {
        InputEvent event = {-1, 0, 0, 0, 0, 0};
        if (queue.poll(event))
            events.push_back(text(event));
        else if (event.type == -1)
            return events;
    }
}

// Fills the queue to its limit with taps of a key of its own.
void fill(InputQueue& queue)
{
    while (queue.size() < InputQueue::kLimit)
        queue.push(key(queue.size() % 2 == 0, 'f'));
}

std::vector<std::string>& loggedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void recordLine(const char* text, uint32_t, std::time_t)
{
    if (std::strncmp(text, "input:", 6) == 0)
        loggedLines().push_back(text);
}

TEST(InputQueueTest, EventsComeInTheirOrderAndMotionsThatFollowEachOtherAreOne)
{
    InputQueue queue;
    queue.push(key(true, 'a'));
    queue.push(motion(10, 20, 1, 2));
    queue.push(motion(30, 40, 3, -5));
    queue.push(frameBreak());
    queue.push(key(false, 'a'));
    queue.push(motion(50, 60, 1, 1));
    // A break ends a frame's polling where it stands.
    EXPECT_EQ(std::vector<std::string>({"2:97,0,0,0,0", "32:0,30,40,4,-3"}), drain(queue));
    EXPECT_EQ(std::vector<std::string>({"4:97,0,0,0,0", "32:0,50,60,1,1"}), drain(queue));

    // Far more than the platform's own queue holds, each in its place.
    std::vector<std::string> sent;
    for (int i = 0; i < 1000; ++i) {
        const InputEvent e = i % 3 == 0 ? key(i % 2 == 0, i) : i % 3 == 1 ? button(i % 2 == 0, 1) : axis(0, 1, i);
        queue.push(e);
        sent.push_back(text(e));
    }
    EXPECT_EQ(sent, drain(queue));

    InputEvent untouched = {2, 99, 0, 0, 0, 0};
    EXPECT_FALSE(queue.poll(untouched));
    EXPECT_EQ(99, untouched.a);
}

TEST(InputQueueTest, AtTheLimitPressesAreRefusedAndEveryKeptPressIsReleased)
{
    loggedLines().clear();
    const int32_t sink = globalLog().addSink(recordLine, LogLevel::Warning | LogLevel::Info);
    InputQueue queue;
    // Held when the queue fills.
    queue.push(key(true, 'h'));
    queue.push(button(true, TKAL::BUTTON_LEFT));
    queue.push(joyButton(true, 0, 3));
    queue.push(axis(0, 1, -30000));
    fill(queue);

    queue.push(key(true, 'y'));
    queue.push(key(false, 'y'));
    queue.push(button(true, TKAL::BUTTON_RIGHT));
    queue.push(key(false, 'h'));
    queue.push(axis(0, 1, -20000));
    queue.push(motion(1, 1, 1, 1));
    queue.push(axis(0, 2, 500));
    queue.push(axis(0, 1, 0));
    queue.push(motion(2, 2, 1, 1));
    queue.push(button(false, TKAL::BUTTON_LEFT));
    queue.push(joyButton(false, 0, 3));
    queue.push(quit());
    queue.push(button(false, TKAL::BUTTON_RIGHT));
    queue.push(frameBreak());
    queue.push(quit());
    EXPECT_EQ(2u, queue.refusedPresses());
    ASSERT_EQ(std::vector<std::string>({"input: 4096 events wait to be read; key and button presses are refused until "
                                        "there is room"}),
              loggedLines());

    std::vector<std::string> events = drain(queue);
    ASSERT_GT(events.size(), InputQueue::kLimit);
    // One quit, read first.
    EXPECT_EQ("1:0,0,0,0,0", events[0]);
    EXPECT_EQ(1, std::count(events.begin(), events.end(), "1:0,0,0,0,0"));
    events.erase(events.begin());
    // Each state's latest value stands where its source's latest queued
    // state stood: the axis pushed before the queue filled is let go there.
    EXPECT_EQ("128:0,1,0,0,0", events[3]);
    // The refused presses' releases go with them.
    events.erase(events.begin(), events.begin() + InputQueue::kLimit);
    EXPECT_EQ(std::vector<std::string>(
                  {"4:104,0,0,0,0", "32:0,2,2,2,2", "128:0,2,500,0,0", "16:1,7,8,0,0", "256:0,3,0,0,0"}),
              events);
    ASSERT_EQ(2u, loggedLines().size());
    EXPECT_EQ("input: fewer than 1024 events wait to be read; presses refused while more waited: 2 (2 so far)",
              loggedLines()[1]);

    // With room again, a press is queued.
    queue.push(key(true, 'y'));
    EXPECT_EQ(1u, queue.size());
    globalLog().removeSink(sink);
}

TEST(InputQueueTest, AQuitIsReadAheadOfEverythingQueuedBeforeItTheRestInItsOrder)
{
    // A window closed while a stopped game's taps wait: the close is read at
    // once, and were the game to go on, the taps would follow as they came.
    const struct {
        const char* name;
        void (*queued)(InputQueue&);
    } cases[] = {
        {"500 taps",
         [](InputQueue& q) {
             for (int i = 0; i < 500; ++i) {
                 q.push(key(true, 'd' + i % 2));
                 q.push(key(false, 'd' + i % 2));
             }
         }},
        {"a break", [](InputQueue& q) {
             q.push(key(true, 'a'));
             q.push(frameBreak());
             q.push(axis(0, 1, 300));
         }},
        {"a queue at its limit", [](InputQueue& q) {
             fill(q);
             q.push(key(true, 'y'));
             q.push(motion(1, 2, 3, 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputQueue open;
        c.queued(open);
        InputQueue closed;
        c.queued(closed);
        closed.push(quit());
        EXPECT_EQ(open.size() + 1, closed.size());
        InputEvent event = {0, 0, 0, 0, 0, 0};
        ASSERT_TRUE(closed.poll(event));
        EXPECT_EQ(TKAL::EVENT_QUIT, event.type);
        EXPECT_EQ(drainAll(open), drainAll(closed));
    }

    // pollQuit takes the quits alone, two closes being two quits; without
    // one the record stays as it was.
    InputQueue queue;
    queue.push(key(true, 'a'));
    queue.push(quit());
    queue.push(key(false, 'a'));
    queue.push(quit());
    InputEvent event = {2, 99, 0, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(queue.pollQuit(event)) << i;
        EXPECT_EQ(TKAL::EVENT_QUIT, event.type);
    }
    event = {2, 99, 0, 0, 0, 0};
    EXPECT_FALSE(queue.pollQuit(event));
    EXPECT_EQ(99, event.a);
    EXPECT_EQ(std::vector<std::string>({"2:97,0,0,0,0", "4:97,0,0,0,0"}), drain(queue));
}

TEST(InputQueueTest, AFloodIsSaidOnceAndItsRefusedPressesOnceTheQueueHasDrainedWellBelowItsLimit)
{
    loggedLines().clear();
    const int32_t sink = globalLog().addSink(recordLine, LogLevel::Warning | LogLevel::Info);
    InputQueue queue;
    // A running game reads a tap a frame while twenty come: the queue stays
    // at its limit, a few events below it after each frame's reading.
    for (int frame = 0; frame < 1000; ++frame) {
        for (int i = 0; i < 20; ++i) {
            queue.push(key(true, 'a' + i % 2));
            queue.push(key(false, 'a' + i % 2));
        }
        InputEvent event = {0, 0, 0, 0, 0, 0};
        queue.poll(event);
        queue.poll(event);
    }
    const uint64_t refused = queue.refusedPresses();
    ASSERT_GT(refused, 10000u);
    const std::string refusal =
        "input: 4096 events wait to be read; key and button presses are refused until there is room";
    EXPECT_EQ(std::vector<std::string>({refusal}), loggedLines());

    // The flood goes on until fewer than kFloodOverBelow wait.
    InputEvent event = {0, 0, 0, 0, 0, 0};
    while (queue.size() > InputQueue::kFloodOverBelow)
        ASSERT_TRUE(queue.poll(event));
    EXPECT_EQ(1u, loggedLines().size());
    ASSERT_TRUE(queue.poll(event));
    const std::string drained = "input: fewer than 1024 events wait to be read; presses refused while more waited: " +
                                std::to_string(refused) + " (" + std::to_string(refused) + " so far)";
    EXPECT_EQ(std::vector<std::string>({refusal, drained}), loggedLines());
    drain(queue);
    EXPECT_EQ(2u, loggedLines().size()) << "said once";

    // A flood after that is a new one, said with its own count.
    fill(queue);
    queue.push(key(true, 'y'));
    queue.push(quit());
    EXPECT_EQ(3u, loggedLines().size());
    while (queue.pollQuit(event) || queue.poll(event)) {
    }
    EXPECT_EQ(std::vector<std::string>(
                  {refusal, drained, refusal,
                   "input: fewer than 1024 events wait to be read; presses refused while more waited: 1 (" +
                       std::to_string(refused + 1) + " so far)"}),
              loggedLines());
    globalLog().removeSink(sink);
}

// What an event sets, as the queue sees it: a key, a joystick's axis or hat,
// or the pointer, the window's size...
using Source = std::pair<int32_t, int32_t>;
Source sourceOf(const InputEvent& e)
{
    switch (e.type) {
    case TKAL::EVENT_KEY_DOWN:
    case TKAL::EVENT_KEY_UP:
        return {TKAL::EVENT_KEY_DOWN, e.a};
    case TKAL::EVENT_JOY_AXIS:
    case TKAL::EVENT_JOY_HAT:
        return {e.type, e.a * 16 + e.b};
    default:
        return {e.type, 0};
    }
}

TEST(InputQueueTest, AFloodOfAnyEventsStaysBoundedAndLeavesNoKeyHeld)
{
    // A game stopped while a flood comes, then reading a few events a frame.
    std::mt19937 random(7);
    InputQueue queue;
    std::map<Source, InputEvent> lastSent;
    std::map<Source, InputEvent> lastRead;
    std::set<Source> held;
    size_t largest = 0;
    auto read = [&] {
        InputEvent e = {0, 0, 0, 0, 0, 0};
        if (!queue.poll(e))
            return false;
        const Source source = sourceOf(e);
        if (e.type == TKAL::EVENT_KEY_DOWN)
            held.insert(source);
        else if (e.type == TKAL::EVENT_KEY_UP)
            held.erase(source);
        lastRead[source] = e;
        return true;
    };
    for (int i = 0; i < 100000; ++i) {
        const int code = int(random() % 8);
        const int value = int(random() % 65536) - 32768;
        InputEvent e;
        switch (random() % 6) {
        case 0:
        case 1:
            e = key(random() % 2 == 0, code);
            break;
        case 2:
            e = axis(0, code % 4, value);
            break;
        case 3:
            e = {TKAL::EVENT_JOY_HAT, 0, code % 2, value & 15, 0, 0};
            break;
        case 4:
            e = {TKAL::EVENT_RESIZE, 640 + code, 480, 0, 0, 0};
            break;
        default:
            e = random() % 16 == 0 ? quit() : motion(value, code, 0, 0);
            break;
        }
        queue.push(e);
        if (e.type != TKAL::EVENT_KEY_DOWN && e.type != TKAL::EVENT_KEY_UP)
            lastSent[sourceOf(e)] = e;
        largest = std::max(largest, queue.size());
        if (i > 50000 && i % 3 == 0)
            read();
    }
    // Releases sent last for every key.
    for (int code = 0; code < 8; ++code)
        queue.push(key(false, code));
    while (read()) {
    }
    EXPECT_GT(queue.refusedPresses(), 0u);
    // The limit, a release per key, a quit and a state per source.
    EXPECT_LE(largest, InputQueue::kLimit + 8 + 1 + 8);
    EXPECT_TRUE(held.empty()) << held.size() << " keys left held";
    for (const auto& [source, sent] : lastSent) {
        if (sent.type == TKAL::EVENT_QUIT)
            continue;
        SCOPED_TRACE(text(sent));
        ASSERT_EQ(1u, lastRead.count(source));
        EXPECT_EQ(text(sent), text(lastRead[source])) << "a state's latest value";
    }
}

TEST(InputQueueTest, EventsPushedOnAnotherThreadComeInTheirOrder)
{
    InputQueue queue;
    // Within the limit: none is refused however far the reader falls behind.
    constexpr int kEvents = int(InputQueue::kLimit);
    std::vector<std::string> sent;
    for (int i = 0; i < kEvents; ++i)
        sent.push_back(text(key(i % 2 == 0, i / 2)));
    std::thread platform([&] {
        for (int i = 0; i < kEvents; ++i)
            queue.push(key(i % 2 == 0, i / 2));
    });
    std::vector<std::string> read;
    InputEvent e = {0, 0, 0, 0, 0, 0};
    while (read.size() < sent.size()) {
        if (queue.poll(e))
            read.push_back(text(e));
        else
            std::this_thread::yield();
    }
    platform.join();
    EXPECT_EQ(sent, read);
    EXPECT_EQ(0u, queue.size());
}

} // namespace

/*
 * Drives XThread through GateThread, whose run() blocks on a condition variable until open() is
 * called and whose requestStop() either opens that gate or only counts the request. On a running
 * thread, stop(timeout) calls requestStop once, then checks for the end between 500 ms pauses
 * taken through the virtual pollSleep, which GateThread records instead of sleeping. The m_on_poll
 * hook lets a test act inside a pause. The destructor opens the gate and joins, so a test that
 * leaves run() blocked still ends.
 */
#include "foundation/XThread.h"

#include "foundation/Clock.h"
#include "foundation/XLog2.h"
#include "RecordingLogSink.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// A thread whose body waits at a gate. Its stop request opens the gate or is
// ignored; the pauses between stop checks are recorded instead of slept.
class GateThread : public XThread {
public:
    // 42 is passed to XThread and shows up as L=42 in the start and exit log lines.
    explicit GateThread(bool stop_opens_gate) : XThread(42), m_stop_opens_gate(stop_opens_gate) {}
    ~GateThread() override
    {
        open();
        join();
    }

    void run() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers spurious wakeups and an open() that came before the wait.
        m_gate.wait(lock, [this] { return m_open; });
        ++m_runs;
    }
    void requestStop() override
    {
        ++m_stop_requests;
        if (m_stop_opens_gate)
            open();
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_gate.notify_all();
    }
    // Waits (in real time) until run() has returned.
    void waitEnded()
    {
        // Up to 5000 sleeps of one millisecond, about five seconds, before giving up.
        for (int i = 0; i < 5000 && isRunning(); ++i)
            sleepMillis(1);
    }

    int runs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }

    int m_stop_requests = 0;
    std::vector<std::int32_t> m_polls;
    // Called after each recorded pause with the number of pauses so far.
    std::function<void(size_t)> m_on_poll;

protected:
    void pollSleep(std::int32_t ms) override
    {
        m_polls.push_back(ms);
        if (m_on_poll)
            m_on_poll(m_polls.size());
    }

private:
    const bool m_stop_opens_gate;
    mutable std::mutex m_mutex;
    std::condition_variable m_gate;
    bool m_open = false;
    int m_runs = 0;
};

TEST(XThreadTest, StoppingAThreadNeverStartedAnswersAtOnce)
{
    // A thread never started answers true at once, for zero, positive and negative timeouts alike.
    for (std::int32_t timeout : {0, 700, -1}) {
        GateThread thread(false);
        EXPECT_FALSE(thread.isRunning());
        EXPECT_TRUE(thread.stop(timeout));
        EXPECT_EQ(thread.m_stop_requests, 0);
        EXPECT_TRUE(thread.m_polls.empty());
    }
}

TEST(XThreadTest, AStopRightAfterStartWaitsForTheThread)
{
    GateThread thread(true);
    // The first pause waits until run has returned, so stop finds the thread ended at its next
    // check.
    thread.m_on_poll = [&](size_t) { thread.waitEnded(); };
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isRunning());
    EXPECT_TRUE(thread.stop(5000));
    EXPECT_EQ(thread.m_stop_requests, 1);
    EXPECT_EQ(thread.runs(), 1);
    EXPECT_FALSE(thread.isRunning());
}

TEST(XThreadTest, StopGivesUpWhenItsTimeoutIsUsed)
{
    struct Case {
        std::int32_t timeout;
        std::vector<std::int32_t> polls;
    };
    // Each pause is a full 500 ms, and there are timeout / 500 of them rounded up: 700 gives two
    // pauses of 500, not 500 and 200. Zero or negative timeouts give none, and stop answers false
    // with the thread still blocked.
    const Case cases[] = {
        {0, {}},
        {-20, {}},
        {500, {500}},
        {700, {500, 500}},
        {5000, std::vector<std::int32_t>(10, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        GateThread thread(false);
        ASSERT_TRUE(thread.startWith(0));
        EXPECT_FALSE(thread.stop(c.timeout));
        EXPECT_EQ(thread.m_polls, c.polls);
        EXPECT_EQ(thread.m_stop_requests, 1);
        EXPECT_TRUE(thread.isRunning());
        // Opening the gate lets run return, so the join ends.
        thread.open();
        thread.join();
        EXPECT_FALSE(thread.isRunning());
    }
}

TEST(XThreadTest, StopAnswersTrueOnceTheThreadEndsWithinTheTimeout)
{
    GateThread thread(false);
    // On the third pause the gate opens and run ends, so stop answers true after exactly three
    // pauses.
    thread.m_on_poll = [&](size_t polls) {
        if (polls == 3) {
            thread.open();
            thread.waitEnded();
        }
    };
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.stop(5000));
    EXPECT_EQ(thread.m_polls.size(), 3u);
}

TEST(XThreadTest, StartIsRefusedWhileRunningAndAllowedAgainAfterwards)
{
    GateThread thread(true);
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.start());
    thread.open();
    thread.join();
    EXPECT_FALSE(thread.isRunning());
    // The gate is still open, so the restarted run returns at once.
    EXPECT_TRUE(thread.start());
    thread.join();
    EXPECT_EQ(thread.runs(), 2);
}

TEST(XThreadTest, AnEndedThreadMayBeDestroyedWithoutAStop)
{
    // The gate opens before the start, so run returns at once.
    auto thread = std::make_unique<GateThread>(false);
    thread->open();
    ASSERT_TRUE(thread->start());
    thread->waitEnded();
    thread.reset();
    SUCCEED();
}

TEST(XThreadTest, LogsItsStartAndExitWithAddressAndNumber)
{
    using Sink = RecordingLogSink<7>;
    Sink::take();
    // The sink takes only WTrace, the level of XThread's start and exit lines. It is removed at
    // the end because the global log outlives the test.
    const std::int32_t id = globalLog().addSink(&Sink::record, LogLevel::WTrace);
    {
        GateThread thread(true);
        ASSERT_TRUE(thread.start());
        thread.open();
        thread.join();
        char start[64], exit[64];
        std::snprintf(start, sizeof start, "Start thread %p, L=42", static_cast<void*>(&thread));
        std::snprintf(exit, sizeof exit, "Exit thread %p, L=42", static_cast<void*>(&thread));
        const auto lines = Sink::take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, start);
        EXPECT_EQ(lines[1].text, exit);
        // A one-line text, so both position flags come with WTrace.
        EXPECT_EQ(lines[0].level, LogLevel::WTrace | LogLine::Single);
    }
    globalLog().removeSink(id);
}

}  // namespace

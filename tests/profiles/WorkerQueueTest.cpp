/*
 * Checks the worker queue: tasks posted from the test thread run one by one on the queue's own
 * thread and then either go to a reply queue or are deleted by the worker. Each test shares a
 * Journal with its tasks through a shared_ptr, so the records survive the queue. The journal's
 * mutex and condition variable let the test wait for runs, deletions and abandonments. A Gated or
 * Stubborn JournalTask holds the worker inside run() so that stop, call and destruction can be
 * tried while a task is running. TimedQueue records the pauses a stop makes instead of sleeping
 * them.
 */
#include "profiles/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../foundation/RecordingLogSink.h"
#include "ProfileTestSupport.h"
#include "foundation/XLog2.h"

using Worker::Queue;
using Worker::ReplyQueue;
using Worker::Task;

namespace {

// What the tasks of one test saw, shared with them across threads.
struct Journal {
    // Guards every field below; the worker thread, task destructors and the test thread all lock
    // it before touching them.
    std::mutex mutex;
    // Notified when the gate opens, when a gated task enters run(), and when a task is deleted;
    // waiters recheck their predicate, so extra wake-ups are harmless.
    std::condition_variable changed;
    std::vector<uint32_t> ran;
    std::vector<Worker::Context*> contexts;
    // Counted in the task's destructor, so it counts every deletion: by the worker, by a reply
    // taker or by queue teardown.
    int deleted = 0;
    int abandoned = 0;
    bool gateOpen = false;
    bool gateEntered = false;

    void openGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    // Blocks until a gated task is inside run().
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return gateEntered; });
    }
    // Gives up after 10 seconds and returns false, so a hung queue fails the test instead of
    // blocking it; the predicate runs with the mutex held and may read fields directly.
    template <class Predicate>
    bool waitFor(Predicate done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), done);
    }
};

// Records its id when it runs; a gated one waits inside run() until the gate
// opens (abandon() opens it unless the task ignores it).
class JournalTask : public Task {
public:
    // Plain returns at once; Gated blocks until the gate opens, and abandon() opens it; Stubborn
    // blocks too, but abandon() leaves the gate shut, so only openGate() releases it.
    enum Kind { Plain, Gated, Stubborn };

    // The name "journal" and the number 7 are what the logging test expects to find in the queue's
    // lines.
    JournalTask(std::shared_ptr<Journal> journal, Kind kind = Plain)
        : Task("journal", 7), m_journal(std::move(journal)), m_kind(kind)
    {
    }
    ~JournalTask() override
    {
        std::lock_guard<std::mutex> lock(m_journal->mutex);
        ++m_journal->deleted;
        m_journal->changed.notify_all();
    }

    // The id comes from taskId(), which posting has already set; the condition wait releases the
    // mutex while blocked, so openGate(), abandon() and the test can still lock it.
    void run(Worker::Context* context) override
    {
        std::unique_lock<std::mutex> lock(m_journal->mutex);
        m_journal->ran.push_back(taskId());
        m_journal->contexts.push_back(context);
        if (m_kind != Plain) {
            m_journal->gateEntered = true;
            m_journal->changed.notify_all();
            m_journal->changed.wait(lock, [this] { return m_journal->gateOpen; });
        }
    }
    // Only reached while run() blocks on the worker thread, so it always comes from another thread
    // and must lock like any other visitor.
    void abandon() override
    {
        std::lock_guard<std::mutex> lock(m_journal->mutex);
        ++m_journal->abandoned;
        if (m_kind == Gated) {
            m_journal->gateOpen = true;
            m_journal->changed.notify_all();
        }
    }

private:
    std::shared_ptr<Journal> m_journal;
    Kind m_kind;
};

// Has no members; only its address matters, and the first test expects every run to receive it.
struct TestContext : Worker::Context {};

// Records the pauses of a stop instead of sleeping them.
class TimedQueue : public Queue {
public:
    using Queue::Queue;
    std::vector<int32_t> polls;

protected:
    // Stop's waits become records, so a stop that gives up after 5000 ms returns at once and its
    // pauses can be compared.
    void pollSleep(int32_t ms) override { polls.push_back(ms); }
};

std::unique_ptr<Task> journalTask(const std::shared_ptr<Journal>& journal,
                                  JournalTask::Kind kind = JournalTask::Plain)
{
    return std::make_unique<JournalTask>(journal, kind);
}

} // namespace

// Ids start at 1 and rise by one per post; lastId() reports the newest.
TEST(WorkerQueue, TasksRunInPostingOrderWithConsecutiveIdsAndComeBackInThatOrder)
{
    auto journal = std::make_shared<Journal>();
    TestContext context;
    ReplyQueue replies;
    Queue queue(&context);
    ASSERT_TRUE(queue.start());
    EXPECT_EQ(queue.post(journalTask(journal), &replies), 1u);
    EXPECT_EQ(queue.post(journalTask(journal), &replies), 2u);
    EXPECT_EQ(queue.post(journalTask(journal), &replies), 3u);
    EXPECT_EQ(queue.lastId(), 3u);

    std::vector<uint32_t> handedBack;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Task> done(replies.take());
        EXPECT_EQ(done->replyQueue(), &replies);
        handedBack.push_back(done->taskId());
    }
    EXPECT_EQ(handedBack, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(queue.stop(5000));
    // Read without the lock because the successful stop has already ended the worker thread.
    EXPECT_EQ(journal->ran, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(journal->contexts, (std::vector<Worker::Context*>(3, &context)));
}

TEST(WorkerQueue, ATaskWithoutReplyQueueIsDeletedByTheWorker)
{
    auto journal = std::make_shared<Journal>();
    // A null context is allowed; these tasks never use it.
    Queue queue(nullptr);
    ASSERT_TRUE(queue.start());
    queue.post(journalTask(journal));
    // With no reply queue, only the worker's deletion marks the task as done, so the test waits on
    // that count.
    EXPECT_TRUE(journal->waitFor([&] { return journal->deleted == 1; }));
    EXPECT_TRUE(queue.stop(5000));
    EXPECT_EQ(journal->ran.size(), 1u);
}

TEST(WorkerQueue, StopOnAnIdleQueueEndsTheThreadWithoutLoggingTheStopTask)
{
    // Sinks 7 and 8 keep their own records, so this test's lines stay apart from the next test's;
    // the first take() discards lines logged earlier.
    const int32_t sink = globalLog().addSink(RecordingLogSink<7>::record, LogLevel::WTrace);
    RecordingLogSink<7>::take();
    {
        Queue queue(nullptr);
        ASSERT_TRUE(queue.start());
        EXPECT_TRUE(queue.isRunning());
        EXPECT_TRUE(queue.stop(5000));
        EXPECT_FALSE(queue.isRunning());
        EXPECT_TRUE(queue.stop(5000)) << "a stopped queue answers at once";
    }
    globalLog().removeSink(sink);
    // No line names the queue, so the internal task that ends the thread is never logged.
    for (const LoggedLine& line : RecordingLogSink<7>::take())
        EXPECT_EQ(line.text.find("[Worker.Queue]"), std::string::npos) << line.text;
}

TEST(WorkerQueue, TheRunningTaskIsLoggedAroundItsRun)
{
    const int32_t sink = globalLog().addSink(RecordingLogSink<8>::record, LogLevel::WTrace);
    RecordingLogSink<8>::take();
    auto journal = std::make_shared<Journal>();
    {
        Queue queue(nullptr);
        ASSERT_TRUE(queue.start());
        queue.post(journalTask(journal));
        EXPECT_TRUE(queue.stop(5000));
    }
    globalLog().removeSink(sink);
    std::vector<std::string> queueLines;
    for (const LoggedLine& line : RecordingLogSink<8>::take())
        if (line.text.find("[Worker.Queue]") != std::string::npos)
            queueLines.push_back(line.text);
    // One line when the run starts (+) and one when it ends (-), each with id 1, the task name and
    // its info value 7.
    EXPECT_EQ(queueLines, (std::vector<std::string>{"[Worker.Queue] {+ 1 journal}, info: 7",
                                                    "[Worker.Queue] {- 1 journal}, info: 7"}));
}

TEST(WorkerQueue, AStopLetsTheTasksBeforeItRunAndGivesUpAfterItsTimeout)
{
    struct Case {
        int32_t timeout;
        std::vector<int32_t> polls;
    };
    // Stop pauses 500 ms at a time until its waiting reaches the timeout: 5000 gives 10 pauses;
    // 700 gives 2, because 500 is still short of 700; 0 gives none.
    const Case cases[] = {
        {5000, std::vector<int32_t>(10, 500)},
        {700, {500, 500}}, // not a multiple of the pause: still ends
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        auto journal = std::make_shared<Journal>();
        ReplyQueue replies;
        TimedQueue queue(nullptr);
        ASSERT_TRUE(queue.start());
        queue.post(journalTask(journal, JournalTask::Gated), &replies);
        queue.post(journalTask(journal), &replies);
        // Ensures the gated task is inside run(), so the stop cannot finish in time and must
        // return false.
        journal->waitEntered();
        EXPECT_FALSE(queue.stop(c.timeout));
        EXPECT_EQ(queue.polls, c.polls);
        // A stop that gives up leaves the thread running; the test must still open the gate and
        // join it.
        EXPECT_TRUE(queue.isRunning());

        journal->openGate();
        // Both tasks go to the reply queue; taking and deleting them lets the journal count them
        // before the join.
        delete replies.take();
        delete replies.take();
        queue.join();
        EXPECT_FALSE(queue.isRunning());
        EXPECT_EQ(journal->ran, (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(replies.size(), 0u) << "the stop task is never handed back";
    }
}

TEST(WorkerQueue, CallBlocksUntilTheTaskHasRun)
{
    auto journal = std::make_shared<Journal>();
    Queue queue(nullptr);
    ASSERT_TRUE(queue.start());
    // call() returns the task itself once it has run, with no reply queue set.
    std::unique_ptr<Task> done = queue.call(journalTask(journal));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->taskId(), 1u);
    EXPECT_EQ(done->replyQueue(), nullptr);
    {
        std::lock_guard<std::mutex> lock(journal->mutex);
        EXPECT_EQ(journal->ran, (std::vector<uint32_t>{1}));
    }
    EXPECT_TRUE(queue.stop(5000));
}

TEST(WorkerQueue, DestroyingTheQueueAbandonsABlockedTaskSafely)
{
    auto journal = std::make_shared<Journal>();
    auto replies = std::make_unique<ReplyQueue>();
    auto queue = std::make_unique<TimedQueue>(nullptr);
    ASSERT_TRUE(queue->start());
    queue->post(journalTask(journal, JournalTask::Gated), replies.get());
    queue->post(journalTask(journal), replies.get());
    queue->post(journalTask(journal), replies.get());
    journal->waitEntered();
    // Returns false at once: the gated task holds the worker and the timeout allows no pause.
    EXPECT_FALSE(queue->stop(0));

    // The queue and the reply queue go while the task still runs; under
    // AddressSanitizer any later touch of either by the worker would show.
    queue.reset();
    // The running task is abandoned exactly once, which opens its gate; the two waiting tasks are
    // deleted without running. Deletion of the running task happens on the worker after both
    // queues are gone, hence the wait.
    replies.reset();
    EXPECT_TRUE(journal->waitFor([&] { return journal->deleted == 3; }));
    // Held to the end of the test so the checks see a settled journal.
    std::lock_guard<std::mutex> lock(journal->mutex);
    EXPECT_EQ(journal->abandoned, 1);
    EXPECT_EQ(journal->ran, (std::vector<uint32_t>{1})) << "waiting tasks are deleted unrun";
}

TEST(WorkerQueue, AnIdleQueueDestroyedWithoutStopEndsItsThread)
{
    auto journal = std::make_shared<Journal>();
    {
        Queue queue(nullptr);
        ASSERT_TRUE(queue.start());
        queue.post(journalTask(journal));
        // Waiting for the deletion leaves the queue idle before its destructor runs.
        EXPECT_TRUE(journal->waitFor([&] { return journal->deleted == 1; }));
    }
    // Tasks posted to a queue that never started are deleted with it.
    {
        Queue queue(nullptr);
        // Never started: the destructor alone must delete the posted task.
        queue.post(journalTask(journal));
    }
    std::lock_guard<std::mutex> lock(journal->mutex);
    EXPECT_EQ(journal->deleted, 2);
    EXPECT_EQ(journal->ran.size(), 1u);
}

// The process must end normally even when the abandoned task never returns.
TEST(WorkerQueueDeathTest, TheProcessExitsCleanlyWithATaskThatIgnoresItsAbandonment)
{
    // The threadsafe style re-runs the test binary for the child, which is needed here because the
    // child starts a worker thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto journal = std::make_shared<Journal>();
            auto queue = std::make_unique<Queue>(nullptr);
            queue->start();
            queue->post(journalTask(journal, JournalTask::Stubborn));
            journal->waitEntered();
            queue.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

#pragma once
// A background queue with one thread that runs posted tasks one by one.

#include <cstdint>
#include <memory>

#include "foundation/Monitor.h"
#include "foundation/XThread.h"

namespace Worker {

// Marks the object a queue hands to every task it runs (the profile store).
class Context {
protected:
    ~Context() = default;
};

class Task;

// Where finished tasks are handed back; its reader owns what it takes.
using ReplyQueue = SyncQueue<Task>;

// The base of every task. A posted task belongs to its queue until run()
// has returned; then to the reader of its reply queue, or the worker deletes
// it when it has none.
class Task {
public:
    // name is kept, not copied (a literal); it and info only label log lines.
    explicit Task(const char* name = "", uint32_t info = 0);
    virtual ~Task();

    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // The work, on the worker thread. context is the queue's; a task that is
    // abandoned (see abandon) must not use it any more.
    virtual void run(Context* context) = 0;
    // Called once, on the thread that destroys the queue, when the queue
    // gives up on this task while its run() goes on: makes run() return soon
    // (for example by shutting its socket down). Runs concurrently with
    // run(), so it must be thread-safe against it, and must not block. The
    // task is then deleted by the worker, never handed back. Nothing here.
    virtual void abandon();

    // 1 for the first task posted to a queue, then one more per post.
    uint32_t taskId() const { return m_task_id; }
    const char* taskName() const { return m_task_name; }
    uint32_t info() const { return m_info; }
    ReplyQueue* replyQueue() const { return m_reply_queue; }

private:
    friend class Queue;

    uint32_t m_task_id = 0;
    const char* m_task_name;
    uint32_t m_info;
    ReplyQueue* m_reply_queue = nullptr;
};

// Runs the tasks posted to it on its own thread, in posting order, and hands
// each finished task to the reply queue it was posted with. Posting and
// stopping happen on the owner's thread.
//
// Stopping: stop(ms) queues the stop behind every task posted before it and
// waits at most ms for the thread. Destroying the queue while its thread
// still runs abandons that thread safely: the running task's abandon() is
// called, the task is deleted when its run() returns (never handed back),
// the tasks still waiting are deleted unrun, and the thread then ends on its
// own. From the destructor on, the thread touches neither this object nor
// any reply queue, so reply queues and the context may go once the queue is
// destroyed. Reply queues must otherwise outlive the tasks posted with them.
class Queue : public XThread {
public:
    // context is given to every task; not owned. The thread is not started.
    explicit Queue(Context* context);
    ~Queue() override;

    // Starts the thread; once it returns true the thread no longer reaches
    // this object, only the state it shares with it.
    bool start() override;
    bool startWith(std::int32_t argument) override;
    // Appends task (owned from now on) to the waiting tasks, with replies as
    // its reply queue when not null (else it keeps the one it has). Returns
    // the task's id.
    uint32_t post(std::unique_ptr<Task> task, ReplyQueue* replies = nullptr);
    // Posts the stop task: the thread ends when it reaches it, after every
    // task posted before.
    void requestStop() override;
    // Posts task and blocks until it has run; returns it. Not from the
    // worker thread, and not while another thread may destroy the queue.
    std::unique_ptr<Task> call(std::unique_ptr<Task> task);
    // The thread's body.
    void run() override;

    // The id given by the last post; 0 before the first.
    uint32_t lastId() const { return m_last_id; }
    // Tasks posted and not yet taken by the thread.
    std::size_t waitingCount() const;

protected:
    // Waits up to ms, returning early once the thread has left its loop.
    void pollSleep(std::int32_t ms) override;

private:
    struct Shared;

    static void work(Shared& shared);
    static void finishTask(Shared& shared, Task* task);

    // Shared with the thread, so an abandoned thread never reaches freed
    // memory; the last of the two owners deletes what is still waiting.
    std::shared_ptr<Shared> m_shared;
    uint32_t m_last_id = 0;
};

} // namespace Worker

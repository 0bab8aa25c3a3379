#include "profiles/Worker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "foundation/Contract.h"
#include "foundation/XLog2.h"

namespace Worker {

namespace {

// Posting it tells a queue's thread to end; it is never run, handed back or
// deleted.
class ExitTask final : public Task {
public:
    void run(Context*) override {}
};

Task* exitTask()
{
    // Never destroyed: an abandoned thread may still meet it during exit.
    static Task* const task = new ExitTask();
    return task;
}

} // namespace

Task::Task(const char* name, uint32_t info) : m_task_name(name ? name : ""), m_info(info) {}

Task::~Task() = default;

void Task::abandon() {}

struct Queue::Shared {
    explicit Shared(Context* c) : context(c) {}
    ~Shared()
    {
        // Tasks posted after the stop, or left by an abandoned thread.
        for (Task* task : tasks.items())
            if (task != exitTask())
                delete task;
    }

    Context* const context;
    SyncQueue<Task> tasks;
    // Guards the fields below; the thread holds it while handing a task back,
    // so the owner cannot abandon the thread in the middle of that.
    std::mutex mutex;
    std::condition_variable changed;
    Task* current = nullptr;  // the task whose run() is under way
    bool abandoned = false;
    bool entered = false;     // the thread holds its share of this state
    bool ended = false;       // the thread has taken the stop task
};

Queue::Queue(Context* context) : XThread(0), m_shared(std::make_shared<Shared>(context)) {}

Queue::~Queue()
{
    if (!isRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->abandoned = true;
        if (m_shared->current)
            m_shared->current->abandon();
    }
    // Wakes an idle thread so that it ends; a busy one deletes the waiting
    // tasks on its way to this stop.
    requestStop();
    globalLog().log(LogLevel::Warning, "[Worker.Queue] thread abandoned while running");
}

bool Queue::start()
{
    if (isRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->entered = false;
        m_shared->ended = false;
    }
    if (!XThread::start())
        return false;
    // Until run() has taken its share of the state it reads this object.
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return m_shared->entered; });
    return true;
}

bool Queue::startWith(std::int32_t) { return start(); }

uint32_t Queue::post(std::unique_ptr<Task> task, ReplyQueue* replies)
{
    VORLA_CONTRACT(task != nullptr);
    if (!task)
        return 0;
    // 0 stays free to mean "nothing posted".
    if (++m_last_id == 0)
        ++m_last_id;
    Task* posted = task.release();
    posted->m_task_id = m_last_id;
    if (replies)
        posted->m_reply_queue = replies;
    m_shared->tasks.put(posted);
    return m_last_id;
}

void Queue::requestStop() { m_shared->tasks.put(exitTask()); }

std::unique_ptr<Task> Queue::call(std::unique_ptr<Task> task)
{
    ReplyQueue replies;
    post(std::move(task), &replies);
    std::unique_ptr<Task> done(replies.take());
    done->m_reply_queue = nullptr;
    return done;
}

std::size_t Queue::waitingCount() const { return m_shared->tasks.size(); }

void Queue::run()
{
    std::shared_ptr<Shared> shared = m_shared;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->entered = true;
    }
    shared->changed.notify_all();
    // From here on this object may be destroyed at any time.
    work(*shared);
}

void Queue::work(Shared& shared)
{
    for (;;) {
        Task* task = shared.tasks.take();
        if (task == exitTask()) {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.ended = true;
            shared.changed.notify_all();
            return;
        }
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            if (shared.abandoned) {
                lock.unlock();
                delete task;
                continue;
            }
            shared.current = task;
        }
        globalLog().log(LogLevel::WTrace, "[Worker.Queue] {+ %u %s}, info: %u", task->taskId(),
                        task->taskName(), task->info());
        task->run(shared.context);
        globalLog().log(LogLevel::WTrace, "[Worker.Queue] {- %u %s}, info: %u", task->taskId(),
                        task->taskName(), task->info());
        finishTask(shared, task);
    }
}

void Queue::finishTask(Shared& shared, Task* task)
{
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.current = nullptr;
        if (!shared.abandoned && task->m_reply_queue) {
            task->m_reply_queue->put(task);
            return;
        }
    }
    delete task;
}

void Queue::pollSleep(std::int32_t ms)
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    const bool ended = m_shared->changed.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0),
                                                  [this] { return m_shared->ended; });
    lock.unlock();
    // What is left of the thread after its loop only logs and returns.
    if (ended)
        join();
}

} // namespace Worker

/*
 * Runs each object's run() on its own std::thread and tracks liveness in a Control flag shared
 * with that thread. launch sets the flag before creating the thread, and threadMain clears it
 * after run() and the exit log line. requestStopAndWait polls that flag, and reap joins an ended
 * thread before its handle is reused.
 */
#include "foundation/XThread.h"

#include "foundation/Clock.h"
#include "foundation/XLog2.h"

#include <atomic>
#include <system_error>
#include <thread>

struct XThread::Control {
    std::atomic<bool> running{false};
};

struct XThread::Handle {
    std::thread thread;
};

XThread::XThread(std::int32_t number)
    : m_number(number), m_control(std::make_shared<Control>())
{
}

XThread::~XThread()
{
    if (!m_handle || !m_handle->thread.joinable())
        return;
    // A thread still running here is one its owner gave up waiting for;
    // destroying a joinable std::thread would end the process.
    if (isRunning() || m_handle->thread.get_id() == std::this_thread::get_id())
        m_handle->thread.detach();
    else
        m_handle->thread.join();
}

bool XThread::start() { return launch(); }

bool XThread::startWith(std::int32_t) { return launch(); }

bool XThread::stop(std::int32_t timeout_ms) { return requestStopAndWait(timeout_ms); }

bool XThread::isRunning() const { return m_control->running.load(std::memory_order_acquire); }

void XThread::pollSleep(std::int32_t ms) { sleepMillis(ms); }

bool XThread::launch()
{
    if (isRunning())
        return false;
    // Joins the previous, ended thread first, since replacing a handle whose thread is still
    // joinable would end the process.
    reap();
    // Running before the thread exists, so a stop right after start waits.
    m_control->running.store(true, std::memory_order_release);
    try {
        auto handle = std::make_unique<Handle>();
        // The thread gets copies of the number and the Control, so it reads no member after run()
        // returns.
        handle->thread = std::thread(&XThread::threadMain, this, m_number, m_control);
        m_handle = std::move(handle);
    } catch (const std::system_error&) {
        m_control->running.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void XThread::threadMain(XThread* self, std::int32_t number, std::shared_ptr<Control> control)
{
    void* address = self;
    globalLog().log(LogLevel::WTrace, "Start thread %p, L=%d", address, number);
    self->run();
    // self may be gone once running is false; only copies are used from here.
    globalLog().log(LogLevel::WTrace, "Exit thread %p, L=%d", address, number);
    control->running.store(false, std::memory_order_release);
}

bool XThread::requestStopAndWait(std::int32_t timeout_ms)
{
    if (!isRunning()) {
        reap();
        return true;
    }
    requestStop();
    // Example: 1200 ms gives checks at 1200, 700, 200 and -300, so about 1500 ms of sleeps pass
    // before false.
    std::int64_t remaining = timeout_ms;
    for (;;) {
        if (!isRunning()) {
            reap();
            return true;
        }
        if (remaining <= 0)
            return false;
        pollSleep(StopPollMillis);
        remaining -= StopPollMillis;
    }
}

void XThread::join()
{
    // The id check makes a call from the thread itself return instead of letting join throw.
    if (m_handle && m_handle->thread.joinable() &&
        m_handle->thread.get_id() != std::this_thread::get_id())
        m_handle->thread.join();
}

void XThread::reap()
{
    if (!isRunning())
        join();
}

#pragma once

#include <cstdint>
#include <memory>

// Base of every thread object. The object must outlive its thread's run();
// a derived destructor stops its thread before its members go.
class XThread {
public:
    // number identifies the thread in the log lines.
    explicit XThread(std::int32_t number);
    XThread(const XThread&) = delete;
    XThread& operator=(const XThread&) = delete;
    // Joins a thread that has ended; a thread still running is abandoned
    // (detached), never stopped.
    virtual ~XThread();

    // Creates the thread running run(); false when it could not be created or
    // this object's thread is still running. Running from the moment it
    // returns true.
    virtual bool start();
    // The same as start; argument is unused.
    virtual bool startWith(std::int32_t argument);
    // requestStop, then waits up to timeout_ms (checked every 500 ms); true
    // when the thread has ended, at once when it was not running.
    virtual bool stop(std::int32_t timeout_ms);
    // Asks run() to return soon; called by stop only while running.
    virtual void requestStop() = 0;
    // The thread's body.
    virtual void run() = 0;

    bool launch();
    bool requestStopAndWait(std::int32_t timeout_ms);
    // Returns when the thread has ended (at once when none runs). Not from
    // the thread itself.
    void join();
    bool isRunning() const;
    std::int32_t number() const { return m_number; }

    static constexpr std::int32_t StopPollMillis = 500;

protected:
    // The pause between the checks of a stop; tests replace it.
    virtual void pollSleep(std::int32_t ms);

private:
    struct Control;
    struct Handle;
    static void threadMain(XThread* self, std::int32_t number, std::shared_ptr<Control> control);
    void reap();

    const std::int32_t m_number;
    // Shared with the thread so it can clear the running flag even when this
    // object was abandoned with its thread.
    std::shared_ptr<Control> m_control;
    std::unique_ptr<Handle> m_handle;
};

#include "platform/MainLoop.h"

#include "foundation/Clock.h"
#include "platform/App.h"

namespace TKAL {

namespace {

constexpr int32_t kDefaultPeriod = 40;
constexpr int32_t kMinPeriod = 1;
constexpr int32_t kMaxPeriod = 1000;

int32_t g_step_period = kDefaultPeriod;
int g_exit_code = 0;
App* g_app = nullptr;

class SystemLoopClock : public LoopClock {
public:
    uint32_t now() override { return currentMillis(); }
    void sleep(int32_t ms) override { sleepMillis(ms); }
    void sleepUntil(uint32_t deadline) override { sleepUntilMillis(deadline); }
};

} // namespace

App::~App()
{
    if (g_app == this)
        g_app = nullptr;
}

App* currentApp()
{
    return g_app;
}

void setCurrentApp(App* app)
{
    g_app = app;
}

LoopClock::~LoopClock() = default;

void LoopClock::sleepUntil(uint32_t deadline)
{
    // Unsigned arithmetic read as signed: the clock may wrap.
    const int32_t rest = static_cast<int32_t>(deadline - now());
    if (rest > 0)
        sleep(rest);
}

LoopClock& systemLoopClock()
{
    static SystemLoopClock* clock = new SystemLoopClock;
    return *clock;
}

int32_t stepPeriod()
{
    return g_step_period;
}

void setStepPeriod(int32_t ms)
{
    g_step_period = ms < kMinPeriod ? kMinPeriod : ms > kMaxPeriod ? kMaxPeriod : ms;
}

int exitCode()
{
    return g_exit_code;
}

void setExitCode(int code)
{
    g_exit_code = code;
}

int runMainLoop(App& app, LoopClock& clock, int argc, char** argv)
{
    g_exit_code = app.start(argc, argv, clock.now());
    if (g_exit_code == 0) {
        uint32_t gameClock = 1;
        // When the next step is due: counted from the last one's due time,
        // not from when the sleep happened to end.
        uint32_t due = clock.now();
        for (;;) {
            if (!app.step(clock.now(), gameClock))
                break;
            // Read after the step: a period set during it already counts.
            const int32_t period = g_step_period;
            due += static_cast<uint32_t>(period);
            const uint32_t now = clock.now();
            // Unsigned arithmetic read as signed: the clock may wrap.
            if (static_cast<int32_t>(due - now) > 0)
                clock.sleepUntil(due);
            else
                due = now;
            gameClock += static_cast<uint32_t>(period);
        }
    }
    return app.finish(g_exit_code);
}

int runMainLoop(int argc, char** argv)
{
    if (!g_app)
        return -1;
    return runMainLoop(*g_app, systemLoopClock(), argc, argv);
}

} // namespace TKAL

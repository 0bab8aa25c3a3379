/*
 * Checks the fixed-step main loop against a fake clock. runMainLoop passes argc and the clock's
 * time to start, then calls step with the real and game times until step returns false, sleeping
 * between steps to keep them one period apart. It returns what finish makes of the exit code. Only
 * ScriptedApp's work and the loop's sleeps move FakeClock, so every step time and sleep below can
 * be traced by hand. The step period and exit code are global, so SetUp resets them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/App.h"
#include "platform/MainLoop.h"

namespace {

// Time moves only when a step works or the loop sleeps; each sleep lasts
// `oversleep` ms longer than asked, as a busy system's wake-ups do.
class FakeClock : public TKAL::LoopClock {
public:
    explicit FakeClock(uint32_t start, uint32_t oversleepMs = 0) : time(start), oversleep(oversleepMs) {}
    uint32_t now() override { return time; }
    void sleep(int32_t ms) override
    {
        sleeps.push_back(ms);
        time += static_cast<uint32_t>(ms) + oversleep;
    }

    uint32_t time;
    uint32_t oversleep;
    // Every duration the loop asked to sleep, in order; a step that ends past its deadline adds
    // none.
    std::vector<int32_t> sleeps;
};

struct StepCall {
    uint32_t real;
    uint32_t game;
};

// Each step takes workMs[i] ms of the fake clock and may run an action;
// the app stops after the listed steps.
class ScriptedApp : public TKAL::App {
public:
    explicit ScriptedApp(FakeClock& clock) : m_clock(clock) {}

    int start(int argc, char**, uint32_t now) override
    {
        startArgc = argc;
        startTime = now;
        return startResult;
    }
    int finish(int code) override
    {
        finishedWith = code;
        // The 1000 offset lets a test tell runMainLoop's return value apart from the code finish
        // received.
        return code + 1000;
    }
    // Every call is recorded, including the last one that returns false and ends the loop, so
    // steps holds one entry more than workMs.
    bool step(uint32_t real, uint32_t game) override
    {
        const size_t i = steps.size();
        steps.push_back({real, game});
        if (i >= workMs.size())
            return false;
        m_clock.time += workMs[i];
        if (i < actions.size() && actions[i])
            actions[i]();
        return true;
    }

    int startResult = 0;
    int startArgc = -1;
    uint32_t startTime = 0;
    int finishedWith = -1;
    std::vector<uint32_t> workMs;
    std::vector<std::function<void()>> actions;
    std::vector<StepCall> steps;

private:
    FakeClock& m_clock;
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKAL::setStepPeriod(40);
        TKAL::setExitCode(0);
    }
    void TearDown() override { TKAL::setStepPeriod(40); }

    int run(ScriptedApp& app, FakeClock& clock) { return TKAL::runMainLoop(app, clock, 1, argv); }

    char name[6] = "vorla";
    char* argv[2] = {name, nullptr};
};

TEST_F(MainLoopTest, ShortStepsKeepOnePeriodApartOnAFrameLockedClock)
{
    FakeClock clock(5000);
    ScriptedApp app(clock);
    app.workMs = {10, 10, 10};
    EXPECT_EQ(run(app, clock), 1000);

    // Starting at 5000, each 10 ms step leaves 30 ms to sleep, so steps start at 5000, 5040, 5080
    // and 5120. The game clock starts at 1 and gains the 40 ms period per step.
    ASSERT_EQ(app.steps.size(), 4u);
    EXPECT_EQ(app.startTime, 5000u);
    for (size_t i = 0; i < app.steps.size(); ++i) {
        EXPECT_EQ(app.steps[i].real, 5000u + 40u * i) << i;
        EXPECT_EQ(app.steps[i].game, 1u + 40u * i) << i;
    }
    EXPECT_EQ(clock.sleeps, (std::vector<int32_t>{30, 30, 30}));
    EXPECT_EQ(app.finishedWith, 0);
}

TEST_F(MainLoopTest, ALateStepIsFollowedAtOnceWithoutMakingUpTime)
{
    FakeClock clock(100);
    ScriptedApp app(clock);
    app.workMs = {100, 10};
    run(app, clock);

    // Step 0 works until 200, past its 140 deadline, so step 1 runs at once. The next deadline is
    // counted from 200, giving 240. The game clock still gains only 40 per step (41, 81), not the
    // 100 ms that passed.
    ASSERT_EQ(app.steps.size(), 3u);
    EXPECT_EQ(app.steps[1].real, 200u);
    EXPECT_EQ(app.steps[2].real, 240u);
    EXPECT_EQ(app.steps[1].game, 41u);
    EXPECT_EQ(app.steps[2].game, 81u);
    EXPECT_EQ(clock.sleeps, (std::vector<int32_t>{30}));
}

TEST_F(MainLoopTest, ALateWakeUpDelaysOneStepNotTheOnesAfterIt)
{
    FakeClock clock(0, 3);
    ScriptedApp app(clock);
    // The third step overruns: the schedule starts again from the fourth.
    app.workMs = {10, 10, 45, 10, 10};
    run(app, clock);

    std::vector<uint32_t> starts;
    for (const StepCall& step : app.steps)
        starts.push_back(step.real);
    // Step 0 works to 10, sleeps 30 and wakes at 43. The deadline stays 80, so step 1 sleeps only
    // 27 and step 2 starts at 83. Step 2's 45 ms ends at 128, past 120, so step 3 starts at once
    // and the deadlines become 168 and 208.
    EXPECT_EQ(starts, (std::vector<uint32_t>{0, 43, 83, 128, 171, 211}));
    EXPECT_EQ(clock.sleeps, (std::vector<int32_t>{30, 27, 30, 27}));
    EXPECT_EQ(app.steps.back().game, 1u + 40u * 5);
}

TEST_F(MainLoopTest, APeriodSetDuringAStepAppliesToThatStepsSleepAndClock)
{
    FakeClock clock(0);
    ScriptedApp app(clock);
    app.workMs = {5, 5};
    app.actions = {[] { TKAL::setStepPeriod(20); }};
    run(app, clock);

    ASSERT_EQ(app.steps.size(), 3u);
    // The action sets 20 during step 0, so that step's sleep is 20 - 5 = 15, and step 1 gets real
    // 20 and game 1 + 20.
    EXPECT_EQ(clock.sleeps, (std::vector<int32_t>{15, 15}));
    EXPECT_EQ(app.steps[1].game, 21u);
    EXPECT_EQ(app.steps[1].real, 20u);
}

TEST_F(MainLoopTest, SleepsAcrossTheWrapOfTheMillisecondClock)
{
    FakeClock clock(0xFFFFFFF0u);
    ScriptedApp app(clock);
    app.workMs = {10, 10};
    run(app, clock);

    ASSERT_EQ(app.steps.size(), 3u);
    EXPECT_EQ(clock.sleeps, (std::vector<int32_t>{30, 30}));
    // 0xFFFFFFF0 plus 10 ms of work and a 30 ms sleep wraps to 0x18, and the sleep still comes out
    // as 30.
    EXPECT_EQ(app.steps[1].real, 0x18u);
}

TEST_F(MainLoopTest, ARefusedStartGoesToFinishWithItsCodeAndNoStep)
{
    FakeClock clock(0);
    ScriptedApp app(clock);
    app.startResult = 1;
    EXPECT_EQ(run(app, clock), 1001);
    EXPECT_TRUE(app.steps.empty());
    EXPECT_EQ(app.finishedWith, 1);
    EXPECT_EQ(app.startArgc, 1);
}

TEST_F(MainLoopTest, TheExitCodeWrittenByTheLastStepReachesFinish)
{
    FakeClock clock(0);
    ScriptedApp app(clock);
    app.workMs = {1};
    app.actions = {[] { TKAL::setExitCode(304); }};
    run(app, clock);
    EXPECT_EQ(app.finishedWith, 304);
}

TEST_F(MainLoopTest, StepPeriodIsClampedWhereItIsSet)
{
    const struct {
        int32_t asked;
        int32_t kept;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {40, 40}, {1000, 1000}, {5000, 1000}};
    for (const auto& c : cases) {
        TKAL::setStepPeriod(c.asked);
        EXPECT_EQ(TKAL::stepPeriod(), c.kept) << c.asked;
    }
}

TEST_F(MainLoopTest, AZeroPeriodFromDataStillAdvancesTheGameClock)
{
    FakeClock clock(0);
    ScriptedApp app(clock);
    app.workMs = {0, 0};
    app.actions = {[] { TKAL::setStepPeriod(0); }};
    run(app, clock);
    ASSERT_EQ(app.steps.size(), 3u);
    // setStepPeriod(0) is clamped to 1, so the game clock still moves by 1 per step.
    EXPECT_EQ(app.steps[1].game, 2u);
    EXPECT_EQ(app.steps[2].game, 3u);
}

TEST(MainLoopRegistry, TheRegisteredAppIsForgottenWhenDestroyed)
{
    FakeClock clock(0);
    {
        ScriptedApp app(clock);
        TKAL::setCurrentApp(&app);
        EXPECT_EQ(TKAL::currentApp(), &app);
    }
    // Destroying the registered app clears the registration; with no app registered, runMainLoop
    // returns -1.
    EXPECT_EQ(TKAL::currentApp(), nullptr);
    char* argv[] = {nullptr};
    EXPECT_EQ(TKAL::runMainLoop(0, argv), -1);
}

} // namespace

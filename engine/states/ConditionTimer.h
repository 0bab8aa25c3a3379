#pragma once
// "Timer": a condition that holds once the game clock has passed a delay,
// optionally spread at random, counted from the entry into its state.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/Condition.h"
#include "script/WithSettings.h"

class Random;

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// Armed when the transition's source state is entered; true at the first
// test whose game clock is past the due time, and armed again at once, so a
// state whose target refuses fires again one delay later. The game clock
// advances one frame period per frame, so timers are frame-exact and
// replay alike. With a spread, each arming draws the delay from
// [delay - spread, delay + spread) from the machine's context generator (an
// actor's own, its owner's or its world's), else from the game's.
// Copies take delay and spread.
struct TimerSettings {
    uint32_t m_random = 0;     // ms, "+/- random"
    uint32_t m_delay = 100000; // ms, "delay"
};

class ConditionTimer : public TollbeckScript::WithSettings<ConditionTimer, TollbeckScript::Condition, TimerSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // True arms the timer from the game clock; false keeps the due time.
    void activate(bool on) override;
    bool test() override;

    void setDelay(uint32_t ms) { m_delay = ms; }
    void setSpread(uint32_t ms) { m_random = ms; }
    // Game-clock ms at which the condition starts to hold.
    uint32_t due() const { return m_due; }

private:
    Random& generator();

    uint32_t m_due = 0;
};

// The row of "Timer", attributes "delay" and "+/- random"
// (script/MachineTypes.h).
TollbeckScript::MachineTypeRows timerConditionRows();
// Registers the row, once.
void registerTimerCondition();

} // namespace G2

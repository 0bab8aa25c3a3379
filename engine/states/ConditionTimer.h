#pragma once
// "Timer": a condition that holds once the game clock has passed a delay,
// optionally spread at random, counted from the entry into its state.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"

class Random;

namespace G2 {

// Armed when the transition's source state is entered; true at the first
// test whose game clock is past the due time, and armed again at once, so a
// state whose target refuses fires again one delay later. The game clock
// advances one frame period per frame, so timers are frame-exact and
// replay alike. With a spread, each arming draws the delay from
// [delay - spread, delay + spread) from the machine's context generator (an
// actor's own, its owner's or its world's), else from the game's.
class ConditionTimer : public TollbeckScript::Condition {
public:
    class Proto;

    // Delay 100000 ms, no spread.
    ConditionTimer(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies delay and spread. True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    // True arms the timer from the game clock; false keeps the due time.
    void activate(bool on) override;
    bool test() override;

    void setDelay(uint32_t ms) { m_delay = ms; }
    void setSpread(uint32_t ms) { m_random = ms; }
    // Game-clock ms at which the condition starts to hold.
    uint32_t due() const { return m_due; }

private:
    Random& generator();

    uint32_t m_random = 0;
    uint32_t m_delay = 100000;
    uint32_t m_due = 0;
};

// "Timer": attributes "delay" and "+/- random".
class ConditionTimer::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// The "Timer" condition factory and prototype; part of the game's type
// registration. Later calls do nothing.
void registerTimerCondition();

} // namespace G2

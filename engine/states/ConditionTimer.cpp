/*
 * Implements the "Timer" condition: activate arms a due time on the game clock, drawing the delay
 * at random when a spread is set, and test fires once the clock has passed it and re-arms at once.
 * The file also builds and registers the condition's row with its two attributes.
 */
#include "engine/states/ConditionTimer.h"

#include <cmath>

#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "script/MachineTypes.h"

namespace G2 {

DEFINE_TYPE_TAG(ConditionTimer, TollbeckScript::Condition, "ConditionTimer")

Random& ConditionTimer::generator()
{
    // The context's own generator is used when there is a context and it offers one; otherwise the
    // game's default generator.
    Random* own = context() ? context()->randomGenerator() : nullptr;
    return own ? *own : Game::m_default_random;
}

void ConditionTimer::activate(bool on)
{
    if (!on)
        return;
    const uint32_t now = Game::m_game_time;
    // Without a spread the due time is simply now + delay: now 5000 and delay 1000 give 6000.
    if (m_random == 0) {
        m_due = now + m_delay;
        return;
    }
    const double delay = m_delay;
    const double spread = m_random;
    const float drawn = static_cast<float>(generator().nextRange(delay - spread, delay + spread));
    // A spread wider than the delay can land before the clock's start; such
    // a timer is simply due at once instead of wrapping into the far future.
    const double due = std::trunc(static_cast<double>(now) + drawn);
    m_due = due <= 0.0 ? 0u : static_cast<uint32_t>(static_cast<uint64_t>(due));
}

bool ConditionTimer::test()
{
    // The comparison is strict, so with due 6000 the first passing test is at game time 6001, and
    // re-arming there with delay 1000 gives 7001.
    if (m_due < Game::m_game_time) {
        activate(true);
        return true;
    }
    return false;
}

namespace {

using namespace TollbeckScript;

constexpr AttributeRow kTimer[] = {
    {"delay", member<&ConditionTimer::m_delay, ConditionTimer>, "Number"},
    {"+/- random", member<&ConditionTimer::m_random, ConditionTimer>, "Number"},
};

constexpr MachineTypeRow kTimerConditionRows[] = {
    conditionRow<ConditionTimer>("Timer", ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES |
                                              ADMITTED_BY_GAME_MACHINE,
                                 attributeRows(kTimer)),
};

} // namespace

MachineTypeRows timerConditionRows()
{
    return machineTypeRows(kTimerConditionRows);
}

void registerTimerCondition()
{
    registerMachineTypes(timerConditionRows());
}

} // namespace G2

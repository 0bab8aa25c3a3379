#include "engine/states/ConditionTimer.h"

#include <cmath>
#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "engine/Game.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"

namespace G2 {

ConditionTimer::ConditionTimer(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent) {}

DEFINE_TYPE_TAG(ConditionTimer, TollbeckScript::Condition, "ConditionTimer")

bool ConditionTimer::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionTimer>(&other)) {
        m_delay = source->m_delay;
        m_random = source->m_random;
    }
    return true;
}

Random& ConditionTimer::generator()
{
    Random* own = context() ? context()->randomGenerator() : nullptr;
    return own ? *own : Game::m_default_random;
}

void ConditionTimer::activate(bool on)
{
    if (!on)
        return;
    const uint32_t now = Game::m_game_time;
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
    if (m_due < Game::m_game_time) {
        activate(true);
        return true;
    }
    return false;
}

ConditionTimer::Proto::Proto() : ConditionProto("Timer", &machineCondition()) {}

void ConditionTimer::Proto::declareAttributes()
{
    using TollbeckScript::AC_Member_Scalar;
    static AC_Member_Scalar<&ConditionTimer::m_delay> delay("Number");
    static AC_Member_Scalar<&ConditionTimer::m_random> spread("Number");
    addAttribute("delay", &delay, 0, nullptr);
    addAttribute("+/- random", &spread, 0, nullptr);
}

void registerTimerCondition()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ConditionTimer::staticTypeTag();
    TollbeckScript::registerConditionFactory(
        std::make_unique<TollbeckScript::ConditionFactoryX<ConditionTimer>>("Timer"));
    static ConditionTimer::Proto prototype;
    TollbeckScript::Prototype::registerPrototype(prototype);
}

} // namespace G2

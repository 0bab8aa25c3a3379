#include "engine/states/KeyConditions.h"

#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "engine/Actor.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"
#include "script/State.h"

namespace G2 {

namespace {

using TollbeckScript::Condition;

constexpr uint32_t kKeyEntryFlags = 0x10;

} // namespace

// --- ConditionKeyOn / ConditionKeyOff ----------------------------------------------

ConditionKeyOn::ConditionKeyOn(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent) {}

DEFINE_TYPE_TAG(ConditionKeyOn, Condition, "ConditionKeyOn")
DEFINE_TYPE_TAG(ConditionKeyOff, ConditionKeyOn, "ConditionKeyOff")

bool ConditionKeyOn::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionKeyOn>(&other)) {
        m_uMascara = source->m_uMascara;
        m_changed = source->m_changed;
        m_history = source->m_history;
    }
    return true;
}

void ConditionKeyOn::activate(bool)
{
    const Actor* actor = TollbeckScript::tagCast<Actor>(context());
    if (actor && actor->world() && !actor->world()->inputEnabled())
        m_enabled = false;
}

bool ConditionKeyOn::anyOf(uint32_t keys)
{
    if (!m_enabled)
        return false;
    keys &= m_uMascara;
    if (m_history) {
        TollbeckScript::State* source = transition() ? transition()->source() : nullptr;
        const auto* captured =
            source ? static_cast<const uint32_t*>(source->query(G2::kQueryCapturedKeys, kCapturedKeysDepth)) : nullptr;
        if (captured && *captured)
            keys &= *captured;
    }
    return keys != 0;
}

bool ConditionKeyOn::test()
{
    return anyOf(m_changed ? Game::m_keys_pressed : Game::m_keys_current);
}

bool ConditionKeyOff::test()
{
    return anyOf(changed() ? Game::m_keys_released : ~Game::m_keys_current);
}

// --- ConditionKeyActivity -------------------------------------------------------------

ConditionKeyActivity::ConditionKeyActivity(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionKeyActivity, Condition, "ConditionKeyActivity")

bool ConditionKeyActivity::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionKeyActivity>(&other)) {
        m_uMascara = source->m_uMascara;
        m_delay = source->m_delay;
        m_activity = source->m_activity;
    }
    return true;
}

void ConditionKeyActivity::activate(bool)
{
    m_armed = false;
    m_due = Game::m_real_time + m_delay;
}

bool ConditionKeyActivity::test()
{
    const uint32_t now = Game::m_real_time;
    const bool pressed = (Game::m_keys_pressed & m_uMascara) != 0;
    if (!m_activity) {
        if (pressed)
            m_due = now + m_delay;
        return m_due < now;
    }
    if (pressed && !m_armed) {
        m_due = now + m_delay;
        m_armed = true;
    }
    if (m_armed && now > m_due) {
        m_armed = false;
        return true;
    }
    return false;
}

// --- prototypes -------------------------------------------------------------------------

ConditionKeyOn::Proto::Proto(const char* name, const NameValueTable* keyNames)
    : ConditionProto(name, &machineCondition()), m_key_names(keyNames)
{
}

void ConditionKeyOn::Proto::declareAttributes()
{
    using TollbeckScript::AC_Member_Scalar;
    static AC_Member_Scalar<&ConditionKeyOn::m_uMascara> keys("Flags");
    static AC_Member_Scalar<&ConditionKeyOn::m_changed> changed("Bool");
    static AC_Member_Scalar<&ConditionKeyOn::m_history> history("Bool");
    keys.addRenderOptions(m_key_names);
    addAttribute("keys", &keys, kKeyEntryFlags, nullptr);
    addAttribute("changed", &changed, kKeyEntryFlags, nullptr);
    addAttribute("history", &history, kKeyEntryFlags, nullptr);
}

ConditionKeyActivity::Proto::Proto(const char* name, const NameValueTable* keyNames)
    : ConditionProto(name, &machineCondition()), m_key_names(keyNames)
{
}

void ConditionKeyActivity::Proto::declareAttributes()
{
    using TollbeckScript::AC_Member_Scalar;
    static AC_Member_Scalar<&ConditionKeyActivity::m_activity> activity("Bool");
    static AC_Member_Scalar<&ConditionKeyActivity::m_uMascara> keys("Flags");
    static AC_Member_Scalar<&ConditionKeyActivity::m_delay> delay("Number");
    keys.addRenderOptions(m_key_names);
    addAttribute("activity", &activity, 0, nullptr);
    addAttribute("keys", &keys, kKeyEntryFlags, nullptr);
    addAttribute("delay", &delay, 0, nullptr);
}

void registerKeyConditions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    ConditionKeyOn::staticTypeTag();
    ConditionKeyOff::staticTypeTag();
    ConditionKeyActivity::staticTypeTag();
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionKeyOn>>("KeyOn"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionKeyOff>>("KeyOff"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionKeyActivity>>("KeyActivity"));
    static ConditionKeyOn::Proto keyOn("KeyOn", gameKeyNames());
    static ConditionKeyOn::Proto keyOff("KeyOff", gameKeyNames());
    static ConditionKeyActivity::Proto keyActivity("KeyActivity", gameKeyNames());
    Prototype::registerPrototype(keyOn);
    Prototype::registerPrototype(keyOff);
    Prototype::registerPrototype(keyActivity);
}

} // namespace G2

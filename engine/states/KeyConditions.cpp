/*
 * Implements the key conditions on the frame's game-key words. KeyOn and KeyOff share the masking
 * in anyOf and differ only in the word they pass to it. KeyActivity keeps a due time on the real
 * clock. The rows tie each class to its attributes, with "keys" offering the game-key names.
 */
#include "engine/states/KeyConditions.h"

#include "bindings/AttributeRows.h"
#include "engine/Actor.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "script/MachineTypes.h"
#include "script/State.h"

namespace G2 {

namespace {

using TollbeckScript::Condition;

} // namespace

// --- ConditionKeyOn / ConditionKeyOff ----------------------------------------------

DEFINE_TYPE_TAG(ConditionKeyOn, Condition, "ConditionKeyOn")
DEFINE_TYPE_TAG(ConditionKeyOff, ConditionKeyOn, "ConditionKeyOff")

void ConditionKeyOn::activate(bool)
{
    // Only an actor placed in a world whose input is off disables the condition; nothing here sets
    // m_enabled back to true.
    const Actor* actor = TollbeckScript::tagCast<Actor>(context());
    if (actor && actor->world() && !actor->world()->inputEnabled())
        m_enabled = false;
}

bool ConditionKeyOn::anyOf(uint32_t keys)
{
    if (!m_enabled)
        return false;
    // Example: mask 0b0110 and held keys 0b0011 leave 0b0010, so the condition holds; a captured
    // word of 0b0100 would then clear it.
    keys &= m_uMascara;
    if (m_history) {
        TollbeckScript::State* source = transition() ? transition()->source() : nullptr;
        const auto* captured =
            source ? static_cast<const uint32_t*>(source->query(G2::kQueryCapturedKeys, kCapturedKeysDepth)) : nullptr;
        // A missing answer or a zero word leaves the keys alone instead of clearing every one.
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
    // Without "changed" the complement of the held word is tested, so the condition holds as soon
    // as any masked key is not held.
    return anyOf(changed() ? Game::m_keys_released : ~Game::m_keys_current);
}

// --- ConditionKeyActivity -------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionKeyActivity, Condition, "ConditionKeyActivity")

void ConditionKeyActivity::activate(bool)
{
    m_armed = false;
    m_due = Game::m_real_time + m_delay;
}

bool ConditionKeyActivity::test()
{
    const uint32_t now = Game::m_real_time;
    const bool pressed = (Game::m_keys_pressed & m_uMascara) != 0;
    // Inactivity mode: every masked press pushes the due time back, and the result is true at each
    // test once the due time is past.
    if (!m_activity) {
        if (pressed)
            m_due = now + m_delay;
        return m_due < now;
    }
    // Activity mode: only the first press while disarmed sets the due time. With delay 500, a
    // press at 1000 gives due 1500, and the test at 1501 returns true once and disarms.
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

// --- registration -------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

constexpr uint32_t kKeyEntryFlags = 0x10;
constexpr uint8_t kEveryMachine = ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES | ADMITTED_BY_GAME_MACHINE;

// The key mask of Bound, whose options are the game-key names.
template <auto Mask, class Bound> AttributeController& keyMask(const AttributeRow& row)
{
    // The local static is built once per Mask and Bound pair, from the first row passed, so the
    // game-key names are added to each controller only once.
    static AttributeController& controller = [&row]() -> AttributeController& {
        AttributeController& keys = member<Mask, Bound>(row);
        keys.addRenderOptions(gameKeyNames());
        return keys;
    }();
    return controller;
}

using KeyOn = ConditionKeyOn;
constexpr AttributeRow kKeyOn[] = {
    {"keys", keyMask<&KeyOn::m_uMascara, KeyOn>, "Flags", nullptr, kKeyEntryFlags},
    {"changed", member<&KeyOn::m_changed, KeyOn>, "Bool", nullptr, kKeyEntryFlags},
    {"history", member<&KeyOn::m_history, KeyOn>, "Bool", nullptr, kKeyEntryFlags},
};

using KeyActivity = ConditionKeyActivity;
constexpr AttributeRow kKeyActivity[] = {
    {"activity", member<&KeyActivity::m_activity, KeyActivity>, "Bool"},
    {"keys", keyMask<&KeyActivity::m_uMascara, KeyActivity>, "Flags", nullptr, kKeyEntryFlags},
    {"delay", member<&KeyActivity::m_delay, KeyActivity>, "Number"},
};

constexpr MachineTypeRow kKeyConditionRows[] = {
    conditionRow<KeyOn>("KeyOn", kEveryMachine, attributeRows(kKeyOn)),
    conditionRow<ConditionKeyOff>("KeyOff", kEveryMachine, attributeRows(kKeyOn)),
    conditionRow<KeyActivity>("KeyActivity", kEveryMachine, attributeRows(kKeyActivity)),
};

} // namespace

MachineTypeRows keyConditionRows()
{
    return machineTypeRows(kKeyConditionRows);
}

void registerKeyConditions()
{
    registerMachineTypes(keyConditionRows());
}

} // namespace G2

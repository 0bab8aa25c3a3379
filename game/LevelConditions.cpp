/*
 * Implements the progress conditions. RecordedSignal compares the current player's counter for its
 * signal with a signed range. The level conditions pick a level through chooseLevel, which stores
 * its zero-based index for kQueryJumpChoice, and then test that level against the player's
 * profile. The attribute and machine-type rows bind data attributes to the settings members and
 * register the three conditions with the game scope.
 */
#include "game/LevelConditions.h"

#include "bindings/AttributeRows.h"
#include "engine/Actor.h"
#include "engine/GlobalSignal.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "script/MachineTypes.h"

namespace {

// A missing record, or no player at all, reads as locked.
bool isUnlocked(UserProfile* profile, const G2::MapStack& level)
{
    // The lock is looked up by the level's uid pair, so a level with no record in the profile
    // counts as unlocked.
    return profile && !profile->isLevelLocked(level.uidLow(), level.uidHigh());
}

} // namespace

bool isLevelOpen(UserProfile* profile, const G2::MapStack& level)
{
    // With a null profile only level number 1 counts: level 2 gives false.
    return profile ? profile->isLevelOpen(level) : level.levelNumber() == 1;
}

// --- RecordedSignal ------------------------------------------------------------------


DEFINE_TYPE_TAG(ConditionRecordedSignal, TollbeckScript::Condition, "ConditionRecordedSignal")

bool ConditionRecordedSignal::test()
{
    UserProfile* profile = player();
    if (!m_signal || !profile)
        return false;
    const int32_t n = profile->signalCount(m_signal->id());
    // Both ends are inclusive: 0..0 holds only for a count of 0, and a min above the max never
    // holds.
    return m_min_value <= n && n <= m_max_value;
}

// --- the level conditions ---------------------------------------------------------------

void* LevelCondition::query(int32_t key, int32_t depth)
{
    // The member's address is returned, so a caller that keeps the pointer sees the index of later
    // tests.
    if (key == G2::kQueryJumpChoice)
        return &m_level_index;
    return Condition::query(key, depth);
}

G2::MapStack* LevelCondition::chooseLevel()
{
    G2::MapStack* level = nullptr;
    auto* actor = TollbeckScript::tagCast<G2::Actor>(context());
    // A label of 0 counts as none and falls back to the player's current level.
    if (actor && actor->label() != 0) {
        level = findLevelById(static_cast<uint32_t>(actor->label()));
    } else if (UserProfile* profile = player()) {
        const LevelUid uid = profile->currentLevelId();
        level = findLevelAt(uid.low, uid.high);
    }
    if (level)
        m_level_index = static_cast<int32_t>(level->levelNumber() - 1);
    return level;
}

DEFINE_TYPE_TAG(ConditionUnlockedLevel, TollbeckScript::Condition, "ConditionUnlockedLevel")

bool ConditionUnlockedLevel::test()
{
    G2::MapStack* level = chooseLevel();
    // The unsigned sum wraps, so an offset of -1 from level 3 looks up level 2.
    if (level && m_offset != 0)
        level = findLevelByNumber(level->levelNumber() + static_cast<uint32_t>(m_offset));
    return level && isUnlocked(player(), *level);
}

DEFINE_TYPE_TAG(ConditionOpenLevel, TollbeckScript::Condition, "ConditionOpenLevel")

bool ConditionOpenLevel::test()
{
    G2::MapStack* level = chooseLevel();
    return level && isLevelOpen(player(), *level);
}

namespace {

using namespace TollbeckScript;

using RecordedSignal = ConditionRecordedSignal;
constexpr AttributeRow kRecordedSignal[] = {
    {"signal", reference<&RecordedSignal::m_signal, RecordedSignal>, "Signal"},
    {"min_value", member<&RecordedSignal::m_min_value, RecordedSignal>, "Number"},
    {"max_value", member<&RecordedSignal::m_max_value, RecordedSignal>, "Number"},
};

constexpr AttributeRow kUnlockedLevel[] = {
    {"offset", member<&ConditionUnlockedLevel::m_offset, ConditionUnlockedLevel>, "Number"},
};

// RecordedSignal is admitted by widget, actor and game machines; the level conditions are admitted
// only by actor machines.
constexpr MachineTypeRow kLevelConditionRows[] = {
    conditionRow<RecordedSignal>(
        "RecordedSignal", ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES | ADMITTED_BY_GAME_MACHINE,
        attributeRows(kRecordedSignal)),
    conditionRow<ConditionUnlockedLevel>("UnlockedLevel", ADMITTED_BY_ACTOR_MACHINES, attributeRows(kUnlockedLevel)),
    conditionRow<ConditionOpenLevel>("OpenLevel", ADMITTED_BY_ACTOR_MACHINES),
};

} // namespace

MachineTypeRows levelConditionRows()
{
    return machineTypeRows(kLevelConditionRows);
}

void registerLevelConditions(GameScope& game)
{
    registerMachineTypes(levelConditionRows(), &game);
}

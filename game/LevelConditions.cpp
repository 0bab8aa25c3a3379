#include "game/LevelConditions.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Reference.h"
#include "engine/Actor.h"
#include "engine/GlobalSignal.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"
#include "game/FactoryRegistration.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"

namespace {

// A missing record, or no player at all, reads as locked.
bool isUnlocked(const G2::MapStack& level)
{
    UserProfile* profile = userProfile();
    return profile && !profile->isLevelLocked(level.uidLow(), level.uidHigh());
}

} // namespace

bool isLevelOpen(const G2::MapStack& level)
{
    UserProfile* profile = userProfile();
    return profile ? profile->isLevelOpen(level) : level.levelNumber() == 1;
}

// --- RecordedSignal ------------------------------------------------------------------

ConditionRecordedSignal::ConditionRecordedSignal(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionRecordedSignal, TollbeckScript::Condition, "ConditionRecordedSignal")

bool ConditionRecordedSignal::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionRecordedSignal>(&other)) {
        m_signal = source->m_signal;
        m_min_value = source->m_min_value;
        m_max_value = source->m_max_value;
    }
    return true;
}

bool ConditionRecordedSignal::test()
{
    UserProfile* profile = userProfile();
    if (!m_signal || !profile)
        return false;
    const int32_t n = profile->signalCount(m_signal->id());
    return m_min_value <= n && n <= m_max_value;
}

ConditionRecordedSignal::Proto::Proto() : ConditionProto("RecordedSignal", &machineCondition()) {}

void ConditionRecordedSignal::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&ConditionRecordedSignal::m_signal> signal("Signal");
    static AC_Member_Scalar<&ConditionRecordedSignal::m_min_value> minValue("Number");
    static AC_Member_Scalar<&ConditionRecordedSignal::m_max_value> maxValue("Number");
    addAttribute("signal", &signal, 0, nullptr);
    addAttribute("min_value", &minValue, 0, nullptr);
    addAttribute("max_value", &maxValue, 0, nullptr);
}

// --- the level conditions ---------------------------------------------------------------

void* LevelCondition::query(int32_t key, int32_t depth)
{
    if (key == kQueryLevelIndex)
        return &m_level_index;
    return Condition::query(key, depth);
}

G2::MapStack* LevelCondition::chooseLevel()
{
    G2::MapStack* level = nullptr;
    auto* actor = TollbeckScript::tagCast<G2::Actor>(context());
    if (actor && actor->label() != 0) {
        level = findLevelById(static_cast<uint32_t>(actor->label()));
    } else if (UserProfile* profile = userProfile()) {
        const LevelUid uid = profile->currentLevelId();
        level = findLevelAt(uid.low, uid.high);
    }
    if (level)
        m_level_index = static_cast<int32_t>(level->levelNumber() - 1);
    return level;
}

DEFINE_TYPE_TAG(ConditionUnlockedLevel, TollbeckScript::Condition, "ConditionUnlockedLevel")

bool ConditionUnlockedLevel::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionUnlockedLevel>(&other))
        m_offset = source->m_offset;
    return true;
}

bool ConditionUnlockedLevel::test()
{
    G2::MapStack* level = chooseLevel();
    if (level && m_offset != 0)
        level = findLevelByNumber(level->levelNumber() + static_cast<uint32_t>(m_offset));
    return level && isUnlocked(*level);
}

ConditionUnlockedLevel::Proto::Proto() : ConditionProto("UnlockedLevel", &machineCondition()) {}

void ConditionUnlockedLevel::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&ConditionUnlockedLevel::m_offset> offset("Number");
    addAttribute("offset", &offset, 0, nullptr);
}

DEFINE_TYPE_TAG(ConditionOpenLevel, TollbeckScript::Condition, "ConditionOpenLevel")

bool ConditionOpenLevel::test()
{
    G2::MapStack* level = chooseLevel();
    return level && isLevelOpen(*level);
}

void registerLevelConditions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static ConditionRecordedSignal::Proto recordedSignal;
    static ConditionUnlockedLevel::Proto unlockedLevel;
    static TollbeckScript::ConditionProto openLevel("OpenLevel", &TollbeckScript::ConditionProto::machineCondition());
    registerConditionType<ConditionRecordedSignal>("RecordedSignal", recordedSignal);
    registerConditionType<ConditionUnlockedLevel>("UnlockedLevel", unlockedLevel);
    registerConditionType<ConditionOpenLevel>("OpenLevel", openLevel);
}

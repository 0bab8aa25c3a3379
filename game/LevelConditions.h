#pragma once
// Conditions on the player's progress: how often a portal recorded a game
// signal, and whether a level is unlocked or open to play. The level
// conditions answer kQueryJumpChoice (engine/Messages.h) with the zero-based
// number of the level they tested, which jump sequences use to pick a jump.

#include <cstdint>

#include "engine/Messages.h"
#include "foundation/TypeTag.h"
#include "game/GameBound.h"
#include "script/Condition.h"
#include "script/WithSettings.h"

namespace G2 {
class GlobalSignal;
class MapStack;
} // namespace G2

// "RecordedSignal": holds while the current player's counter of the signal
// (as portals count it) lies within min_value..max_value (signed). Without a
// signal or a user profile it does not hold.
// No signal, range 0..0: holds while the signal was never counted. Copies
// take the signal and the range (the actors' copies test the range the data
// gave).
struct RecordedSignalSettings {
    G2::GlobalSignal* m_signal = nullptr; // not owned: an item of the data
    int32_t m_min_value = 0;
    int32_t m_max_value = 0;
};

class ConditionRecordedSignal
    : public TollbeckScript::WithSettings<ConditionRecordedSignal, TollbeckScript::Condition,
                                          RecordedSignalSettings>,
      public GameBound {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    // Not owned: an item of the data.
    G2::GlobalSignal* signal() const { return m_signal; }
    void setSignal(G2::GlobalSignal* signal) { m_signal = signal; }
    void setRange(int32_t min, int32_t max)
    {
        m_min_value = min;
        m_max_value = max;
    }
};

// The level choice of the level conditions: the level labelled like the
// machine's actor when it has a label, else the current player's current
// level; its number - 1 is answered for G2::kQueryJumpChoice.
class LevelCondition : public TollbeckScript::Condition, public GameBound {
public:
    using Condition::Condition;

    // G2::kQueryJumpChoice: the index of the last test's level (0 before any);
    // other keys go to the source state.
    void* query(int32_t key, int32_t depth) override;

    int32_t levelIndex() const { return m_level_index; }

protected:
    // The chosen level (setting the index), or null when the label or the
    // player's level names none.
    G2::MapStack* chooseLevel();

private:
    int32_t m_level_index = 0;
};

// "UnlockedLevel": the chosen level, or the one "offset" numbers after it,
// is unlocked for the current player. The index answered stays the chosen
// level's. Copies take the offset.
struct UnlockedLevelSettings {
    int32_t m_offset = 0;
};

class ConditionUnlockedLevel
    : public TollbeckScript::WithSettings<ConditionUnlockedLevel, LevelCondition, UnlockedLevelSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    int32_t offset() const { return m_offset; }
    void setOffset(int32_t offset) { m_offset = offset; }
};

// "OpenLevel": the chosen level may be played: it is level 1, or it or the
// level before it is unlocked.
class ConditionOpenLevel : public LevelCondition {
public:
    using LevelCondition::LevelCondition;

    DECLARE_TYPE_TAG();

    bool test() override;
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// Open to play for `player` (may be null), as "OpenLevel" tests it; without
// a player only the level numbered 1.
bool isLevelOpen(UserProfile* player, const G2::MapStack& level);

// The rows of "RecordedSignal" ("signal", "min_value", "max_value"),
// "UnlockedLevel" ("offset") and "OpenLevel" (no attributes);
// script/MachineTypes.h.
TollbeckScript::MachineTypeRows levelConditionRows();
// Registers the rows, once, bound to `game` (which must outlive them):
// part of the game's type registration.
void registerLevelConditions(GameScope& game);

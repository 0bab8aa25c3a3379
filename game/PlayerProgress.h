#pragma once
// The player's progress in the profile store: the current slot (items, keys,
// helps, signals, online ranks), the slots by index and the level records of
// the current slot, with the catalogue's selected level that follows them.

#include <cstdint>
#include <string>

#include "game/PlayerRules.h"
#include "profiles/Profiles.h"

class PlayerLists;
class PlayerSettings;
namespace G2 {
class MapStack;
} // namespace G2

// Reads and writes the slots and level records of one store. The store, the
// settings (online mode, synchronisations) and the lists (rebuilt as the
// player changes) must outlive it.
//
// Keys: sections 0 and 1 of a slot or level record are working sections,
// changed during a level and committed only when the level ends with a
// record (recordLevelTime) or dropped when the level screen is left
// (discardLevelChanges); sections with bit 15 set are persistent and written
// at the next save. Slot indices are player slots, 0 to kPlayerSlots - 1.
// Main thread only.
class PlayerProgress {
public:
    using Slot = G2::Profiles::Slot;

    static constexpr int32_t kPlayerSlots = 4;
    // The name of a new player.
    static constexpr const char* kNewPlayerName = "Smith";

    PlayerProgress(G2::Profiles& store, PlayerSettings& settings, PlayerLists& lists);

    PlayerProgress(const PlayerProgress&) = delete;
    PlayerProgress& operator=(const PlayerProgress&) = delete;

    // --- the current slot ------------------------------------------------------

    const std::string& playerName();
    void setPlayerName(const std::string& name);
    // The current level record's uid; (0, 0) without one.
    LevelUid currentLevelId();
    // The record (made when missing) becomes the slot's current level.
    void selectLevelRecord(uint32_t low, uint32_t high);
    // Position in the item list (0/0) and the item type in hand (0/1).
    int32_t currentItem();
    int32_t selectedItem();
    // Entries of the item list (section 1, in insertion order).
    int32_t itemKinds();
    // Item type and count of entry `index`; 0 outside the list.
    int32_t itemAt(int32_t index);
    int32_t itemCount(int32_t index);
    // With n kinds, the current item becomes index modulo n (-1 the last,
    // n the first); nothing without items.
    void setCurrentItem(int32_t index);
    void normaliseCurrentItem();
    // The type's count grows by n (a new type joins the list at its end) and
    // becomes the current item; the item list is rebuilt.
    void addItem(uint32_t type, int32_t n);
    // The current item goes into the hand (one fewer of it; gone at 0) and
    // the item held before goes back to the list. Nothing when the current
    // item is none or already in the hand.
    void selectCurrentItem();
    // The hand is emptied (its item already left the list).
    void consumeSelectedItem();
    // Times the help with that uid was shown in this slot.
    int32_t helpCount(uint32_t uid);
    void setHelpCount(uint32_t uid, int32_t n);
    // Times a portal raised the game signal.
    int32_t signalCount(int32_t id);
    void countSignal(int32_t id);
    // Written by the online service.
    int32_t worldTimeRecord();
    int32_t worldTimeRank();
    int32_t worldUnlockRecord();
    int32_t worldUnlockRank();
    void markCheat();
    // Drops every working change of the current level record and of the
    // slot, and rebuilds the item list.
    void discardLevelChanges();
    // The current slot becomes a new player; its level is selected and the
    // lists rebuilt.
    void resetCurrentSlot();

    // --- slots by index (outside the player slots: false, 0, "" or nothing) ---

    bool isSlotUsed(int32_t i);
    int32_t slotGoldKeys(int32_t i);
    void setSlotGoldKeys(int32_t i, int32_t n);
    int32_t slotCompletedLevels(int32_t i);
    int32_t slotRecordSum(int32_t i);
    int32_t slotPlayTime(int32_t i);
    // Polls finished synchronisations first.
    uint32_t slotId(int32_t i);
    // After a merged synchronisation, or on the first call, the lists are
    // rebuilt for the current slot first.
    std::string slotName(int32_t i);
    // Slot i becomes a new player.
    void resetSlotName(int32_t i);
    // Makes player slot i current (a new player when unused), selects its
    // level, rebuilds the lists, synchronises it when online and emits
    // PLAYER_CHANGED. An index outside the player slots changes nothing
    // (false).
    bool selectSlot(int32_t i);

    // --- level records of the current slot -------------------------------------

    // A missing record reads as locked, 1 gold key, no times, not zoomed.
    bool isLevelLocked(uint32_t low, uint32_t high);
    void setLevelLocked(uint32_t low, uint32_t high, bool locked);
    // Open to play: the level is numbered 1, or it or the catalogue's level
    // numbered before it is unlocked for the selected player, also while the
    // demo slot is current (a recorded or replayed level is as open as the
    // player's own).
    bool isLevelOpen(const G2::MapStack& level);
    int32_t levelGoldKeys(uint32_t low, uint32_t high);
    // Also counts one more gold key for the player.
    void setLevelGoldKeys(uint32_t low, uint32_t high, int32_t n);
    void setLevelGoldGate(uint32_t low, uint32_t high, int32_t v);
    bool isLevelZoomed(uint32_t low, uint32_t high);
    void setLevelZoomed(uint32_t low, uint32_t high, bool zoomed);
    // The selected player's record (tenths; 0 for none), also while the
    // demo slot is current.
    uint32_t levelRecordTime(uint32_t low, uint32_t high);
    uint32_t levelPlayTime(uint32_t low, uint32_t high);
    // The level ended in `time`: the first time, or one below the record
    // (unsigned), becomes the record. Then the statistics are recounted, the
    // working changes of the record and the slot committed, the store saved
    // and lastExitTime set. True only when an earlier record was beaten.
    bool recordLevelTime(uint32_t low, uint32_t high, uint32_t time);
    // Adds to the level's and the player's play time; synchronises when
    // online.
    void addPlayTime(uint32_t low, uint32_t high, int32_t time);
    // The time given to the last recordLevelTime; 0 before.
    uint32_t lastExitTime() const { return m_last_exit_time; }
    // The slot's completed levels and record sum from its level records.
    void recountStats(Slot& slot);

    // --- the catalogue's levels for this player ----------------------------------

    // The catalogue's selected level becomes the current slot's current
    // level, else the level numbered 1, else none.
    void selectProfileLevel();
    // Unlocks every listed level of the catalogue for the current slot,
    // marks the player a cheat and commits the records, so the next save
    // keeps them.
    void unlockAllLevels();

private:
    static bool isLockedIn(Slot& slot, uint32_t low, uint32_t high);
    // Player slot i; null outside the player slots.
    Slot* playerSlot(int32_t i);
    // The selected player's slot, also while a recording or a replay plays
    // in the demo slot (the current one then).
    Slot& selectedPlayerSlot() { return *m_store.slot(m_store.currentIndex()); }
    int32_t slotValue(int32_t i, uint32_t key, int32_t subkey);
    // Entry `index` of the current slot's item list, or null.
    const G2::BProps::Pair* itemEntry(int32_t index);
    // After the current slot changed: its level selected, the lists rebuilt.
    void showCurrentSlot();

    G2::Profiles& m_store;
    PlayerSettings& m_settings;
    PlayerLists& m_lists;
    uint32_t m_last_exit_time = 0;
};

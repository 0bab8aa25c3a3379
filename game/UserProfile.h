#pragma once
// The game's view of the profile store: what every key of the store, of a
// player slot and of a level record means to the game, the settings they
// hold, the list models of the player's levels and items, and the game
// signals that select, reset and name players.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Receiver.h"
#include "foundation/TypeTag.h"
#include "game/ProfileLists.h"
#include "profiles/Profiles.h"

namespace G2 {
class WindowResolutions;
}

namespace TKAL {
class ImageItem;
}

// Level records are found by the level's 64-bit uid, in two halves.
struct LevelUid {
    uint32_t low = 0;
    uint32_t high = 0;
    bool operator==(const LevelUid& other) const { return low == other.low && high == other.high; }
};

// One instance exists while the game runs (userProfile() finds it): the start
// makes it, the finish deletes it. Construction reads the profile files,
// selects the current slot and starts the store's worker; destruction stops
// the worker and saves what changed.
//
// Keys: sections 0 and 1 of a slot or level record are working sections,
// changed during a level and committed only when the level ends with a
// record (recordLevelTime) or dropped when the level screen is left
// (discardLevelChanges); sections with bit 15 set are persistent and written
// at the next save. Slot indices are player slots, 0 to playerSlots - 1.
//
// Main thread only; synchronisations run on the store's worker and are
// merged when the store is polled (slotId, selectSlot, slotName).
class UserProfile : public G2::Profiles, public G2::Receiver {
public:
    static constexpr int32_t kPlayerSlots = 4;
    // Volumes as stored: 0 to 99, 0 read as "not set".
    static constexpr int32_t kMaxVolume = 99;
    // The name of a new player.
    static constexpr const char* kNewPlayerName = "Smith";

    // Builds the synchronisation of the slot given, in place of the online
    // service's (tests and tools).
    using SyncTaskFactory = G2::Profiles::SyncTaskFactory;
    // The image of the character of an item type, or null (the values
    // table's characters-by-item-type map).
    using ItemImageLookup = std::function<TKAL::ImageItem*(uint32_t itemType)>;

    // The store in "<user folder>/.tollbeck/<folder>" with kPlayerSlots
    // players; settings.app_version defaults to packageVersion(). Installs
    // the language table (its first row current) and becomes userProfile()
    // when there is none.
    explicit UserProfile(const std::string& folder = "vorla", G2::ProfileSettings settings = {});
    // Stops the worker and saves, then leaves userProfile() when it was it.
    ~UserProfile() override;

    DECLARE_TYPE_TAG();

    // Where synchronisations go: the command line's host and port. Without a
    // host (the default) nothing is sent.
    void setSyncService(const std::string& host, int32_t port);
    // A factory, when set, makes the synchronisations instead.
    void setSyncTaskFactory(SyncTaskFactory factory) { m_sync_factory = std::move(factory); }
    void setItemImageLookup(ItemImageLookup lookup) { m_item_images = std::move(lookup); }

    // --- settings (the store's own keys) -------------------------------------

    // The stored language (when set) becomes current; the stored volumes go
    // to the music and the sound effects as v / 99, an unset one is set to
    // 99 first.
    void applySettings();
    // v clamped to 0..99, stored, then given to the music / effects as v / 99.
    void setMusicVolume(int32_t v);
    void setEffectVolume(int32_t v);
    int32_t musicVolume();
    int32_t effectVolume();
    // Only once languageCode was read: stores the code and selects it.
    void setLanguage(uint32_t code);
    // The stored code (0 for none); opens the gate setLanguage waits for.
    uint32_t languageCode();
    // Applies at the next start.
    void setFullScreen(bool on);
    bool isFullScreen();
    // The packed size of that row of windowResolutions() (0, "auto", for a
    // row outside it).
    void setWindowResolution(int32_t row);
    // The row holding the stored size; 0 when none does.
    int32_t windowResolution();
    void setMouseControl(int32_t v);
    int32_t mouseControl();
    // Stores the mode, picks the level list's column set and, going online,
    // queues a synchronisation of the current slot.
    void setOnline(bool on);
    bool isOnline();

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
    int32_t levelGoldKeys(uint32_t low, uint32_t high);
    // Also counts one more gold key for the player.
    void setLevelGoldKeys(uint32_t low, uint32_t high, int32_t n);
    void setLevelGoldGate(uint32_t low, uint32_t high, int32_t v);
    bool isLevelZoomed(uint32_t low, uint32_t high);
    void setLevelZoomed(uint32_t low, uint32_t high, bool zoomed);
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

    // --- lists ---------------------------------------------------------------

    // The slot's completed levels and record sum from its level records.
    void recountStats(Slot& slot);
    // Refreshes the order numbers of the slot's records from the catalogue
    // (left as they are while no resource tree is loaded); when the slot is
    // the current one, the level list is rebuilt from them.
    void rebuildLevelInfo(Slot& slot);
    // One row per entry of the current slot's item list.
    void rebuildItemsList();
    InfoLevels& infoLevelsTree() { return m_info_levels; }
    ItemsList& itemsListTree() { return m_items_list; }
    G2::WindowResolutions& windowResolutions() { return *m_resolutions; }
    // The column set of the level list.
    void setLevelListColumns(const NameValueTable* table) { m_info_levels.setColumns(table); }

    // recountStats, then rebuildLevelInfo, for a slot just read or about to
    // be written.
    void updateSlot(Slot& slot) override;
    // PLAYER_SELECT (selectSlot of the widget's group), PLAYER_RESET and the
    // first LANG_SELECT (the last two letters of the widget item's name,
    // when it has more than two). Only messages whose data is a widget are
    // taken.
    int onMessage(int32_t id, void* sender, void* data) override;

private:
    // Player slot i; null outside the player slots.
    Slot* playerSlot(int32_t i);
    int32_t slotValue(int32_t i, uint32_t key, int32_t subkey);
    // Entry `index` of the current slot's item list, or null.
    const Pair* itemEntry(int32_t index);
    void queueSync();
    // The store's own setting under 32770.
    int32_t setting(int32_t subkey);
    void setSetting(int32_t subkey, int32_t value);

    std::unique_ptr<G2::WindowResolutions> m_resolutions;
    uint32_t m_last_exit_time = 0;
    InfoLevels m_info_levels;
    ItemsList m_items_list;
    SyncTaskFactory m_sync_factory;
    std::string m_sync_host;
    int32_t m_sync_port = 0;
    ItemImageLookup m_item_images;
    bool m_language_gate = false;
    bool m_level_info_requested = true;
};

// The user profile of the running game; null before the start made it and
// after the finish deleted it.
UserProfile* userProfile();

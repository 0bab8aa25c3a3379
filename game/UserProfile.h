#pragma once
// The game's view of the profile store: what every key of the store, of a
// player slot and of a level record means to the game, the settings they
// hold, the list models of the player's levels and items, and the game
// signals that select, reset and name players. The work is done by four
// parts (PlayerSettings, PlayerProgress, PlayerLists, PlayerSignals); this
// class owns them and keeps the profile's operations as one face.

#include <cstdint>
#include <string>

#include "engine/Receiver.h"
#include "foundation/TypeTag.h"
#include "game/PlayerProgress.h"
#include "game/PlayerRules.h"
#include "game/PlayerSettings.h"
#include "game/PlayerSignals.h"
#include "game/ProfileLists.h"
#include "profiles/Profiles.h"

// One instance exists while the game runs, held by the game context: the
// start makes it, the finish deletes it. Construction reads the profile files,
// selects the current slot and starts the store's worker; destruction stops
// the worker and saves what changed. The parts are made before the files are
// read and live until the save at destruction is done.
//
// Keys and slot indices: see PlayerProgress.
//
// Main thread only; synchronisations run on the store's worker and are
// merged when the store is polled (slotId, selectSlot, slotName).
class UserProfile : public G2::Profiles, public G2::Receiver, public PlayerRules {
public:
    static constexpr int32_t kPlayerSlots = PlayerProgress::kPlayerSlots;
    static constexpr int32_t kMaxVolume = PlayerSettings::kMaxVolume;
    static constexpr const char* kNewPlayerName = PlayerProgress::kNewPlayerName;

    // Builds the synchronisation of the slot given, in place of the online
    // service's (tests and tools).
    using SyncTaskFactory = G2::Profiles::SyncTaskFactory;
    // The image of the character of an item type, or null (the values
    // table's characters-by-item-type map).
    using ItemImageLookup = PlayerLists::ItemImageLookup;

    // The store in "<user folder>/.tollbeck/<folder>" with kPlayerSlots
    // players; settings.app_version defaults to packageVersion() (the game
    // context has it follow the data's version). Installs the language table
    // (its first row current).
    explicit UserProfile(const std::string& folder = "vorla", G2::ProfileSettings settings = {});
    // Stops the worker and saves.
    ~UserProfile() override;

    DECLARE_TYPE_TAG();

    // The parts, for callers that need only one of them.
    PlayerSettings& settings() { return m_settings; }
    PlayerProgress& progress() { return m_progress; }
    PlayerLists& lists() { return m_lists; }

    // --- settings (PlayerSettings) ---------------------------------------------

    void setSyncService(const std::string& host, int32_t port) { m_settings.setSyncService(host, port); }
    void setSyncTaskFactory(SyncTaskFactory factory) { m_settings.setSyncTaskFactory(std::move(factory)); }
    void applySettings() { m_settings.applySettings(); }
    void setMusicVolume(int32_t v) { m_settings.setMusicVolume(v); }
    void setEffectVolume(int32_t v) { m_settings.setEffectVolume(v); }
    int32_t musicVolume() { return m_settings.musicVolume(); }
    int32_t effectVolume() { return m_settings.effectVolume(); }
    void setLanguage(uint32_t code) { m_settings.setLanguage(code); }
    uint32_t languageCode() { return m_settings.languageCode(); }
    void setFullScreen(bool on) { m_settings.setFullScreen(on); }
    bool isFullScreen() { return m_settings.isFullScreen(); }
    void setWindowResolution(int32_t row) { m_settings.setWindowResolution(row); }
    int32_t windowResolution() { return m_settings.windowResolution(); }
    G2::WindowResolutions& windowResolutions() { return m_settings.windowResolutions(); }
    void setMouseControl(int32_t v) { m_settings.setMouseControl(v); }
    int32_t mouseControl() { return m_settings.mouseControl(); }
    void setOnline(bool on) { m_settings.setOnline(on); }
    bool isOnline() { return m_settings.isOnline(); }

    // --- the current slot (PlayerProgress) -------------------------------------

    const std::string& playerName() { return m_progress.playerName(); }
    void setPlayerName(const std::string& name) { m_progress.setPlayerName(name); }
    LevelUid currentLevelId() { return m_progress.currentLevelId(); }
    void selectLevelRecord(uint32_t low, uint32_t high) { m_progress.selectLevelRecord(low, high); }
    int32_t currentItem() { return m_progress.currentItem(); }
    int32_t selectedItem() { return m_progress.selectedItem(); }
    int32_t itemKinds() { return m_progress.itemKinds(); }
    int32_t itemAt(int32_t index) { return m_progress.itemAt(index); }
    int32_t itemCount(int32_t index) { return m_progress.itemCount(index); }
    void setCurrentItem(int32_t index) { m_progress.setCurrentItem(index); }
    void normaliseCurrentItem() override { m_progress.normaliseCurrentItem(); }
    void addItem(uint32_t type, int32_t n) { m_progress.addItem(type, n); }
    void selectCurrentItem() { m_progress.selectCurrentItem(); }
    void consumeSelectedItem() { m_progress.consumeSelectedItem(); }
    int32_t helpCount(uint32_t uid) { return m_progress.helpCount(uid); }
    void setHelpCount(uint32_t uid, int32_t n) { m_progress.setHelpCount(uid, n); }
    int32_t signalCount(int32_t id) { return m_progress.signalCount(id); }
    void countSignal(int32_t id) { m_progress.countSignal(id); }
    int32_t worldTimeRecord() { return m_progress.worldTimeRecord(); }
    int32_t worldTimeRank() { return m_progress.worldTimeRank(); }
    int32_t worldUnlockRecord() { return m_progress.worldUnlockRecord(); }
    int32_t worldUnlockRank() { return m_progress.worldUnlockRank(); }
    void markCheat() { m_progress.markCheat(); }
    void discardLevelChanges() override { m_progress.discardLevelChanges(); }
    void resetCurrentSlot() { m_progress.resetCurrentSlot(); }
    // The store's demo slot switch, which the world flips around a level.
    void setDemoMode(bool on) override { Profiles::setDemoMode(on); }

    // --- slots by index (PlayerProgress) ---------------------------------------

    bool isSlotUsed(int32_t i) { return m_progress.isSlotUsed(i); }
    int32_t slotGoldKeys(int32_t i) { return m_progress.slotGoldKeys(i); }
    void setSlotGoldKeys(int32_t i, int32_t n) { m_progress.setSlotGoldKeys(i, n); }
    int32_t slotCompletedLevels(int32_t i) { return m_progress.slotCompletedLevels(i); }
    int32_t slotRecordSum(int32_t i) { return m_progress.slotRecordSum(i); }
    int32_t slotPlayTime(int32_t i) { return m_progress.slotPlayTime(i); }
    uint32_t slotId(int32_t i) { return m_progress.slotId(i); }
    std::string slotName(int32_t i) { return m_progress.slotName(i); }
    void resetSlotName(int32_t i) { m_progress.resetSlotName(i); }
    bool selectSlot(int32_t i) { return m_progress.selectSlot(i); }

    // --- level records of the current slot (PlayerProgress) --------------------

    bool isLevelLocked(uint32_t low, uint32_t high) override { return m_progress.isLevelLocked(low, high); }
    bool isLevelOpen(const G2::MapStack& level) { return m_progress.isLevelOpen(level); }
    void setLevelLocked(uint32_t low, uint32_t high, bool locked) { m_progress.setLevelLocked(low, high, locked); }
    int32_t levelGoldKeys(uint32_t low, uint32_t high) { return m_progress.levelGoldKeys(low, high); }
    void setLevelGoldKeys(uint32_t low, uint32_t high, int32_t n) { m_progress.setLevelGoldKeys(low, high, n); }
    void setLevelGoldGate(uint32_t low, uint32_t high, int32_t v) { m_progress.setLevelGoldGate(low, high, v); }
    bool isLevelZoomed(uint32_t low, uint32_t high) override { return m_progress.isLevelZoomed(low, high); }
    void setLevelZoomed(uint32_t low, uint32_t high, bool zoomed) override
    {
        m_progress.setLevelZoomed(low, high, zoomed);
    }
    uint32_t levelRecordTime(uint32_t low, uint32_t high) { return m_progress.levelRecordTime(low, high); }
    uint32_t levelPlayTime(uint32_t low, uint32_t high) { return m_progress.levelPlayTime(low, high); }
    bool recordLevelTime(uint32_t low, uint32_t high, uint32_t time)
    {
        return m_progress.recordLevelTime(low, high, time);
    }
    void addPlayTime(uint32_t low, uint32_t high, int32_t time) { m_progress.addPlayTime(low, high, time); }
    uint32_t lastExitTime() const { return m_progress.lastExitTime(); }
    void recountStats(Slot& slot) { m_progress.recountStats(slot); }

    // --- lists (PlayerLists) ---------------------------------------------------

    void setItemImageLookup(ItemImageLookup lookup) { m_lists.setItemImageLookup(std::move(lookup)); }
    void rebuildLevelInfo(Slot& slot) { m_lists.rebuildLevelInfo(slot); }
    void rebuildItemsList() { m_lists.rebuildItemsList(); }
    InfoLevels& infoLevelsTree() { return m_lists.infoLevels(); }
    ItemsList& itemsListTree() { return m_lists.itemsList(); }
    void setLevelListColumns(const NameValueTable* table) { m_lists.setLevelListColumns(table); }

    // --- the store and the signals ---------------------------------------------

    // recountStats, then rebuildLevelInfo, for a slot just read or about to
    // be written.
    void updateSlot(Slot& slot) override;
    // Hands the signal to PlayerSignals.
    int onMessage(int32_t id, void* sender, void* data) override;

private:
    // Declared in the order they depend on each other.
    PlayerLists m_lists;
    PlayerSettings m_settings;
    PlayerProgress m_progress;
    PlayerSignals m_signals;
};

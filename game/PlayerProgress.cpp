/*
 * Keeps one player's progress in a profile store by reading and writing keyed values in three
 * places: the current slot, slots picked by index, and the per-level records inside a slot. Level
 * records are found by a uid split into two 32-bit halves. Lookups through findLevel can come back
 * null and then read as defaults, while writes go through level(), which returns a record
 * reference. Changes the player can see are followed by rebuilding the lists object, and
 * showCurrentSlot and selectSlot choose the catalogue's selected level again. Reads of a level's
 * record time and of whether it is open use the selected player's slot rather than the current
 * one.
 */
#include "game/PlayerProgress.h"

#include <vector>

#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/maps/MapStack.h"
#include "foundation/XLog2.h"
#include "game/LevelCatalogue.h"
#include "game/PlayerSettings.h"
#include "game/ProfileKeys.h"
#include "game/ProfileLists.h"

using namespace ProfileKeys;

PlayerProgress::PlayerProgress(G2::Profiles& store, PlayerSettings& settings, PlayerLists& lists)
    : m_store(store), m_settings(settings), m_lists(lists)
{
}

// --- the current slot -----------------------------------------------------------------------

const std::string& PlayerProgress::playerName()
{
    return m_store.currentSlot().name();
}

void PlayerProgress::setPlayerName(const std::string& name)
{
    m_store.currentSlot().setName(name);
}

LevelUid PlayerProgress::currentLevelId()
{
    const G2::Profiles::Level* level = m_store.currentSlot().currentLevel();
    // Without a current level record, both halves keep their default of 0.
    return level ? LevelUid{level->idLow(), level->idHigh()} : LevelUid{};
}

void PlayerProgress::selectLevelRecord(uint32_t low, uint32_t high)
{
    m_store.currentSlot().selectLevel(low, high);
}

int32_t PlayerProgress::currentItem()
{
    return peek(m_store.currentSlot(), kWorking, SLOT_CURRENT_ITEM);
}

int32_t PlayerProgress::selectedItem()
{
    return peek(m_store.currentSlot(), kWorking, SLOT_SELECTED_ITEM);
}

const G2::BProps::Pair* PlayerProgress::itemEntry(int32_t index)
{
    const G2::BProps::PairList* list = visibleList(m_store.currentSlot(), kItems);
    // A missing list, or any index outside 0..size-1 (negative ones included), gives null, which
    // the callers turn into 0.
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

int32_t PlayerProgress::itemKinds()
{
    const G2::BProps::PairList* list = visibleList(m_store.currentSlot(), kItems);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

int32_t PlayerProgress::itemAt(int32_t index)
{
    const G2::BProps::Pair* entry = itemEntry(index);
    return entry ? entry->subkey : 0;
}

int32_t PlayerProgress::itemCount(int32_t index)
{
    const G2::BProps::Pair* entry = itemEntry(index);
    return entry ? entry->value : 0;
}

void PlayerProgress::setCurrentItem(int32_t index)
{
    const int32_t n = itemKinds();
    // With no kinds, the stored position is left untouched, which also avoids dividing by zero.
    if (n <= 0)
        return;
    // C++ remainder keeps the sign of the dividend, so with n = 3 an index of -1 gives -1 here and
    // 2 after the correction below, while 3 gives 0 and 7 gives 1.
    int32_t position = index % n;
    if (position < 0)
        position += n;
    m_store.currentSlot().set(kWorking, SLOT_CURRENT_ITEM, position);
}

void PlayerProgress::normaliseCurrentItem()
{
    setCurrentItem(currentItem());
}

void PlayerProgress::addItem(uint32_t type, int32_t n)
{
    Slot& slot = m_store.currentSlot();
    slot.add(kItems, static_cast<int32_t>(type), n);
    // The type's position is looked up after the add, so a type added for the first time is found
    // at its new place; if it is not found, the old position is kept and only wrapped into range.
    const int32_t position = slot.indexOf(kItems, static_cast<int32_t>(type));
    setCurrentItem(position >= 0 ? position : currentItem());
    m_lists.rebuildItemsList();
}

void PlayerProgress::selectCurrentItem()
{
    // itemAt yields 0 for an out-of-range position, and 0 counts as no item, the same value an
    // empty hand holds.
    const int32_t taken = itemAt(currentItem());
    const int32_t held = selectedItem();
    if (taken == 0 || taken == held)
        return;
    Slot& slot = m_store.currentSlot();
    slot.set(kWorking, SLOT_SELECTED_ITEM, taken);
    // The taken item loses one from its count; when that reaches 0 or less, its entry is removed
    // so the list holds no empty kinds.
    if (slot.add(kItems, taken, -1) <= 0)
        slot.remove(kItems, taken);
    // The item held before goes back with a count of one, joining the end of the list if its kind
    // had gone.
    if (held != 0)
        slot.add(kItems, held, 1);
    // Removing an entry can shrink the list below the current position; for example, position 2 in
    // a list now holding 2 kinds wraps to 0.
    normaliseCurrentItem();
    // The bar shows the list as it now is.
    m_lists.rebuildItemsList();
}

void PlayerProgress::consumeSelectedItem()
{
    m_store.currentSlot().set(kWorking, SLOT_SELECTED_ITEM, 0);
    m_lists.rebuildItemsList();
}

int32_t PlayerProgress::helpCount(uint32_t uid)
{
    return peek(m_store.currentSlot(), kSettings, static_cast<int32_t>(uid));
}

void PlayerProgress::setHelpCount(uint32_t uid, int32_t n)
{
    m_store.currentSlot().set(kSettings, static_cast<int32_t>(uid), n);
}

int32_t PlayerProgress::signalCount(int32_t id)
{
    return peek(m_store.currentSlot(), kSignals, id);
}

void PlayerProgress::countSignal(int32_t id)
{
    m_store.currentSlot().add(kSignals, id, 1);
}

int32_t PlayerProgress::worldTimeRecord()
{
    return peek(m_store.currentSlot(), kStats, WORLD_TIME_RECORD);
}

int32_t PlayerProgress::worldTimeRank()
{
    return peek(m_store.currentSlot(), kStats, WORLD_TIME_RANK);
}

int32_t PlayerProgress::worldUnlockRecord()
{
    return peek(m_store.currentSlot(), kStats, WORLD_UNLOCK_RECORD);
}

int32_t PlayerProgress::worldUnlockRank()
{
    return peek(m_store.currentSlot(), kStats, WORLD_UNLOCK_RANK);
}

void PlayerProgress::markCheat()
{
    m_store.currentSlot().setCheat(1);
}

void PlayerProgress::discardLevelChanges()
{
    Slot& slot = m_store.currentSlot();
    // The level record's working changes are dropped before the slot's; the item list is rebuilt
    // because the items sit in the slot's working values.
    if (G2::Profiles::Level* level = slot.currentLevel())
        level->discardAll();
    slot.discardAll();
    m_lists.rebuildItemsList();
}

void PlayerProgress::showCurrentSlot()
{
    // Must run after the current slot changes, since both the level choice and the rebuilt lists
    // read currentSlot().
    selectProfileLevel();
    m_lists.rebuildLevelInfo(m_store.currentSlot());
    m_lists.rebuildItemsList();
}

void PlayerProgress::resetCurrentSlot()
{
    m_store.currentSlot().create(kNewPlayerName);
    showCurrentSlot();
}

// --- slots by index ---------------------------------------------------------------------------

PlayerProgress::Slot* PlayerProgress::playerSlot(int32_t i)
{
    // Any index outside 0..kPlayerSlots-1 gives null, and every caller then falls back to a
    // default or does nothing.
    return i >= 0 && i < kPlayerSlots ? m_store.slot(i) : nullptr;
}

int32_t PlayerProgress::slotValue(int32_t i, uint32_t key, int32_t subkey)
{
    Slot* s = playerSlot(i);
    return s ? peek(*s, key, subkey) : 0;
}

bool PlayerProgress::isSlotUsed(int32_t i)
{
    Slot* s = playerSlot(i);
    return s && s->inUse();
}

int32_t PlayerProgress::slotGoldKeys(int32_t i)
{
    return slotValue(i, kWorking, GOLD_KEYS);
}

void PlayerProgress::setSlotGoldKeys(int32_t i, int32_t n)
{
    if (Slot* s = playerSlot(i))
        s->set(kWorking, GOLD_KEYS, n);
}

int32_t PlayerProgress::slotCompletedLevels(int32_t i)
{
    return slotValue(i, kStats, COMPLETED);
}

int32_t PlayerProgress::slotRecordSum(int32_t i)
{
    return slotValue(i, kStats, RECORD_SUM);
}

int32_t PlayerProgress::slotPlayTime(int32_t i)
{
    return slotValue(i, kStats, PLAY_TIME);
}

uint32_t PlayerProgress::slotId(int32_t i)
{
    // The store is polled first so finished synchronisations can update the slot before its id is
    // read.
    m_store.poll();
    Slot* s = playerSlot(i);
    return s ? s->id() : 0;
}

std::string PlayerProgress::slotName(int32_t i)
{
    // The flag is cleared before the rebuild, so one merged synchronisation leads to only one
    // rebuild, on the first slotName call that sees it.
    if (m_store.syncFinished()) {
        m_store.setSyncFinished(false);
        showCurrentSlot();
    }
    // The requested level info is rebuilt on every call, whether or not the index names a player
    // slot.
    m_lists.rebuildRequestedLevelInfo();
    Slot* s = playerSlot(i);
    return s ? s->name() : std::string();
}

void PlayerProgress::resetSlotName(int32_t i)
{
    if (Slot* s = playerSlot(i))
        s->create(kNewPlayerName);
}

bool PlayerProgress::selectSlot(int32_t i)
{
    Slot* chosen = playerSlot(i);
    if (!chosen) {
        globalLog().log(LogLevel::Warning, "[UserProfile] no player slot %d", i);
        return false;
    }
    // An unused slot gets a fresh player before it becomes current, so the level selection and
    // lists below see a created slot.
    if (!chosen->inUse())
        resetSlotName(i);
    // The store must switch first because selectProfileLevel and the list rebuilds read the
    // current slot; PLAYER_CHANGED goes out last, once the lists already show the new player.
    m_store.selectSlot(i);
    selectProfileLevel();
    m_lists.rebuildLevelInfo(*chosen);
    m_lists.rebuildItemsList();
    m_settings.syncWhenOnline();
    G2::globalEmitter().emit(G2::PLAYER_CHANGED, nullptr);
    return true;
}

// --- level records ------------------------------------------------------------------------------

bool PlayerProgress::isLevelLocked(uint32_t low, uint32_t high)
{
    return isLockedIn(m_store.currentSlot(), low, high);
}

bool PlayerProgress::isLevelOpen(const G2::MapStack& level)
{
    // The player's own progress: the demo slot has none, and the level it
    // plays was open to the player who recorded it.
    Slot& player = selectedPlayerSlot();
    // Level 1 is always open, and so is any unlocked level. A locked level is still open when the
    // level numbered just before it is unlocked: with level 5 locked and level 4 unlocked, level 5
    // is open; with both locked, it is not.
    if (level.levelNumber() == 1 || !isLockedIn(player, level.uidLow(), level.uidHigh()))
        return true;
    // A gap in the numbering, with no level numbered one lower, leaves the level closed.
    const G2::MapStack* before = findLevelByNumber(level.levelNumber() - 1);
    return before && !isLockedIn(player, before->uidLow(), before->uidHigh());
}

bool PlayerProgress::isLockedIn(Slot& slot, uint32_t low, uint32_t high)
{
    G2::Profiles::Level* level = slot.findLevel(low, high);
    // A missing record and a stored unlocked value of 0 both count as locked.
    return !level || peek(*level, kWorking, LEVEL_UNLOCKED) == 0;
}

void PlayerProgress::setLevelLocked(uint32_t low, uint32_t high, bool locked)
{
    // The key holds 1 for unlocked, so its value of 0 means locked.
    m_store.currentSlot().level(low, high).set(kWorking, LEVEL_UNLOCKED, locked ? 0 : 1);
}

int32_t PlayerProgress::levelGoldKeys(uint32_t low, uint32_t high)
{
    G2::Profiles::Level* level = m_store.currentSlot().findLevel(low, high);
    // A missing record reads as 1 gold key, not 0.
    return level ? peek(*level, kWorking, GOLD_KEYS) : 1;
}

void PlayerProgress::setLevelGoldKeys(uint32_t low, uint32_t high, int32_t n)
{
    Slot& slot = m_store.currentSlot();
    slot.level(low, high).set(kWorking, GOLD_KEYS, n);
    // Each call adds one to the slot's own gold-key count, whatever n is and whether or not the
    // level already had keys set.
    slot.add(kWorking, GOLD_KEYS, 1);
}

void PlayerProgress::setLevelGoldGate(uint32_t low, uint32_t high, int32_t v)
{
    m_store.currentSlot().level(low, high).set(kSettings, LEVEL_GOLD_GATE, v);
}

bool PlayerProgress::isLevelZoomed(uint32_t low, uint32_t high)
{
    G2::Profiles::Level* level = m_store.currentSlot().findLevel(low, high);
    return level && peek(*level, kSettings, LEVEL_ZOOMED) != 0;
}

void PlayerProgress::setLevelZoomed(uint32_t low, uint32_t high, bool zoomed)
{
    m_store.currentSlot().level(low, high).set(kSettings, LEVEL_ZOOMED, zoomed ? 1 : 0);
}

uint32_t PlayerProgress::levelRecordTime(uint32_t low, uint32_t high)
{
    // The player's own: a recorded time is no record of the player's.
    G2::Profiles::Level* level = selectedPlayerSlot().findLevel(low, high);
    return level ? static_cast<uint32_t>(peek(*level, kWorking, LEVEL_RECORD_TIME)) : 0;
}

uint32_t PlayerProgress::levelPlayTime(uint32_t low, uint32_t high)
{
    G2::Profiles::Level* level = m_store.currentSlot().findLevel(low, high);
    return level ? static_cast<uint32_t>(peek(*level, kStats, PLAY_TIME)) : 0;
}

bool PlayerProgress::recordLevelTime(uint32_t low, uint32_t high, uint32_t time)
{
    Slot& slot = m_store.currentSlot();
    G2::Profiles::Level& level = slot.level(low, high);
    // A record of 0 means there is none yet; the comparisons below are unsigned.
    const uint32_t record = static_cast<uint32_t>(peek(level, kWorking, LEVEL_RECORD_TIME));
    bool beaten = false;
    // Since time is unsigned, record > time never holds for a record of 0, so a first time only
    // reaches the next branch and returns false. Record 120 with time 95 stores 95 and returns
    // true; record 0 with time 95 stores 95 and returns false; record 95 with time 120 keeps 95.
    if (record > time) {
        level.set(kWorking, LEVEL_RECORD_TIME, static_cast<int32_t>(time));
        beaten = true;
    } else if (record == 0) {
        level.set(kWorking, LEVEL_RECORD_TIME, static_cast<int32_t>(time));
    }
    // Stats are recounted before the commits so the new totals are committed and saved together
    // with the record.
    recountStats(slot);
    level.commitAll();
    slot.commitAll();
    m_store.save();
    // Set on every call, whether or not the time became the record.
    m_last_exit_time = time;
    return beaten;
}

void PlayerProgress::addPlayTime(uint32_t low, uint32_t high, int32_t time)
{
    Slot& slot = m_store.currentSlot();
    slot.level(low, high).add(kStats, PLAY_TIME, time);
    // The same time goes to both the level's and the slot's play time.
    slot.add(kStats, PLAY_TIME, time);
    m_settings.syncWhenOnline();
}

void PlayerProgress::recountStats(Slot& slot)
{
    uint32_t sum = 0;
    int32_t completed = 0;
    // Every level record of the slot is counted, not only the levels in the catalogue.
    for (const auto& level : slot.levels()) {
        const uint32_t record = static_cast<uint32_t>(peek(*level, kWorking, LEVEL_RECORD_TIME));
        // Each level's completed flag is 1 exactly when the level has a record time.
        storeIfChanged(*level, kStats, COMPLETED, record != 0 ? 1 : 0);
        sum += record;
        if (record != 0)
            ++completed;
    }
    // The sum is added up unsigned and stored as int32_t; for example, records of 950 and 1200
    // give a sum of 2150 and a completed count of 2.
    storeIfChanged(slot, kStats, RECORD_SUM, static_cast<int32_t>(sum));
    storeIfChanged(slot, kStats, COMPLETED, completed);
}

// --- the catalogue's levels --------------------------------------------------------------------

void PlayerProgress::selectProfileLevel()
{
    G2::MapStack* level = nullptr;
    // The current record's uid is mapped to the catalogue's level; a record with no catalogue
    // level leaves level null.
    if (const G2::Profiles::Level* record = m_store.currentSlot().currentLevel())
        level = findLevelAt(record->idLow(), record->idHigh());
    // A profile saved while a closed portal could become current names a
    // level the player may not play yet.
    if (!level || !isLevelOpen(*level))
        level = findLevelByNumber(1);
    // Receives null when the catalogue also has no level numbered 1.
    setSelectedLevel(level);
}

void PlayerProgress::unlockAllLevels()
{
    // The catalogue is loaded first so that levelList() holds the levels to unlock.
    loadLevelList();
    const std::vector<G2::MapStack*>& levels = levelList();
    for (G2::MapStack* level : levels)
        setLevelLocked(level->uidLow(), level->uidHigh(), false);
    markCheat();
    Slot& slot = m_store.currentSlot();
    // The records are looked up again after all the unlocks, so each record the first loop wrote
    // is committed; findLevel skips any uid without a record.
    for (G2::MapStack* level : levels)
        if (G2::Profiles::Level* record = slot.findLevel(level->uidLow(), level->uidHigh()))
            record->commitAll();
}

#pragma once
// What the keys of the profile store mean to the game's player parts, and
// the reads that see a record's working copy over its persistent list.

#include <cstdint>

#include "profiles/BProps.h"

namespace ProfileKeys {

// Sections of the keyed records.
constexpr uint32_t kWorking = 0;      // working values of a slot or level record
constexpr uint32_t kItems = 1;        // a slot's item counts by item type
constexpr uint32_t kSettings = 32770; // persistent: settings, help counters, level gate and zoom
constexpr uint32_t kStats = 32771;    // persistent: statistics and play times
constexpr uint32_t kSignals = 32772;  // persistent: signal counters by id

// The store's settings (section kSettings of the root file).
enum SettingKey : int32_t {
    SETTING_OFFLINE = 9,
    SETTING_WINDOWED = 10,
    SETTING_WINDOW_SIZE = 11,
    SETTING_LANGUAGE = 17,
    SETTING_MUSIC_VOLUME = 18,
    SETTING_EFFECT_VOLUME = 19,
    SETTING_MOUSE_CONTROL = 20,
};

// Subkeys of slots and level records.
enum RecordKey : int32_t {
    SLOT_CURRENT_ITEM = 0,  // kWorking
    SLOT_SELECTED_ITEM = 1, // kWorking
    GOLD_KEYS = 2,          // kWorking, slot and level
    LEVEL_UNLOCKED = 4,     // kWorking
    LEVEL_RECORD_TIME = 5,  // kWorking
    LEVEL_GOLD_GATE = 7,    // kSettings
    LEVEL_ZOOMED = 8,       // kSettings
    COMPLETED = 4,          // kStats: slot count, level flag
    RECORD_SUM = 5,         // kStats
    PLAY_TIME = 6,          // kStats, slot and level
    LEVEL_ORDER = 12,       // kStats
    WORLD_TIME_RECORD = 13, // kStats, slot and level
    WORLD_TIME_RANK = 14,   // kStats, slot and level
    WORLD_UNLOCK_RECORD = 15,
    WORLD_UNLOCK_RANK = 16,
};

// The list a read of `key` sees: the working copy when there is one, else the
// persistent list; null when neither exists. Reading this way makes no
// working copy, which would hide what a synchronisation merges into the
// persistent list afterwards.
const G2::BProps::PairList* visibleList(const G2::BProps& record, uint32_t key);
// The subkey's value in the visible list; 0 when missing.
int32_t peek(const G2::BProps& record, uint32_t key, int32_t subkey);
// Writes only a value that differs, so recounting leaves unchanged records
// unmarked.
void storeIfChanged(G2::BProps& record, uint32_t key, int32_t subkey, int32_t value);

} // namespace ProfileKeys

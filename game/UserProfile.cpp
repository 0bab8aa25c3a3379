#include "game/UserProfile.h"

#include <algorithm>
#include <cstring>

#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/WindowResolutions.h"
#include "engine/maps/MapStack.h"
#include "foundation/LangText.h"
#include "foundation/TypeTag.h"
#include "foundation/XLog2.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "platform/media/SoundChannel.h"
#include "ui/Widget.h"

namespace {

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

UserProfile*& currentProfile()
{
    static UserProfile* profile = nullptr;
    return profile;
}

const NameValueTable* languageTable()
{
    static const NameValueTable table[] = {
        {"Español", static_cast<int32_t>(packLanguageCode("es"))},
        {"English", static_cast<int32_t>(packLanguageCode("en"))},
        {nullptr, 0},
    };
    return table;
}

G2::ProfileSettings withAppVersion(G2::ProfileSettings settings)
{
    if (settings.app_version.empty())
        settings.app_version = packageVersion();
    return settings;
}

int32_t clampVolume(int32_t v)
{
    return std::clamp(v, 0, UserProfile::kMaxVolume);
}

float volumeLevel(int32_t v)
{
    return static_cast<float>(clampVolume(v)) / static_cast<float>(UserProfile::kMaxVolume);
}

// The list a read of `key` sees: the working copy when there is one, else the
// persistent list. Reading this way makes no working copy, which would hide
// what a synchronisation merges into the persistent list afterwards.
const G2::BProps::PairList* visibleList(const G2::BProps& record, uint32_t key)
{
    if (const G2::BProps::PairList* list = record.pairs(key))
        return list;
    return (key & G2::BProps::kPersistentBit) ? nullptr : record.pairs(key | G2::BProps::kPersistentBit);
}

int32_t peek(const G2::BProps& record, uint32_t key, int32_t subkey)
{
    if (const G2::BProps::PairList* list = visibleList(record, key))
        for (const G2::BProps::Pair& pair : *list)
            if (pair.subkey == subkey)
                return pair.value;
    return 0;
}

// Writes only a value that differs, so recounting leaves unchanged records
// unmarked.
void storeIfChanged(G2::BProps& record, uint32_t key, int32_t subkey, int32_t value)
{
    if (peek(record, key, subkey) != value)
        record.set(key, subkey, value);
}

} // namespace

UserProfile* userProfile()
{
    return currentProfile();
}

UserProfile::UserProfile(const std::string& folder, G2::ProfileSettings settings)
    : Profiles(folder, kPlayerSlots, withAppVersion(std::move(settings)))
{
    if (!currentProfile())
        currentProfile() = this;
    open();
    setLanguageTable(languageTable());
    m_resolutions = std::make_unique<G2::WindowResolutions>();
    G2::Emitter& emitter = G2::globalEmitter();
    emitter.subscribe(this, G2::PLAYER_SELECT, 0);
    emitter.subscribe(this, G2::PLAYER_RESET, 0);
    // Only the first language choice after the start is taken.
    emitter.subscribe(this, G2::LANG_SELECT, G2::Emitter::ONE_SHOT);
    for (int32_t i = 0; i < kPlayerSlots; ++i)
        if (Slot* s = playerSlot(i); s->inUse())
            recountStats(*s);
    setLevelListColumns(isOnline() ? onlineLevelColumns() : offlineLevelColumns());
    m_last_exit_time = 0;
}

UserProfile::~UserProfile()
{
    // While this class is whole, so the save runs this class's updateSlot.
    shutdown();
    if (currentProfile() == this)
        currentProfile() = nullptr;
}

DEFINE_TYPE_TAG(UserProfile, G2::Receiver, "UserProfile")

// --- settings ---------------------------------------------------------------------------------

int32_t UserProfile::setting(int32_t subkey)
{
    return peek(*this, kSettings, subkey);
}

void UserProfile::setSetting(int32_t subkey, int32_t value)
{
    set(kSettings, subkey, value);
}

void UserProfile::applySettings()
{
    if (const uint32_t code = static_cast<uint32_t>(setting(SETTING_LANGUAGE)))
        selectLanguage(code);
    // A stored 0 reads as "never set": the volume starts full again.
    if (const int32_t music = setting(SETTING_MUSIC_VOLUME))
        G2::setMusicVolume(volumeLevel(music));
    else
        setMusicVolume(kMaxVolume);
    if (const int32_t effects = setting(SETTING_EFFECT_VOLUME))
        G2::g_effects_volume = volumeLevel(effects);
    else
        setEffectVolume(kMaxVolume);
}

void UserProfile::setMusicVolume(int32_t v)
{
    v = clampVolume(v);
    setSetting(SETTING_MUSIC_VOLUME, v);
    G2::setMusicVolume(volumeLevel(v));
}

void UserProfile::setEffectVolume(int32_t v)
{
    v = clampVolume(v);
    setSetting(SETTING_EFFECT_VOLUME, v);
    G2::g_effects_volume = volumeLevel(v);
}

int32_t UserProfile::musicVolume()
{
    return setting(SETTING_MUSIC_VOLUME);
}

int32_t UserProfile::effectVolume()
{
    return setting(SETTING_EFFECT_VOLUME);
}

void UserProfile::setLanguage(uint32_t code)
{
    if (!m_language_gate)
        return;
    setSetting(SETTING_LANGUAGE, static_cast<int32_t>(code));
    selectLanguage(code);
}

uint32_t UserProfile::languageCode()
{
    m_language_gate = true;
    return static_cast<uint32_t>(setting(SETTING_LANGUAGE));
}

void UserProfile::setFullScreen(bool on)
{
    setSetting(SETTING_WINDOWED, on ? 0 : 1);
}

bool UserProfile::isFullScreen()
{
    return setting(SETTING_WINDOWED) == 0;
}

void UserProfile::setWindowResolution(int32_t row)
{
    setSetting(SETTING_WINDOW_SIZE, static_cast<int32_t>(m_resolutions->packedAt(row)));
}

int32_t UserProfile::windowResolution()
{
    return m_resolutions->indexOfPacked(static_cast<uint32_t>(setting(SETTING_WINDOW_SIZE)));
}

void UserProfile::setMouseControl(int32_t v)
{
    setSetting(SETTING_MOUSE_CONTROL, v);
}

int32_t UserProfile::mouseControl()
{
    return setting(SETTING_MOUSE_CONTROL);
}

void UserProfile::setOnline(bool on)
{
    setSetting(SETTING_OFFLINE, on ? 0 : 1);
    setLevelListColumns(on ? onlineLevelColumns() : offlineLevelColumns());
    if (on)
        queueSync();
}

bool UserProfile::isOnline()
{
    return setting(SETTING_OFFLINE) == 0;
}

void UserProfile::setSyncService(const std::string& host, int32_t port)
{
    m_sync_host = host;
    m_sync_port = port;
}

void UserProfile::queueSync()
{
    if (m_sync_factory)
        sync(currentIndex(), m_sync_factory);
    else if (!m_sync_host.empty())
        sync(currentIndex(), m_sync_host, m_sync_port);
}

// --- the current slot -----------------------------------------------------------------------

const std::string& UserProfile::playerName()
{
    return currentSlot().name();
}

void UserProfile::setPlayerName(const std::string& name)
{
    currentSlot().setName(name);
}

LevelUid UserProfile::currentLevelId()
{
    const Level* level = currentSlot().currentLevel();
    return level ? LevelUid{level->idLow(), level->idHigh()} : LevelUid{};
}

void UserProfile::selectLevelRecord(uint32_t low, uint32_t high)
{
    currentSlot().selectLevel(low, high);
}

int32_t UserProfile::currentItem()
{
    return peek(currentSlot(), kWorking, SLOT_CURRENT_ITEM);
}

int32_t UserProfile::selectedItem()
{
    return peek(currentSlot(), kWorking, SLOT_SELECTED_ITEM);
}

const G2::BProps::Pair* UserProfile::itemEntry(int32_t index)
{
    const BProps::PairList* list = visibleList(currentSlot(), kItems);
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

int32_t UserProfile::itemKinds()
{
    const BProps::PairList* list = visibleList(currentSlot(), kItems);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

int32_t UserProfile::itemAt(int32_t index)
{
    const Pair* entry = itemEntry(index);
    return entry ? entry->subkey : 0;
}

int32_t UserProfile::itemCount(int32_t index)
{
    const Pair* entry = itemEntry(index);
    return entry ? entry->value : 0;
}

void UserProfile::setCurrentItem(int32_t index)
{
    const int32_t n = itemKinds();
    if (n <= 0)
        return;
    int32_t position = index % n;
    if (position < 0)
        position += n;
    currentSlot().set(kWorking, SLOT_CURRENT_ITEM, position);
}

void UserProfile::normaliseCurrentItem()
{
    setCurrentItem(currentItem());
}

void UserProfile::addItem(uint32_t type, int32_t n)
{
    Slot& slot = currentSlot();
    slot.add(kItems, static_cast<int32_t>(type), n);
    const int32_t position = slot.indexOf(kItems, static_cast<int32_t>(type));
    setCurrentItem(position >= 0 ? position : currentItem());
    rebuildItemsList();
}

void UserProfile::selectCurrentItem()
{
    const int32_t taken = itemAt(currentItem());
    const int32_t held = selectedItem();
    if (taken == 0 || taken == held)
        return;
    Slot& slot = currentSlot();
    slot.set(kWorking, SLOT_SELECTED_ITEM, taken);
    if (slot.add(kItems, taken, -1) <= 0)
        slot.remove(kItems, taken);
    if (held != 0)
        slot.add(kItems, held, 1);
    normaliseCurrentItem();
    // The bar shows the list as it now is.
    rebuildItemsList();
}

void UserProfile::consumeSelectedItem()
{
    currentSlot().set(kWorking, SLOT_SELECTED_ITEM, 0);
    rebuildItemsList();
}

int32_t UserProfile::helpCount(uint32_t uid)
{
    return peek(currentSlot(), kSettings, static_cast<int32_t>(uid));
}

void UserProfile::setHelpCount(uint32_t uid, int32_t n)
{
    currentSlot().set(kSettings, static_cast<int32_t>(uid), n);
}

int32_t UserProfile::signalCount(int32_t id)
{
    return peek(currentSlot(), kSignals, id);
}

void UserProfile::countSignal(int32_t id)
{
    currentSlot().add(kSignals, id, 1);
}

int32_t UserProfile::worldTimeRecord()
{
    return peek(currentSlot(), kStats, WORLD_TIME_RECORD);
}

int32_t UserProfile::worldTimeRank()
{
    return peek(currentSlot(), kStats, WORLD_TIME_RANK);
}

int32_t UserProfile::worldUnlockRecord()
{
    return peek(currentSlot(), kStats, WORLD_UNLOCK_RECORD);
}

int32_t UserProfile::worldUnlockRank()
{
    return peek(currentSlot(), kStats, WORLD_UNLOCK_RANK);
}

void UserProfile::markCheat()
{
    currentSlot().setCheat(1);
}

void UserProfile::discardLevelChanges()
{
    Slot& slot = currentSlot();
    if (Level* level = slot.currentLevel())
        level->discardAll();
    slot.discardAll();
    rebuildItemsList();
}

void UserProfile::resetCurrentSlot()
{
    currentSlot().create(kNewPlayerName);
    selectProfileLevel();
    rebuildLevelInfo(currentSlot());
    rebuildItemsList();
}

// --- slots by index ---------------------------------------------------------------------------

UserProfile::Slot* UserProfile::playerSlot(int32_t i)
{
    return i >= 0 && i < kPlayerSlots ? slot(i) : nullptr;
}

int32_t UserProfile::slotValue(int32_t i, uint32_t key, int32_t subkey)
{
    Slot* s = playerSlot(i);
    return s ? peek(*s, key, subkey) : 0;
}

bool UserProfile::isSlotUsed(int32_t i)
{
    Slot* s = playerSlot(i);
    return s && s->inUse();
}

int32_t UserProfile::slotGoldKeys(int32_t i)
{
    return slotValue(i, kWorking, GOLD_KEYS);
}

void UserProfile::setSlotGoldKeys(int32_t i, int32_t n)
{
    if (Slot* s = playerSlot(i))
        s->set(kWorking, GOLD_KEYS, n);
}

int32_t UserProfile::slotCompletedLevels(int32_t i)
{
    return slotValue(i, kStats, COMPLETED);
}

int32_t UserProfile::slotRecordSum(int32_t i)
{
    return slotValue(i, kStats, RECORD_SUM);
}

int32_t UserProfile::slotPlayTime(int32_t i)
{
    return slotValue(i, kStats, PLAY_TIME);
}

uint32_t UserProfile::slotId(int32_t i)
{
    poll();
    Slot* s = playerSlot(i);
    return s ? s->id() : 0;
}

std::string UserProfile::slotName(int32_t i)
{
    if (syncFinished()) {
        setSyncFinished(false);
        selectProfileLevel();
        rebuildLevelInfo(currentSlot());
        rebuildItemsList();
    }
    if (m_level_info_requested) {
        rebuildLevelInfo(currentSlot());
        m_level_info_requested = false;
    }
    Slot* s = playerSlot(i);
    return s ? s->name() : std::string();
}

void UserProfile::resetSlotName(int32_t i)
{
    if (Slot* s = playerSlot(i))
        s->create(kNewPlayerName);
}

bool UserProfile::selectSlot(int32_t i)
{
    Slot* chosen = playerSlot(i);
    if (!chosen) {
        globalLog().log(LogLevel::Warning, "[UserProfile] no player slot %d", i);
        return false;
    }
    if (!chosen->inUse())
        resetSlotName(i);
    Profiles::selectSlot(i);
    selectProfileLevel();
    rebuildLevelInfo(*chosen);
    rebuildItemsList();
    if (isOnline())
        queueSync();
    G2::globalEmitter().emit(G2::PLAYER_CHANGED, nullptr);
    return true;
}

// --- level records ------------------------------------------------------------------------------

bool UserProfile::isLevelLocked(uint32_t low, uint32_t high)
{
    Level* level = currentSlot().findLevel(low, high);
    return !level || peek(*level, kWorking, LEVEL_UNLOCKED) == 0;
}

void UserProfile::setLevelLocked(uint32_t low, uint32_t high, bool locked)
{
    currentSlot().level(low, high).set(kWorking, LEVEL_UNLOCKED, locked ? 0 : 1);
}

int32_t UserProfile::levelGoldKeys(uint32_t low, uint32_t high)
{
    Level* level = currentSlot().findLevel(low, high);
    return level ? peek(*level, kWorking, GOLD_KEYS) : 1;
}

void UserProfile::setLevelGoldKeys(uint32_t low, uint32_t high, int32_t n)
{
    Slot& slot = currentSlot();
    slot.level(low, high).set(kWorking, GOLD_KEYS, n);
    slot.add(kWorking, GOLD_KEYS, 1);
}

void UserProfile::setLevelGoldGate(uint32_t low, uint32_t high, int32_t v)
{
    currentSlot().level(low, high).set(kSettings, LEVEL_GOLD_GATE, v);
}

bool UserProfile::isLevelZoomed(uint32_t low, uint32_t high)
{
    Level* level = currentSlot().findLevel(low, high);
    return level && peek(*level, kSettings, LEVEL_ZOOMED) != 0;
}

void UserProfile::setLevelZoomed(uint32_t low, uint32_t high, bool zoomed)
{
    currentSlot().level(low, high).set(kSettings, LEVEL_ZOOMED, zoomed ? 1 : 0);
}

uint32_t UserProfile::levelRecordTime(uint32_t low, uint32_t high)
{
    Level* level = currentSlot().findLevel(low, high);
    return level ? static_cast<uint32_t>(peek(*level, kWorking, LEVEL_RECORD_TIME)) : 0;
}

uint32_t UserProfile::levelPlayTime(uint32_t low, uint32_t high)
{
    Level* level = currentSlot().findLevel(low, high);
    return level ? static_cast<uint32_t>(peek(*level, kStats, PLAY_TIME)) : 0;
}

bool UserProfile::recordLevelTime(uint32_t low, uint32_t high, uint32_t time)
{
    Slot& slot = currentSlot();
    Level& level = slot.level(low, high);
    const uint32_t record = static_cast<uint32_t>(peek(level, kWorking, LEVEL_RECORD_TIME));
    bool beaten = false;
    if (record > time) {
        level.set(kWorking, LEVEL_RECORD_TIME, static_cast<int32_t>(time));
        beaten = true;
    } else if (record == 0) {
        level.set(kWorking, LEVEL_RECORD_TIME, static_cast<int32_t>(time));
    }
    recountStats(slot);
    level.commitAll();
    slot.commitAll();
    save();
    m_last_exit_time = time;
    return beaten;
}

void UserProfile::addPlayTime(uint32_t low, uint32_t high, int32_t time)
{
    Slot& slot = currentSlot();
    slot.level(low, high).add(kStats, PLAY_TIME, time);
    slot.add(kStats, PLAY_TIME, time);
    if (isOnline())
        queueSync();
}

// --- lists ----------------------------------------------------------------------------------------

void UserProfile::recountStats(Slot& slot)
{
    uint32_t sum = 0;
    int32_t completed = 0;
    for (const auto& level : slot.levels()) {
        const uint32_t record = static_cast<uint32_t>(peek(*level, kWorking, LEVEL_RECORD_TIME));
        storeIfChanged(*level, kStats, COMPLETED, record != 0 ? 1 : 0);
        sum += record;
        if (record != 0)
            ++completed;
    }
    storeIfChanged(slot, kStats, RECORD_SUM, static_cast<int32_t>(sum));
    storeIfChanged(slot, kStats, COMPLETED, completed);
}

void UserProfile::rebuildLevelInfo(Slot& slot)
{
    // The list shows the current slot only; another slot's records get their
    // order numbers when it is read or written.
    const bool shown = &slot == &currentSlot();
    if (shown)
        m_info_levels.clear();
    // Without a tree the catalogue knows no level: the stored numbers stay.
    if (!resourceRoot())
        return;
    for (const auto& level : slot.levels()) {
        G2::MapStack* map = findLevelAt(level->idLow(), level->idHigh());
        const uint32_t number = map ? map->levelNumber() : 0;
        storeIfChanged(*level, kStats, LEVEL_ORDER, static_cast<int32_t>(number));
        if (!shown || number == 0)
            continue;
        InfoLevel& row = m_info_levels.append();
        row.order_key = number;
        row.title = map->title();
        row.play_time = static_cast<uint32_t>(peek(*level, kStats, PLAY_TIME));
        row.record_time = static_cast<uint32_t>(peek(*level, kWorking, LEVEL_RECORD_TIME));
        row.world_time_rank = static_cast<uint32_t>(peek(*level, kStats, WORLD_TIME_RANK));
        row.world_time_record = static_cast<uint32_t>(peek(*level, kStats, WORLD_TIME_RECORD));
    }
    if (shown)
        m_info_levels.sortByOrder();
}

void UserProfile::rebuildItemsList()
{
    const int32_t n = itemKinds();
    for (int32_t i = 0; i < n; ++i) {
        ItemInfo& row = m_items_list.rowAt(i);
        const int32_t type = itemAt(i);
        row.image = m_item_images ? m_item_images(static_cast<uint32_t>(type)) : nullptr;
        row.amount = itemCount(i);
    }
    m_items_list.setInUse(n);
}

void UserProfile::updateSlot(Slot& slot)
{
    recountStats(slot);
    rebuildLevelInfo(slot);
}

int UserProfile::onMessage(int32_t id, void*, void* data)
{
    // The game signals carry their sender, a data object, or nothing; only a
    // widget's signal is taken.
    auto* widget = TollbeckScript::tagCast<G2::Widget>(static_cast<TollbeckScript::Scriptable*>(data));
    if (!widget)
        return 0;
    switch (id) {
    case G2::PLAYER_SELECT:
        selectSlot(widget->group());
        break;
    case G2::PLAYER_RESET:
        resetCurrentSlot();
        break;
    case G2::LANG_SELECT: {
        const char* name = widget->itemName();
        const size_t length = std::strlen(name);
        if (length > 2)
            setLanguage(packLanguageCode(name + length - 2));
        break;
    }
    default:
        break;
    }
    return 0;
}

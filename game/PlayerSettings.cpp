/*
 * Stores the player's settings as keyed values in the profile store and pushes them to the engine:
 * language, music and effect volumes, window mode and size, mouse control and online mode. Volumes
 * are clamped to 0..kMaxVolume before they are stored and are passed on as fractions of it. The
 * language can only be written after it has been read once. Synchronisations of the current slot
 * go through a task factory when one is set, otherwise through a stored host and port.
 */
#include "game/PlayerSettings.h"

#include <algorithm>

#include "engine/WindowResolutions.h"
#include "foundation/LangText.h"
#include "game/ProfileKeys.h"
#include "game/ProfileLists.h"
#include "game/ScreenFit.h"
#include "platform/media/SoundChannel.h"

using namespace ProfileKeys;

namespace {

const NameValueTable* languageTable()
{
    // Static, so the pointer handed to the engine stays valid for the program's whole run; the row
    // with a null name ends the table.
    static const NameValueTable table[] = {
        {"Español", static_cast<int32_t>(packLanguageCode("es"))},
        {"English", static_cast<int32_t>(packLanguageCode("en"))},
        {nullptr, 0},
    };
    return table;
}

// For example, 150 becomes 99 and -5 becomes 0.
int32_t clampVolume(int32_t v)
{
    return std::clamp(v, 0, PlayerSettings::kMaxVolume);
}

// 99 maps to 1.0 and 50 to about 0.505.
float volumeLevel(int32_t v)
{
    return static_cast<float>(clampVolume(v)) / static_cast<float>(PlayerSettings::kMaxVolume);
}

} // namespace

PlayerSettings::PlayerSettings(G2::Profiles& store, InfoLevels& levelList)
    : m_store(store), m_level_list(levelList),
      m_resolutions(std::make_unique<G2::WindowResolutions>(nullptr, windowLargeEnough))
{
}

PlayerSettings::~PlayerSettings() = default;

void PlayerSettings::installLanguageTable()
{
    setLanguageTable(languageTable());
}

int32_t PlayerSettings::setting(int32_t subkey) const
{
    return peek(m_store, kSettings, subkey);
}

void PlayerSettings::setSetting(int32_t subkey, int32_t value)
{
    m_store.set(kSettings, subkey, value);
}

void PlayerSettings::applySettings()
{
    // A stored code of 0 leaves the engine's current language as it is.
    if (const uint32_t code = static_cast<uint32_t>(setting(SETTING_LANGUAGE)))
        selectLanguage(code);
    // A stored 0 reads as "never set": the volume starts full again.
    if (const int32_t music = setting(SETTING_MUSIC_VOLUME))
        G2::setMusicVolume(volumeLevel(music));
    else
        setMusicVolume(kMaxVolume);
    // As with the music, an unset effects volume is stored as full and then applied.
    if (const int32_t effects = setting(SETTING_EFFECT_VOLUME))
        G2::g_effects_volume = volumeLevel(effects);
    else
        setEffectVolume(kMaxVolume);
}

void PlayerSettings::setMusicVolume(int32_t v)
{
    v = clampVolume(v);
    setSetting(SETTING_MUSIC_VOLUME, v);
    G2::setMusicVolume(volumeLevel(v));
}

void PlayerSettings::setEffectVolume(int32_t v)
{
    v = clampVolume(v);
    setSetting(SETTING_EFFECT_VOLUME, v);
    G2::g_effects_volume = volumeLevel(v);
}

int32_t PlayerSettings::musicVolume() const
{
    return setting(SETTING_MUSIC_VOLUME);
}

int32_t PlayerSettings::effectVolume() const
{
    return setting(SETTING_EFFECT_VOLUME);
}

void PlayerSettings::setLanguage(uint32_t code)
{
    // Until languageCode has been called once, calls here neither store nor select anything.
    if (!m_language_gate)
        return;
    setSetting(SETTING_LANGUAGE, static_cast<int32_t>(code));
    selectLanguage(code);
}

uint32_t PlayerSettings::languageCode()
{
    // Reading opens the gate for every later setLanguage call, and nothing here closes it again.
    m_language_gate = true;
    return static_cast<uint32_t>(setting(SETTING_LANGUAGE));
}

void PlayerSettings::setFullScreen(bool on)
{
    // Stored as a windowed flag, so a value of 0 reads as full screen; setting it ends the showing
    // of a window in place of the full screen.
    setSetting(SETTING_WINDOWED, on ? 0 : 1);
    m_window_in_place = false;
}

bool PlayerSettings::isFullScreen() const
{
    return setting(SETTING_WINDOWED) == 0;
}

bool PlayerSettings::fullScreenShown() const
{
    return !m_window_in_place && isFullScreen();
}

void PlayerSettings::setWindowResolution(int32_t row)
{
    // Whatever packedAt returns for the row is stored, including for rows outside the list.
    setSetting(SETTING_WINDOW_SIZE, static_cast<int32_t>(m_resolutions->packedAt(row)));
}

int32_t PlayerSettings::windowResolution() const
{
    return m_resolutions->indexOfPacked(storedWindowSize());
}

uint32_t PlayerSettings::storedWindowSize() const
{
    return static_cast<uint32_t>(setting(SETTING_WINDOW_SIZE));
}

void PlayerSettings::setMouseControl(int32_t v)
{
    setSetting(SETTING_MOUSE_CONTROL, v);
}

int32_t PlayerSettings::mouseControl() const
{
    return setting(SETTING_MOUSE_CONTROL);
}

void PlayerSettings::setOnline(bool on)
{
    // Stored as an offline flag, so a value of 0 reads as online.
    setSetting(SETTING_OFFLINE, on ? 0 : 1);
    // The level list's columns switch on every call, in either direction; only going online queues
    // a synchronisation.
    m_level_list.setColumns(on ? onlineLevelColumns() : offlineLevelColumns());
    if (on)
        queueSync();
}

bool PlayerSettings::isOnline() const
{
    return setting(SETTING_OFFLINE) == 0;
}

void PlayerSettings::setSyncService(const std::string& host, int32_t port)
{
    m_sync_host = host;
    m_sync_port = port;
}

void PlayerSettings::queueSync()
{
    // A set factory takes precedence over the host, and with neither nothing is queued; both paths
    // synchronise the store's current index.
    if (m_sync_factory)
        m_store.sync(m_store.currentIndex(), m_sync_factory);
    else if (!m_sync_host.empty())
        m_store.sync(m_store.currentIndex(), m_sync_host, m_sync_port);
}

void PlayerSettings::syncWhenOnline()
{
    if (isOnline())
        queueSync();
}

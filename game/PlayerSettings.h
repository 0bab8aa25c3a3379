#pragma once
// The player's settings, kept in the profile store's own keys: language,
// volumes, window, mouse control and the online mode with where its
// synchronisations go.

#include <cstdint>
#include <memory>
#include <string>

#include "profiles/Profiles.h"

namespace G2 {
class WindowResolutions;
}

class InfoLevels;

// Reads and writes the settings of one store. The store and the level list
// (whose column set follows the online mode) must outlive it. Main thread
// only.
class PlayerSettings {
public:
    // Volumes as stored: 0 to 99, 0 read as "not set".
    static constexpr int32_t kMaxVolume = 99;

    // Makes the list of window resolutions (it asks the display for its
    // modes, and keeps those at least the smallest window the game opens).
    PlayerSettings(G2::Profiles& store, InfoLevels& levelList);
    ~PlayerSettings();

    PlayerSettings(const PlayerSettings&) = delete;
    PlayerSettings& operator=(const PlayerSettings&) = delete;

    // Hands the game's language table to the engine; its first row becomes
    // current.
    static void installLanguageTable();

    // The stored language (when set) becomes current; the stored volumes go
    // to the music and the sound effects as v / 99, an unset one is set to
    // 99 first.
    void applySettings();
    // v clamped to 0..99, stored, then given to the music / effects as v / 99
    // (the effects through G2::g_effects_volume).
    void setMusicVolume(int32_t v);
    void setEffectVolume(int32_t v);
    int32_t musicVolume() const;
    int32_t effectVolume() const;
    // Only once languageCode was read: stores the code and selects it.
    void setLanguage(uint32_t code);
    // The stored code (0 for none); opens the gate setLanguage waits for.
    uint32_t languageCode();
    // Applies at the next start; what the options show from then on.
    void setFullScreen(bool on);
    // The stored setting, which the start asks for.
    bool isFullScreen() const;
    // The game opened a window in place of the stored full screen, which
    // it cannot show here: until the player sets the switch the options
    // show that window, and the stored setting is kept, for a desktop that
    // can show it.
    void showWindowInPlaceOfFullScreen() { m_window_in_place = true; }
    // What the options show: false while a window is shown in place of the
    // stored full screen, else the stored setting.
    bool fullScreenShown() const;
    // The packed size of that row of windowResolutions() (0, "auto", for a
    // row outside it).
    void setWindowResolution(int32_t row);
    // The row holding the stored size; 0 when none does (the display does
    // not offer it, or the game cannot show it).
    int32_t windowResolution() const;
    // The stored size packed as height << 16 | width, listed or not; 0 for
    // "auto".
    uint32_t storedWindowSize() const;
    G2::WindowResolutions& windowResolutions() { return *m_resolutions; }
    void setMouseControl(int32_t v);
    int32_t mouseControl() const;
    // Stores the mode, picks the level list's column set and, going online,
    // queues a synchronisation of the current slot.
    void setOnline(bool on);
    bool isOnline() const;

    // Where synchronisations go: the command line's host and port. Without a
    // host (the default) nothing is sent.
    void setSyncService(const std::string& host, int32_t port);
    // A factory, when set, makes the synchronisations instead.
    void setSyncTaskFactory(G2::Profiles::SyncTaskFactory factory) { m_sync_factory = std::move(factory); }
    // Queues a synchronisation of the current slot, whatever the mode.
    void queueSync();
    // Queues one when online.
    void syncWhenOnline();

private:
    int32_t setting(int32_t subkey) const;
    void setSetting(int32_t subkey, int32_t value);

    G2::Profiles& m_store;
    InfoLevels& m_level_list;
    std::unique_ptr<G2::WindowResolutions> m_resolutions;
    G2::Profiles::SyncTaskFactory m_sync_factory;
    std::string m_sync_host;
    int32_t m_sync_port = 0;
    bool m_language_gate = false;
    bool m_window_in_place = false;
};

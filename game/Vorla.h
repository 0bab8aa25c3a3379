#pragma once
// The game's application object: the one game of the process, which the
// main loop starts, steps every frame and finishes.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/GameApp.h"
#include "foundation/ResourceCache.h"
#include "game/StartupSettings.h"

class DemoSession;
class GameContext;
class Loader;

namespace G2 {
class DisplayLayer;
class FolderLock;
} // namespace G2

// Exit codes of the start besides 0 (run the main loop).
enum VorlaStartCode : int {
    // No video mode could be set, or the one set is too small for the game's
    // screens (see ScreenFit.h) and no window the game can show could take
    // its place (the command line's has none), or the desktop is smaller
    // than the smallest window (then no mode is set). The message went to
    // stderr and the log.
    START_NO_VIDEO_MODE = 1,
    // The data could not be read (the package, the resource list, a level's
    // map or a font), or its resource list defines no game machine to start
    // on. The message went to stderr and the log.
    START_NO_GAME_DATA = 2,
    // Another game uses the per-user folder (see FolderLock.h). The message
    // went to stderr and the log.
    START_USER_FOLDER_IN_USE = 4,
    // No display to show the game on (see Backend.h: unseenDisplay), found
    // before the player's files are read or locked. The message went to
    // stderr only: no log is open yet.
    START_NO_DISPLAY = 5,
};

// Exit codes the finish gives in place of an end the player asked for.
enum VorlaFinishCode : int {
    // The profile's save at the end failed: what changed since the last
    // save is lost. The files and causes went to stderr and the log.
    FINISH_PROFILE_NOT_SAVED = 3,
};

// The status the process reports for the game's exit code: 0 for the ends a
// player asks for (a stop request, which Quit and the stop signals raise, a
// window closed, or lost to another program, Escape), the code itself for a
// failed start or a fault.
// Shells and launchers read any other status as a failure.
int processExitStatus(int exitCode);

// Owns what the game needs for the run (the resource cache, the loaders, the
// demo session, the game context with the user profile and the world, the
// display layer, the logo splash and the lock on the per-user folder); the
// type registries and the data's items are process-wide. Make one, on the
// main thread, and keep it until the main loop returned: its cache is the
// process's global one, so it is made before any other. Main thread only.
class Vorla : public G2::GameApp {
public:
    Vorla();
    ~Vorla() override;

    // Brings the game up from the command line (see StartupSettings): a
    // display to show it on, the log, the data directory, the loaders, the
    // per-user folder's lock (no other game may use it), the profile, the
    // video mode, the virtual screen, the logo, the types, the audio, the
    // data, the frame period, the game machine, the first level and the
    // input map. 0 to run; otherwise a VorlaStartCode, with the reason on
    // stderr and, once the log is open, in the log.
    int start(int argc, char** argv, uint32_t now) override;
    // Merges a finished synchronisation of the profile, then the engine's
    // frame; a stop signal (StopSignals.h) noted meanwhile ends the game
    // after it as a stop request does, and one noted before the frame does
    // so even when the frame itself ends the game (a window lost or closed).
    bool step(uint32_t realTime, uint32_t gameClock) override;
    // Leaves the screen (its world finishes the level), deletes the world
    // and then the user profile (its worker stops and its files are saved),
    // then releases the data's item tree, the resources and last the
    // per-user folder's lock. The code given, logged;
    // FINISH_PROFILE_NOT_SAVED in place of one whose status is 0 when the
    // profile's save failed.
    int finish(int exitCode) override;

    // A warning about the program's own set-up (the allocator's settings
    // refused) that start says on stderr and writes to the log once it is
    // open; empty for none.
    void setSetupWarning(std::string text) { m_setup_warning = std::move(text); }

    const StartupSettings& settings() const { return m_settings; }
    G2::DisplayLayer* layer() const { return m_layer.get(); }
    // What the game holds for the run (the profile, the world, the values).
    GameContext& context() const { return *m_context; }

private:
    bool lockUserFolder();
    bool setVideoMode();
    // The virtual screen's height for the window the mode gave, logged;
    // the window's size out.
    void setVirtualScreen(int* width, int* height);
    // Whether the virtual screen holds every screen of the data, once
    // loaded; a window the command line did not name gives way to one that
    // does, said in the log. False, said, when none can.
    bool showScreens();
    void showLogo();
    bool loadGameData();

    RCacheStatic m_cache;
    StartupSettings m_settings;
    std::string m_setup_warning;
    // The mode asked for was a full screen.
    bool m_full_screen = false;
    // The profile's video settings as the start read them.
    ProfileVideo m_stored_video;
    // The desktop's size before the first mode was set; 0 when unknown.
    int32_t m_desktop_width = 0;
    int32_t m_desktop_height = 0;
    std::unique_ptr<Loader> m_image_loader;
    std::unique_ptr<Loader> m_sound_loader;
    // Held from before the profile is read until it is saved; before the
    // demo session and the profile, which keep pointers to it.
    std::unique_ptr<G2::FolderLock> m_folder_lock;
    // Before the context, which keeps it.
    std::unique_ptr<DemoSession> m_demo;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<G2::DisplayLayer> m_layer;
};

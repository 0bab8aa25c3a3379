#include "game/Vorla.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DisplayLayer.h"
#include "engine/MovieCharacter.h"
#include "engine/WindowResolutions.h"
#include "foundation/Clock.h"
#include "foundation/IODomain.h"
#include "foundation/VFS.h"
#include "foundation/Paths.h"
#include "foundation/XLog2.h"
#include "foundation/XLogger.h"
#include "game/DemoSession.h"
#include "game/GameAudio.h"
#include "game/GameContext.h"
#include "game/GameMachine.h"
#include "game/InputMap.h"
#include "game/LevelCatalogue.h"
#include "game/PlayerReports.h"
#include "game/ScreenFit.h"
#include "game/StopSignals.h"
#include "game/TypeRegistration.h"
#include "game/UnreadableData.h"
#include "game/UserProfile.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Canvas.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/MainLoop.h"
#include "platform/ProcessEntry.h"
#include "platform/ResourceClasses.h"
#include "profiles/FolderLock.h"
#include "script/FSContext.h"
#include "script/Item.h"

namespace {

constexpr const char* kCaption = "Vorla";
constexpr const char* kLogoPath = "data/logo.png";
constexpr int kSplashDraws = 25;
constexpr int kLogKeepDays = 3;
constexpr uint32_t kBlack = 0xFF000000;

// The logo shown while the game loads, fading out over its last draws.
struct Splash {
    G2::DisplayLayer* layer = nullptr;
    std::unique_ptr<TKAL::Image> image;
    std::string surface;
    int x = 0;
    int y = 0;
    int counter = kSplashDraws;
};

Splash& splash()
{
    static Splash instance;
    return instance;
}

// Gives the logo's image and surface back; the layer stays.
void endSplash()
{
    Splash& s = splash();
    if (s.layer)
        s.layer->setPostDraw(nullptr);
    s.image.reset();
    if (!s.surface.empty())
        if (RCache* cache = globalResourceCache())
            cache->releaseByName(s.surface.c_str());
    s = Splash();
}

// The logo in the middle of the virtual screen `view`.
void centreSplash(const TKAL::Rect& view)
{
    Splash& s = splash();
    if (!s.image)
        return;
    int w = 0, h = 0;
    s.image->getSize(w, h);
    s.x = (view.w - w) / 2;
    s.y = (view.h - h) / 2;
}

// The display layer's post-draw callback while the logo fades.
void logoSplash(TKAL::Canvas* canvas)
{
    Splash& s = splash();
    if (s.counter > 0) {
        if (s.image)
            canvas->drawImageEx(s.x, s.y, 0, s.image.get(), 0.0, 1.0, 1.0, double(s.counter) / kSplashDraws, 0xFFFFFF,
                                0);
        --s.counter;
        return;
    }
    endSplash();
}

// `mode`, chosen from the profile or "auto", or a window in its place when
// it is narrower than any screen's shape, said in the log: replaced before
// the data can tell, the window is made once, not twice.
VideoRequest ofTheScreensShape(const VideoRequest& mode, const ProfileVideo& stored, int32_t desktopWidth,
                               int32_t desktopHeight)
{
    if (modeShows(mode, desktopWidth, desktopHeight, windowOfScreensShape))
        return mode;
    const VideoRequest window = windowInPlaceOf(mode, stored, desktopWidth, desktopHeight, windowOfScreensShape);
    // With none the start goes on: the data tells whether it can show.
    if (window.width == 0)
        return mode;
    const bool full = mode.depth != 0;
    globalLog().log(LogLevel::Warning,
                    "The %s chosen, %dx%d, cannot show the game: it is narrower than %d:%d, the tallest shape of its "
                    "screens; a window of %dx%d instead",
                    full ? "full screen" : "window", full ? desktopWidth : mode.width, full ? desktopHeight : mode.height,
                    kTallestShapeWidth, kTallestShapeHeight, window.width, window.height);
    return window;
}

bool fileExists(const char* path)
{
    return access(path, F_OK) == 0;
}

} // namespace

Vorla::Vorla()
    : G2::GameApp(kCaption), m_cache(".", nullptr), m_demo(std::make_unique<DemoSession>()),
      m_context(std::make_unique<GameContext>(*m_demo))
{
}

Vorla::~Vorla()
{
    endSplash();
    m_demo->setUserFolderLock(nullptr);
}

bool Vorla::lockUserFolder()
{
    // Without a folder of the player's own nothing is saved: nothing to
    // guard.
    if (!userFolderIsOwn())
        return true;
    const std::string folder = programUserFolder(false);
    G2::FolderLock::Outcome outcome = G2::FolderLock::Outcome::Unavailable;
    // Made as the store makes it, a fresh home and all, before it is locked:
    // a folder the store made after a failed lock would be guarded by none.
    std::string detail = makeUserFolder(folder);
    if (detail.empty())
        m_folder_lock = G2::FolderLock::take(folder, &outcome, &detail);
    if (outcome == G2::FolderLock::Outcome::Busy) {
        reportStartFailure("the per-user folder '%s' is in use by another game; one game at a time may use it",
                           folder.c_str());
        return false;
    }
    if (outcome == G2::FolderLock::Outcome::Unavailable) {
        // Said, not only logged: a second game on the folder would go
        // unnoticed, and the last to save would undo the other's progress.
        reportWarning("the per-user folder '%s' cannot be locked (%s): a second game on it would go unnoticed",
                      folder.c_str(), detail.c_str());
        return true;
    }
    // From here on the log, the profile and the recordings keep to the
    // locked folder: moved away during play, another game may lock a new one
    // of its name. Removed, the profile or the recordings lock the one then
    // at its name (FolderLock::retake), and the log follows.
    globalLogger().holdFolder(m_folder_lock->descriptor());
    m_folder_lock->setRetaken([](const G2::FolderLock& lock) { globalLogger().holdFolder(lock.descriptor()); });
    m_demo->setUserFolderLock(m_folder_lock.get());
    return true;
}

bool Vorla::setVideoMode()
{
    // Before a mode is set the display reports the desktop's.
    int desktopWidth = 0, desktopHeight = 0, desktopDepth = 0;
    videoMode(&desktopWidth, &desktopHeight, &desktopDepth);
    m_desktop_width = desktopWidth;
    m_desktop_height = desktopHeight;
    UserProfile& profile = m_context->profile();
    // A window taller or wider than the desktop opens partly off screen.
    if (desktopWidth > 0 && desktopHeight > 0)
        profile.windowResolutions().keepWithin(desktopWidth, desktopHeight);
    ProfileVideo stored;
    stored.fullScreen = profile.isFullScreen();
    const int32_t row = profile.windowResolution();
    const TKAL::VideoMode& size = profile.windowResolutions().modeAt(row);
    stored.width = size.width;
    stored.height = size.height;
    // The list holds only sizes this display offers, that fit its desktop
    // and that the game can show.
    if (const uint32_t packed = profile.settings().storedWindowSize();
        packed != 0 && row == 0 && !stored.fullScreen && !m_settings.videoFromCommandLine)
        globalLog().log(LogLevel::Warning, "The stored window size %ux%u is not one the game can show here: \"auto\"",
                        unsigned(packed & 0xFFFF), unsigned(packed >> 16));
    m_stored_video = stored;
    VideoRequest mode = chooseVideoMode(m_settings, stored, desktopWidth, desktopHeight);
    // No window the game shows fits such a desktop: said before any mode is
    // set, of the desktop, whose size no setting chose. A window the command
    // line names is tried, and refused by its own size when too small.
    const bool commandLineWindow = m_settings.videoFromCommandLine && mode.depth == 0 && mode.width != 0 &&
                                   mode.height != 0;
    if (desktopWidth > 0 && desktopHeight > 0 && !commandLineWindow)
        if (const std::string small = desktopTooSmall(desktopWidth, desktopHeight); !small.empty()) {
            reportStartFailure("%s", small.c_str());
            return false;
        }
    if (!m_settings.videoFromCommandLine)
        mode = ofTheScreensShape(mode, stored, desktopWidth, desktopHeight);
    // SDL centres only a window it makes anew: one that takes the place of
    // another is moved to the centre as well.
    setFlags(G2::GAME_VIDEO_CENTRED);
    if (!SetVideo(mode.width, mode.height, mode.depth)) {
        reportStartFailure("no video mode of %dx%d (depth %d) could be set", mode.width, mode.height, mode.depth);
        return false;
    }
    m_full_screen = mode.depth != 0;
    return true;
}

void Vorla::setVirtualScreen(int* width, int* height)
{
    int depth = 0;
    videoMode(width, height, &depth);
    const int32_t virtualHeight = virtualScreenHeight(m_settings.virtualHeight, *height);
    setLogicalSize(0, virtualHeight);
    globalLog().log(LogLevel::Info, "Win: w=%d, h=%d, v=%d, d=%d", *width, *height, virtualHeight, depth);
}

bool Vorla::showScreens()
{
    // A screen wider or higher than the virtual screen could only be shown
    // with its widgets over each other.
    const std::string large = screenTooLarge(m_view_rect.w, m_view_rect.h);
    if (large.empty())
        return true;
    // The command line's window is refused; one the game chose, or the
    // profile keeps, gives way to one it can show: no setting may end every
    // start.
    const VideoRequest opened{m_screen_rect.w, m_screen_rect.h, m_full_screen ? 1 : 0};
    const VideoRequest window =
        m_settings.videoFromCommandLine
            ? VideoRequest{}
            : windowInPlaceOf(opened, m_stored_video, m_desktop_width, m_desktop_height, windowShowsScreens);
    if (window.width == 0 || !SetVideo(window.width, window.height, window.depth)) {
        reportStartFailure("%s", large.c_str());
        return false;
    }
    globalLog().log(LogLevel::Warning, "The window chosen cannot show the game (%s): a window of %dx%d instead",
                    large.c_str(), window.width, window.height);
    m_full_screen = false;
    int width = 0, height = 0;
    setVirtualScreen(&width, &height);
    // The layer over the new virtual screen, its canvas set up afresh for
    // the new mode.
    m_layer->setRect(0, 0, 1, 1);
    m_layer->setRect(m_view_rect.x, m_view_rect.y, m_view_rect.w, m_view_rect.h);
    centreSplash(m_view_rect);
    // The platform may have opened another size than the one asked.
    if (const std::string still = screenTooLarge(m_view_rect.w, m_view_rect.h); !still.empty()) {
        reportStartFailure("%s", still.c_str());
        return false;
    }
    return true;
}

void Vorla::showLogo()
{
    Splash& s = splash();
    int32_t status = 0;
    auto* surface = static_cast<GL_Texture*>(m_cache.get(TKAL::kPictureResource, kLogoPath, &status));
    TKAL::Display* display = TKAL::processDisplay();
    TKAL::Rect view{0, 0, 0, 0};
    display->getVirtualSize(view);
    if (surface) {
        s.surface = kLogoPath;
        s.image.reset(display->newImage(surface, nullptr));
    } else {
        globalLog().log(LogLevel::Warning, "No logo: '%s' did not load (status %d)", kLogoPath, status);
    }
    centreSplash(view);
    m_layer = std::make_unique<G2::DisplayLayer>(m_view_rect.x, m_view_rect.y, m_view_rect.w, m_view_rect.h);
    m_layer->setBackground(kBlack);
    m_layer->setFlags(G2::DisplayLayer::FILL_ALWAYS | G2::DisplayLayer::FOLLOW_WINDOW);
    m_layer->setPostDraw(logoSplash);
    s.layer = m_layer.get();
    insertLayer(m_layer.get(), -1);
}

bool Vorla::loadGameData()
{
    const bool packaged = fileExists(kPackageFile);
    if (!mountResources() || !resourceRoot()) {
        if (packaged && currentIODomain() != static_cast<IODomain*>(&packageDomain()))
            reportStartFailure("the game data package '%s' in '%s' is damaged or unreadable", kPackageFile,
                               fullPath("."));
        else if (packaged)
            reportStartFailure("the resource list '%s' in the package '%s' could not be read", kResourceList,
                               kPackageFile);
        else
            reportStartFailure("no game data in '%s': neither '%s' nor '%s' could be read", fullPath("."),
                               kPackageFile, kResourceList);
        return false;
    }
    if (!resourceLoadFailure().empty()) {
        reportStartFailure("the resource list '%s' is damaged: %s", kResourceList, resourceLoadFailure().c_str());
        return false;
    }
    // A list that loads whole may still define no screen to start on: the
    // game would end at its first frame without a word.
    if (gameMachine().stateCount() == 0) {
        reportStartFailure("the resource list '%s' defines nothing the start needs: no game machine with a screen",
                           kResourceList);
        return false;
    }
    for (const std::string& value : scriptContext().damagedValues())
        reportDataFault("the text '%s' of the resource list '%s' could not be read whole; the game goes on with what "
                        "was read of it",
                        value.c_str(), kResourceList);
    // Every datum that could not be read is named; the start ends for those
    // the game needs, and names the others as what the game could do
    // without.
    const std::vector<Unreadable> unreadable = unreadableData(*resourceRoot(), m_cache);
    const bool complete =
        std::none_of(unreadable.begin(), unreadable.end(), [](const Unreadable& u) { return u.needed; });
    for (const Unreadable& u : unreadable) {
        if (u.needed)
            reportStartFailure("the game data is incomplete: %s could not be read", u.what.c_str());
        else if (complete)
            reportDataFault("%s could not be read; the game goes on without it", u.what.c_str());
        else
            reportDataFault("%s could not be read either; the game could do without it", u.what.c_str());
    }
    return complete;
}

int Vorla::start(int argc, char** argv, uint32_t now)
{
    installStopSignals();

    // 0. A display the game can be seen on, before anything of the player's
    // is read or locked: unseen, it would hold the folder until killed.
    if (const std::string unseen = TKAL::unseenDisplay(); !unseen.empty()) {
        sayOnStderr(unseen);
        return START_NO_DISPLAY;
    }

    // 1. The day's log in the per-user folder, written on the calling thread;
    // none without a folder of the player's own (the profile says so). The
    // folder is made here as everything else makes it; the lock says why it
    // could not be.
    XLogger& logger = globalLogger();
    if (userFolderIsOwn()) {
        logger.setFolder((programUserFolder() + "/log-").c_str());
        logger.m_keep_days = kLogKeepDays;
        logger.attach(false);
    }

    // 2. to 5. The command line, the data directory and where files come from.
    m_settings = parseStartupSettings(argc, argv);
    if (m_settings.dataDirectory.empty())
        m_settings.dataDirectory = TKAL::appDirectory();
    if (!m_settings.dataDirectory.empty() && chdir(m_settings.dataDirectory.c_str()) != 0)
        globalLog().log(LogLevel::Warning, "The data directory '%s' cannot be entered",
                        m_settings.dataDirectory.c_str());
    globalLog().log(LogLevel::Info, "**** START ****");
    globalLog().log(LogLevel::Info, "bundle: '%s', app: '%s'", TKAL::bundleDirectory(), TKAL::appDirectory());
    if (!m_setup_warning.empty())
        reportWarning("%s", m_setup_warning.c_str());
    m_cache.setBaseFolder(".", nullptr);
    setDiskBaseFolder(fullPath("."));

    // 6. The picture and sound loaders.
    m_image_loader = TKAL::makeImageLoader();
    m_sound_loader = TKAL::makeSoundLoader();

    // 7. The user profile, its settings applied at once, once no other game
    // uses its folder. The display is made first: the profile's list of
    // window resolutions asks it for its modes.
    if (!lockUserFolder())
        return START_USER_FOLDER_IN_USE;
    TKAL::processDisplay();
    G2::ProfileSettings profileSettings;
    profileSettings.folder_lock = m_folder_lock.get();
    // What became of the player's files, for the person who ran the game;
    // the store and the session log their own lines.
    profileSettings.notice = sayOnStderr;
    m_demo->setNotice(sayOnStderr);
    UserProfile& profile = m_context->setProfile(std::make_unique<UserProfile>("vorla", std::move(profileSettings)));
    profile.setSyncService(m_settings.serviceHost, m_settings.servicePort);
    profile.applySettings();

    // 8. to 11. The window and the virtual screen over it.
    if (!setVideoMode())
        return START_NO_VIDEO_MODE;
    TKAL::processDisplay()->clear(kBlack);
    int width = 0, height = 0;
    setVirtualScreen(&width, &height);
    if (const std::string small = windowTooSmall(width, height); !small.empty()) {
        reportStartFailure("%s", small.c_str());
        return START_NO_VIDEO_MODE;
    }

    // 12. to 15. The logo on the game's one display layer, in both buffers;
    // a full screen (not a window, whatever its pixel depth) pauses first.
    showLogo();
    if (m_full_screen)
        sleepMillis(500);
    render();
    render();

    // 16. to 19. Every type the data names, the sound, then the data.
    registerGameTypes(*m_context);
    profile.setItemImageLookup([&characters = m_context->characters()](uint32_t itemType) -> TKAL::ImageItem* {
        return characters.find(itemType);
    });
    setBackgroundColour(0);
    setFlags(G2::GAME_CLEAR | G2::GAME_ESCAPE_IS_KEY);
    // A screen where nothing moves is not drawn again: a menu left open
    // costs next to nothing.
    setSkipStillFrames(true);
    getAudio();
    useGameAudio();
    if (!loadGameData())
        return START_NO_GAME_DATA;
    // The options offer only the window sizes whose virtual screen holds
    // every screen.
    profile.windowResolutions().keepOnly(windowShowsScreens);
    if (!showScreens())
        return START_NO_VIDEO_MODE;
    // The options show the window the game put in place of the player's
    // full screen; the setting stays for a desktop that can show it.
    if (m_stored_video.fullScreen && !m_full_screen && !m_settings.videoFromCommandLine)
        profile.settings().showWindowInPlaceOfFullScreen();

    // 20. to 23. The clocks, the game machine, the first level, the keys.
    m_real_time = now;
    m_game_time = 0;
    TKAL::setStepPeriod(int32_t(stepPeriodMs()));
    setMachine(&gameMachine());
    gameMachine().restart();
    profile.progress().selectProfileLevel();
    const InputMapRead keys = loadInputMap(profile.mouseControl() != 0, &profile);
    if (!keys.found)
        reportDataFault("the key map '%s' is missing; the game goes on, but its keyboard does nothing",
                        initGameAux().inputMap());
    else if (!keys.whole)
        reportDataFault("the key map '%s' could not be read whole; the game goes on with the keys read from it",
                        initGameAux().inputMap());
    if (keys.found && !keys.keyboard)
        reportDataFault("the key map '%s' binds no key in a keyboard section; the game goes on, but its keyboard "
                        "does nothing",
                        initGameAux().inputMap());
    return 0;
}

bool Vorla::step(uint32_t realTime, uint32_t gameClock)
{
    // A finished synchronisation is merged here, one a frame: nothing else
    // takes replies off their queue during play.
    if (m_context->hasProfile())
        m_context->profile().poll();
    // A signal noted before the frame ended the game, whatever else the
    // frame finds: a logout ends the X server a moment after it signals, and
    // a busy machine may run the next frame only once the window is gone.
    const bool stopBeforeFrame = stopSignalReceived();
    const bool firstFrame = m_frame == 0;
    const bool running = GameApp::step(realTime, gameClock);
    if (firstFrame)
        globalLog().log(LogLevel::Info, "First frame shown");
    if ((running || stopBeforeFrame) && stopSignalReceived()) {
        // As a stop request raised during the frame: the game state is left.
        if (m_machine)
            m_machine->stop();
        TKAL::setExitCode(G2::EXIT_STOP_REQUEST);
        return false;
    }
    return running;
}

int Vorla::finish(int exitCode)
{
    // The screen goes first: its stage's world finishes the level while the
    // profile and the data it refers to still exist.
    gameMachine().stop();
    if (m_layer)
        m_layer->setRoot(nullptr, nullptr);
    setGlobalNode(nullptr, nullptr);
    // The world's actors hold characters of the item tree, and the profile
    // reads the level catalogue while it saves: both go before the tree.
    if (!m_context->finish() && processExitStatus(exitCode) == 0)
        exitCode = FINISH_PROFILE_NOT_SAVED;
    clearScriptContext();
    endSplash();
    m_layer.reset();
    m_cache.clear();
    m_sound_loader.reset();
    m_image_loader.reset();
    // The profile is saved: the next game may have the folder. The log keeps
    // its own hold on it.
    m_demo->setUserFolderLock(nullptr);
    m_folder_lock.reset();
    globalLog().log(LogLevel::Info, "**** END **** exit code %d, status %d", exitCode, processExitStatus(exitCode));
    return exitCode;
}

int processExitStatus(int exitCode)
{
    switch (exitCode) {
    case G2::EXIT_STOP_REQUEST:
    case G2::EXIT_QUIT_EVENT:
    case G2::EXIT_ESCAPE: return 0;
    default: return exitCode;
    }
}

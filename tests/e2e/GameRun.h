#pragma once
// Runs the game's program as a player would, on one of the data directories
// the build made, with its own per-user folder, and reads what it left: the
// exit status, the day's log and the profile files.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FunctionStop.h"
#include "support/TempFolder.h"

class Vorla;

namespace E2E {

// The data's pace: a frame every kFrameMs at most.
constexpr uint32_t kFrameMs = 40;

// Frames in which what an input set going (a transition, a hover's fade, a
// step that should not follow) is over: a second and a half at the game's
// pace.
constexpr int kSettleFrames = 38;

// Polls `done` until it holds, or for `seconds` at most; whether it held.
template <class Done> bool waitUntil(double seconds, Done done)
{
    // The runs take seconds, the checks little.
    constexpr std::chrono::milliseconds kPoll(20);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// `output`, a program's stderr, without the warning a sanitizer build's
// program gives at every start: its allocator refuses the game's settings.
std::string withoutAllocatorWarning(const std::string& output);

// gamedata/<name> of the build tree: "sample", "e2e-scripted", "e2e-keys",
// "e2e-menus".
std::string dataDirectory(const char* name);

// The per-user folder of the game's files below the USERPROFILE `userRoot`
// ("<root>/.tollbeck/vorla").
std::string userFolderOf(const std::string& userRoot);

// The keys of the video settings in the settings' list of the profile's
// root file: the windowed flag (0 full screen), and the window size as
// packedWindowSize keeps it (0 for "auto").
constexpr int kWindowedSetting = 10;
constexpr int kWindowSizeSetting = 11;

// A window size as the settings' list keeps it: height << 16 | width.
long packedWindowSize(int width, int height);

// Writes the profile's root file of a new player in the per-user folder
// `userFolder` (made when missing) holding only the video settings: full
// screen or a window, and the window size (0 x 0 for "auto").
void storeVideoSettings(const std::string& userFolder, bool fullScreen, int width, int height);

// The value of the settings' list's `key` in the root file of the per-user
// folder `userFolder`; `unset` when it keeps none.
long storedSetting(const std::string& userFolder, int key, long unset = -1);

// Starts `game` in this process, SDL being initialised, as the program's
// entry starts it: "vorla" and then `arguments`. Start's result.
int startHere(Vorla& game, std::vector<std::string> arguments);

// Waits up to `seconds` for the file at `path` to hold `text`: the game
// replaces its files whole, so what is read is a file as the game wrote it.
bool waitForFileText(const std::string& path, const std::string& text, double seconds);

// One game in this process, between games: SDL is initialised for it, the
// game is started by startHere with `arguments`, `whileRunning(game, start's
// result)` is called, the game is finished, SDL ended and the working
// directory put back. The finish's code; nullopt when SDL could not start or
// the directory could not be put back.
std::optional<int> playHere(std::vector<std::string> arguments,
                            const std::function<void(Vorla& game, int started)>& whileRunning);

// A game of this process reads the desktop's size from the window the game
// before it left (the display is the process's, and a game runs once per
// process otherwise): plays a game here in a window of width x height (the
// start may refuse its shape; the window stays all the same), which the
// next game then takes for the desktop. False when playHere failed.
bool setInProcessDesktop(int width, int height);

// One run of the game's program. The per-user folder lives as long as the
// object; the process is killed when it is still running at destruction.
class GameRun {
public:
    GameRun();
    // Runs with the player's files under userRoot, which outlives the run
    // (successive runs of one player).
    explicit GameRun(std::string userRoot);
    ~GameRun();

    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The X display the program opens (":N"); the inherited DISPLAY when
    // unset. Takes effect at start.
    void setDisplay(const std::string& display) { m_display = display; }
    // Starts the program with these arguments (a window of 640 x 480 unless
    // they choose, or the profile does after useProfileVideo); false when it
    // could not be started.
    bool start(const std::vector<std::string>& arguments);
    // The next start names no video mode, so the profile's is used.
    void useProfileVideo() { m_profile_video = true; }
    // The next start sets the variable (unsets it without a value) after
    // USERPROFILE; stderr still goes below userRoot().
    void setVariable(std::string name, std::optional<std::string> value)
    {
        m_variables.emplace_back(std::move(name), std::move(value));
    }
    // The next start ignores the signal, as nohup does with SIGHUP.
    void ignoreSignal(int sig) { m_ignored.push_back(sig); }
    // The next start runs the program seeing its per-user folder, which
    // must exist, read-only (seeFolderReadOnly): a program that cannot is
    // not run, and says why on stderr.
    void seeUserFolderReadOnly() { m_read_only_user = true; }
    // The program's process id; -1 before start.
    pid_t pid() const { return m_pid; }
    // Waits up to `seconds` for the end; true when it ended.
    bool waitForExit(double seconds);
    // Waits up to `seconds` until the program is stopped (SIGSTOP); true
    // when it is.
    bool waitForStop(double seconds);
    // Waits up to `seconds` for a line of the log holding `text`.
    bool waitForLog(const std::string& text, double seconds);
    // Waits up to `seconds` for stderr to hold `text`.
    bool waitForErrorOutput(const std::string& text, double seconds);
    void signal(int sig);
    // Sends `sig` to the program's main thread alone, which notes it before
    // it runs on when held (holdAt); sent to the process, another thread may
    // take it, later.
    void signalMainThread(int sig);

    // Lets the program (stopped or not) run until its main thread has
    // entered its function `function` (the mangled name) `calls` times,
    // within `seconds`, and holds it there: every thread stopped, as SIGSTOP
    // stops it, until SIGCONT. Only the main thread may call the function.
    // Ended when the program ended or began its finish first (let go).
    FunctionStop holdAt(const char* function, int calls, double seconds);
    // holdAt the entry of the game's frame (Vorla::step) once `frames` more
    // frames have begun: between two frames.
    FunctionStop holdAtFrame(int frames, double seconds);
    // Whether the program (held or not) begins `frames` more frames within
    // `seconds`; it runs on after. Where the system lets no test trace it,
    // whether it still runs after as long as the frames take at the game's
    // pace.
    bool playsFrames(int frames, double seconds);

    bool exited() const { return m_exited; }
    // The status the system reports (the low 8 bits of the program's code);
    // -1 until the end, or when a signal ended it.
    int exitStatus() const { return m_status; }
    // The signal that ended the program; 0 while it runs or when it exited.
    int terminatingSignal() const { return m_signal; }
    // How the program ended, for a failure message: "status N", "signal N
    // (its name)", or "still running".
    std::string ending() const;
    // The code the program computed, from its last log line; -1 without one.
    int loggedExitCode() const;
    // What the program wrote to stderr so far.
    std::string errorOutput() const;
    // The day's log so far ("" without one).
    std::string log() const;
    // userFolderOf the run's USERPROFILE.
    std::string userFolder() const;
    // USERPROFILE of the run; files put there before start are the
    // player's.
    const std::string& userRoot() const { return m_user_root; }
    // E2E::storeVideoSettings in the run's per-user folder. Before start.
    void storeVideoSettings(bool fullScreen, int width, int height) const;
    // True when the log says the data named a type this build lacks.
    bool missesType(const char* name) const;

private:
    std::optional<TempFolder> m_own_user;
    std::string m_user_root;
    std::string m_display;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = -1;
    int m_signal = 0;
    bool m_profile_video = false;
    bool m_read_only_user = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_variables;
    std::vector<int> m_ignored;
};

} // namespace E2E

/*
 * Runs the game either as a forked child process (GameRun) or inside this process between SDL_Init
 * and SDL_Quit (startHere, playHere), and reads back what a run left. GameRun::start prepares the
 * child's environment, stderr file and signal dispositions, then calls execv. waitForExit,
 * waitForStop and holdAt then watch the child through waitpid, /proc and tracing. log, errorOutput
 * and loggedExitCode read files below the run's USERPROFILE. m_exited is set only once waitForExit
 * reaps the child, and it stops any later signal from reaching a reaped pid.
 */
#include "GameRun.h"

#include <SDL.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

#include "game/Vorla.h"
#include "support/FileBytes.h"
#include "support/ReadOnlyFolder.h"

namespace E2E {

namespace {

// Where a run's stderr goes: one file per process, so that runs of one
// player (at once or one after another) keep their own.
std::string errorFile(const std::string& userRoot, pid_t pid)
{
    return userRoot + "/stderr-" + std::to_string(pid) + ".txt";
}

// The game's frame, Vorla::step, and its finish, Vorla::finish, by their
// mangled names.
constexpr const char* kFrameFunction = "_ZN5Vorla4stepEjj";
constexpr const char* kFinishFunction = "_ZN5Vorla6finishEi";

} // namespace

std::string withoutAllocatorWarning(const std::string& output)
{
    const std::string warning = "vorla: warning: the allocator refused";
    std::string kept;
    size_t line = 0;
    while (line < output.size()) {
        // With no newline, find gives npos, so min caps it at size-1 and the last line is kept
        // whole. For "ab\ncd": the first line gives next = 3, and the second gives min(npos, 4) +
        // 1 = 5.
        const size_t next = std::min(output.find('\n', line), output.size() - 1) + 1;
        // Only lines that begin with the warning are dropped; the same text later in a line is
        // kept.
        if (output.compare(line, warning.size(), warning) != 0)
            kept.append(output, line, next - line);
        line = next;
    }
    return kept;
}

std::string dataDirectory(const char* name)
{
    return std::string(VORLA_GAMEDATA) + "/" + name;
}

int startHere(Vorla& game, std::vector<std::string> arguments)
{
    // argv points into the by-value copy of `arguments`, which lives until start returns.
    arguments.insert(arguments.begin(), "vorla");
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return game.start(int(arguments.size()), argv.data(), SDL_GetTicks());
}

std::optional<int> playHere(std::vector<std::string> arguments,
                            const std::function<void(Vorla& game, int started)>& whileRunning)
{
    // The working directory is saved because the game's start changes it.
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) ||
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) != 0)
        return std::nullopt;
    int finished = 0;
    {
        Vorla game;
        whileRunning(game, startHere(game, std::move(arguments)));
        finished = game.finish(0);
    }
    SDL_Quit();
    if (chdir(cwd) != 0)
        return std::nullopt;
    return finished;
}

bool waitForFileText(const std::string& path, const std::string& text, double seconds)
{
    return waitUntil(seconds, [&] { return readFileText(path).find(text) != std::string::npos; });
}

bool setInProcessDesktop(int width, int height)
{
    return playHere({"-w" + std::to_string(width), "-h" + std::to_string(height), dataDirectory("sample")},
                    [](Vorla&, int) {})
        .has_value();
}

// This depends on m_own_user being declared before m_user_root, so the folder exists when its path
// is read.
GameRun::GameRun() : m_own_user(std::in_place), m_user_root(m_own_user->path()) {}

GameRun::GameRun(std::string userRoot) : m_user_root(std::move(userRoot)) {}

GameRun::~GameRun()
{
    // The child is killed and reaped so it outlives neither the object nor its temporary folder. A
    // child already reaped is skipped, since its pid may be reused.
    if (m_pid > 0 && !m_exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool GameRun::start(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args{VORLA_EXECUTABLE};
    if (!m_profile_video)
        args.insert(args.end(), {"-w640", "-h480"});
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The folder's path is computed before fork, so the child does no such work.
    const std::string readOnly = m_read_only_user ? userFolder() : std::string();
    m_pid = fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
        // USERPROFILE is set before m_variables, so setVariable can override or unset it.
        setenv("USERPROFILE", m_user_root.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!m_display.empty())
            setenv("DISPLAY", m_display.c_str(), 1);
        for (const auto& [name, value] : m_variables) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // SIG_IGN survives execv, so the program starts with these signals ignored.
        for (int sig : m_ignored)
            ::signal(sig, SIG_IGN);
        // stderr is redirected before the read-only check so that check's message lands in the
        // file. getpid() in the child equals m_pid in the parent, so errorOutput opens this same
        // file.
        const int err = open(errorFile(m_user_root, getpid()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        if (!readOnly.empty()) {
            const std::string why = seeFolderReadOnly(readOnly);
            if (!why.empty()) {
                dprintf(STDERR_FILENO, "no read-only per-user folder: %s\n", why.c_str());
                // _exit skips the parent's atexit handlers and buffers copied by fork.
                _exit(127);
            }
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return true;
}

bool GameRun::waitForExit(double seconds)
{
    if (m_pid <= 0)
        return false;
    // Once reaped, the pid cannot be waited for again, so m_exited answers every later call.
    return m_exited || waitUntil(seconds, [this] {
               int status = 0;
               // With WNOHANG, waitpid returns 0 while the child still runs.
               if (waitpid(m_pid, &status, WNOHANG) != m_pid)
                   return false;
               m_exited = true;
               m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
               m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
               return true;
           });
}

bool GameRun::waitForStop(double seconds)
{
    const std::string path = "/proc/" + std::to_string(m_pid) + "/stat";
    return m_pid > 0 && waitUntil(seconds, [&] {
        // "pid (name) S ...": the state follows the name's closing bracket.
        const std::string stat = readFileText(path);
        // rfind is used because the name between the brackets may itself hold ") ".
        const size_t close = stat.rfind(") ");
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
    });
}

std::string GameRun::ending() const
{
    if (!m_exited)
        return "still running";
    if (m_signal != 0)
        return "signal " + std::to_string(m_signal) + " (" + strsignal(m_signal) + ")";
    return "status " + std::to_string(m_status);
}

bool GameRun::waitForLog(const std::string& text, double seconds)
{
    return waitUntil(seconds, [&] { return log().find(text) != std::string::npos; });
}

bool GameRun::waitForErrorOutput(const std::string& text, double seconds)
{
    return waitUntil(seconds, [&] { return errorOutput().find(text) != std::string::npos; });
}

void GameRun::signal(int sig)
{
    if (m_pid > 0 && !m_exited)
        kill(m_pid, sig);
}

void GameRun::signalMainThread(int sig)
{
    if (m_pid > 0 && !m_exited)
        syscall(SYS_tgkill, m_pid, m_pid, sig);
}

FunctionStop GameRun::holdAt(const char* function, int calls, double seconds)
{
    if (m_pid <= 0 || m_exited)
        return FunctionStop::Ended;
    // A stopped program goes on once traced; untraced, it goes on all the
    // same.
    const FunctionStop stop = stopAtFunction(m_pid, VORLA_EXECUTABLE, function, calls, kFinishFunction, seconds);
    // When the program cannot be stopped at the function, SIGCONT lets it go on in case it was
    // stopped before.
    if (stop == FunctionStop::Untraceable || stop == FunctionStop::NoFunction)
        signal(SIGCONT);
    // A trace reporting Stopped counts only once /proc also shows the state 'T'; otherwise the
    // result is Failed.
    return stop == FunctionStop::Stopped && !waitForStop(seconds) ? FunctionStop::Failed : stop;
}

FunctionStop GameRun::holdAtFrame(int frames, double seconds)
{
    return holdAt(kFrameFunction, frames, seconds);
}

bool GameRun::playsFrames(int frames, double seconds)
{
    const FunctionStop stop = holdAtFrame(frames, seconds);
    if (stop == FunctionStop::Untraceable) {
        // Without tracing, the check falls back on time: 38 frames wait 38 × 40 = 1520 ms.
        // waitUntil(0) then checks exactly once.
        std::this_thread::sleep_for(std::chrono::milliseconds(frames * kFrameMs));
        return !waitForExit(0);
    }
    // SIGCONT releases the hold that holdAtFrame left, whatever the result.
    signal(SIGCONT);
    return stop == FunctionStop::Stopped;
}

long packedWindowSize(int width, int height)
{
    // 640 x 480 packs to 480 × 65536 + 640 = 31457920. Widths of 65536 or more would spill into
    // the height bits.
    return long(height) << 16 | width;
}

void storeVideoSettings(const std::string& userFolder, bool fullScreen, int width, int height)
{
    // The path is single-quoted for the shell. When mkdir fails, nothing is written.
    const std::string mkdir = "mkdir -p -m 700 '" + userFolder + "'";
    if (system(mkdir.c_str()) != 0)
        return;
    // The file is truncated, so any earlier settings are lost. The windowed flag is 1 for a window
    // and 0 for full screen.
    std::ofstream(userFolder + "/root.prop") << "last_sn = 0\nbprops = {\n  2 = {\n    " << kWindowedSetting << " = "
                                             << (fullScreen ? 0 : 1) << "\n    " << kWindowSizeSetting << " = "
                                             << packedWindowSize(width, height) << "\n  }\n}\n";
}

long storedSetting(const std::string& userFolder, int key, long unset)
{
    // The match stays inside the "2 = {" block because [^}]* cannot cross its closing brace. The
    // \b keeps key 1 from matching inside "11 = ". For key 11, "11 = 31457920" yields 31457920.
    const std::regex setting(R"(\b2 = +\{[^}]*\b)" + std::to_string(key) + R"( = (-?\d+))");
    std::smatch found;
    const std::string root = readFileText(userFolder + "/root.prop");
    return std::regex_search(root, found, setting) ? std::stol(found[1]) : unset;
}

void GameRun::storeVideoSettings(bool fullScreen, int width, int height) const
{
    E2E::storeVideoSettings(userFolder(), fullScreen, width, height);
}

std::string userFolderOf(const std::string& userRoot)
{
    return userRoot + "/.tollbeck/vorla";
}

std::string GameRun::userFolder() const
{
    return userFolderOf(m_user_root);
}

std::string GameRun::errorOutput() const
{
    return readFileText(errorFile(m_user_root, m_pid));
}

std::string GameRun::log() const
{
    std::string text;
    // Every file whose name starts with "log-" is concatenated, in readdir's order.
    if (DIR* dir = opendir(userFolder().c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind("log-", 0) == 0)
                text += readFileText(userFolder() + "/" + name);
        }
        closedir(dir);
    }
    return text;
}

int GameRun::loggedExitCode() const
{
    const std::string text = log();
    const std::string marker = "**** END **** exit code ";
    const size_t at = text.rfind(marker);
    // The last marker in the log wins. atoi reads the digits that follow it.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + marker.size());
}

bool GameRun::missesType(const char* name) const
{
    // The log's message text is matched exactly as the game writes it.
    return log().find(std::string("Prototype '") + name + "' no encontrado") != std::string::npos;
}

} // namespace E2E

#include "platform/ProcessEntry.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "foundation/Paths.h"
#include "platform/MainLoop.h"
#include "platform/sdl/DisplayLoss.h"
#include "platform/sdl/XConnectionEnd.h"

namespace TKAL {

namespace {

// Every subsystem, without SDL's own crash handler.
constexpr Uint32 kSdlInitFlags = SDL_INIT_EVERYTHING | SDL_INIT_NOPARACHUTE;
constexpr int kSdlInitFailed = 33;

std::string& programPathText()
{
    static std::string* text = new std::string;
    return *text;
}

std::string& programDirectoryText()
{
    static std::string* text = new std::string;
    return *text;
}

} // namespace

int buildArgumentList(int argc, char** argv, const char* path, char* out[kArgumentSlots])
{
    int count = 0;
    out[count++] = const_cast<char*>(path);
    for (int i = 1; i < argc && argv && argv[i] && count <= kMaxArguments; ++i)
        out[count++] = argv[i];
    out[count] = nullptr;
    return count;
}

void setProgramPath(const char* path)
{
    programPathText() = path ? path : "";
    char buffer[kDirectoryPartMax + 1];
    const char* directory = directoryPart(programPathText().c_str(), false, buffer);
    programDirectoryText() = directory ? directory : "";
}

void recordProgramPath(const char* fallback)
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n > 0) {
        buffer[n] = '\0';
        setProgramPath(buffer);
    } else {
        setProgramPath(fallback);
    }
}

const char* programPath()
{
    return programPathText().c_str();
}

const char* bundleDirectory()
{
    return programDirectoryText().c_str();
}

const char* appDirectory()
{
    return programDirectoryText().c_str();
}

int runProcess(int argc, char** argv, ExitStatusFn statusOf)
{
    // First: SDL keeps the X error handler it finds.
    watchXErrors();
    if (SDL_Init(kSdlInitFlags) != 0) {
        std::fprintf(stderr, "%s: SDL_Init: %s\n", program_invocation_short_name, SDL_GetError());
        return statusOf(kSdlInitFailed);
    }
    SDL_EnableUNICODE(1);
    recordProgramPath(argc > 0 && argv ? argv[0] : nullptr);
    char* arguments[kArgumentSlots];
    const int count = buildArgumentList(argc, argv, programPath(), arguments);
    const int status = statusOf(runMainLoop(count, arguments));
    // Closing a window over a connection that has ended, SDL would wait for
    // the server's answer for ever: the rest is shut down, the system takes
    // back what the window held. A connection that ends during the shutdown
    // ends the process.
    if (xLoss() == XLoss::Connection) {
        SDL_QuitSubSystem(kSdlInitFlags & ~SDL_INIT_VIDEO);
    } else {
        const XLossEndsProcess ending(status);
        SDL_Quit();
    }
    return status;
}

void terminateProgram()
{
    SDL_Quit();
    std::exit(-1);
}

} // namespace TKAL

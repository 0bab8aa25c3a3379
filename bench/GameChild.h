#pragma once
// Running the game, or a bare SDL + OpenGL window beside it, in a child
// process forked for one measurement: each starts from a clean process as the
// program's would, and the benchmark process itself never touches SDL or GL.
// The child sends its one figure through a pipe the moment it has it, so
// what it does afterwards (the game's teardown) is outside the figure.

#include <GL/gl.h>
#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/HeapSettings.h"
#include "game/Vorla.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The child's end of the pipe: its figures (a negative first one on
// failure), sent together; a child that never sends reports a failure.
class Reply {
public:
    explicit Reply(int fd) : m_fd(fd) {}
    ~Reply() { send(-1); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    void send(double value) { send(std::vector<double>{value}); }
    void send(const std::vector<double>& values)
    {
        if (m_fd < 0)
            return;
        (void)!write(m_fd, values.data(), values.size() * sizeof(double));
        close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Runs `body` in a forked child, which sends its figures through the reply.
// Gives the milliseconds from before the fork to the figures' arrival, and
// the figures; the child's exit is waited for after the time is taken. False
// when the child sent nothing or a negative first figure.
inline bool inChild(const std::function<void(Reply&)>& body, double* elapsedMs, std::vector<double>* answer)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(fds[0]);
        {
            Reply reply(fds[1]);
            body(reply);
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<double> values;
    double value = 0;
    bool first = true;
    while (read(fds[0], &value, sizeof value) == sizeof value) {
        if (first && elapsedMs)
            *elapsedMs = millisSince(start);
        first = false;
        values.push_back(value);
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    const bool ok = !values.empty() && values[0] >= 0;
    if (answer)
        *answer = std::move(values);
    return ok;
}

// One figure: the child's first.
inline bool inChild(const std::function<void(Reply&)>& body, double* elapsedMs, double* answer)
{
    std::vector<double> values;
    const bool ok = inChild(body, elapsedMs, &values);
    if (answer)
        *answer = values.empty() ? -1 : values[0];
    return ok;
}

// A per-user folder of the game's own for one run.
class UserFolder {
public:
    UserFolder()
    {
        char pattern[] = "/tmp/vorla-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            m_path = made;
    }
    ~UserFolder()
    {
        if (!m_path.empty())
            (void)!std::system(("rm -rf '" + m_path + "'").c_str());
    }
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A bare window: SDL, an OpenGL mode of that size, one cleared frame
// presented and finished.
inline bool bareWindow(int width, int height)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0)
        return false;
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL))
        return false;
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    glFinish();
    return true;
}

// A w x h RGBA picture of a fixed pattern uploaded as a texture with linear
// filters, and left bound.
inline void uploadPicture(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 37);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// Window pixel coordinates (y down) for drawing, texturing and blending on.
inline void drawInPixels(int windowWidth, int windowHeight)
{
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, windowWidth, windowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The bound texture over the rectangle from the origin to (w, h).
inline void drawPicture(int width, int height)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(0, 1);
    glVertex2i(0, height);
    glTexCoord2f(1, 1);
    glVertex2i(width, height);
    glTexCoord2f(1, 0);
    glVertex2i(width, 0);
    glEnd();
}

// The CPU time the whole process (every thread) used so far, in ms.
inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The process's resident memory, in MB.
inline double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The bytes the heap holds in use (its own and those it mapped apart), in KB.
inline double heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

// The command line the game gets: a window of that size on `data`.
class GameArguments {
public:
    GameArguments(const char* data, int width, int height)
        : m_args{"vorla", "-w" + std::to_string(width), "-h" + std::to_string(height), data}
    {
        for (std::string& a : m_args)
            m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
    }
    int count() const { return int(m_args.size()); }
    char** values() { return m_argv.data(); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

// Sets up the child for the game on `user`'s folder as the game's program
// does (its allocator settings), with SDL's video, sound (the dummy driver)
// and timers. False when SDL cannot start or the settings are refused.
inline bool prepareGameChild(const UserFolder& user)
{
    if (const std::string refused = applyHeapSettings(); !refused.empty()) {
        std::fprintf(stderr, "bench: %s\n", refused.c_str());
        return false;
    }
    setenv("USERPROFILE", user.path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) == 0;
}

// The game started on `data` in a window of that size, with `user` as its
// per-user folder; `run` gets it after the first frame was presented and
// answers the child's figures, sent before the game is torn down.
inline void withGame(const char* data, const UserFolder& user, int width, int height,
                     const std::function<std::vector<double>(Vorla&)>& run, Reply& reply)
{
    if (!prepareGameChild(user))
        return;
    Vorla game;
    GameArguments args(data, width, height);
    if (game.start(args.count(), args.values(), SDL_GetTicks()) == 0 && game.step(SDL_GetTicks(), 1)) {
        glFinish();
        reply.send(run(game));
    }
    game.finish(0);
}

} // namespace bench

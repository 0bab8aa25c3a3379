/*
 * Tests the process entry helpers: how the argument list for the application is built from
 * argc/argv, how a program path splits into its directory, and that a failed SDL start ends the
 * process with 33 before the application starts. The program path is process-wide state, set by
 * setProgramPath or recordProgramPath and read back through programPath, bundleDirectory and
 * appDirectory. runProcess works on the app registered with setCurrentApp, so the last test
 * registers its local app and clears it again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/App.h"
#include "platform/ProcessEntry.h"
#include "support/TempFolder.h"

namespace {

TEST(ArgumentList, KeepsTheProgramPathAndAtMostNineArguments)
{
    // Thirteen arguments "a0" to "a12" plus a terminating null, so every case below can cut from
    // the same array.
    char texts[13][8];
    char* argv[14];
    for (int i = 0; i < 13; ++i) {
        std::snprintf(texts[i], sizeof texts[i], "a%d", i);
        argv[i] = texts[i];
    }
    argv[13] = nullptr;
    const char* path = "/opt/vorla/vorla";

    // Each case pairs argc with the expected entry count. Entry 0 is the program path, so argc 13
    // and 11 are cut to the path plus nine arguments (10), and argc 0 still gives 1.
    const struct {
        int argc;
        int count;
    } cases[] = {{13, 10}, {11, 10}, {10, 10}, {4, 4}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        char* out[TKAL::kArgumentSlots];
        // A non-null byte pattern fills the output, so a terminator slot left unwritten fails the
        // nullptr check instead of passing by chance.
        std::memset(out, 0x5A, sizeof out);
        const int count = TKAL::buildArgumentList(c.argc, argv, path, out);
        EXPECT_EQ(count, c.count) << c.argc;
        EXPECT_STREQ(out[0], path);
        // Entries after the path are the caller's pointers themselves, compared by address.
        for (int i = 1; i < count; ++i)
            EXPECT_EQ(out[i], argv[i]) << c.argc << " " << i;
        // The slot just after the last entry holds the terminating null.
        EXPECT_EQ(out[count], nullptr) << c.argc;
    }
}

// Both '/' and '\\' count as separators. A path with no separator, or an empty path, gives an
// empty directory, and bundleDirectory and appDirectory agree in every case.
TEST(ProgramPath, DirectoryIsThePartBeforeTheLastSeparator)
{
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"/opt/vorla/vorla", "/opt/vorla"},
        {"vorla", ""},
        {"C:\\Games\\Vorla\\vorla.exe", "C:\\Games\\Vorla"},
        {"", ""},
    };
    for (const auto& c : cases) {
        TKAL::setProgramPath(c.path);
        EXPECT_STREQ(TKAL::programPath(), c.path);
        EXPECT_STREQ(TKAL::bundleDirectory(), c.directory) << c.path;
        EXPECT_STREQ(TKAL::appDirectory(), c.directory) << c.path;
    }
}

TEST(ProgramPath, RecordsTheRunningExecutable)
{
    // The recorded path must name the test binary, so the "fallback" text is not what gets kept
    // here.
    TKAL::recordProgramPath("fallback");
    const std::string path = TKAL::programPath();
    EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
    // rfind with position 0 is a prefix check: the path starts with the app directory.
    EXPECT_EQ(path.rfind(TKAL::appDirectory(), 0), 0u);
    EXPECT_GT(std::strlen(TKAL::appDirectory()), 0u);
}

} // namespace

namespace {

// Records whether start was ever called. The test expects it never is.
class NeverStarted : public TKAL::App {
public:
    int start(int, char**, uint32_t) override
    {
        started = true;
        return 0;
    }
    int finish(int code) override { return code; }
    bool step(uint32_t, uint32_t) override { return false; }
    bool started = false;
};

TEST(ProcessEntry, WhenSdlCannotStartTheProcessEndsWith33BeforeTheApplicationStarts)
{
    // An unknown video driver for the test's scope makes SDL_Init fail.
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    NeverStarted app;
    TKAL::setCurrentApp(&app);
    char name[] = "vorla";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    // The lambda returns the code it receives unchanged, and the test expects 33 back.
    EXPECT_EQ(TKAL::runProcess(1, argv, [](int code) { return code; }), 33);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(app.started);
    EXPECT_NE(printed.find("SDL_Init"), std::string::npos) << printed;
    // Clears the registration so no later code sees a pointer to this local app after it is
    // destroyed.
    TKAL::setCurrentApp(nullptr);
}

} // namespace

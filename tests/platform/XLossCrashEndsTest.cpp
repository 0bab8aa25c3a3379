// A crash while the game makes its window: when the local X display has
// gone (the GL library following replies from a dead server), it ends as
// the display's loss does, said on stderr; any other crash stays a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/DisplayLoss.h"

namespace {

// A local display number that no X server of a test machine listens at.
constexpr const char* kGoneDisplay = ":64999";
constexpr const char* kLossLine = "the connection to the X display was lost";

// In the death test's child: DISPLAY as given (null: unset), then a crash
// inside a guard.
void crashWith(const char* display)
{
    if (display)
        setenv("DISPLAY", display, 1);
    else
        unsetenv("DISPLAY");
    const XLossCrashEnds guard;
    raise(SIGSEGV);
}

// The same display gone, the crash once the guard has ended.
void crashAfterGuard(const char* display)
{
    setenv("DISPLAY", display, 1);
    { const XLossCrashEnds ended; }
    raise(SIGSEGV);
}

bool endedAsALoss(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == kExitDisplayLost;
}
// Killed by the signal, or a sanitizer's report and its failure status.
bool stillACrash(int status)
{
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0 && !endedAsALoss(status));
}

TEST(XLossCrashEndsTest, ACrashOnceTheLocalDisplayHasGoneEndsAsItsLoss)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* display : {":64999", ":64999.0", "unix:64999"}) {
        SCOPED_TRACE(display);
        EXPECT_EXIT(crashWith(display), endedAsALoss, kLossLine);
    }
}

TEST(XLossCrashEndsTest, AnyOtherCrashStaysACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ::testing::Matcher<const std::string&> unsaid = ::testing::Not(::testing::HasSubstr(kLossLine));
    // Displays not checked: on another host, misspelt, none.
    for (const char* display : {"example.invalid:0", ":x", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(display ? display : "(unset)");
        EXPECT_EXIT(crashWith(display), stillACrash, unsaid);
    }
    SCOPED_TRACE("after the guard");
    EXPECT_EXIT(crashAfterGuard(kGoneDisplay), stillACrash, unsaid);
    // The display the tests run on answers.
    if (const char* live = std::getenv("DISPLAY"); live && *live) {
        SCOPED_TRACE(live);
        EXPECT_EXIT(crashWith(live), stillACrash, unsaid);
    }
}

} // namespace

// A player whose HOME a tidying would spell as another folder (a backslash
// in a folder's name, "link/.." through a link) plays in the folder the
// system reads: a whole recording already in the player's folder is listed
// on the replay screen, nothing is made outside the home, and the end says
// nothing was moved.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "GameSession.h"
#include "foundation/FileDiskIO.h"
#include "game/DemoFile.h"
#include "support/HomeSpellings.h"
#include "support/TempFolder.h"
#include "ui/TextListWidget.h"

namespace {

// The sample maps' uids: "VORL" and the level number.
constexpr uint32_t kUidHigh = 0x564F524C;
constexpr const char* kRecording = "20200101000001";

// A whole recording of level 1 in the per-user folder below `home`, made
// folder by folder as the system reads the name.
void putRecording(const std::string& home)
{
    std::string folder = home;
    for (const char* part : {"/.tollbeck", "/vorla", "/dd"}) {
        folder += part;
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700)) << folder;
    }
    DemoRecord demo{1, kUidHigh, 0, {}};
    demo.events.push_back({1, TKAL::InputEvent{TKAL::EVENT_KEY_DOWN, 32, 0, 0, 0, 0}});
    FileDiskIO out((folder + "/" + kRecording).c_str(), true);
    ASSERT_TRUE(writeDemo(demo, out));
}

// Starts the game, opens its replay screen from the title and puts the
// names its list shows into `names`.
void listReplays(E2E::GameSession& game, std::vector<std::string>& names)
{
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitFor("title"));
    ASSERT_TRUE(game.step(XK_Return, "levels"));
    game.click("SCREENS:levels:stage:top:demos");
    ASSERT_TRUE(game.waitFor("demos"));
    auto* list = TollbeckScript::tagCast<G2::FileListWidget>(game.widget("SCREENS:demos:panel:box:recordings"));
    ASSERT_NE(nullptr, list);
    for (int32_t row = 0; row < list->rowCount(); ++row)
        names.push_back(list->cellValue(row, 0).asText());
}

class HomeSpellingRunTest : public E2E::SessionTest {};

TEST_F(HomeSpellingRunTest, TheGameKeepsToTheHomeTheSystemReads)
{
    TempFolder root;
    for (const HomeSpelling& home : homeSpellings(root.path())) {
        if (!home.tidiedElsewhere)
            continue;
        SCOPED_TRACE(home.name);
        ScopedEnv userProfile("USERPROFILE", nullptr);
        ScopedEnv homeVariable("HOME", home.text.c_str());
        ASSERT_NO_FATAL_FAILURE(putRecording(home.folder));
        const std::vector<std::string> before = pathsBelow(root.path());

        ASSERT_TRUE(beginGame());
        std::vector<std::string> listed;
        std::optional<E2E::GameSession> game;
        game.emplace(display(), 1024, 768);
        // From the start to the end, where the store tells what became of
        // its folder.
        ::testing::internal::CaptureStderr();
        listReplays(*game, listed);
        EXPECT_EQ(0, game->finish());
        game.reset();
        endGame();
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(std::vector<std::string>{kRecording}, listed) << "the recording in the player's folder";
        EXPECT_EQ(std::string::npos, said.find("moved away or replaced")) << said;
        EXPECT_EQ(madeOutside(root.path(), before, home.folder), std::vector<std::string>{});
        struct stat info;
        EXPECT_EQ(0, ::stat((home.folder + "/.tollbeck/vorla/P00000000.prop").c_str(), &info))
            << "the player's file is saved in the player's folder";
    }
}

} // namespace

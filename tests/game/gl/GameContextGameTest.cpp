// The running game's world takes part in demos: the registration that makes
// it hooks it to the game's demo session, so a recordable level the player
// starts after a recording was asked for is recorded into a demo file.

#include <gtest/gtest.h>

#include <SDL.h>

#include <ctime>
#include <memory>
#include <string>

#include "../../profiles/ProfileTestSupport.h"
#include "../GameTestSupport.h"
#include "engine/Game.h"
#include "game/DemoSession.h"
#include "game/LevelCatalogue.h"
#include "game/TypeRegistration.h"
#include "game/World2D.h"
#include "support/FileBytes.h"

namespace {

// Fixture for one demo recording on the shared game context; the world and demo session belong to
// that context and outlive each test, so the destructor has to put them back.
class GameWorldDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SDL_INIT_NOPARACHUTE keeps SDL from installing its own signal handlers in the test
        // process.
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        registerGameTypes(GameTest::sharedContext());
    }
    GameWorldDemoTest()
    {
        // Only a recordable level starts a recording when the world is activated on it, so "Uno"
        // is switched on here.
        tree.map("Uno")->setRecordable(true);
        // A fixed clock makes the demo file name predictable: each field of this time appears, in
        // order, in the path expected below.
        GameTest::demoSession().setClock([] { return GameTest::localTimeAt(2011, 3, 2, 10, 4, 5); });
        // The world takes its player rules from this profile, which is how activation can switch
        // the profile into demo mode.
        world->setPlayerRules(profile.get());
    }
    // Undoes whatever the test left on the shared world and session, so that a failed assertion
    // cannot carry recording or a view into later tests.
    ~GameWorldDemoTest() override
    {
        if (world) {
            world->deactivate();
            world->clearFlags(G2::WORLD_STARTED);
            world->setView(nullptr);
            world->setPlayerRules(nullptr);
        }
        GameTest::demoSession().setInputMode(DEMO_INPUT_NORMAL);
        G2::Game::setInput(nullptr);
        setSelectedLevel(nullptr);
    }

    ProfileHome home;
    GameTest::ContextProfile profile = std::make_unique<UserProfile>();
    // The third field, 0x11, is the value the written demo record's uid_low is checked against.
    GameTest::LevelTree tree{{"Uno", 1, 0x11, 0x1, 101}};
    World2D* world = &GameTest::sharedContext().world();
};

TEST_F(GameWorldDemoTest, ALevelStartedAfterARecordingWasAskedForIsRecordedToADemoFile)
{
    ASSERT_NE(world, nullptr);
    // Asking for a recording only arms the session; nothing is recorded until a recordable level
    // is activated.
    ASSERT_TRUE(GameTest::demoSession().setInputMode(DEMO_INPUT_RECORD));
    world->setView(tree.map("Uno"));
    world->activate(nullptr);
    EXPECT_EQ(G2::Game::input(), &GameTest::demoSession().recorder()) << "the recorder stands in for the input";
    EXPECT_EQ(GameTest::demoSession().recorder().mode(), InputRecorder::Mode::Recording);
    EXPECT_TRUE(profile->demoMode());

    // Deactivation ends the recording: it gives input back, returns the session to normal and
    // writes the file.
    world->deactivate();
    EXPECT_NE(G2::Game::input(), &GameTest::demoSession().recorder());
    EXPECT_EQ(GameTest::demoSession().inputMode(), DEMO_INPUT_NORMAL);
    EXPECT_EQ(GameTest::demoSession().lastWrittenPath(), demoFolder() + "/20110302100405");
    EXPECT_EQ(readFileBytes(GameTest::demoSession().lastWrittenPath()).size(), 16u) << "a play without events";
    ASSERT_NE(GameTest::demoSession().demoRecord(), nullptr);
    EXPECT_EQ(GameTest::demoSession().demoRecord()->uid_low, 0x11u);
}

} // namespace

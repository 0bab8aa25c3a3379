// Level 1 of the sample game teaches the charged jump and forgives: with
// real key holds through the game's own key map and its real physics, every
// jump to the right charged from 0.6 s on (15 frames of 40 ms; the charge
// stops growing at 25) reaches the portal, and a tap or a jump charged for
// half a second or less does not.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "GameSession.h"
#include "game/LevelCatalogue.h"

namespace {

// Frames for the creature to land and settle, in the portal or not.
constexpr int kLandingFrames = 200;
// Frames for the creature to stand after the level starts.
constexpr int kStandFrames = 25;

class FirstLevelTest : public E2E::SessionTest {};

TEST_F(FirstLevelTest, EveryJumpChargedFromSixTenthsOfASecondReachesThePortal)
{
    ASSERT_TRUE(beginGame());
    {
        E2E::GameSession game(display(), 800, 600);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitFor("title"));
        ASSERT_TRUE(game.step(XK_Return, "levels"));
        // A new player's Play is level 1.
        ASSERT_TRUE(game.step(XK_Return, "level"));
        G2::MapStack* first = findLevelByNumber(1);
        ASSERT_NE(nullptr, first);

        // Frames the Right key is held; 0 for a tap (press and release sent
        // together).
        const struct {
            int frames;
            bool reaches;
        } holds[] = {{0, false},  {5, false},  {10, false}, {12, false}, {15, true},
                     {17, true},  {19, true},  {21, true},  {23, true},  {25, true}, {32, true}};
        for (const auto& h : holds) {
            SCOPED_TRACE("held for " + std::to_string(h.frames) + " frames");
            ASSERT_EQ(first, playingLevel());
            game.frames(kStandFrames);
            if (h.frames == 0)
                game.tap(XK_Right);
            else
                game.hold(XK_Right, h.frames);
            for (int i = 0; i < kLandingFrames && !game.popUpOpen(); ++i)
                game.frame();
            EXPECT_EQ(h.reaches, game.popUpOpen());
            if (game.popUpOpen()) {
                // The result's Continue, on level 1 again.
                setSelectedLevel(first);
                game.tap(XK_Return);
            } else {
                game.tap(XK_r);
            }
            game.frames(5);
            ASSERT_TRUE(game.waitFor("level"));
        }
        game.finish();
    }
    endGame();
}

} // namespace

// One key, one meaning on every screen, with real key events through the
// game's own key map: Up focuses the previous button on a screen of buttons,
// and charges the creature's jump wherever the creature stands (the level
// select, a level), where it moves no focus, so that Enter still presses
// the button that was focused.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "GameSession.h"
#include "engine/Node.h"
#include "ui/Widget.h"

namespace {

class ScreenKeysTest : public E2E::SessionTest {};

TEST_F(ScreenKeysTest, UpJumpsWhereTheCreatureStandsAndStepsTheFocusOnlyAmongButtons)
{
    ASSERT_TRUE(beginGame());
    {
        E2E::GameSession game(display(), 1280, 720);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitFor("title"));

        // The title, buttons only: Down to Options, Up back to Play.
        game.tap(XK_Down);
        game.tap(XK_Up);
        ASSERT_TRUE(game.step(XK_Return, "levels")) << "Up focused Play again";

        // The level select: Up held jumps the creature; tapped, it hops; the
        // focus stays on Play either way, and Enter plays.
        G2::Widget* play = game.widget("SCREENS:levels:stage:top:play");
        ASSERT_NE(nullptr, play);
        ASSERT_EQ(play, G2::Node::focused());
        game.frames(10);
        const E2E::CreatureSeen standing = game.creature();
        game.hold(XK_Up, 12);
        game.frames(6);
        const E2E::CreatureSeen leaping = game.creature();
        ASSERT_GT(standing.count, 0);
        ASSERT_GT(leaping.count, 0);
        EXPECT_LT(leaping.y1, standing.y1 - 20) << "Up held jumped";
        EXPECT_EQ(play, G2::Node::focused()) << "Up held";
        game.frames(60);
        game.tap(XK_Up);
        EXPECT_EQ(play, G2::Node::focused()) << "Up tapped";
        ASSERT_TRUE(game.step(XK_Return, "level")) << "Enter played";

        // A level: Up leaves the focus on Pause, which Enter presses.
        G2::Widget* pause = game.widget("SCREENS:level:stage:bottom:pause");
        ASSERT_NE(nullptr, pause);
        game.frames(20);
        game.tap(XK_Up);
        EXPECT_EQ(pause, G2::Node::focused());
        game.tap(XK_Return);
        EXPECT_TRUE(game.popUpOpen()) << "Enter paused";
        EXPECT_EQ("level", game.stateName());

        // The pause menu over the stopped world is buttons only: Up steps
        // from Continue, the first, round to Menu, the last.
        EXPECT_EQ(game.widget("SCREENS:pause_menu:resume"), G2::Node::focused());
        game.tap(XK_Up);
        EXPECT_EQ(game.widget("SCREENS:pause_menu:menu"), G2::Node::focused());
        game.finish();
    }
    endGame();
}

} // namespace

// The sample game played through as a new player plays it, in a window of its
// own on a private X server, driven by real key and pointer events sent
// through that server (XTEST): the title; the options (English, the music a
// step quieter); the level select; level 1 entered through its portal and
// finished by a charged jump; its result; level 2 finished by a jump over the
// water and a ride up the lifting field; its result, which says that every
// level is done; the records on the level select; a level's pause menu; the
// end by Quit. Then the game starts again on the same player's files, in a
// window of another shape, and shows English, the volume and both records
// kept; with mouse control switched on there, a drag of the mouse jumps; its
// screens and replays show.
//
// The game runs in this process, stepped frame by frame as its main loop
// steps it, so that every frame can be looked at: while a level or the level
// select shows (no transition, no pop-up), the creature must be seen whole
// between the bands above and below the world, on every frame. A picture of
// every screen is written to the build tree ("playthrough_<size>_<screen>.png").

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "GameSession.h"
#include "engine/DisplayLayer.h"
#include "engine/maps/MapStack.h"
#include "foundation/LangText.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "script/Item.h"
#include "ui/LabelWidget.h"
#include "ui/Widget.h"

namespace {

constexpr int kVirtualHeight = 850; // the game's choice for both windows below
// The sample maps' uids: "VORL" and the level number.
constexpr uint32_t kUidHigh = 0x564F524C;

using E2E::CreatureSeen;

// The game session with the checks of every frame: while a room with the
// creature shows, the creature between the bands over its world, and the
// level's times never those of another level.
class Session : public E2E::GameSession {
public:
    Session(const std::string& display, const std::string& shots, int width, int height)
        : GameSession(display, width, height), m_shots(shots)
    {
    }

    // A drag of the left button between two virtual points, over `n` frames.
    void drag(int x0, int y0, int x1, int y1, int n)
    {
        driver().moveToVirtual(x0, y0);
        frames(2);
        driver().pressButton(1);
        frames(2);
        for (int i = 1; i <= n; ++i) {
            driver().moveToVirtual(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
            frame();
        }
        driver().releaseButton(1);
    }

    // P in a level, the pause menu's picture, and Escape to the level select.
    bool pauseAndLeave()
    {
        tap(XK_p);
        frames(3);
        const bool open = popUpOpen();
        shot("pause_menu");
        return step(XK_Escape, "levels") && open;
    }

    void shot(const std::string& screen)
    {
        driver().capture().writePng(m_shots + "/playthrough_" + sizeName() + "_" + screen + ".png");
    }

    const std::vector<std::string>& creatureFaults() const { return m_faults; }
    const std::vector<std::string>& timesFaults() const { return m_times_faults; }
    int creatureFrames() const { return m_creature_frames; }

protected:
    void afterFrame() override
    {
        checkCreature();
        checkTimes();
    }

private:
    // The rooms where the creature stands, and the bands over their worlds.
    const char* stagePath() const
    {
        const std::string state = stateName();
        if (state == "level")
            return "SCREENS:level:stage";
        if (state == "levels")
            return "SCREENS:levels:stage";
        return nullptr;
    }

    // Window rows between the bottom of the stage's top band and the top of
    // its bottom band.
    void freeRows(const char* stage, int* top, int* bottom) const
    {
        const std::string base(stage);
        G2::Widget* upper = widget((base + ":top").c_str());
        G2::Widget* lower = widget((base + ":bottom").c_str());
        int x = 0, y = 0;
        const int h = driver().height();
        *top = 0;
        *bottom = h;
        if (upper) {
            upper->rootPosition(&x, &y);
            *top = (y + upper->rect().h) * h / kVirtualHeight;
        }
        if (lower) {
            lower->rootPosition(&x, &y);
            *bottom = y * h / kVirtualHeight;
        }
    }

    void checkCreature()
    {
        const char* stage = stagePath();
        if (!stage || popUpOpen() || game().layer()->hasEffect())
            return;
        const E2E::XImagePixels picture = driver().capture();
        const CreatureSeen seen = E2E::findCreature(picture);
        ++m_creature_frames;
        int top = 0, bottom = 0;
        freeRows(stage, &top, &bottom);
        std::string fault;
        if (seen.count < 4)
            fault = "not in the window";
        else if (seen.x0 < 0 || seen.x1 >= picture.width || seen.y0 < top || seen.y1 >= bottom)
            fault = "at (" + std::to_string(seen.x0) + "," + std::to_string(seen.y0) + ")-(" +
                    std::to_string(seen.x1) + "," + std::to_string(seen.y1) + "), outside rows " +
                    std::to_string(top) + " to " + std::to_string(bottom);
        if (fault.empty())
            return;
        const std::string frameName = std::to_string(frameCount());
        m_faults.push_back(sizeName() + " frame " + frameName + " on " + stateName() + ": " + fault);
        if (m_faults.size() <= 3)
            picture.writePng(m_shots + "/playthrough_" + sizeName() + "_lost_" + frameName + ".png");
    }

    // The level's time and record above the world are those of the level
    // played: never drawn once a portal has chosen the next level, which the
    // values of the level in view then speak of.
    void checkTimes()
    {
        G2::Widget* times = widget("SCREENS:level:stage:top:hud");
        if (stateName() != "level" || !times || !times->isVisible() || !selectedLevel())
            return;
        m_times_faults.push_back(sizeName() + " frame " + std::to_string(frameCount()) + ": level " +
                                 std::to_string(selectedLevel()->levelNumber()) + " chosen");
    }

    std::string m_shots;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_times_faults;
    int m_creature_frames = 0;
};

uint32_t recordOf(const Session& game, uint32_t level)
{
    UserProfile* profile = game.profile();
    return profile ? profile->levelRecordTime(level, kUidHigh) : 0;
}

} // namespace

class PlayThroughTest : public E2E::SessionTest {};

TEST_F(PlayThroughTest, ANewPlayerPlaysBothLevelsAndFindsEverythingKeptAtTheNextStart)
{
    int32_t music = 0;

    // --- the first start: 1280 x 720 ---
    ASSERT_TRUE(beginGame());
    {
        Session game(display(), buildTree(), 1280, 720);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitFor("title"));
        game.shot("title");

        // Options: English, and the music one step quieter.
        game.tap(XK_Down);
        ASSERT_TRUE(game.step(XK_Return, "options"));
        game.click("SCREENS:options:panel:language:choice:lang_en");
        EXPECT_EQ(1, currentLanguageIndex()) << "English";
        ASSERT_NE(nullptr, game.profile());
        music = game.profile()->musicVolume();
        game.click("SCREENS:options:panel:music:down");
        EXPECT_EQ(music - 11, game.profile()->musicVolume());
        music = game.profile()->musicVolume();
        game.shot("options");
        ASSERT_TRUE(game.step(XK_Escape, "title"));

        // The level select, and level 1's portal on the left, one charged
        // jump away.
        ASSERT_TRUE(game.step(XK_Return, "levels"));
        game.shot("levels");
        game.hold(XK_Left, 14);
        ASSERT_TRUE(game.waitFor("level")) << "level 1's portal";
        game.shot("level");

        // Level 1: a jump charged for 22 frames clears the block.
        game.hold(XK_Right, 22);
        for (int i = 0; i < 150 && !game.popUpOpen(); ++i)
            game.frame();
        ASSERT_TRUE(game.popUpOpen()) << "level 1's result";
        game.frames(5);
        game.shot("level_done");
        EXPECT_GT(recordOf(game, 1), 0u) << "level 1's record";
        G2::Widget* allDone = game.widget("SCREENS:level_done:all_done");
        ASSERT_NE(nullptr, allDone) << "the line that says every level is done";
        EXPECT_FALSE(allDone->isVisible()) << "after level 1";

        // Continue: level 2, where a full jump clears the water into the
        // lifting field, which carries the creature over the wall.
        game.tap(XK_Return);
        for (int i = 0; i < 20 && game.popUpOpen(); ++i)
            game.frame();
        ASSERT_FALSE(game.popUpOpen()) << "Continue";
        ASSERT_TRUE(game.waitFor("level"));
        game.hold(XK_Right, 25);
        for (int i = 0; i < 250 && !game.popUpOpen(); ++i)
            game.frame();
        ASSERT_TRUE(game.popUpOpen()) << "level 2's result";
        EXPECT_GT(recordOf(game, 2), 0u) << "level 2's record";
        game.frames(5);
        game.shot("last_level_done");
        EXPECT_TRUE(allDone->isVisible()) << "the last level's result says every level is done";

        // The records on the level select, then a level's pause menu.
        ASSERT_TRUE(game.step(XK_Escape, "levels"));
        game.shot("levels_records");
        ASSERT_TRUE(game.step(XK_Return, "level"));
        EXPECT_TRUE(game.pauseAndLeave()) << "the pause menu";
        ASSERT_TRUE(game.step(XK_Escape, "title"));

        // Quit: Play, Options, Quit.
        for (int i = 0; i < 2; ++i)
            game.tap(XK_Down);
        game.tap(XK_Return);
        game.frames(20);
        EXPECT_TRUE(game.ended()) << "Quit ends the game";
        for (const std::string& fault : game.creatureFaults())
            ADD_FAILURE() << "the creature is lost: " << fault;
        EXPECT_GT(game.creatureFrames(), 100);
        for (const std::string& fault : game.timesFaults())
            ADD_FAILURE() << "the times show another level: " << fault;
        game.finish();
    }
    endGame();

    // --- the next start, on the same files: 800 x 600 ---
    ASSERT_TRUE(beginGame());
    {
        Session game(display(), buildTree(), 800, 600);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitFor("title"));
        game.shot("title");
        EXPECT_EQ(1, currentLanguageIndex()) << "English is kept";
        auto* play = TollbeckScript::tagCast<G2::LabelWidget>(game.widget("SCREENS:title:menu:play:caption"));
        ASSERT_NE(nullptr, play);
        EXPECT_STREQ("Play", play->text());
        ASSERT_NE(nullptr, game.profile());
        EXPECT_EQ(music, game.profile()->musicVolume()) << "the volume is kept";
        EXPECT_GT(recordOf(game, 1), 0u) << "level 1's record is kept";
        EXPECT_GT(recordOf(game, 2), 0u) << "level 2's record is kept";

        // Mouse control on: a drag up and to the right jumps.
        game.tap(XK_Down);
        ASSERT_TRUE(game.step(XK_Return, "options"));
        game.click("SCREENS:options:panel:mouse:choice:on");
        EXPECT_NE(0, game.profile()->mouseControl()) << "mouse control";
        game.shot("options");
        ASSERT_TRUE(game.step(XK_Escape, "title"));
        ASSERT_TRUE(game.step(XK_Return, "levels"));
        game.shot("levels");
        ASSERT_TRUE(game.step(XK_Return, "level"));
        game.frames(10);
        game.shot("level");
        const CreatureSeen standing = game.creature();
        game.drag(560, 420, 760, 170, 12);
        game.frames(6);
        const CreatureSeen leaping = game.creature();
        ASSERT_GT(leaping.count, 0);
        EXPECT_LT(leaping.y1, standing.y1 - 20) << "the drag jumped";
        EXPECT_GT(leaping.x0, standing.x0) << "to the right";
        EXPECT_TRUE(game.pauseAndLeave()) << "the pause menu";
        game.click("SCREENS:levels:stage:top:demos");
        ASSERT_TRUE(game.waitFor("demos"));
        game.shot("demos");
        game.click("SCREENS:demos:panel:record");
        ASSERT_TRUE(game.waitFor("levels_rec"));
        game.shot("levels_rec");
        ASSERT_TRUE(game.step(XK_Escape, "demos"));
        ASSERT_TRUE(game.step(XK_Escape, "levels"));
        ASSERT_TRUE(game.step(XK_Escape, "title"));
        for (const std::string& fault : game.creatureFaults())
            ADD_FAILURE() << "the creature is lost: " << fault;
        game.finish();
    }
    endGame();
}

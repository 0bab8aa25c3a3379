/*
 * Drives a DisplayLayer over a RecordingDisplay and checks the calls it makes on one shared log.
 * DrawNode logs each draw and dirty collection with its arguments, and a test clears the log after
 * setup so that only the calls under test remain. The tests cover the order of drawing, one-frame
 * and lasting fills, effects replacing one another and asking for a stop, dirty collection into a
 * RedrawGrid, moving the canvas, and the frames-per-second text. EngineTest resets the engine's
 * static state before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFakes.h"
#include "RecordingDisplay.h"
#include "engine/DefaultText.h"
#include "engine/DisplayLayer.h"
#include "engine/RedrawGrid.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::entriesOf;
using EngineFakes::LogNode;
using EngineFakes::RecordingDisplay;
using G2::DisplayLayer;
using G2::Game;
using Strings = std::vector<std::string>;

// A node that logs its draw and dirty collection with their arguments.
class DrawNode : public LogNode {
public:
    explicit DrawNode(std::string label) : LogNode(nullptr, std::move(label)) {}
    void draw(TKAL::Canvas*, int x, int y, int scene) override
    {
        // The scene number and coordinates are logged so a test can see which scene and offset the
        // layer passed.
        callLog().push_back(label + ".draw(" + std::to_string(x) + "," + std::to_string(y) + "," +
                            std::to_string(scene) + ")");
    }
    void collectDirty(RedrawGrid* grid, int x, int y) override
    {
        callLog().push_back(label + ".dirty(" + std::to_string(x) + "," + std::to_string(y) + ")");
        // Marks a single cell, so when only the root is asked exactly one cell is marked.
        grid->markRect(x, y, 1, 1);
    }
};


class DisplayLayerDrawTest : public EngineFakes::EngineTest {
protected:
    // Shows `root` on the layer without making it the game's global node.
    static void showRoot(DisplayLayer& layer, DrawNode& root)
    {
        layer.clearFlags(DisplayLayer::ROOT_IS_GLOBAL);
        layer.setRoot(&root, nullptr);
    }

    RecordingDisplay display;
};


TEST_F(DisplayLayerDrawTest, DrawsEveryPartInOrderOnItsOwnCanvas)
{
    // The layer stands at 10,20, yet the root is drawn at 0,0: drawing goes to the layer's own
    // canvas, whose area is the layer's rectangle.
    DisplayLayer layer(10, 20, 300, 200, &display);
    DrawNode root("root"), modal("modal");
    layer.setFlags(DisplayLayer::FILL_ALWAYS);
    layer.setBackground(0xFF102030);
    layer.setClearDepth(1);
    layer.setScene(7);
    showRoot(layer, root);
    layer.setModal(&modal, false);
    ASSERT_TRUE(layer.startEffect(0, 5));
    layer.setPostDraw([](TKAL::Canvas*) { callLog().push_back("postDraw"); });
    // Setup calls are cleared so the log holds one frame only.
    callLog().clear();

    layer.draw();

    // Background fill, root, scissor, modal node, effect, post-draw hook, and then the canvas
    // ends.
    EXPECT_EQ(callLog(), (Strings{"canvas.begin(1)", "canvas.fill(FF102030)", "root.draw(0,0,7)", "canvas.scissor",
                                  "modal.draw(0,0,7)", "effect.draw(1)", "postDraw", "canvas.end"}));
    ASSERT_NE(layer.canvas(), nullptr);
    EXPECT_EQ(EngineFakes::rectText(static_cast<EngineFakes::RecordingCanvas*>(layer.canvas())->area), "10,20,300,200");
    // A layer that has a root does not ask the game to stop.
    EXPECT_EQ(Game::m_flags & G2::GAME_STOP_REQUEST, 0u);
}

TEST_F(DisplayLayerDrawTest, AOneFrameFillFillsOnlyTheNextFrame)
{
    DisplayLayer layer(0, 0, 100, 100, &display);
    DrawNode root("root");
    showRoot(layer, root);
    layer.setFlags(DisplayLayer::FILL_ONCE);
    callLog().clear();
    layer.draw();
    // endFrame drops the one-frame fill, so the second draw makes no fill.
    layer.endFrame();
    layer.draw();
    EXPECT_EQ(entriesOf("canvas.fill").size(), 1u);
}

// A layer with no root asks for a stop only once no effect runs; the two-frame effect deletes
// itself on its second draw.
TEST_F(DisplayLayerDrawTest, AnEmptyLayerRequestsAStopUnlessAnEffectRuns)
{
    DisplayLayer layer(0, 0, 100, 100, &display);
    ASSERT_TRUE(layer.startEffect(1, 2));
    layer.draw();
    EXPECT_EQ(Game::m_flags & G2::GAME_STOP_REQUEST, 0u);
    EXPECT_TRUE(layer.hasEffect());
    layer.draw(); // the effect's last frame deletes it
    EXPECT_FALSE(layer.hasEffect());
    EXPECT_EQ(entriesOf("effect.deleted").size(), 1u);
    layer.draw();
    EXPECT_NE(Game::m_flags & G2::GAME_STOP_REQUEST, 0u);
}

TEST_F(DisplayLayerDrawTest, StartingAnEffectReplacesTheRunningOne)
{
    DisplayLayer layer(0, 0, 100, 100, &display);
    ASSERT_TRUE(layer.startEffect(0, 10));
    // A start that fails still deletes the running effect, leaving none.
    EXPECT_FALSE(layer.startEffect(99, 10));
    EXPECT_FALSE(layer.hasEffect());
    EXPECT_EQ(entriesOf("effect.deleted").size(), 1u);
}

TEST_F(DisplayLayerDrawTest, PrepareCapturesOnceAndThenReportsReady)
{
    DisplayLayer layer(0, 0, 100, 100, &display);
    // Without an effect there is nothing to capture; with one, the first call captures and answers
    // false, and later calls answer true without capturing again.
    EXPECT_FALSE(layer.prepare());
    ASSERT_TRUE(layer.startEffect(0, 10));
    EXPECT_FALSE(layer.prepare());
    EXPECT_TRUE(layer.prepare());
    EXPECT_EQ(entriesOf("effect.capture").size(), 1u);
}

TEST_F(DisplayLayerDrawTest, CollectsTheWholeLayerWhileFillingElseTheRootsAreas)
{
    DisplayLayer layer(16, 16, 32, 16, &display);
    DrawNode root("root");
    showRoot(layer, root);
    RedrawGrid grid;
    // A 64 by 64 grid of 16-pixel cells; the layer at 16,16 sized 32 by 16 covers two cells.
    grid.init(64, 64, 16, 16);
    int columns = 0, rows = 0;

    // Without a fill only the root is asked, at the layer's origin, and it marks one cell.
    layer.collectDirty(&grid);
    EXPECT_EQ(entriesOf("root.dirty"), Strings{"root.dirty(16,16)"});
    const uint8_t* cells = grid.cells(&columns, &rows);
    EXPECT_EQ(std::count(cells, cells + columns * rows, 1), 1);

    grid.clearAll();
    layer.setFlags(DisplayLayer::FILL_ALWAYS);
    // With a lasting fill the whole layer is marked and the root is not asked again, so the dirty
    // log still holds one entry and the grid's clip is the layer's rectangle.
    layer.collectDirty(&grid);
    EXPECT_EQ(entriesOf("root.dirty").size(), 1u);
    EXPECT_GT(std::count(cells, cells + columns * rows, 1), 1);
    EXPECT_EQ(EngineFakes::rectText(grid.clip()), "16,16,32,16");
}

TEST_F(DisplayLayerDrawTest, SetRectMovesTheCanvasOnlyWhenTheRectangleChanges)
{
    DisplayLayer layer(0, 0, 100, 100, &display);
    // The same rectangle does not set up the canvas again; a followed window size that changes it
    // does.
    layer.setRect(0, 0, 100, 100);
    EXPECT_TRUE(entriesOf("canvas.init").empty());
    layer.setFlags(DisplayLayer::FOLLOW_WINDOW);
    layer.followWindowSize(101, 101);
    EXPECT_EQ(entriesOf("canvas.init"), Strings{"canvas.init(0,0,101,101)"});
}

TEST_F(DisplayLayerDrawTest, TheFramesPerSecondTextChangesEverySixtyFourthFrame)
{
    DisplayLayer layer(0, 0, 100, 100, &display);
    DrawNode root("root");
    showRoot(layer, root);
    layer.setFlags(DisplayLayer::SHOW_FPS);
    EngineFakes::RecordingFont font;
    G2::setDefaultFont(&font, 0xFFFFFF00);
    // Resets the default font even when an ASSERT below ends the test early.
    struct ForgetFont {
        ~ForgetFont() { G2::setDefaultFont(nullptr, 0); }
    } forget;
    game.fakeNow = 100000;
    Game::m_frame = 0;
    layer.draw();
    const std::string first = DisplayLayer::fpsText();
    // The text goes over everything else, before the canvas ends.
    ASSERT_GE(callLog().size(), 2u);
    EXPECT_EQ(callLog()[callLog().size() - 2], "font.text(0,0,FFFFFF00," + first + ")");
    // Frames 1 to 63 do not measure, so the text does not change.
    for (Game::m_frame = 1; Game::m_frame < 64; ++Game::m_frame) {
        game.fakeNow += 7;
        layer.draw();
    }
    EXPECT_EQ(DisplayLayer::fpsText(), first);
    // At frame 64, 64 frames over 500 clock units give 128.00 frames per 1000 units.
    game.fakeNow = 100500;
    layer.draw();
    EXPECT_STREQ(DisplayLayer::fpsText(), "        128.00");
    // A clock that did not move keeps the figure.
    Game::m_frame = 128;
    layer.draw();
    EXPECT_STREQ(DisplayLayer::fpsText(), "        128.00");

    // Actors mark the leading blanks; the figure cannot be reached or cut.
    DisplayLayer::setFpsTextChar(0, '#');
    DisplayLayer::setFpsTextChar(1, '-');
    // Position 8 is where "128.00" starts and 13 its last character in the 14-character text, so
    // these and the out-of-range ones are ignored; a '\0' at 2 would cut the text and is ignored
    // too.
    for (int position : {-1, 8, 13, 100})
        DisplayLayer::setFpsTextChar(position, '!');
    DisplayLayer::setFpsTextChar(2, '\0');
    EXPECT_STREQ(DisplayLayer::fpsText(), "#-      128.00");
    Game::m_frame = 129;
    // Frame 129 does not measure, so the marked text is drawn.
    layer.draw();
    EXPECT_EQ(callLog()[callLog().size() - 2], "font.text(0,0,FFFFFF00,#-      128.00)") << "drawn as marked";
    game.fakeNow = 101000;
    Game::m_frame = 192;
    layer.draw();
    EXPECT_STREQ(DisplayLayer::fpsText(), "        128.00") << "a measurement rewrites the blanks";
}

} // namespace

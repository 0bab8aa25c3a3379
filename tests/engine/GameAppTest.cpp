/*
 * Tests GameApp's video setup, redraw grid and frame rendering against a RecordingDisplay, which
 * appends each display and canvas call to the shared log. Each test then checks the exact call
 * sequence one frame makes. The fixture resets the process-wide engine state and installs scripted
 * input. It owns the layers it puts into the game's static layer list and empties that list before
 * freeing them. StillFrameTest adds a layer with a root node and still-frame skipping, to pin
 * which changes make a frame draw. The last tests cover WindowResolutions, the table of "auto"
 * plus the display's window sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFakes.h"
#include "RecordingDisplay.h"
#include "engine/DisplayLayer.h"
#include "engine/GameApp.h"
#include "engine/Node.h"
#include "engine/RedrawGrid.h"
#include "engine/WindowResolutions.h"
#include "foundation/LangText.h"
#include "foundation/TypeTag.h"

namespace {

using EngineFakes::callLog;
using EngineFakes::entriesOf;
using EngineFakes::rectText;
using EngineFakes::RecordingDisplay;
using G2::DisplayLayer;
using G2::Game;
using Strings = std::vector<std::string>;

class TestApp : public G2::GameApp {
public:
    // The title passed here is the one the display logs as display.title(Vorla) after SetVideo.
    explicit TestApp(TKAL::Display* display) : G2::GameApp("Vorla", display) {}
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
};

class GameAppTest : public ::testing::Test {
protected:
    GameAppTest()
    {
        EngineFakes::resetEngineState();
        Game::setInput(&input);
    }
    ~GameAppTest() override
    {
        // Input is detached before the fixture's ScriptedInput is destroyed. Layers leave the
        // game's list in this body, which runs before m_layers frees them.
        Game::setInput(nullptr);
        Game::clearLayers();
    }

    // A layer over (x, y, w, h) in the game's list that fills every frame.
    DisplayLayer& addLayer(int x, int y, int w, int h)
    {
        // The fixture owns the layer; the game's list only points at it.
        m_layers.emplace_back(new DisplayLayer(x, y, w, h, &display));
        // FILL_ALWAYS makes the layer log a canvas.fill every frame it draws and, under a grid,
        // mark its rectangle each frame.
        m_layers.back()->setFlags(DisplayLayer::FILL_ALWAYS);
        Game::insertLayer(m_layers.back().get(), -1);
        return *m_layers.back();
    }

    RecordingDisplay display;
    ScriptedInput input;
    TestApp app{&display};

private:
    std::vector<std::unique_ptr<DisplayLayer>> m_layers;
};

// An accepted mode takes the requested size, logs mode, title and option in that order, and
// discards a redraw grid made before it. A refused mode returns false and leaves the screen rect,
// view rect, full-screen state and colour depth as they were.
TEST_F(GameAppTest, SetVideoTakesTheModeTheDisplayGives)
{
    Game::m_flags = G2::GAME_VIDEO_NO_FRAME | G2::GAME_VIDEO_RESIZABLE | G2::GAME_NO_DISPLAY_OPTION;
    ASSERT_TRUE(app.createRedrawGrid(16, 16));
    ASSERT_TRUE(app.SetVideo(800, 600, 0));
    EXPECT_EQ(callLog(), (Strings{"display.mode(800,600,0,5)", "display.title(Vorla)", "display.option(0)"}));
    // The grid made just before the mode change does not survive it.
    EXPECT_EQ(app.redrawGrid(), nullptr);
    EXPECT_EQ(rectText(Game::m_screen_rect), "0,0,800,600");
    EXPECT_FALSE(app.fullScreen());

    display.acceptMode = false;
    EXPECT_FALSE(app.SetVideo(1024, 768, 32));
    EXPECT_EQ(rectText(Game::m_screen_rect), "0,0,800,600") << "a refused mode keeps the previous one";
    EXPECT_EQ(rectText(Game::m_view_rect), "0,0,800,600");
    EXPECT_FALSE(app.fullScreen());
    // The colour depth stays at the accepted mode's 0, not the refused 32.
    EXPECT_EQ(app.colourDepth(), 0);
}

// A 320 x 240 logical size in a 640 x 480 window is centred: x = (640 - 320) / 2 = 160 and y =
// (480 - 240) / 2 = 120. A resize the display refuses returns false and keeps 800 x 600.
TEST_F(GameAppTest, ResizeAndLogicalSizeFollowTheDisplaysView)
{
    ASSERT_TRUE(app.SetVideo(640, 480, 0));
    EXPECT_TRUE(app.setLogicalSize(320, 240));
    EXPECT_EQ(rectText(Game::m_view_rect), "160,120,320,240");
    EXPECT_TRUE(app.resize(800, 600));
    EXPECT_EQ(rectText(Game::m_screen_rect), "0,0,800,600");
    display.acceptResize = false;
    EXPECT_FALSE(app.resize(1000, 1000));
    EXPECT_EQ(rectText(Game::m_screen_rect), "0,0,800,600");
}

// Against the 640 x 480 window of the reset state, a zero or negative cell side succeeds and
// leaves no grid, which the deletion test below uses for a full redraw. Cells of 321 wide or 241
// high fail, and 320 x 240 makes a grid.
TEST_F(GameAppTest, RedrawGridSizes)
{
    struct Case {
        int w, h;
        bool result, grid;
    };
    const Case cases[] = {{0, 5, true, false}, {5, -1, true, false}, {321, 10, false, false},
                          {10, 241, false, false}, {320, 240, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(app.createRedrawGrid(c.w, c.h), c.result);
        EXPECT_EQ(app.redrawGrid() != nullptr, c.grid);
    }
}

// Without a grid, a frame begins on the whole screen, clears it in the background colour, begins
// again, fills the one visible layer with its default background, and presents. The 10 x 10 hidden
// layer adds no call. The frame drops the clear, clear-once and activity flags.
TEST_F(GameAppTest, AFullRedrawClearsOnceAndDrawsOnlyVisibleLayers)
{
    app.setBackgroundColour(0x123456);
    addLayer(0, 0, 640, 480);
    addLayer(0, 0, 10, 10).clearFlags(DisplayLayer::VISIBLE);
    Game::m_flags = G2::GAME_CLEAR | G2::GAME_CLEAR_ONCE | G2::GAME_ACTIVITY;
    callLog().clear();
    app.render();
    EXPECT_EQ(callLog(), (Strings{"display.begin(0,0,640,480)", "display.clear(123456)", "display.begin(0,0,640,480)",
                                  "canvas.begin(0)", "canvas.fill(00000000)", "canvas.end", "display.present"}));
    EXPECT_EQ(Game::m_flags & (G2::GAME_CLEAR | G2::GAME_CLEAR_ONCE | G2::GAME_ACTIVITY), 0u);
}

// The screen clear is left out only where an opaque fill of a drawn layer
// would cover it everywhere in the view; the flags drop either way.
TEST_F(GameAppTest, TheClearIsLeftOutUnderAnOpaqueFillOverTheWholeView)
{
    // Each case varies the second layer's rectangle, background alpha and flags. Only a visible,
    // filling, fully opaque layer that reaches every edge of the view lets the clear go.
    struct Case {
        const char* layer;
        TKAL::Rect rect;
        uint32_t background;
        uint32_t set, cleared;
        bool clears;
    };
    const Case cases[] = {
        {"opaque, over the view", {0, 0, 640, 480}, 0xFF102030, 0, 0, false},
        {"opaque for one frame", {0, 0, 640, 480}, 0xFF102030, DisplayLayer::FILL_ONCE, DisplayLayer::FILL_ALWAYS,
         false},
        {"larger than the view", {-10, -10, 700, 500}, 0xFF102030, 0, 0, false},
        {"translucent", {0, 0, 640, 480}, 0xFE102030, 0, 0, true},
        {"short of the right edge", {0, 0, 639, 480}, 0xFF102030, 0, 0, true},
        {"short of the top", {0, 1, 640, 480}, 0xFF102030, 0, 0, true},
        {"hidden", {0, 0, 640, 480}, 0xFF102030, 0, DisplayLayer::VISIBLE, true},
        {"not filling", {0, 0, 640, 480}, 0xFF102030, 0, DisplayLayer::FILL_ALWAYS, true},
    };
    ASSERT_TRUE(app.SetVideo(640, 480, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // The list starts empty in each case, while the fixture keeps owning the earlier layers
        // until the test ends.
        Game::clearLayers();
        // An opaque layer over a quarter of the view never covers it alone, so the outcome rests
        // on the second layer.
        addLayer(0, 0, 320, 240).setBackground(0xFF000000);
        DisplayLayer& layer = addLayer(c.rect.x, c.rect.y, c.rect.w, c.rect.h);
        layer.setBackground(c.background);
        layer.setFlags(c.set);
        layer.clearFlags(c.cleared);
        Game::m_flags = G2::GAME_CLEAR | G2::GAME_CLEAR_ONCE | G2::GAME_ACTIVITY;
        callLog().clear();
        app.render();
        EXPECT_EQ(entriesOf("display.clear").size(), c.clears ? 1u : 0u);
        EXPECT_EQ(entriesOf("display.present").size(), 1u);
        EXPECT_EQ(Game::m_flags & (G2::GAME_CLEAR | G2::GAME_CLEAR_ONCE), 0u);
    }
}

// With GAME_IDLE_NO_RENDER and no activity, render makes no call at all. Raising activity gives
// one presented frame and clears the flag.
TEST_F(GameAppTest, AnIdleFrameDrawsNothingUnderIdleNoRender)
{
    addLayer(0, 0, 640, 480);
    Game::m_flags = G2::GAME_IDLE_NO_RENDER;
    callLog().clear();
    app.render();
    EXPECT_EQ(callLog(), Strings{});
    Game::setFlags(G2::GAME_ACTIVITY);
    app.render();
    EXPECT_EQ(entriesOf("display.present").size(), 1u);
    EXPECT_EQ(Game::m_flags & G2::GAME_ACTIVITY, 0u);
}

TEST_F(GameAppTest, ADirtyRedrawDrawsAndShowsOnlyTheMarkedRectangles)
{
    // The rectangle 32,16,32,16 spans exactly two 16-pixel cells across and one down.
    addLayer(32, 16, 32, 16).setFlags(DisplayLayer::FILL_ONCE);
    ASSERT_TRUE(app.createRedrawGrid(16, 16));
    callLog().clear();
    app.render();
    // Under a grid, only the marked rectangle is drawn and only it is presented; the outer begin
    // on the whole screen still comes first.
    EXPECT_EQ(entriesOf("display."), (Strings{"display.begin(0,0,640,480)", "display.begin(32,16,32,16)",
                                              "display.presentRect(32,16,32,16)"}));
    // The one-frame fill ended with the frame: nothing is marked any more.
    callLog().clear();
    app.render();
    EXPECT_EQ(entriesOf("display."), Strings{"display.begin(0,0,640,480)"});
}

// A one-time clear under a grid redraws the whole screen and presents it as a single rectangle,
// with the layer drawing once.
TEST_F(GameAppTest, AScreenClearUnderAGridRedrawsAndShowsTheWholeScreen)
{
    addLayer(32, 16, 32, 16);
    ASSERT_TRUE(app.createRedrawGrid(16, 16));
    Game::m_flags = G2::GAME_CLEAR_ONCE;
    callLog().clear();
    app.render();
    EXPECT_EQ(entriesOf("display."), (Strings{"display.begin(0,0,640,480)", "display.clear(000000)",
                                              "display.begin(0,0,640,480)", "display.presentRect(0,0,640,480)"}));
    EXPECT_EQ(entriesOf("canvas.fill").size(), 1u);
    EXPECT_EQ(Game::m_flags & (G2::GAME_CLEAR | G2::GAME_CLEAR_ONCE), 0u);
}

// A hidden layer marks no cells, draws nothing under a grid clear, and gets no debug outline, even
// when it would cover the whole screen.
TEST_F(GameAppTest, HiddenLayersNeitherMarkNorDrawOnTheDirtyPaths)
{
    DisplayLayer& shown = addLayer(32, 16, 32, 16);
    DisplayLayer& hidden = addLayer(0, 0, 640, 480);  // fills and marks the whole screen when drawn
    hidden.clearFlags(DisplayLayer::VISIBLE);
    ASSERT_TRUE(app.createRedrawGrid(16, 16));
    callLog().clear();
    app.render();
    EXPECT_EQ(entriesOf("display."), (Strings{"display.begin(0,0,640,480)", "display.begin(32,16,32,16)",
                                              "display.presentRect(32,16,32,16)"}));
    EXPECT_EQ(entriesOf("canvas.fill").size(), 1u) << "only the shown layer draws";

    shown.clearFlags(DisplayLayer::VISIBLE);
    Game::m_flags = G2::GAME_CLEAR_ONCE;
    callLog().clear();
    app.render();
    EXPECT_EQ(entriesOf("canvas."), Strings{}) << "the clear under the grid draws no hidden layer";

    Game::m_flags = G2::GAME_DEBUG_DIRTY;
    callLog().clear();
    app.render();
    EXPECT_EQ(entriesOf("canvas.rect"), Strings{}) << "nothing hidden is outlined";
}

// Under GAME_DEBUG_DIRTY, the layer's dirty rectangle is outlined on the canvas. Both a full
// present and a whole-screen rectangle present are logged.
TEST_F(GameAppTest, TheDebugRedrawOutlinesTheDirtyRectangles)
{
    addLayer(32, 16, 32, 16);
    ASSERT_TRUE(app.createRedrawGrid(16, 16));
    Game::m_flags = G2::GAME_DEBUG_DIRTY;
    callLog().clear();
    app.render();
    EXPECT_EQ(entriesOf("canvas.rect"), Strings{"canvas.rect(32,16,32,16,1,FF8000,0)"});
    EXPECT_EQ(entriesOf("display.present"), (Strings{"display.present", "display.presentRect(0,0,640,480)"}));
}

// A node class that draws something of its own and says nothing of it.
class DrawingNode : public G2::Node {
public:
    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;
    static const TypeTag* staticTypeTag();
};

DEFINE_TYPE_TAG(DrawingNode, G2::Node, "TestDrawingNode")

// The game's layer showing a plain node, with still frames skipped once the
// first frame is on the screen.
class StillFrameTest : public GameAppTest {
protected:
    // Runs after the base constructor and after `layer` and `root` are initialised, in declaration
    // order. The first render puts a frame on the screen, so later frames start out still.
    StillFrameTest()
    {
        layer.clearFlags(DisplayLayer::ROOT_IS_GLOBAL);
        layer.setRoot(&root, nullptr);
        app.setSkipStillFrames(true);
        app.render();
    }
    // The root is detached before `root`, declared after the layer, is destroyed.
    ~StillFrameTest() override { layer.setRoot(nullptr, nullptr); }

    // Renders one frame; whether it was presented.
    bool presents()
    {
        callLog().clear();
        app.render();
        const bool presented = !entriesOf("display.present").empty();
        EXPECT_EQ(presented, !callLog().empty()) << "a frame not presented draws nothing either";
        return presented;
    }

    DisplayLayer& layer = addLayer(0, 0, 640, 480);
    G2::Node root;
};

// With skipping on, two still frames in a row are skipped and activity stays clear. With it off,
// every frame presents.
TEST_F(StillFrameTest, AStillFrameIsNeitherDrawnNorPresented)
{
    EXPECT_FALSE(presents());
    EXPECT_FALSE(presents());
    EXPECT_EQ(Game::m_flags & G2::GAME_ACTIVITY, 0u);

    app.setSkipStillFrames(false);
    EXPECT_TRUE(presents());
    EXPECT_TRUE(presents()) << "without skipping every frame is drawn";
}

// Each change must present exactly the next frame and no later one. The hidden layer with its own
// root is set up and drawn first, so "another root" and "a hidden layer shown" have a still
// baseline. Changes come in pairs where order matters: a root swapped then restored, a modal node
// set then removed.
TEST_F(StillFrameTest, AChangeIsDrawnInTheFrameItHappensInAndOnlyThen)
{
    G2::Node other;
    DisplayLayer& hidden = addLayer(0, 0, 100, 100);
    hidden.clearFlags(DisplayLayer::VISIBLE | DisplayLayer::ROOT_IS_GLOBAL);
    hidden.setRoot(&other, nullptr);
    app.render();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"input came", [] { Game::setFlags(G2::GAME_ACTIVITY); }},
        {"the window uncovered", [&] {
             input.addFrame({TKAL::InputEvent{TKAL::EVENT_EXPOSE, 0, 0, 0, 0, 0}});
             // The expose event arrives through the scripted input, and pumpInput reports 0 for
             // it.
             EXPECT_EQ(app.pumpInput(), 0);
         }},
        {"the root is marked for redraw", [&] { root.setFlags(G2::NODE_NEEDS_REDRAW); }},
        {"a child node came", [&] { new G2::Node(&root); }},
        {"the layer's background", [&] { layer.setBackground(0xFF102030); }},
        {"the layer's rectangle", [&] { layer.setRect(0, 0, 320, 240); }},
        {"a one-frame fill", [&] { layer.setFlags(DisplayLayer::FILL_ONCE); }},
        {"another root", [&] { layer.setRoot(&other, nullptr); }},
        {"the root back", [&] { layer.setRoot(&root, nullptr); }},
        {"a modal node", [&] { layer.setModal(&other, false); }},
        {"no modal node", [&] { layer.setModal(nullptr, false); }},
        {"a hidden layer shown", [&] { hidden.setFlags(DisplayLayer::VISIBLE); }},
        {"the screen clear's colour", [&] { app.setBackgroundColour(0x123456); }},
        {"a one-time screen clear", [] { Game::setFlags(G2::GAME_CLEAR_ONCE); }},
        {"a new video mode", [&] { app.SetVideo(640, 480, 0); }},
        {"a resize", [&] { app.resize(640, 480); }},
        {"the logical size", [&] { app.setLogicalSize(320, 0); }},
        {"the texts' language", [] { ++textChangeCounter; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        EXPECT_TRUE(presents());
        EXPECT_FALSE(presents()) << "drawn again with nothing changed";
    }
}

// Each case starts something that draws every frame. Two frames in a row then present; after it
// stops, one more frame presents and the next is still.
TEST_F(StillFrameTest, WhatMovesIsDrawnEveryFrame)
{
    DrawingNode drawing;
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"a post-draw callback", [&] { layer.setPostDraw([](TKAL::Canvas*) {}); }, [&] { layer.setPostDraw(nullptr); }},
        {"the frames-per-second text", [&] { layer.setFlags(DisplayLayer::SHOW_FPS); },
         [&] { layer.clearFlags(DisplayLayer::SHOW_FPS); }},
        {"a node class that does not say what it draws", [&] { drawing.setParent(&root); },
         [&] { drawing.setParent(nullptr); }},
        {"no root", [&] { layer.setRoot(nullptr, nullptr); }, [&] { layer.setRoot(&root, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        EXPECT_TRUE(presents());
        EXPECT_TRUE(presents());
        c.stop();
        EXPECT_TRUE(presents());
        EXPECT_FALSE(presents()) << "still again";
    }
}

TEST_F(StillFrameTest, ATransitionIsDrawnUntilItEnds)
{
    // A three-step effect; the cap of 10 ends the loop if frames keep presenting.
    ASSERT_TRUE(layer.startEffect(0, 3));
    int drawn = 0;
    while (presents() && drawn < 10)
        ++drawn;
    // One frame per step of the transition, the first also capturing.
    EXPECT_EQ(drawn, 3);
    EXPECT_FALSE(layer.hasEffect());
}

// A root whose draw deletes the layer it owns, as a widget closing its
// dialog layer from inside the frame does.
class LayerOwningNode : public G2::Node {
public:
    // Deletes the owned layer, which sits in the game's list, while this node draws as the root of
    // another layer in the same frame.
    void draw(TKAL::Canvas* canvas, int x, int y, int scene) override
    {
        owned.reset();
        Node::draw(canvas, x, y, scene);
    }

    std::unique_ptr<DisplayLayer> owned;
};

TEST_F(GameAppTest, ALayerDeletedWhileTheFrameDrawsIsNotReachedAndTheOthersStillDraw)
{
    struct Case {
        const char* name;
        bool grid;
        uint32_t flags;
    };
    const Case cases[] = {
        {"full redraw", false, 0},
        {"dirty rectangles", true, 0},
        {"screen clear under the grid", true, G2::GAME_CLEAR_ONCE},
        {"debug outlines", true, G2::GAME_DEBUG_DIRTY},
    };
    // Each case stacks three layers and renders once, on a different path: full redraw, dirty
    // rectangles, a clear under the grid, and debug outlines. The owned layer is deleted
    // mid-frame. Its fill (BB) must not appear, the top layer's fill (CC) still must, and two
    // layers remain in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::clearLayers();
        // Bottom: the owner's layer; then the owned layer; then one on top.
        DisplayLayer& bottom = addLayer(0, 0, 640, 480);
        bottom.clearFlags(DisplayLayer::ROOT_IS_GLOBAL);
        bottom.setBackground(0xAA);
        LayerOwningNode owner;
        owner.owned.reset(new DisplayLayer(0, 0, 640, 480, &display));
        owner.owned->setFlags(DisplayLayer::FILL_ALWAYS);
        owner.owned->setBackground(0xBB);
        Game::insertLayer(owner.owned.get(), -1);
        addLayer(32, 16, 32, 16).setBackground(0xCC);
        bottom.setRoot(&owner, nullptr);
        // A zero cell size means no grid, as RedrawGridSizes shows, which gives the full-redraw
        // path.
        ASSERT_TRUE(app.createRedrawGrid(c.grid ? 16 : 0, c.grid ? 16 : 0));
        Game::m_flags = c.flags;
        callLog().clear();

        app.render();
        // A null pointer shows the owner's draw ran and deleted the layer.
        EXPECT_EQ(owner.owned, nullptr);
        EXPECT_EQ(Game::layers().size(), 2u);
        const Strings fills = entriesOf("canvas.fill");
        EXPECT_EQ(std::count(fills.begin(), fills.end(), "canvas.fill(000000BB)"), 0) << "the deleted layer drew";
        EXPECT_GE(std::count(fills.begin(), fills.end(), "canvas.fill(000000CC)"), 1) << "the layer above was skipped";
        // Detached before `owner` goes out of scope at the end of the iteration.
        bottom.setRoot(nullptr, nullptr);
    }
}

// Row 0 is "auto", then one row per display mode in the display's order, with duplicates kept: 800
// x 600 is rows 1 and 3. A packed size is height << 16 | width, so 1024 x 768 gives 768 << 16 |
// 1024. Out-of-range rows read as 0.
TEST(WindowResolutionsTest, ListsAutoThenTheDisplaysModes)
{
    RecordingDisplay display;
    display.modes = {{800, 600, 0}, {1024, 768, 0}, {800, 600, 0}};
    const G2::WindowResolutions table(&display);
    ASSERT_EQ(table.count(), 4);
    EXPECT_EQ(table.typeId(), 288);
    EXPECT_EQ(table.itemFlags(2), AbstractTree::ITEM_SELECTABLE);
    EXPECT_EQ(table.itemType(2), VALUE_STRING);
    EXPECT_STREQ(table.item(0).asText(), "auto");
    EXPECT_STREQ(table.item(2).asText(), "1024x768");
    EXPECT_EQ(table.packedAt(2), 768u << 16 | 1024u);
    EXPECT_EQ(table.packedAt(4), 0u);
    EXPECT_EQ(table.modeAt(-1).width, 0);
    EXPECT_EQ(table.modeAt(3).height, 600);
    // The first row of a size; a size the display does not list is "auto".
    EXPECT_EQ(table.indexOfPacked(600u << 16 | 800u), 1);
    EXPECT_EQ(table.indexOfPacked(480u << 16 | 640u), 0);
}

TEST(WindowResolutionsTest, ListsOnlyTheSizesTheGameCanShow)
{
    RecordingDisplay display;
    display.modes = {{1920, 1080, 0}, {720, 400, 0}, {1080, 1920, 0}, {640, 360, 0}, {640, 480, 0}};
    // The filter given at construction drops 720 x 400 and 640 x 360, which are under 640 wide or
    // 480 high.
    G2::WindowResolutions table(&display, [](int32_t w, int32_t h) { return w >= 640 && h >= 480; });
    const auto labels = [&table] {
        Strings out;
        for (int32_t row = 0; row < table.count(); ++row)
            out.emplace_back(table.item(row).asText());
        return out;
    };
    EXPECT_EQ(labels(), (Strings{"auto", "1920x1080", "1080x1920", "640x480"}));
    EXPECT_EQ(table.indexOfPacked(400u << 16 | 720u), 0) << "a stored size left out reads as auto";

    // Once the screens are known, the narrow ones go too; the rows after
    // them move up with their labels.
    table.keepOnly([](int32_t w, int32_t h) { return w >= h; });
    EXPECT_EQ(labels(), (Strings{"auto", "1920x1080", "640x480"}));
    EXPECT_EQ(table.modeAt(2).width, 640);
    EXPECT_EQ(table.indexOfPacked(480u << 16 | 640u), 2);

    // On a desktop of 1600 x 1200 a window of 1920 x 1080 would stand out
    // of it; one of the desktop's own size fits.
    display.modes = {{1920, 1080, 0}, {1600, 1200, 0}, {1600, 1201, 0}, {1601, 900, 0}, {800, 600, 0}};
    G2::WindowResolutions desktop(&display);
    // Keeps only modes that fit inside 1600 x 1200. 1920 x 1080, 1600 x 1201 and 1601 x 900 each
    // exceed one side, which leaves auto, 1600 x 1200 and 800 x 600.
    desktop.keepWithin(1600, 1200);
    ASSERT_EQ(desktop.count(), 3);
    EXPECT_STREQ(desktop.item(1).asText(), "1600x1200");
    EXPECT_STREQ(desktop.item(2).asText(), "800x600");
}

TEST(WindowResolutionsTest, KeepsAtMostSixtyModes)
{
    RecordingDisplay display;
    display.modes.assign(70, TKAL::VideoMode{640, 480, 0});
    // Seventy modes give 61 rows: "auto" plus sixty modes.
    EXPECT_EQ(G2::WindowResolutions(&display).count(), 61);
}

} // namespace

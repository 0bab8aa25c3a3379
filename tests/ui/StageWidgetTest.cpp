// The stage widget: the level it hands the world, its settings, pause, the
// frame step it drives and the order it draws in.

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/World.h"
#include "engine/WorldScope.h"
#include "engine/maps/MapStack.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "ui/StageWidgetProto.h"

using namespace WidgetFixture;
using G2::StageWidget;
using G2::World;
using TollbeckScript::Item;
using TollbeckScript::Prototype;

namespace {

// A world that records the calls the stage widget makes, and marks itself
// started on activation as the game's world does.
class RecordingWorld : public World {
public:
    // The world has no owners, and each override below only records its name, so the tests can
    // check the order of the stage widget's calls.
    RecordingWorld() : World(nullptr, nullptr) {}

    // WORLD_STARTED is set here and cleared in draw; the stage widget skips a second activation
    // while the flag is set.
    void activate(TollbeckScript::Condition*) override
    {
        calls.push_back("activate");
        setFlags(G2::WORLD_STARTED);
    }
    void deactivate() override { calls.push_back("deactivate"); }
    void finish() override { calls.push_back("finish"); }
    void commitView() override { calls.push_back("commitView"); }
    void preUpdate() override { calls.push_back("preUpdate"); }
    void update() override { calls.push_back("update"); }
    void updateView(const TKAL::Rect& view, int extra) override
    {
        calls.push_back("updateView " + std::to_string(view.w) + "x" + std::to_string(view.h) + " " +
                        std::to_string(extra));
    }
    void clampView(const TKAL::Rect&, int) override { calls.push_back("clampView"); }
    // A 5 x 5 fill is recorded at the origin the world is handed, so a test can see where the
    // stage draws the world. Clearing WORLD_STARTED ends the started state, which lets the next
    // activation through.
    void draw(TKAL::Canvas* canvas, int x, int y, int) override
    {
        calls.push_back("draw");
        if (auto* recording = dynamic_cast<UiFakes::RecordingCanvas*>(canvas)) {
            UiFakes::DrawCall call;
            call.kind = "fillRect";
            call.rect = TKAL::Rect{int16_t(x), int16_t(y), 5, 5};
            recording->record(call);
        }
        clearFlags(G2::WORLD_STARTED);
    }

    // The calls recorded so far are handed back and the list is emptied, so each check sees only
    // the calls since the last take.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
};

// Two plain fields, set and read directly by the tests, hold the selected level and the one being
// played.
class CatalogueDouble : public G2::StageLevelSource {
public:
    G2::MapStack* selectedLevel() const override { return selected; }
    void setSelectedLevel(G2::MapStack* level) override { selected = level; }
    G2::MapStack* playingLevel() const override { return playing; }
    void setPlayingLevel(G2::MapStack* level) override { playing = level; }

    G2::MapStack* selected = nullptr;
    G2::MapStack* playing = nullptr;
};

class StageWidgetTest : public WidgetTest {
protected:
    RecordingWorld world;
    CatalogueDouble catalogue;
    // These two levels are used only for their distinct addresses.
    G2::MapStack first;
    G2::MapStack second;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(StageWidgetTest, ActivationHandsTheWorldItsLevelOnce)
{
    // A widget given a level of its own by setIniMap plays that level whatever the catalogue
    // holds.
    StageWidget own(nullptr, &world, &catalogue);
    own.setIniMap(&first);
    catalogue.selected = &second;
    own.activate(nullptr);
    EXPECT_EQ(&first, world.map()) << "a level of its own wins";
    EXPECT_EQ(&second, catalogue.selected) << "and leaves the selection alone";
    EXPECT_EQ(Calls{"activate"}, world.take());

    // Started and not drawn yet: a second activation in the same frame
    // changes nothing.
    StageWidget chooser(nullptr, &world, &catalogue);
    chooser.activate(nullptr);
    EXPECT_EQ(&first, world.map());
    EXPECT_TRUE(world.take().empty());
    // Cleared by hand, as the world's draw would do, so that the next activation goes through.
    world.clearFlags(G2::WORLD_STARTED);

    // Playing the selection moves it into the catalogue's playing slot and empties the selection.
    chooser.activate(nullptr);
    EXPECT_EQ(&second, world.map()) << "the selection is played";
    EXPECT_EQ(&second, catalogue.playing);
    EXPECT_EQ(nullptr, catalogue.selected);
    world.clearFlags(G2::WORLD_STARTED);
    chooser.activate(nullptr);
    EXPECT_EQ(&second, world.map()) << "without a new selection the playing level again";

    catalogue.playing = nullptr;
    world.clearFlags(G2::WORLD_STARTED);
    chooser.activate(nullptr);
    EXPECT_EQ(nullptr, world.map()) << "nothing to play";
    // Three activations reached the world since the last take, including the one that found
    // nothing to play.
    EXPECT_EQ((Calls{"activate", "activate", "activate"}), world.take());

    // Out of the activation only the level's end reaches the world.
    chooser.clearFlags(G2::NODE_ACTIVE);
    chooser.activate(nullptr);
    chooser.deactivate();
    EXPECT_EQ(Calls{"finish"}, world.take());
    chooser.setFlags(G2::NODE_ACTIVE);
    // With NODE_ACTIVE set, deactivation deactivates the world instead of finishing the level.
    chooser.deactivate();
    EXPECT_EQ(Calls{"deactivate"}, world.take());
}

TEST_F(StageWidgetTest, ActivationCopiesTheCameraSettingsAndScene)
{
    StageWidget stage(nullptr, &world, &catalogue);
    struct Case {
        uint32_t scene;
        uint32_t mask;
    };
    // The scene picks one bit of the mask: 0 gives 1, 3 gives 8 and 31 the top bit, while 35 gives
    // the same bit as 3, as 1 << (scene & 31) would. Each case clears WORLD_STARTED first so that
    // its activation is not skipped.
    for (const Case& c : {Case{0, 1u}, Case{3, 8u}, Case{31, 0x80000000u}, Case{35, 8u}}) {
        stage.setScene(c.scene);
        world.clearFlags(G2::WORLD_STARTED);
        stage.activate(nullptr);
        EXPECT_EQ(c.mask, world.sceneMask()) << c.scene;
    }
    // No settings were given, so activation copied these defaults into the world's view settings.
    const G2::WorldViewSettings& view = world.viewSettings();
    EXPECT_EQ(1500.0f, view.m_scroll_pause);
    EXPECT_EQ(0.05f, view.m_zoom_step);
    EXPECT_EQ(1.0f, view.m_zoom_min);
    EXPECT_EQ(12.0f, view.m_scroll_min_vel);
    EXPECT_EQ(250.0f, view.m_scroll_max_vel);
    EXPECT_EQ(0.1f, view.m_scroll_accel);
    EXPECT_EQ(0, view.m_user_scroll);
    EXPECT_EQ(0u, view.m_outside_color);
}

TEST_F(StageWidgetTest, PauseStopsTheWorldButNotTheWidget)
{
    StageWidget stage(nullptr, &world, &catalogue);
    // An unpaused stage steps the world in the order commitView, preUpdate, update, once per
    // update call.
    stage.update();
    EXPECT_EQ(0, world.paused());
    EXPECT_EQ((Calls{"commitView", "preUpdate", "update"}), world.take());

    // The paused state reaches the world, and paused updates step nothing, however many are
    // called.
    stage.setPause(true);
    stage.update();
    stage.update();
    EXPECT_EQ(1, world.paused());
    EXPECT_TRUE(world.take().empty());

    stage.setPause(false);
    // Without NODE_UPDATED the widget is out of the update pass: the pause is still lifted, but
    // the world is not stepped.
    stage.clearFlags(G2::NODE_UPDATED);
    stage.update();
    EXPECT_EQ(0, world.paused()) << "unpaused at the next update";
    EXPECT_TRUE(world.take().empty()) << "but a widget out of the updates steps nothing";

    // A stage made with no world has nothing to step, so the shared world records nothing.
    StageWidget empty(nullptr);
    empty.update();
    EXPECT_TRUE(world.take().empty());
}

TEST_F(StageWidgetTest, TheWorldIsDrawnInsideTheFrameAndUnderTheChildren)
{
    UiFakes::TestLayer layer;
    UiFakes::RecordingFrame frame("panel", 2);
    StageWidget stage(nullptr, &world, &catalogue);
    int size[2] = {200, 100};
    // The hint size sets the inner area, and updateView receives that size, 200 x 100.
    stage.setHintSize(size);
    stage.setStyle(&frame);
    addChild(&stage, 10, 10);
    layer.show(&stage);
    layer.draw();

    // Before the world draws, it gets the view size with the extra value 0 and then clampView.
    EXPECT_EQ((Calls{"updateView 200x100 0", "clampView", "draw"}), world.take());
    std::vector<std::string> kinds;
    for (const UiFakes::DrawCall& call : layer.canvas().calls)
        kinds.push_back(call.kind);
    // The frame is drawn first and the world's fill after it, inside the frame.
    ASSERT_EQ((std::vector<std::string>{"frame", "fillRect"}), kinds);
    const UiFakes::DrawCall& worldCall = layer.canvas().calls[1];
    EXPECT_EQ(stage.innerRect().x, worldCall.rect.x) << "drawn at the inner origin";

    // With WIDGET_STAGE cleared and the world paused, the next draw makes no clampView call, but
    // updateView and draw still happen.
    stage.clearFlags(G2::WIDGET_STAGE);
    world.setPaused(1);
    layer.draw();
    EXPECT_EQ((Calls{"updateView 200x100 0", "draw"}), world.take()) << "paused worlds are still drawn";
}

TEST_F(StageWidgetTest, ACopyIsAPlainWidgetThatNeitherStepsNorDrawsTheWorld)
{
    UiFakes::TestLayer layer;
    StageWidget stage(nullptr, &world, &catalogue);
    int size[2] = {200, 100};
    stage.setHintSize(size);
    new G2::Widget(&stage); // the stage owns its child
    std::unique_ptr<G2::Widget> copy = stage.clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(nullptr, TollbeckScript::tagCast<StageWidget>(copy.get()));
    EXPECT_FALSE(copy->hasFlags(G2::WIDGET_STAGE));
    EXPECT_EQ(200, copy->rect().w) << "the widget settings are copied";
    EXPECT_NE(nullptr, copy->firstChild()) << "and the children";

    // Activating, updating and drawing the copy never reaches the world.
    copy->activate(nullptr);
    copy->update();
    layer.show(copy.get());
    layer.draw();
    EXPECT_TRUE(world.take().empty()) << "the one world is the original's to run";

    StageWidget other(nullptr);
    // copyFrom succeeds and copies the settings, but a stage made without a world keeps none.
    ASSERT_TRUE(other.copyFrom(stage));
    EXPECT_EQ(nullptr, other.world()) << "copying settings into a stage widget leaves its world alone";
}

namespace {

class StageProtoTest : public WidgetTest {
protected:
    // Registering with the shared scope gives items loaded here sharedWorld(); the destructor
    // releases the root item.
    StageProtoTest()
    {
        registerTestTypes();
        G2::registerStageWidget(&sharedScope(), nullptr);
        root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
    }
    ~StageProtoTest() override { root->release(); }

    // Function statics live for the whole process, so the world and scope the prototype points to
    // outlive every test that registers it.
    static RecordingWorld& sharedWorld()
    {
        static RecordingWorld world;
        return world;
    }
    // Lends sharedWorld() to the prototype.
    static G2::WorldScope& sharedScope()
    {
        static G2::WorldScope scope(&sharedWorld());
        return scope;
    }
    // A stage item named `name` under the root, loaded as the data names it.
    StageWidget* loadStage(const std::string& name)
    {
        // Data text is built for one item holding a StageWidget called view, loaded under the root
        // and found by path; the result is null if loading or the lookup fails.
        Properties tree;
        tree.readText((name + " = Item : {\n  view = StageWidget : {}\n}\n").c_str());
        Item* view = context.loadItem(root, tree) ? root->findPath((name + ":view").c_str()) : nullptr;
        return view ? TollbeckScript::tagCast<StageWidget>(view->object()) : nullptr;
    }

    TollbeckScript::FSContext context;
    Item* root = nullptr;
};

} // namespace

TEST_F(StageProtoTest, ItemsMakeStageWidgetsOfThePrototypesWorld)
{
    Prototype* stage = Prototype::find("StageWidget");
    ASSERT_NE(nullptr, stage);
    EXPECT_TRUE(stage->isA("Widget"));
    const char* const names[] = {"level",          "map_pos",        "scene",        "outside_color",
                                 "user_srcoll",    "scroll_pause",   "camera_min_vel", "camera_max_vel",
                                 "camera_accel",   "zoom_step",      "zoom_min"};
    // The stage's own attributes follow those of Widget, so base indexes the first of them: level
    // is at base, scene at base + 2 and outside_color at base + 3.
    const int32_t base = Prototype::find("Widget")->attributeCount();
    ASSERT_EQ(base + int32_t(std::size(names)), stage->attributeCount());
    for (int32_t i = 0; i < int32_t(std::size(names)); ++i)
        EXPECT_STREQ(names[i], stage->attributeName(base + i));
    EXPECT_STREQ("MapStack", stage->attributeController(base)->referenceClassName());
    EXPECT_EQ(std::string("EnumX"), stage->attributeController(base + 2)->render().value());
    EXPECT_EQ(std::string("Color"), stage->attributeController(base + 3)->render().value());

    // The play screen's view sets some of the view settings; zoom_step is left out, so it keeps
    // its default of 0.05.
    Properties tree;
    tree.readText(R"TXT(
Screens = Item : {
  play = Widget : {
    view = StageWidget : {
      map_pos = "30,-40"
      outside_color = 0xff102030
      user_srcoll = 7
      scroll_pause = 900
      camera_min_vel = 3
      camera_max_vel = 90
      zoom_min = 0.5
    }
  }
}
)TXT");
    ASSERT_TRUE(context.loadItem(root, tree));
    Item* item = root->findPath("Screens:play:view");
    ASSERT_NE(nullptr, item);
    StageWidget* widget = TollbeckScript::tagCast<StageWidget>(item->object());
    ASSERT_NE(nullptr, widget);
    // The widget got the world that sharedScope lends and was placed under the play Widget.
    EXPECT_EQ(&sharedWorld(), widget->world());
    EXPECT_NE(nullptr, widget->parentWidget());
    EXPECT_TRUE(widget->hasFlags(G2::WIDGET_STAGE));

    RecordingWorld& world = sharedWorld();
    // The world is shared by every test here, so its started flag is cleared first; otherwise the
    // activation could be skipped.
    world.clearFlags(G2::WORLD_STARTED);
    widget->activate(nullptr);
    const G2::WorldViewSettings& view = world.viewSettings();
    EXPECT_EQ(30, view.m_map_position[0]);
    EXPECT_EQ(-40, view.m_map_position[1]);
    EXPECT_EQ(0xff102030u, view.m_outside_color);
    EXPECT_EQ(7, view.m_user_scroll);
    EXPECT_EQ(900.0f, view.m_scroll_pause);
    EXPECT_EQ(3.0f, view.m_scroll_min_vel);
    EXPECT_EQ(90.0f, view.m_scroll_max_vel);
    EXPECT_EQ(0.5f, view.m_zoom_min);
    EXPECT_EQ(0.05f, view.m_zoom_step);
    // The shared world is deactivated and its calls are taken, so the next test finds no calls
    // recorded.
    world.deactivate();
    world.take();
}

// Each widget gets the world its prototype's scope lends when the widget is
// made: that of a later registration's scope (a new run of the game in the
// process), none once that run has finished and lends none.
TEST_F(StageProtoTest, ItemsMadeLaterShowTheWorldTheScopeLendsThen)
{
    StageWidget* first = loadStage("First");
    RecordingWorld nextWorld;
    G2::WorldScope next(&nextWorld);
    // Registering again points the prototype at the local scope, so items made from now on get
    // nextWorld.
    G2::registerStageWidget(&next, nullptr);
    StageWidget* second = loadStage("Second");
    // The scope now lends no world, as after a run has finished.
    next.lendWorld(nullptr);
    StageWidget* third = loadStage("Third");
    // The fixture's scope again before anything can fail.
    G2::registerStageWidget(&sharedScope(), nullptr);
    const struct {
        StageWidget* widget;
        G2::World* shown;
        const char* when;
    } cases[] = {{first, &sharedWorld(), "made before: kept"},
                 {second, &nextWorld, "a new run of the game shows its own world"},
                 {third, nullptr, "a finished run lends no world"}};
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, c.widget) << c.when;
        EXPECT_EQ(c.shown, c.widget->world()) << c.when;
    }
}

// The spring: snapping a drag to angle and distance steps, the game values
// and keys it drives, the arrow it shows and its prototype.

#include <cmath>

#include "ItemTree.h"
#include "WidgetFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "script/Prototype.h"
#include "support/FixedImage.h"
#include "support/MapValues.h"
#include "ui/SpringWidget.h"

using namespace WidgetFixture;
using G2::Game;
using G2::SpringWidget;

namespace {

// Ids under which the spring writes its snapped angle, in whole degrees, and its distance step;
// the tests read both back from the fake value map under the key {id, 0}.
constexpr int32_t kAngleId = 10;
constexpr int32_t kDistId = 11;
constexpr double kPi = 3.141592653589793;

// A 1000 x 1400 screen holding a 800 x 1000 spring at (20, 10) whose centre
// is (400, 300) in its rectangle: layer point (420, 310).
class SpringTest : public WidgetTest {
protected:
    // Types are registered before any widget is made. The spring is then sized and placed so that
    // layer point (420, 310) is its centre: placement (20, 10) plus centre (400, 300). Only
    // FIRE_LEFT is in the key mask, so every key expectation below checks that one bit.
    SpringTest()
    {
        registerTestTypes();
        G2::registerSpringWidgetTypes();
        root->resizeTo(1000, 1400);
        spring = new SpringWidget(root.get());
        spring->resizeTo(800, 1000);
        spring->placeAt(20, 10);
        spring->setCenter(400, 300);
        spring->setAngleId(kAngleId);
        spring->setDistId(kDistId);
        spring->setKeyMask(FIRE_LEFT);
        screen.show(root.get());
        screen.draw();
    }

    // A pointer pass at (dx, dy) from the centre with the left button held
    // (pressed in this frame when `press`).
    void dragTo(int dx, int dy, bool press = false)
    {
        // Offsets are from the centre, and screen y grows downwards, so dragTo(0, 200) is 200
        // pixels straight down, which the tests read as 90 degrees; only a pressing pass sends
        // MB_LEFT as the third argument.
        screen.pointer(420 + dx, 310 + dy, press ? static_cast<uint32_t>(MB_LEFT) : 0u);
    }
    // MB_LEFT goes in the fourth argument, the button let go, which ends a drag; the default point
    // is the centre, and release(5, 5) ends a drag outside the spring's rectangle.
    void release(int x = 420, int y = 310) { screen.pointer(x, y, 0, MB_LEFT); }

    int angleValue() { return values.ints[{kAngleId, 0}]; }
    int distValue() { return values.ints[{kDistId, 0}]; }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{1000, 1400};
    std::unique_ptr<G2::Widget> root = std::make_unique<G2::Widget>(nullptr);
    SpringWidget* spring;
};

} // namespace

TEST_F(SpringTest, TheWorkedExampleSnapsToStepElevenPointingDown)
{
    dragTo(0, 200, true);
    EXPECT_EQ(11, distValue());
    EXPECT_DOUBLE_EQ(204.6875, spring->radius());
    EXPECT_DOUBLE_EQ(kPi / 2, spring->angle());
    EXPECT_EQ(90, angleValue());
    EXPECT_TRUE(spring->dragging());
    EXPECT_TRUE(spring->aimed());
    EXPECT_EQ(uint32_t(FIRE_LEFT), Game::m_keys_queued) << "the keys go down at the next input pump";
}

TEST_F(SpringTest, SnapsDistancesAndAnglesToTheirSteps)
{
    struct Case {
        int dx, dy;
        int dist;
        double radius;
        int angle;
    };
    // The angle cases fit 32 steps of 11.25 degrees, so half a step is 5.625 degrees. atan2(19,
    // 200) is 5.43 degrees and snaps to 0; atan2(20, 200) is 5.71 and snaps to 11.25, written 11;
    // (-200, 1) is 179.71 and snaps to 180; (141, 141) is 45, four steps.
    const Case cases[] = {
        // Exactly at radius min: step 0; beyond radius max: the last step.
        {0, 50, 0, 50, 90},
        {0, 600, 32, 500, 90},
        {0, 10, 0, 50, 90},
        // The centre itself: distance 0, atan2(0, 0) = 0.
        {0, 0, 0, 50, 0},
        {200, 0, 11, 204.6875, 0},
        {-200, 1, 11, 204.6875, 180},
        // Half a step either side of a step rounds to it.
        {141, 141, 11, 204.6875, 45},
        {200, 19, 11, 204.6875, 0},
        {200, 20, 11, 204.6875, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        dragTo(c.dx, c.dy, true);
        EXPECT_EQ(c.dist, distValue());
        EXPECT_DOUBLE_EQ(c.radius, spring->radius());
        EXPECT_EQ(c.angle, angleValue());
        // Releasing after each case makes the next press a new drag, so no case carries over the
        // aim before it.
        release();
    }
}

TEST_F(SpringTest, ADegreeJustBelowAWholeNumberIsTruncated)
{
    // Twelve steps of 30 degrees: the second step is 0.5235987755982988
    // radians, 29.999999999999996 degrees, written as 29, and 60 as 59
    // (truncated as the data has always had it); 90 comes out whole.
    spring->setAngleSteps(12);
    // atan2(100, 173) is 30.03 degrees, well within half a step (15 degrees) of step one, pi/6, so
    // the written value shows the truncation and not a rounding of the drag.
    dragTo(173, 100, true);
    EXPECT_DOUBLE_EQ(kPi / 6, spring->angle());
    EXPECT_EQ(29, angleValue());
    dragTo(100, 173);
    EXPECT_EQ(59, angleValue());
    dragTo(0, 200);
    EXPECT_EQ(90, angleValue());
}

TEST_F(SpringTest, AnAngleOutsideTheWindowOnlyMovesThePointerAndTheShowCount)
{
    UiFakes::FixedImage pointer(4, 4);
    UiFakes::FixedImageItem pointerItem(&pointer);
    // A pointer image is set so the later draw shows where the pointer is drawn while the aim is
    // ignored.
    spring->setImagePointer(&pointerItem);
    spring->setShowDuration(5);
    dragTo(0, 200, true);
    // Cleared so that the check after the upward drag sees only what the ignored aim queues.
    Game::m_keys_queued = 0;
    for (int i = 0; i < 2; ++i)
        spring->preUpdate();
    release();
    spring->preUpdate();
    // Only the single frame after release shows in the count, 5 less one; the two frames during
    // the drag leave no mark on it.
    EXPECT_EQ(4, spring->showCount());

    // Straight up is below the window of 0 to 360 degrees.
    dragTo(0, -200, true);
    // atan2(-200, 0) is -90 degrees, below angle min 0, so the values, the angle and the keys keep
    // what the earlier drag left; the press still starts a drag and resets the show count to 5.
    EXPECT_EQ(11, distValue());
    EXPECT_EQ(90, angleValue());
    EXPECT_DOUBLE_EQ(kPi / 2, spring->angle());
    EXPECT_EQ(0u, Game::m_keys_queued) << "no keys for an ignored aim";
    EXPECT_EQ(5, spring->showCount());
    EXPECT_TRUE(spring->dragging());
    screen.draw();
    ASSERT_EQ(1u, screen.canvas().callsOf("image").size());
    // The pointer image follows the raw pointer, (420, 310) moved 200 up to (420, 110), even
    // though the aim there was ignored.
    EXPECT_EQ("420,110 0x0", UiFakes::rectText(screen.canvas().callsOf("image")[0].rect));

    // Aiming upwards takes negative limits.
    spring->setAngleMin(-180);
    spring->setAngleMax(0);
    dragTo(0, -200);
    EXPECT_EQ(-90, angleValue());
}

TEST_F(SpringTest, KeysAreReleasedOnlyAfterADragWhereverThePointerIs)
{
    // A key held on the keyboard survives pointer passes without a drag.
    Game::m_keys_current |= FIRE_LEFT;
    // Passes with no button, first outside and then at the centre, must not add FIRE_LEFT to the
    // released keys, because no drag of the spring holds it.
    screen.pointer(900, 900);
    screen.pointer(420, 300);
    EXPECT_EQ(0u, Game::m_keys_up_acc);

    // Dragging in from outside with the button already held aims as soon as
    // the pointer enters.
    screen.pointer(5, 5, MB_LEFT);
    EXPECT_FALSE(spring->dragging());
    EXPECT_EQ(0u, Game::m_keys_queued);
    dragTo(0, 200);
    EXPECT_TRUE(spring->dragging());
    EXPECT_EQ(uint32_t(FIRE_LEFT), Game::m_keys_queued);
    // Leaving with the button held keeps the drag and the keys.
    screen.pointer(5, 5);
    EXPECT_TRUE(spring->dragging());
    EXPECT_EQ(0u, Game::m_keys_up_acc);

    release(5, 5);
    EXPECT_FALSE(spring->dragging());
    EXPECT_EQ(uint32_t(FIRE_LEFT), Game::m_keys_up_acc);
    // Cleared so that the next pass can show that one drag releases its keys only once.
    Game::m_keys_up_acc = 0;
    screen.pointer(6, 6);
    EXPECT_EQ(0u, Game::m_keys_up_acc) << "released once";
}

TEST_F(SpringTest, ADragCutShortReleasesItsKeys)
{
    dragTo(0, 200, true);
    // Deactivating mid-drag ends the drag and releases the keys at once, without waiting for a
    // pointer release.
    spring->deactivate();
    EXPECT_EQ(uint32_t(FIRE_LEFT), Game::m_keys_up_acc);
    EXPECT_FALSE(spring->dragging());

    Game::m_keys_up_acc = 0;
    dragTo(0, 200);
    // Activation also ends a drag in progress and releases its keys, and it resets the aim.
    spring->activate(nullptr);
    EXPECT_EQ(uint32_t(FIRE_LEFT), Game::m_keys_up_acc);
    EXPECT_FALSE(spring->aimed()) << "a fresh screen shows no arrow until the first drag";

    Game::m_keys_up_acc = 0;
    dragTo(0, 200);
    // Destroying a spring mid-drag releases its keys as well; spring is not used again in this
    // test.
    delete spring;
    EXPECT_EQ(uint32_t(FIRE_LEFT), Game::m_keys_up_acc);
}

TEST_F(SpringTest, TheArrowShowsTheAimForTheShowDuration)
{
    UiFakes::FixedImage arrow(64, 8);
    UiFakes::FixedImageItem arrowItem(&arrow);
    UiFakes::FixedImage background(800, 1000);
    UiFakes::FixedImageItem backgroundItem(&background);
    spring->setImageArrow(&arrowItem);
    spring->setImageBackground(&backgroundItem);
    struct Case {
        int duration;
        int framesAfter;
        bool shown;
    };
    // A duration of 0 hides the arrow even right after release. A duration of 3 shows it for two
    // frames after release and hides it on the third. A duration of -1 still shows it after 100
    // frames.
    const Case cases[] = {{0, 0, false}, {3, 2, true}, {3, 3, false}, {-1, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " after " + std::to_string(c.framesAfter));
        spring->setShowDuration(c.duration);
        dragTo(0, 200, true);
        release();
        for (int i = 0; i < c.framesAfter; ++i)
            spring->preUpdate();
        screen.draw();
        const std::vector<UiFakes::DrawCall> arrows = screen.canvas().callsOf("imageEx");
        ASSERT_EQ(c.shown ? 1u : 0u, arrows.size());
        // The background goes over the arrow.
        ASSERT_EQ(1u, screen.canvas().callsOf("image").size());
        if (!c.shown)
            continue;
        EXPECT_EQ(&arrow, arrows[0].object);
        // The arrow is anchored at the centre, layer point (420, 310), and rotated to the aim,
        // pi/2 for straight down.
        EXPECT_EQ("420,310 0x0", UiFakes::rectText(arrows[0].rect));
        EXPECT_DOUBLE_EQ(kPi / 2, arrows[0].angle);
        // 204.6875 / 64 is about 3.2: the 64-pixel-wide image is stretched to the snapped radius,
        // and its height keeps scale 1.
        EXPECT_DOUBLE_EQ(204.6875 / 64, arrows[0].scaleX) << "as wide as the snapped distance";
        EXPECT_DOUBLE_EQ(1.0, arrows[0].scaleY);
        EXPECT_EQ("imageEx", screen.canvas().calls[0].kind);
        EXPECT_EQ("image", screen.canvas().calls[1].kind);
    }
    // Without an arrow image the scale stays; no image, nothing drawn.
    arrowItem.shown = nullptr;
    spring->updateSteps();
    dragTo(0, 200, true);
    screen.draw();
    EXPECT_TRUE(screen.canvas().callsOf("imageEx").empty());
}

TEST_F(SpringTest, StepCountsBelowOneAndEqualRadiiDivideNothingByZero)
{
    // Zero distance steps count as a single step of 450 pixels: (200 - 50) / 450 = 0.33 rounds to
    // 0, and (300 - 50) / 450 = 0.56 rounds to 1, the whole of dist max, 32.
    spring->setDistSteps(0);
    dragTo(0, 200, true);
    EXPECT_EQ(0, distValue());
    EXPECT_DOUBLE_EQ(50, spring->radius());
    dragTo(0, 300);
    EXPECT_EQ(32, distValue()) << "one step: all of dist max";
    EXPECT_DOUBLE_EQ(500, spring->radius());

    spring->setDistSteps(32);
    // Equal radii leave no span to divide: a drag shorter than 100 is step 0, and a drag of 100 is
    // the last step.
    spring->setRadiusMin(100);
    spring->setRadiusMax(100);
    dragTo(0, 99, true);
    EXPECT_EQ(0, distValue());
    dragTo(0, 100);
    EXPECT_EQ(32, distValue());
    EXPECT_DOUBLE_EQ(100, spring->radius());

    // -4 angle steps count as a single step of 360 degrees, so down, 90 / 360 = 0.25, rounds to
    // step 0.
    spring->setAngleSteps(-4);
    dragTo(0, 200, true);
    EXPECT_EQ(0, angleValue()) << "one step of 360 degrees: down rounds to 0";
    dragTo(-200, 0);
    EXPECT_EQ(360, angleValue()) << "straight left, a hair above pi in single precision";
}

TEST_F(SpringTest, ThePrototypeAddsTheAimingRows)
{
    TollbeckScript::Prototype* proto = TollbeckScript::Prototype::find("SpringWidget");
    ASSERT_NE(nullptr, proto);
    EXPECT_STREQ("Widget", proto->parent()->name());
    const TypeWord number = VALUE_INT;
    // The spring's rows follow the widget's own rows, in this order, each with its controller kind
    // and value type.
    expectRows(*proto, widgetRowCount(),
               {{"cur_angle_id", "EnumV", 0, number},
                {"cur_dist_id", "EnumV", 0, number},
                {"image_background", "Reference", 0, VALUE_REF},
                {"image_arrow", "Reference", 0, VALUE_REF},
                {"image_pointer", "Reference", 0, VALUE_REF},
                {"show_duration", "Number", 0, number},
                {"center", "Vector", 0, vectorTypeWord(VALUE_INT, 2)},
                {"radius_min", "Number", 0, number},
                {"radius_max", "Number", 0, number},
                {"angle_min", "Number", 0, number},
                {"angle_max", "Number", 0, number},
                {"angle_steps", "Number", 0, number},
                {"dist_max", "Number", 0, number},
                {"dist_steps", "Number", 0, number},
                {"key_mask", "Flags", 0, VALUE_UINT}});
    EXPECT_STREQ("Image", proto->attributeController(proto->findAttribute("image_arrow"))->referenceClassName());

    // A live item is made whose object is a spring; set writes one attribute from text through its
    // controller, the same path data loading takes.
    TollbeckScript::Item* item = proto->newItem(nullptr, "aim", nullptr);
    auto* made = TollbeckScript::tagCast<SpringWidget>(item->object());
    ASSERT_NE(nullptr, made);
    auto set = [&](const char* name, const char* text) {
        const int32_t i = item->findAttribute(name);
        return item->attributeController(i)->setFromText(item, made, text);
    };
    EXPECT_TRUE(set("radius_max", "50"));
    EXPECT_EQ(50, made->radiusMax());
    EXPECT_TRUE(set("center", "7,9"));
    // The item made by newItem is released here, when the test is done with it.
    item->release();
}

// The jump states on a creature in a running level: the charge the fire keys
// and the pointer build, the impulses that turn it into a jump, and jumps
// played from a list.

#include "game/JumpStates.h"

#include <cmath>
#include <string>
#include <vector>

#include "GameMachines.h"
#include "PhysicsFixture.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "game/WorldValues.h"

using namespace PhysicsTest;
using GameTest::TestMachine;

namespace {

class JumpTest : public LevelTest {
protected:
    // The mouse position and the jump force are static game state, so they are cleared for the
    // tests that follow.
    ~JumpTest() override
    {
        G2::Game::m_mouse_x = G2::Game::m_mouse_y = 0;
        setJumpForce(0);
    }

    // The creature: a ball resting on the floor, its machine driving it.
    Body2DActor& creature()
    {
        // The ball is placed at (400, 489) px, resting on the floor. The machine is made only
        // after start(), because it needs actor(0).
        place(ball(), 400, 489);
        start();
        machine = std::make_unique<TestMachine>(actor(0));
        return *actor(0);
    }
    template <class S> S* state(const char* type) { return machine->state<S>(type); }
    // Query kQueryJump answers a pointer to two floats, the jump's x and y.
    static const float* jumpOf(TollbeckScript::State* state)
    {
        return static_cast<const float*>(state->query(kQueryJump, 1));
    }
    // Velocity change per unit of impulse.
    static float inverseMass(Body2DActor& a) { return 1.0f / Physics::bodyMass(*a.body()); }
    static Point2F velocity(Body2DActor& a) { return Physics::linearVelocity(*a.body()); }

    std::unique_ptr<TestMachine> machine;
};

} // namespace

TEST_F(JumpTest, PreparandoChargesUpToTwentyFiveAndATapStillJumpsTwo)
{
    Body2DActor& a = creature();
    struct Case {
        uint32_t keys;
        int32_t direction;
        int32_t view;
    };
    // The left key gives direction -1, the right key +1, and both keys 0 with the front view.
    const Case cases[] = {
        {FIRE_LEFT, -1, BODY_VIEW_LEFT},
        {FIRE_RIGHT, 1, BODY_VIEW_RIGHT},
        {FIRE_LEFT | FIRE_RIGHT, 0, BODY_VIEW_FRONT},
    };
    for (const Case& c : cases) {
        G2::Game::m_keys_current = c.keys;
        auto* ready = state<Body2DStateJumpReady>("Preparando");
        ready->enter(nullptr, nullptr);
        EXPECT_EQ(ready->direction(), c.direction);
        EXPECT_EQ(a.view(), c.view);
        EXPECT_EQ(ready->aimKeys(), c.keys);
        ready->step();
        EXPECT_EQ(ready->charge(), 1u);
        // Querying the jump raises the charge itself, from 1 to 2, and returns (2·direction, -2).
        // A tap therefore jumps with force 2.
        const float* tap = jumpOf(ready);
        EXPECT_EQ(tap[0], 2.0f * float(c.direction));
        EXPECT_EQ(tap[1], -2.0f);
        EXPECT_EQ(ready->charge(), 2u) << "the tap raised the charge itself";
        // Forty steps stop at the cap of 25, and the global jumpForce follows the charge.
        for (int i = 0; i < 40; ++i)
            ready->step();
        EXPECT_EQ(ready->charge(), 25u);
        EXPECT_EQ(jumpForce(), 25);
        EXPECT_EQ(jumpOf(ready)[0], 25.0f * float(c.direction));
        EXPECT_EQ(jumpOf(ready)[1], -25.0f);
    }

    // The other fire key starts the charge over.
    G2::Game::m_keys_current = FIRE_LEFT;
    auto* ready = state<Body2DStateJumpReady>("Preparando");
    ready->enter(nullptr, nullptr);
    for (int i = 0; i < 10; ++i)
        ready->step();
    // Changing the held fire keys starts the charge over: two steps later it is 2 and the
    // direction is 0. Query 50 answers the new aim keys.
    G2::Game::m_keys_current = FIRE_LEFT | FIRE_RIGHT;
    ready->step();
    ready->step();
    EXPECT_EQ(ready->charge(), 2u);
    EXPECT_EQ(ready->direction(), 0);
    EXPECT_EQ(*static_cast<uint32_t*>(ready->query(50, 2)), uint32_t(FIRE_LEFT | FIRE_RIGHT));
}

TEST_F(JumpTest, PreparandoSetsATiltedCreatureUprightBeyondHalfARadian)
{
    Body2DActor& a = creature();
    auto* ready = state<Body2DStateJumpReady>("Preparando");
    ready->enter(nullptr, nullptr);
    const Point2F at = Physics::bodyPosition(*a.body());
    // At 0.5 rad or less the angle is left alone. Beyond that, at 0.6 rad, the body is set upright
    // and woken.
    for (float angle : {0.5f, -0.5f}) {
        Physics::setTransform(*a.body(), at, angle);
        ready->step();
        EXPECT_EQ(Physics::bodyAngle(*a.body()), angle) << "left alone";
    }
    for (float angle : {0.6f, -0.6f}) {
        Physics::setTransform(*a.body(), at, angle);
        Physics::putToSleep(*a.body());
        ready->step();
        EXPECT_EQ(Physics::bodyAngle(*a.body()), 0.0f);
        EXPECT_FALSE(Physics::isSleeping(*a.body()));
    }
}

TEST_F(JumpTest, MouseReadyJumpsTheWayThePointerWasDraggedNeverDown)
{
    Body2DActor& a = creature();
    struct Case {
        int32_t dx, dy;
        float x, y;
        int32_t force;
        int32_t view; // 0: the view before the drag
    };
    // A drag of 25 px gives one unit: (0, -100) becomes (0, -4). A downward y is cut to 0, and the
    // length is capped at 25, so (0, -1000) gives (0, -25). Dragging left or right sets the view,
    // straight up sets front, and a drag down-right or no drag keeps the earlier view.
    const Case cases[] = {
        {0, -100, 0.0f, -4.0f, 4, BODY_VIEW_FRONT},
        {100, 100, 4.0f, 0.0f, 5, 0},
        {0, -1000, 0.0f, -25.0f, 25, BODY_VIEW_FRONT},
        {-300, -400, -12.0f, -16.0f, 20, BODY_VIEW_LEFT},
        {300, -400, 12.0f, -16.0f, 20, BODY_VIEW_RIGHT},
        {0, 0, 0.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        // TURN_LEFT is set before each case so the check can see whether the step changed the
        // view.
        a.setCurrentView(BODY_VIEW_TURN_LEFT);
        G2::Game::m_mouse_x = 200;
        G2::Game::m_mouse_y = 300;
        auto* mouse = state<Body2DStateJumpMouse>("MouseReady");
        mouse->enter(nullptr, nullptr);
        G2::Game::m_mouse_x += c.dx;
        G2::Game::m_mouse_y += c.dy;
        mouse->step();
        EXPECT_NEAR(mouse->jump()[0], c.x, 1e-4f) << c.dx << "," << c.dy;
        EXPECT_NEAR(mouse->jump()[1], c.y, 1e-4f) << c.dx << "," << c.dy;
        EXPECT_EQ(jumpForce(), c.force) << c.dx << "," << c.dy;
        EXPECT_EQ(a.view(), c.view ? c.view : BODY_VIEW_TURN_LEFT) << c.dx << "," << c.dy;
    }
}

TEST_F(JumpTest, ImpulsoPushesByTheChargedJumpAndRefuses)
{
    Body2DActor& a = creature();
    G2::Game::m_keys_current = FIRE_RIGHT;
    auto* ready = state<Body2DStateJumpReady>("Preparando");
    auto* impulse = state<Body2DImpulse>("Impulso");
    // Thirty steps charge to the cap of 25, and a force factor of 10 turns that into an impulse of
    // (250, -250).
    impulse->setForce(10.0f, 10.0f);
    ready->enter(nullptr, nullptr);
    for (int i = 0; i < 30; ++i)
        ready->step();
    const Point2F before = velocity(a);
    // canEnter applies the impulse and still refuses entry. The body is also made a bullet, and
    // since the push is at the centre of mass it gets no spin.
    EXPECT_FALSE(impulse->canEnter(ready, nullptr));
    const Point2F after = velocity(a);
    EXPECT_NEAR(after.x - before.x, 250.0f * inverseMass(a), 0.5f);
    EXPECT_NEAR(after.y - before.y, -250.0f * inverseMass(a), 0.5f);
    EXPECT_NEAR(Physics::angularVelocity(*a.body()), 0.0f, 1e-3f) << "at the centre of mass";
    EXPECT_TRUE(Physics::isBullet(*a.body()));

    // Off centre it spins; from a state without a jump, "force" is the push.
    auto* offCentre = state<Body2DImpulse>("Impulso");
    // From the machine's own state, which has no jump, the force (0, -0.01) is pushed directly at
    // the point (0, 0.05). The y velocity changes by -0.01 / mass and x stays the same.
    offCentre->setPoint(0.0f, 0.05f);
    offCentre->setForce(0.0f, -0.01f);
    const Point2F still = velocity(a);
    EXPECT_FALSE(offCentre->canEnter(machine->state(), nullptr));
    EXPECT_NEAR(velocity(a).y - still.y, -0.01f * inverseMass(a), 1e-3f);
    EXPECT_NEAR(velocity(a).x, still.x, 1e-4f);

    // Without a body actor: nothing.
    TestMachine bare;
    // A machine with no body actor gets no impulse from Impulso.
    auto* alone = bare.state<Body2DImpulse>("Impulso");
    EXPECT_FALSE(alone->canEnter(ready, nullptr));
}

TEST_F(JumpTest, ImpulsandoScalesByTheGroundOrTheWaterPower)
{
    G2::ShapeMapLayer& water = addShapeLayer(false);
    // The water box covers the two floating balls at (100, 150) and (200, 400); the ball at (600,
    // 300) stays dry.
    water.addShape(boxShape(0, 100, 300, 500, {SHAPE_WATER}));
    place(ball(G2::ACTOR_FLOATING), 600, 300); // dry
    place(ball(G2::ACTOR_FLOATING), 100, 150); // shallow
    place(ball(G2::ACTOR_FLOATING), 200, 400); // deep: 3 m below the surface
    start();
    struct Case {
        size_t actor;
        int32_t direction;
        float x, y; // factors on the jump's x and y
    };
    // Powers: ground 2, water 3.
    const Case cases[] = {
        {0, 1, 2.0f, 2.0f},  {0, 0, 0.0f, 2.0f},   {1, 0, 0.0f, 3.0f},
        {1, 1, 3.0f, 3.0f},  {2, 0, 0.0f, 3.0f},   {2, -1, 3.0f, 1.5f},
    };
    for (const Case& c : cases) {
        Body2DActor& a = *actor(c.actor);
        ASSERT_EQ(a.inWater(), c.actor != 0);
        a.setPowers(1.0f, 2.0f, 3.0f);
        TestMachine m(&a);
        auto* sequence = m.state<Body2DJumpSequence>("JumpSequence");
        // A one-line sequence: the case's direction with force 10.
        sequence->setSequence((std::to_string(c.direction) + " 10").c_str());
        sequence->enter(nullptr, nullptr);
        auto* impulsing = m.state<Body2DStateImpulse>("Impulsando");
        Physics::setLinearVelocity(*a.body(), {0.0f, 0.0f});
        // Entering from the sequence state takes the sequence's jump and applies it right away.
        impulsing->enter(sequence, nullptr);
        const Point2F v = velocity(a);
        EXPECT_NEAR(v.x / inverseMass(a), 10.0f * float(c.direction) * c.x, 1e-2f) << c.actor;
        EXPECT_NEAR(v.y / inverseMass(a), -10.0f * c.y, 1e-2f) << c.actor;
        EXPECT_EQ(a.view(), c.direction < 0 ? BODY_VIEW_LEFT : c.direction > 0 ? BODY_VIEW_RIGHT : BODY_VIEW_FRONT);
    }
}

TEST(JumpSequence, ParsesOneJumpPerLineTakingMissingNumbersFromTheLineBefore)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> jumps;
    };
    // A blank line or a trailing newline repeats the line before it. Empty text yields a single
    // (0, 0), and a missing force counts as 0. Only the first two numbers on a line are read and
    // other text is passed over. A force missing from a later line is taken from the line before
    // it.
    const Case cases[] = {
        {"1 20\n-1 12\n0 25", {{1, 20}, {-1, 12}, {0, 25}}},
        {"3 10", {{3, 10}}},
        {"1 20\n\n2 5", {{1, 20}, {1, 20}, {2, 5}}},
        {"1 20\n", {{1, 20}, {1, 20}}},
        {"", {{0, 0}}},
        {"7", {{7, 0}}},
        {"5-3 x9", {{5, 9}}},
        {"- 4\n2", {{0, 4}, {2, 4}}},
        {"dir 2 force 8 more 9", {{2, 8}}},
    };
    for (const Case& c : cases) {
        const std::vector<SequenceJump> jumps = parseJumpSequence(c.text);
        ASSERT_EQ(jumps.size(), c.jumps.size()) << c.text;
        for (size_t i = 0; i < jumps.size(); ++i) {
            EXPECT_EQ(jumps[i].direction, c.jumps[i].first) << c.text << " #" << i;
            EXPECT_EQ(jumps[i].force, c.jumps[i].second) << c.text << " #" << i;
        }
    }
}

TEST_F(JumpTest, JumpSequencePlaysItsJumpsInOrderThenRepeatsTheLast)
{
    creature();
    auto* sequence = state<Body2DJumpSequence>("JumpSequence");
    // Each entry charges one step per unit of force. The jump is direction × force across and
    // -force up, and once the list runs out the last jump repeats.
    sequence->setSequence("3 10\n-1 4");
    const struct {
        float x, y;
    } expected[] = {{30.0f, -10.0f}, {-4.0f, -4.0f}, {-4.0f, -4.0f}};
    for (const auto& e : expected) {
        sequence->enter(nullptr, nullptr);
        int steps = 0;
        while (!sequence->isFinished() && steps < 100) {
            sequence->step();
            ++steps;
        }
        EXPECT_EQ(steps, int(-e.y));
        EXPECT_EQ(jumpForce(), int(-e.y));
        EXPECT_EQ(jumpOf(sequence)[0], e.x);
        EXPECT_EQ(jumpOf(sequence)[1], e.y);
    }

    // A copy plays the same jumps but answers no text.
    auto* copy = state<Body2DJumpSequence>("JumpSequence");
    // The copy starts over at the first jump, 30, but its sequence text is empty.
    ASSERT_TRUE(copy->copyFrom(*sequence));
    EXPECT_STREQ(copy->sequence(), "");
    copy->enter(nullptr, nullptr);
    EXPECT_EQ(jumpOf(copy)[0], 30.0f);

    // A negative force never finishes charging and still answers its jump.
    sequence->setSequence("1 -5");
    sequence->enter(nullptr, nullptr);
    for (int i = 0; i < 50; ++i)
        sequence->step();
    EXPECT_FALSE(sequence->isFinished());
    EXPECT_EQ(sequence->charge(), 50u);
    EXPECT_EQ(jumpOf(sequence)[0], -5.0f);
    EXPECT_EQ(jumpOf(sequence)[1], 5.0f);
}

namespace {

// A condition that answers a level index for key 200, as the level
// conditions do.
class IndexCondition : public TollbeckScript::Condition {
public:
    using Condition::Condition;
    // Always holds; the test uses it only for what query answers.
    bool test() override { return true; }
    void* query(int32_t key, int32_t depth) override
    {
        // Answers the index for the jump-choice key only while `answer` is set; every other key
        // goes to the base class.
        return key == kQueryJumpChoice && answer ? &index : Condition::query(key, depth);
    }
    int32_t index = 0;
    bool answer = true;
};

} // namespace

TEST_F(JumpTest, JumpSequenceWithHistoryPlaysTheJumpTheConditionNames)
{
    creature();
    auto* sequence = state<Body2DJumpSequence>("JumpSequence");
    sequence->setSequence("1 5\n2 6\n3 7");
    // With history set, the condition's index picks the line. Index 2 picks "3 7", giving 21, and
    // index 0 picks "1 5", giving 5.
    sequence->setHistory(true);
    IndexCondition condition("GtIndex", nullptr);
    for (int32_t index : {2, 0}) {
        condition.index = index;
        sequence->enter(nullptr, &condition);
        EXPECT_EQ(jumpOf(sequence)[0], float((index + 1) * (index + 5)));
    }
    // Out of range or no answer: the last jump stays.
    for (int32_t index : {3, -1}) {
        condition.index = index;
        sequence->enter(nullptr, &condition);
        EXPECT_EQ(jumpOf(sequence)[0], 5.0f);
    }
    // With no answer from the condition, the last jump played (index 0, x = 5) stays.
    condition.answer = false;
    sequence->enter(nullptr, &condition);
    EXPECT_EQ(jumpOf(sequence)[0], 5.0f);
}

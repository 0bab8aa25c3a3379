/*
 * Implements the motion conditions, the level condition and the rows that register them. The
 * stopped pair binds its actor at activation and counts consecutive tests through tally; the range
 * tests instead look up the context body on every test through contextBodyOf, and the
 * BodyRangeCondition template applies "negate" to their finds. ConditionLevelTest asks the game's
 * user profile whether its map is locked. The attribute rows map each data name onto a Settings
 * member, and registerMotionConditions installs all rows for actor machines only.
 */
#include "game/MotionConditions.h"

#include <cmath>

#include "bindings/AttributeRows.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/MotionMath.h"
#include "game/UserProfile.h"
#include "script/MachineTypes.h"

using TollbeckScript::Condition;

namespace {

// The ends are stored as given, with no reordering, so a maximum below the minimum leaves the
// range empty.
void assignRange(float range[2], float minimum, float maximum)
{
    range[0] = minimum;
    range[1] = maximum;
}

} // namespace

const Physics::Body* contextBodyOf(const Condition& condition)
{
    // tagCast gives null when the context is not a Body2DActor; an actor without a body also gives
    // null.
    const Body2DActor* actor = TollbeckScript::tagCast<Body2DActor>(condition.context());
    return actor ? actor->body() : nullptr;
}

// --- ConditionStopped / ConditionNotStopped -----------------------------------------------------


DEFINE_TYPE_TAG(Body2DConditionStopped, Condition, "Body2DConditionStopped")

void Body2DConditionStopped::activate(bool)
{
    // The actor is fixed here until the next activation, so a test before any activation finds no
    // body and answers false.
    m_actor = TollbeckScript::tagCast<Body2DActor>(context());
    m_count = 0;
}

void Body2DConditionStopped::setThreshold(float maxVelocity, int32_t minTicks)
{
    // No check is made: with minTicks 0 or less, tally holds on every test, seen or not.
    m_max_velocity = maxVelocity;
    m_min_ticks = minTicks;
}

const Physics::Body* Body2DConditionStopped::boundBody() const
{
    return m_actor ? m_actor->body() : nullptr;
}

bool Body2DConditionStopped::tally(bool seen)
{
    // With "min. ticks" 2, two seen tests give counts 1 and 2 and the second holds; any miss drops
    // the count back to 0.
    m_count = seen ? m_count + 1 : 0;
    return m_count >= m_min_ticks;
}

bool Body2DConditionStopped::test()
{
    const Physics::Body* body = boundBody();
    if (!body)
        return false;
    const Point2F v = Physics::linearVelocity(*body);
    // Both axes must be slow, each compared inclusively: with the default 0.01, a vx of exactly
    // 0.01 still counts as stopped.
    return tally(std::fabs(v.x) <= m_max_velocity && std::fabs(v.y) <= m_max_velocity);
}

DEFINE_TYPE_TAG(Body2DConditionNotStopped, Body2DConditionStopped, "Body2DConditionNotStopped")

bool Body2DConditionNotStopped::test()
{
    const Physics::Body* body = boundBody();
    if (!body)
        return false;
    const Point2F v = Physics::linearVelocity(*body);
    // Either axis fast is enough, and the comparison is inclusive, so at exactly the threshold
    // both conditions count.
    return tally(std::fabs(v.x) >= maxVelocity() || std::fabs(v.y) >= maxVelocity());
}

// --- VelocityTest ----------------------------------------------------------------------------


DEFINE_TYPE_TAG(ConditionVelocityTest, Condition, "ConditionVelocityTest")

void ConditionVelocityTest::setRanges(float minX, float maxX, float minY, float maxY)
{
    assignRange(m_vel_x_range, minX, maxX);
    assignRange(m_vel_y_range, minY, maxY);
}

bool ConditionVelocityTest::finds(const Physics::Body& body) const
{
    const Point2F v = Physics::linearVelocity(body);
    // Either axis matching is enough; with both default ranges empty, finds is false and the test
    // answers "negate".
    return inRange(v.x, m_vel_x_range) || inRange(v.y, m_vel_y_range);
}

// --- LinearVelocityTest ----------------------------------------------------------------------


DEFINE_TYPE_TAG(ConditionLinearVelocityTest, Condition, "ConditionLinearVelocityTest")

void ConditionLinearVelocityTest::setRanges(float minSpeed, float maxSpeed, float minTurns, float maxTurns)
{
    assignRange(m_module_range, minSpeed, maxSpeed);
    assignRange(m_angle_range, minTurns, maxTurns);
}

bool ConditionLinearVelocityTest::finds(const Physics::Body& body) const
{
    const Point2F v = Physics::linearVelocity(body);
    float speed = vectorLength(v);
    // Jitter below kTinyLength reads as speed 0, so a range starting at 0 matches a body at rest.
    if (speed < kTinyLength)
        speed = 0.0f;
    bool finding = !isEmptyRange(m_module_range) && inRange(speed, m_module_range);
    // For a body at rest atan2(0, 0) gives direction 0, so an angle range containing 0 matches it
    // too.
    if (!isEmptyRange(m_angle_range) && inRange(directionInTurns(v), m_angle_range))
        finding = true;
    return finding;
}

// --- AngularVelocityTest ---------------------------------------------------------------------


DEFINE_TYPE_TAG(ConditionAngularVelocityTest, Condition, "ConditionAngularVelocityTest")

void ConditionAngularVelocityTest::setRange(float minimum, float maximum)
{
    assignRange(m_vel_a_range, minimum, maximum);
}

bool ConditionAngularVelocityTest::finds(const Physics::Body& body) const
{
    // The angular velocity is compared in radians per second, with no conversion.
    return inRange(Physics::angularVelocity(body), m_vel_a_range);
}

// --- AngleTest ---------------------------------------------------------------------------------


DEFINE_TYPE_TAG(ConditionAngleTest, Condition, "ConditionAngleTest")

void ConditionAngleTest::setRange(float minimum, float maximum)
{
    assignRange(m_angle_range, minimum, maximum);
}

bool ConditionAngleTest::finds(const Physics::Body& body) const
{
    // The angle is converted from radians to turns first: pi/2 radians reads 0.25.
    return inRange(radiansToTurns(Physics::bodyAngle(body)), m_angle_range);
}

// --- ConditionLevelTest ------------------------------------------------------------------------


DEFINE_TYPE_TAG(ConditionLevelTest, Condition, "ConditionLevelTest")

bool ConditionLevelTest::test()
{
    UserProfile* profile = player();
    // player comes from GameBound; a null map or a null profile answers false before the lock is
    // asked.
    return m_map && profile && !profile->isLevelLocked(m_map->uidLow(), m_map->uidHigh());
}

// --- registration --------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

// Every row below is admitted only by actor machines.
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;
// Condition prototypes with attributes add these item flags.
constexpr uint32_t kConditionItemFlags = 0x15;

using Stopped = Body2DConditionStopped;
// Each row gives the data name, the accessor of the Settings member and the type name of the
// value.
constexpr AttributeRow kStopped[] = {
    {"max. velocity", member<&Stopped::m_max_velocity, Stopped>, "Number"},
    {"min. ticks", member<&Stopped::m_min_ticks, Stopped>, "Number"},
};

// reference is used because the member is a pointer to an item of the data rather than a value.
constexpr AttributeRow kLevelTest[] = {
    {"level", reference<&ConditionLevelTest::m_map, ConditionLevelTest>, "MapStack"},
};

using Velocity = ConditionVelocityTest;
// memberVector reads and writes the two-float ranges as one "Vector" value.
constexpr AttributeRow kVelocity[] = {
    {"vel_x_range", memberVector<&Velocity::m_vel_x_range, Velocity>, "Vector"},
    {"vel_y_range", memberVector<&Velocity::m_vel_y_range, Velocity>, "Vector"},
    {"negate", member<&Velocity::m_negate, Velocity>, "Bool"},
};

using LinearVelocity = ConditionLinearVelocityTest;
constexpr AttributeRow kLinearVelocity[] = {
    {"module_range", memberVector<&LinearVelocity::m_module_range, LinearVelocity>, "Vector"},
    {"angle_range", memberVector<&LinearVelocity::m_angle_range, LinearVelocity>, "Vector"},
    {"negate", member<&LinearVelocity::m_negate, LinearVelocity>, "Bool"},
};

using AngularVelocity = ConditionAngularVelocityTest;
constexpr AttributeRow kAngularVelocity[] = {
    {"vel_a_range", memberVector<&AngularVelocity::m_vel_a_range, AngularVelocity>, "Vector"},
    {"negate", member<&AngularVelocity::m_negate, AngularVelocity>, "Bool"},
};

using Angle = ConditionAngleTest;
constexpr AttributeRow kAngle[] = {
    {"angle_range", memberVector<&Angle::m_angle_range, Angle>, "Vector"},
    {"negate", member<&Angle::m_negate, Angle>, "Bool"},
};

// "ConditionNotStopped" reuses kStopped, since its class inherits StoppedSettings unchanged.
constexpr MachineTypeRow kMotionConditionRows[] = {
    conditionRow<Stopped>("ConditionStopped", kActors, attributeRows(kStopped)).withItemFlags(kConditionItemFlags),
    conditionRow<Body2DConditionNotStopped>("ConditionNotStopped", kActors, attributeRows(kStopped))
        .withItemFlags(kConditionItemFlags),
    conditionRow<ConditionLevelTest>("ConditionLevelTest", kActors, attributeRows(kLevelTest))
        .withItemFlags(kConditionItemFlags),
    conditionRow<Velocity>("VelocityTest", kActors, attributeRows(kVelocity)).withItemFlags(kConditionItemFlags),
    conditionRow<LinearVelocity>("LinearVelocityTest", kActors, attributeRows(kLinearVelocity))
        .withItemFlags(kConditionItemFlags),
    conditionRow<AngularVelocity>("AngularVelocityTest", kActors, attributeRows(kAngularVelocity))
        .withItemFlags(kConditionItemFlags),
    conditionRow<Angle>("AngleTest", kActors, attributeRows(kAngle)).withItemFlags(kConditionItemFlags),
};

} // namespace

MachineTypeRows motionConditionRows()
{
    return machineTypeRows(kMotionConditionRows);
}

void registerMotionConditions(GameScope& game)
{
    // The rows are registered bound to the address of `game`.
    registerMachineTypes(motionConditionRows(), &game);
}

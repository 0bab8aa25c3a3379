#include "game/MotionConditions.h"

#include <cmath>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Reference.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/FactoryRegistration.h"
#include "game/MotionMath.h"
#include "game/UserProfile.h"

using TollbeckScript::Condition;
using TollbeckScript::ConditionProto;

namespace {

// Condition prototypes with attributes add these item flags.
constexpr uint32_t kConditionItemFlags = 0x15;

// The body of the context when it is a body actor with one.
const Physics::Body* contextBody(const Condition& condition)
{
    const Body2DActor* actor = TollbeckScript::tagCast<Body2DActor>(condition.context());
    return actor ? actor->body() : nullptr;
}

void assignRange(float range[2], float minimum, float maximum)
{
    range[0] = minimum;
    range[1] = maximum;
}

void copyRange(float to[2], const float from[2])
{
    to[0] = from[0];
    to[1] = from[1];
}

} // namespace

// --- ConditionStopped / ConditionNotStopped -----------------------------------------------------

Body2DConditionStopped::Body2DConditionStopped(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(Body2DConditionStopped, Condition, "Body2DConditionStopped")

bool Body2DConditionStopped::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionStopped>(&other)) {
        m_max_velocity = source->m_max_velocity;
        m_min_ticks = source->m_min_ticks;
    }
    return true;
}

void Body2DConditionStopped::activate(bool)
{
    m_actor = TollbeckScript::tagCast<Body2DActor>(context());
    m_count = 0;
}

void Body2DConditionStopped::setThreshold(float maxVelocity, int32_t minTicks)
{
    m_max_velocity = maxVelocity;
    m_min_ticks = minTicks;
}

const Physics::Body* Body2DConditionStopped::boundBody() const
{
    return m_actor ? m_actor->body() : nullptr;
}

bool Body2DConditionStopped::tally(bool seen)
{
    m_count = seen ? m_count + 1 : 0;
    return m_count >= m_min_ticks;
}

bool Body2DConditionStopped::test()
{
    const Physics::Body* body = boundBody();
    if (!body)
        return false;
    const Point2F v = Physics::linearVelocity(*body);
    return tally(std::fabs(v.x) <= m_max_velocity && std::fabs(v.y) <= m_max_velocity);
}

DEFINE_TYPE_TAG(Body2DConditionNotStopped, Body2DConditionStopped, "Body2DConditionNotStopped")

bool Body2DConditionNotStopped::test()
{
    const Physics::Body* body = boundBody();
    if (!body)
        return false;
    const Point2F v = Physics::linearVelocity(*body);
    return tally(std::fabs(v.x) >= maxVelocity() || std::fabs(v.y) >= maxVelocity());
}

// --- VelocityTest ----------------------------------------------------------------------------

ConditionVelocityTest::ConditionVelocityTest(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionVelocityTest, Condition, "ConditionVelocityTest")

bool ConditionVelocityTest::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionVelocityTest>(&other)) {
        copyRange(m_vel_x_range, source->m_vel_x_range);
        copyRange(m_vel_y_range, source->m_vel_y_range);
        m_negate = source->m_negate;
    }
    return true;
}

void ConditionVelocityTest::setRanges(float minX, float maxX, float minY, float maxY)
{
    assignRange(m_vel_x_range, minX, maxX);
    assignRange(m_vel_y_range, minY, maxY);
}

bool ConditionVelocityTest::test()
{
    const Physics::Body* body = contextBody(*this);
    if (!body)
        return false;
    const Point2F v = Physics::linearVelocity(*body);
    return (inRange(v.x, m_vel_x_range) || inRange(v.y, m_vel_y_range)) != m_negate;
}

// --- LinearVelocityTest ----------------------------------------------------------------------

ConditionLinearVelocityTest::ConditionLinearVelocityTest(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionLinearVelocityTest, Condition, "ConditionLinearVelocityTest")

bool ConditionLinearVelocityTest::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionLinearVelocityTest>(&other)) {
        copyRange(m_module_range, source->m_module_range);
        copyRange(m_angle_range, source->m_angle_range);
        m_negate = source->m_negate;
    }
    return true;
}

void ConditionLinearVelocityTest::setRanges(float minSpeed, float maxSpeed, float minTurns, float maxTurns)
{
    assignRange(m_module_range, minSpeed, maxSpeed);
    assignRange(m_angle_range, minTurns, maxTurns);
}

bool ConditionLinearVelocityTest::test()
{
    const Physics::Body* body = contextBody(*this);
    if (!body)
        return false;
    const Point2F v = Physics::linearVelocity(*body);
    float speed = vectorLength(v);
    if (speed < kTinyLength)
        speed = 0.0f;
    bool finding = !isEmptyRange(m_module_range) && inRange(speed, m_module_range);
    if (!isEmptyRange(m_angle_range) && inRange(directionInTurns(v), m_angle_range))
        finding = true;
    return finding != m_negate;
}

// --- AngularVelocityTest ---------------------------------------------------------------------

ConditionAngularVelocityTest::ConditionAngularVelocityTest(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionAngularVelocityTest, Condition, "ConditionAngularVelocityTest")

bool ConditionAngularVelocityTest::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionAngularVelocityTest>(&other)) {
        copyRange(m_vel_a_range, source->m_vel_a_range);
        m_negate = source->m_negate;
    }
    return true;
}

void ConditionAngularVelocityTest::setRange(float minimum, float maximum)
{
    assignRange(m_vel_a_range, minimum, maximum);
}

bool ConditionAngularVelocityTest::test()
{
    const Physics::Body* body = contextBody(*this);
    if (!body)
        return false;
    return inRange(Physics::angularVelocity(*body), m_vel_a_range) != m_negate;
}

// --- AngleTest ---------------------------------------------------------------------------------

ConditionAngleTest::ConditionAngleTest(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionAngleTest, Condition, "ConditionAngleTest")

bool ConditionAngleTest::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionAngleTest>(&other)) {
        copyRange(m_angle_range, source->m_angle_range);
        m_negate = source->m_negate;
    }
    return true;
}

void ConditionAngleTest::setRange(float minimum, float maximum)
{
    assignRange(m_angle_range, minimum, maximum);
}

bool ConditionAngleTest::test()
{
    const Physics::Body* body = contextBody(*this);
    if (!body)
        return false;
    return inRange(radiansToTurns(Physics::bodyAngle(*body)), m_angle_range) != m_negate;
}

// --- ConditionLevelTest ------------------------------------------------------------------------

ConditionLevelTest::ConditionLevelTest(const char* name, TollbeckScript::Conditions* parent) : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionLevelTest, Condition, "ConditionLevelTest")

bool ConditionLevelTest::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionLevelTest>(&other))
        m_map = source->m_map;
    return true;
}

bool ConditionLevelTest::test()
{
    UserProfile* profile = userProfile();
    return m_map && profile && !profile->isLevelLocked(m_map->uidLow(), m_map->uidHigh());
}

// --- prototypes ----------------------------------------------------------------------------------

Body2DConditionStopped::Proto::Proto(const char* name) : ConditionProto(name, &machineCondition()) {}

void Body2DConditionStopped::Proto::declareAttributes()
{
    using C = Body2DConditionStopped;
    static TollbeckScript::AC_Member_Scalar<&C::m_max_velocity> maxVelocity("Number");
    static TollbeckScript::AC_Member_Scalar<&C::m_min_ticks> minTicks("Number");
    addItemFlags(kConditionItemFlags);
    addAttribute("max. velocity", &maxVelocity, 0, nullptr);
    addAttribute("min. ticks", &minTicks, 0, nullptr);
}

ConditionVelocityTest::Proto::Proto() : ConditionProto("VelocityTest", &machineCondition()) {}

void ConditionVelocityTest::Proto::declareAttributes()
{
    using C = ConditionVelocityTest;
    static TollbeckScript::AC_Member_Vector<&C::m_vel_x_range> velX("Vector");
    static TollbeckScript::AC_Member_Vector<&C::m_vel_y_range> velY("Vector");
    static TollbeckScript::AC_Member_Scalar<&C::m_negate> negate("Bool");
    addItemFlags(kConditionItemFlags);
    addAttribute("vel_x_range", &velX, 0, nullptr);
    addAttribute("vel_y_range", &velY, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

ConditionLinearVelocityTest::Proto::Proto() : ConditionProto("LinearVelocityTest", &machineCondition()) {}

void ConditionLinearVelocityTest::Proto::declareAttributes()
{
    using C = ConditionLinearVelocityTest;
    static TollbeckScript::AC_Member_Vector<&C::m_module_range> module("Vector");
    static TollbeckScript::AC_Member_Vector<&C::m_angle_range> angle("Vector");
    static TollbeckScript::AC_Member_Scalar<&C::m_negate> negate("Bool");
    addItemFlags(kConditionItemFlags);
    addAttribute("module_range", &module, 0, nullptr);
    addAttribute("angle_range", &angle, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

ConditionAngularVelocityTest::Proto::Proto() : ConditionProto("AngularVelocityTest", &machineCondition()) {}

void ConditionAngularVelocityTest::Proto::declareAttributes()
{
    using C = ConditionAngularVelocityTest;
    static TollbeckScript::AC_Member_Vector<&C::m_vel_a_range> velA("Vector");
    static TollbeckScript::AC_Member_Scalar<&C::m_negate> negate("Bool");
    addItemFlags(kConditionItemFlags);
    addAttribute("vel_a_range", &velA, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

ConditionAngleTest::Proto::Proto() : ConditionProto("AngleTest", &machineCondition()) {}

void ConditionAngleTest::Proto::declareAttributes()
{
    using C = ConditionAngleTest;
    static TollbeckScript::AC_Member_Vector<&C::m_angle_range> angle("Vector");
    static TollbeckScript::AC_Member_Scalar<&C::m_negate> negate("Bool");
    addItemFlags(kConditionItemFlags);
    addAttribute("angle_range", &angle, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

ConditionLevelTest::Proto::Proto() : ConditionProto("ConditionLevelTest", &machineCondition()) {}

void ConditionLevelTest::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Reference<&ConditionLevelTest::m_map> level("MapStack");
    addItemFlags(kConditionItemFlags);
    addAttribute("level", &level, 0, nullptr);
}

// --- registration --------------------------------------------------------------------------------

void registerMotionConditionTypeTags()
{
    Body2DConditionStopped::staticTypeTag();
    Body2DConditionNotStopped::staticTypeTag();
    ConditionLevelTest::staticTypeTag();
    ConditionVelocityTest::staticTypeTag();
    ConditionLinearVelocityTest::staticTypeTag();
    ConditionAngularVelocityTest::staticTypeTag();
    ConditionAngleTest::staticTypeTag();
}

void registerMotionConditions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerMotionConditionTypeTags();
    static Body2DConditionStopped::Proto stopped("ConditionStopped");
    static Body2DConditionStopped::Proto notStopped("ConditionNotStopped");
    static ConditionLevelTest::Proto levelTest;
    static ConditionVelocityTest::Proto velocityTest;
    static ConditionLinearVelocityTest::Proto linearVelocityTest;
    static ConditionAngularVelocityTest::Proto angularVelocityTest;
    static ConditionAngleTest::Proto angleTest;
    registerConditionType<Body2DConditionStopped>("ConditionStopped", stopped);
    registerConditionType<Body2DConditionNotStopped>("ConditionNotStopped", notStopped);
    registerConditionType<ConditionLevelTest>("ConditionLevelTest", levelTest);
    registerConditionType<ConditionVelocityTest>("VelocityTest", velocityTest);
    registerConditionType<ConditionLinearVelocityTest>("LinearVelocityTest", linearVelocityTest);
    registerConditionType<ConditionAngularVelocityTest>("AngularVelocityTest", angularVelocityTest);
    registerConditionType<ConditionAngleTest>("AngleTest", angleTest);
}

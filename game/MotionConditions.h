#pragma once
// Conditions on how a body actor moves ("ConditionStopped",
// "ConditionNotStopped", "VelocityTest", "LinearVelocityTest",
// "AngularVelocityTest", "AngleTest") and on whether a level is open to the
// current player ("ConditionLevelTest"). Velocities are the body's, in
// metres per second with y down the screen; angular velocities in radians
// per second; directions and angles in turns. A range is (minimum,
// maximum), both ends included; one whose maximum lies below its minimum
// (the default (0, -1)) is empty and never matches. Without a body actor
// to test (the context is none, or has no body) every motion condition is
// false, whatever "negate" says.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "game/GameBound.h"
#include "game/PhysicsAdapter.h"
#include "script/Condition.h"
#include "script/WithSettings.h"

class Body2DActor;

namespace G2 {
class MapStack;
}

// Holds once the body has been slow (|vx| and |vy| at most "max. velocity")
// in "min. ticks" consecutive tests. The count belongs to the live
// condition: it starts at 0 at every activation (each entry into and exit
// from the source state), which also binds the context actor.
struct StoppedSettings {
    float m_max_velocity = 0.01f;
    int32_t m_min_ticks = 2;
};

class Body2DConditionStopped
    : public TollbeckScript::WithSettings<Body2DConditionStopped, TollbeckScript::Condition, StoppedSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Binds the context as a body actor (none when it is not one) and
    // resets the count, whatever `on` says.
    void activate(bool on) override;
    bool test() override;

    void setThreshold(float maxVelocity, int32_t minTicks);
    int32_t count() const { return m_count; }

protected:
    // The bound actor's body; null without one.
    const Physics::Body* boundBody() const;
    // Counts a test that saw the motion asked for, restarts on one that did
    // not; then count >= "min. ticks".
    bool tally(bool seen);
    float maxVelocity() const { return m_max_velocity; }

private:
    Body2DActor* m_actor = nullptr;
    int32_t m_count = 0;
};

// As "ConditionStopped", counting the tests that saw the body fast: |vx| or
// |vy| at least "max. velocity". At exactly the threshold both count.
class Body2DConditionNotStopped : public Body2DConditionStopped {
public:
    using Body2DConditionStopped::Body2DConditionStopped;

    DECLARE_TYPE_TAG();

    bool test() override;
};

// The body of the condition's context when it is a body actor with one;
// null otherwise.
const Physics::Body* contextBodyOf(const TollbeckScript::Condition& condition);

// Base of the range tests: each test reads the context's body (false
// without one, whatever "negate" says) and answers Self::finds(body) XOR
// "negate" (a `bool m_negate` of Settings).
template <class Self, class Settings>
class BodyRangeCondition : public TollbeckScript::WithSettings<Self, TollbeckScript::Condition, Settings> {
public:
    using TollbeckScript::WithSettings<Self, TollbeckScript::Condition, Settings>::WithSettings;

    bool test() override
    {
        const Physics::Body* body = contextBodyOf(*this);
        return body && static_cast<const Self*>(this)->finds(*body) != this->m_negate;
    }

    void setNegate(bool on) { this->m_negate = on; }
};

// vx in "vel_x_range" or vy in "vel_y_range", XOR "negate".
struct VelocityTestSettings {
    float m_vel_x_range[2] = {0.0f, -1.0f};
    float m_vel_y_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

class ConditionVelocityTest : public BodyRangeCondition<ConditionVelocityTest, VelocityTestSettings> {
public:
    using BodyRangeCondition::BodyRangeCondition;

    DECLARE_TYPE_TAG();

    bool finds(const Physics::Body& body) const;
    void setRanges(float minX, float maxX, float minY, float maxY);
};

// The speed (below 1.1920929e-7 read as 0) in a non-empty "module_range",
// or the direction of motion in turns in a non-empty "angle_range"; XOR
// "negate".
struct LinearVelocityTestSettings {
    float m_module_range[2] = {0.0f, -1.0f};
    float m_angle_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

class ConditionLinearVelocityTest
    : public BodyRangeCondition<ConditionLinearVelocityTest, LinearVelocityTestSettings> {
public:
    using BodyRangeCondition::BodyRangeCondition;

    DECLARE_TYPE_TAG();

    bool finds(const Physics::Body& body) const;
    void setRanges(float minSpeed, float maxSpeed, float minTurns, float maxTurns);
};

// The angular velocity (radians per second) in "vel_a_range", XOR "negate".
struct AngularVelocityTestSettings {
    float m_vel_a_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

class ConditionAngularVelocityTest
    : public BodyRangeCondition<ConditionAngularVelocityTest, AngularVelocityTestSettings> {
public:
    using BodyRangeCondition::BodyRangeCondition;

    DECLARE_TYPE_TAG();

    bool finds(const Physics::Body& body) const;
    void setRange(float minimum, float maximum);
};

// The body's angle in turns in "angle_range", XOR "negate". The angle
// accumulates: after one full turn it reads 1 or -1, not 0.
struct AngleTestSettings {
    float m_angle_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

class ConditionAngleTest : public BodyRangeCondition<ConditionAngleTest, AngleTestSettings> {
public:
    using BodyRangeCondition::BodyRangeCondition;

    DECLARE_TYPE_TAG();

    bool finds(const Physics::Body& body) const;
    void setRange(float minimum, float maximum);
};

// Holds while "level" is unlocked for the current player of the game's user
// profile (the slot holds an unlocked record of it). False without a level
// or without a user profile. The level is an item of the data, not owned.
struct LevelTestSettings {
    G2::MapStack* m_map = nullptr;
};

class ConditionLevelTest
    : public TollbeckScript::WithSettings<ConditionLevelTest, TollbeckScript::Condition, LevelTestSettings>,
      public GameBound {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void setLevel(G2::MapStack* map) { m_map = map; }
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "ConditionStopped", "ConditionNotStopped" (one class, two data
// names: "max. velocity", "min. ticks"), "ConditionLevelTest" ("level", a
// reference to a "MapStack"), "VelocityTest" ("vel_x_range", "vel_y_range",
// "negate"), "LinearVelocityTest" ("module_range", "angle_range", "negate"),
// "AngularVelocityTest" ("vel_a_range", "negate") and "AngleTest"
// ("angle_range", "negate"); script/MachineTypes.h.
TollbeckScript::MachineTypeRows motionConditionRows();
// Registers the rows, once, bound to `game` (which must outlive them):
// part of the game's type registration.
void registerMotionConditions(GameScope& game);

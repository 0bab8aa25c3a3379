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
#include "game/PhysicsAdapter.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"

class Body2DActor;

namespace G2 {
class MapStack;
}

// Holds once the body has been slow (|vx| and |vy| at most "max. velocity")
// in "min. ticks" consecutive tests. The count belongs to the live
// condition: it starts at 0 at every activation (each entry into and exit
// from the source state), which also binds the context actor.
class Body2DConditionStopped : public TollbeckScript::Condition {
public:
    class Proto;

    Body2DConditionStopped(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies "max. velocity" and "min. ticks". True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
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
    float m_max_velocity = 0.01f;
    int32_t m_min_ticks = 2;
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

// vx in "vel_x_range" or vy in "vel_y_range", XOR "negate".
class ConditionVelocityTest : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionVelocityTest(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setRanges(float minX, float maxX, float minY, float maxY);
    void setNegate(bool on) { m_negate = on; }

private:
    float m_vel_x_range[2] = {0.0f, -1.0f};
    float m_vel_y_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

// The speed (below 1.1920929e-7 read as 0) in a non-empty "module_range",
// or the direction of motion in turns in a non-empty "angle_range"; XOR
// "negate".
class ConditionLinearVelocityTest : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionLinearVelocityTest(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setRanges(float minSpeed, float maxSpeed, float minTurns, float maxTurns);
    void setNegate(bool on) { m_negate = on; }

private:
    float m_module_range[2] = {0.0f, -1.0f};
    float m_angle_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

// The angular velocity (radians per second) in "vel_a_range", XOR "negate".
class ConditionAngularVelocityTest : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionAngularVelocityTest(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setRange(float minimum, float maximum);
    void setNegate(bool on) { m_negate = on; }

private:
    float m_vel_a_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

// The body's angle in turns in "angle_range", XOR "negate". The angle
// accumulates: after one full turn it reads 1 or -1, not 0.
class ConditionAngleTest : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionAngleTest(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setRange(float minimum, float maximum);
    void setNegate(bool on) { m_negate = on; }

private:
    float m_angle_range[2] = {0.0f, -1.0f};
    bool m_negate = false;
};

// Holds while "level" is unlocked for the current player of the game's user
// profile (the slot holds an unlocked record of it). False without a level
// or without a user profile. The level is an item of the data, not owned.
class ConditionLevelTest : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionLevelTest(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setLevel(G2::MapStack* map) { m_map = map; }

private:
    G2::MapStack* m_map = nullptr;
};

// "ConditionStopped" and "ConditionNotStopped" (one class, two data names):
// "max. velocity", "min. ticks".
class Body2DConditionStopped::Proto : public TollbeckScript::ConditionProto {
public:
    explicit Proto(const char* name);
    void declareAttributes() override;
};

// "VelocityTest": "vel_x_range", "vel_y_range", "negate".
class ConditionVelocityTest::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// "LinearVelocityTest": "module_range", "angle_range", "negate".
class ConditionLinearVelocityTest::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// "AngularVelocityTest": "vel_a_range", "negate".
class ConditionAngularVelocityTest::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// "AngleTest": "angle_range", "negate".
class ConditionAngleTest::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// "ConditionLevelTest": "level", a reference to a "MapStack".
class ConditionLevelTest::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// Registers the tags of these conditions, in the game's order.
void registerMotionConditionTypeTags();
// The condition factories and prototypes "ConditionStopped",
// "ConditionNotStopped", "ConditionLevelTest", "VelocityTest",
// "LinearVelocityTest", "AngularVelocityTest" and "AngleTest"; part of the
// game's type registration. Later calls do nothing.
void registerMotionConditions();

#pragma once
// Joint characters ("DistanceJoint", "PrismaticJoint", "RevoluteJoint"):
// body characters whose actors are fastened by a joint to their owner's
// body, or to the level when the owner is no body actor (JointActors.h).
// Anchors are in metres: a distance joint's anchor 1 from the owner body's
// position (its own body's without one), anchor 2 and the prismatic anchor
// from the own body's position; the revolute anchor is a point of the own
// body. Revolute limits are in turns, prismatic limits in metres.

#include "foundation/TypeTag.h"
#include "game/Body2DCharacter.h"

// Items of the data like every body character: the image store holds them
// from their item's creation; their actors need the game's World2D.
class DistanceJointCharacter : public Body2DCharacter {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A DistanceJointActor at `position` truncated to whole pixels; null
    // when `world` is not the physics world.
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;

    const float* anchor1() const { return m_anchor1; }
    const float* anchor2() const { return m_anchor2; }
    void setAnchors(float x1, float y1, float x2, float y2);
    bool collideConnected() const { return m_collide_connected; }
    void setCollideConnected(bool on) { m_collide_connected = on; }

private:
    float m_anchor1[2] = {0.0f, 0.0f};
    float m_anchor2[2] = {0.0f, 0.0f};
    bool m_collide_connected = false;
};

// The settings prismatic and revolute characters share: limits, motor, and
// the gear that couples two actors with the same placement label.
class GearElementCharacter : public Body2DCharacter {
public:
    const float* anchor() const { return m_anchor; }
    void setAnchor(float x, float y);
    // (lower, upper).
    const float* limits() const { return m_limits; }
    void setLimits(bool enabled, float lower, float upper);
    bool limitEnabled() const { return m_enable_limit; }
    bool motorEnabled() const { return m_enable_motor; }
    float motorSpeed() const { return m_motor_speed; }
    bool collideConnected() const { return m_collide_connected; }
    void setCollideConnected(bool on) { m_collide_connected = on; }
    // Actors link a gear with their label's partner when set.
    bool gearGroup() const { return m_gear_group; }
    float gearRatio() const { return m_gear_ratio; }
    void setGear(bool group, float ratio);

protected:
    float m_anchor[2] = {0.0f, 0.0f};
    float m_limits[2] = {0.0f, 0.0f};
    float m_motor_speed = 0.0f;
    bool m_enable_limit = false;
    bool m_enable_motor = false;
    bool m_collide_connected = false;
    float m_gear_ratio = 1.0f;
    bool m_gear_group = false;
};

class PrismaticJointCharacter : public GearElementCharacter {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A PrismaticJointActor at `position` truncated to whole pixels; null
    // when `world` is not the physics world.
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;

    // The slide direction; (0, 0) slides down the screen.
    const float* direction() const { return m_direction; }
    void setDirection(float x, float y);
    float maxMotorForce() const { return m_max_motor_force; }
    void setMotor(bool enabled, float speed, float maxForce);

private:
    float m_direction[2] = {0.0f, 1.0f};
    float m_max_motor_force = 0.0f;
};

class RevoluteJointCharacter : public GearElementCharacter {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A RevoluteJointActor at `position` truncated to whole pixels; null
    // when `world` is not the physics world.
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;

    float maxMotorTorque() const { return m_max_motor_torque; }
    void setMotor(bool enabled, float speed, float maxTorque);

private:
    float m_max_motor_torque = 0.0f;
};

// "DistanceJoint": the body character's rows, then the group "DistanceJoint
// data": "anchor1", "anchor2", "collide_connected".
class DistanceJointCharacter::Proto : public Body2DCharacter::Proto {
public:
    Proto();
    void declareAttributes() override;

protected:
    G2::Character* newCharacter() override;
};

// "PrismaticJoint": the body character's rows, then the group
// "PrismaticJoint data": "anchor", "direction", "enable_limit", "limits",
// "enable_motor", "motor_speed", "motor_force", "collide_connected",
// "gear_group", "gear_ratio".
class PrismaticJointCharacter::Proto : public Body2DCharacter::Proto {
public:
    Proto();
    void declareAttributes() override;

protected:
    G2::Character* newCharacter() override;
};

// "RevoluteJoint": the body character's rows, then the group "RevoluteJoint
// data": "anchor", "enable_limit", "limits", "enable_motor", "motor_speed",
// "motor_torque", "collide_connected", "gear_group", "gear_ratio".
class RevoluteJointCharacter::Proto : public Body2DCharacter::Proto {
public:
    Proto();
    void declareAttributes() override;

protected:
    G2::Character* newCharacter() override;
};

// Registers the tags of the joint characters and actors after their parents.
void registerJointTypeTags();
// Registers "RevoluteJoint", "PrismaticJoint" and "DistanceJoint" (the body
// character first when missing). Part of the game's type registration;
// later calls do nothing.
void registerJointCharacters();

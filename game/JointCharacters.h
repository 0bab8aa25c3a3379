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
#include "game/JointSettings.h"

// Items of the data like every body character: the image store holds them
// from their item's creation; their actors need the game's World2D.
class DistanceJointCharacter : public Body2DCharacter, public DistanceJointSettings {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A DistanceJointActor at `position` truncated to whole pixels; null
    // when `world` is not the physics world.
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;
};

class PrismaticJointCharacter : public Body2DCharacter, public PrismaticJointSettings {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A PrismaticJointActor at `position` truncated to whole pixels; null
    // when `world` is not the physics world.
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;
};

class RevoluteJointCharacter : public Body2DCharacter, public RevoluteJointSettings {
public:
    class Proto;

    DECLARE_TYPE_TAG();

    // A RevoluteJointActor at `position` truncated to whole pixels; null
    // when `world` is not the physics world.
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;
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

// Registers "RevoluteJoint", "PrismaticJoint" and "DistanceJoint" (the body
// character first when missing). Part of the game's type registration;
// later calls do nothing.
void registerJointCharacters();

#pragma once
// Joint actors: body actors fastened by a joint to their owner's body (the
// owner is a body actor) or else to the level's ground body. Prismatic and
// revolute actors are gear elements: pairs of them that share a label can be
// coupled by a gear joint, so that one moving moves the other.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/PhysicsJoints.h"

struct DistanceJointSettings;
struct PrismaticJointSettings;
struct RevoluteJointSettings;
class World2D;

// Joints are made once, at construction, and live until the actor goes or
// until their joined body goes first (the physics adapter then tells the
// actor, which forgets them). Without physics, or without a body, an actor
// has no joint. Main thread only.
class DistanceJointActor : public Body2DActor, public Physics::JointOwner {
public:
    // A rigid rod from the owner body's position plus anchor 1 (this body's
    // position plus anchor 1 without an owner body) to this body's position
    // plus anchor 2; its length is their distance at spawn.
    DistanceJointActor(World2D* world, Body2DCharacter* character, const DistanceJointSettings& joint, G2::Actor* owner,
                       int32_t x, int32_t y, int32_t label);
    // Destroys the joint, then the body actor goes.
    ~DistanceJointActor() override;

    DECLARE_TYPE_TAG();

    void jointDestroyed(Physics::Joint& joint) override;

    // The owner's body or the ground body; null without a joint.
    Physics::Body* joinedBody() const { return m_joined; }
    Physics::Joint* joint() const { return m_joint; }

private:
    Physics::Body* m_joined = nullptr;
    Physics::Joint* m_joint = nullptr;
};

// A body actor whose joint can be geared to another element's. The element
// that links second creates the gear joint (its own) with the first as its
// partner (the partner's partner gear). Either element's destruction removes
// the gear and clears both references before any body or joint goes.
class GearElementActor : public Body2DActor, public Physics::JointOwner {
public:
    GearElementActor(World2D* world, Body2DCharacter* character, G2::Actor* owner, int32_t x, int32_t y,
                     int32_t label);
    // Every gear of this element goes, with the other element's reference,
    // then its own joint; then the body actor goes.
    ~GearElementActor() override;

    DECLARE_TYPE_TAG();

    // The prismatic or revolute joint; null without one.
    Physics::Joint* joint() const { return m_joint; }

    // Couples this element to the first other element of the world, in
    // child order, with the same label that is not yet a partner and with
    // which a gear can be made: joint 1 theirs, joint 2 this one's, at
    // `ratio`. False when this element already has its own gear or none
    // can be made.
    bool linkGear(float ratio);

    void jointDestroyed(Physics::Joint& joint) override;

    // The owner's body or the ground body; null without physics.
    Physics::Body* joinedBody() const { return m_joined; }
    // The gear another element made with this one, or null.
    Physics::Joint* partnerGear() const { return m_partner_gear; }
    // The gear this element made, or null.
    Physics::Joint* ownGear() const { return m_own_gear; }

protected:
    // The joint a derived constructor made; this element destroys it.
    void setJoint(Physics::Joint* joint) { m_joint = joint; }

private:
    // Removes both gears, clearing the other element's references first.
    void destroyGears();
    // Clears the reference the other element of `gear` keeps to it.
    static void releaseGear(Physics::Joint& gear);

    Physics::Body* m_joined = nullptr;
    Physics::Joint* m_joint = nullptr;
    Physics::Joint* m_partner_gear = nullptr;
    Physics::Joint* m_own_gear = nullptr;
};

// A slider along the character's direction through this body's position
// plus the anchor, with its limits (metres) and motor.
class PrismaticJointActor : public GearElementActor {
public:
    PrismaticJointActor(World2D* world, Body2DCharacter* character, const PrismaticJointSettings& joint,
                        G2::Actor* owner, int32_t x, int32_t y, int32_t label);

    DECLARE_TYPE_TAG();
};

// A hinge at this body's position, with its limits (turns in the data) and
// motor.
class RevoluteJointActor : public GearElementActor {
public:
    RevoluteJointActor(World2D* world, Body2DCharacter* character, const RevoluteJointSettings& joint,
                       G2::Actor* owner, int32_t x, int32_t y, int32_t label);

    DECLARE_TYPE_TAG();
};

// The body the joint of an actor owned by `owner` goes to: the owner's body
// when the owner is a body actor with one, else the world's ground body.
Physics::Body* jointTarget(World2D& world, G2::Actor* owner);


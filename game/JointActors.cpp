/*
 * Builds the physics joints behind the joint actors. Each constructor finds the body to fasten to
 * (the owner's body when the owner is a body actor with one, else the ground body), fills a joint
 * definition from its settings and keeps the joint it gets back. Gear elements then look for
 * another element with the same label and couple the two joints with a gear joint: the element
 * that links holds it as its own gear, the other as its partner gear. The physics adapter reports
 * destroyed joints through jointDestroyed, which forgets the matching pointer. Destructors remove
 * gears before the element's own joint.
 */
#include "game/JointActors.h"

#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "game/Body2DCharacter.h"
#include "game/JointSettings.h"
#include "game/MotionMath.h"
#include "game/World2D.h"

namespace {

// Adds a settings anchor in metres to a position; `b` must hold two floats.
Point2F plus(Point2F a, const float b[2])
{
    return {a.x + b[0], a.y + b[1]};
}

// The owner's body when the owner is a body actor with one.
Physics::Body* ownerBody(G2::Actor* owner)
{
    // Null unless the owner casts to a Body2DActor; after that, whatever that actor's body()
    // answers.
    const Body2DActor* body = TollbeckScript::tagCast<Body2DActor>(owner);
    return body ? body->body() : nullptr;
}

Physics::World* physicsOf(const Body2DActor& actor)
{
    // Null when the actor has no physics world or when that world answers no physics.
    return actor.physicsWorld() ? actor.physicsWorld()->physics() : nullptr;
}

GearElementActor* elementOf(Physics::Body* body)
{
    if (!body)
        return nullptr;
    // A body's user data is taken to be its Body2DActor; tagCast keeps it only when it is a gear
    // element, so releaseGear can reach the elements at either end of a gear.
    auto* actor = static_cast<Body2DActor*>(Physics::bodyUserData(*body));
    return TollbeckScript::tagCast<GearElementActor>(actor);
}

} // namespace

Physics::Body* jointTarget(World2D& world, G2::Actor* owner)
{
    // The owner's body wins; the ground body is used only when there is no owner body and the
    // world has physics.
    if (Physics::Body* body = ownerBody(owner))
        return body;
    return world.physics() ? world.physics()->groundBody() : nullptr;
}

// --- DistanceJointActor -------------------------------------------------------------------------

DistanceJointActor::DistanceJointActor(World2D* world, Body2DCharacter* character, const DistanceJointSettings& joint,
                                       G2::Actor* owner, int32_t x, int32_t y, int32_t label)
    : Body2DActor(world, character, owner, x, y, label)
{
    // Without physics, a body or a character the actor stays jointless: m_joined and m_joint
    // remain null.
    Physics::World* physics = physicsOf(*this);
    if (!physics || !body() || !character)
        return;
    m_joined = jointTarget(*world, owner);
    const Point2F own = Physics::bodyPosition(*body());
    const Physics::Body* joinedOwner = ownerBody(owner);
    // Without an owner body, anchor 1 counts from this body's own position. Example: own at (2,
    // 3), anchor1 (0, 1), anchor2 (0, 0) gives a rod from (2, 4) to (2, 3), one metre long at
    // spawn.
    const Point2F from = joinedOwner ? Physics::bodyPosition(*joinedOwner) : own;
    Physics::DistanceJointDef def;
    def.initialize(m_joined, body(), plus(from, joint.anchor1()), plus(own, joint.anchor2()));
    def.collideConnected = joint.collideConnected();
    // The owner is what lets the physics adapter call jointDestroyed on this actor.
    def.owner = this;
    m_joint = Physics::createJoint(*physics, def);
}

DistanceJointActor::~DistanceJointActor()
{
    // The joint may already be gone, with jointDestroyed having nulled it, so only a live pointer
    // is destroyed.
    if (Physics::World* physics = physicsOf(*this); physics && m_joint)
        Physics::destroyJoint(*physics, m_joint);
    m_joint = nullptr;
}

DEFINE_TYPE_TAG(DistanceJointActor, Body2DActor, "DistanceJointActor")

void DistanceJointActor::jointDestroyed(Physics::Joint& joint)
{
    // Only the pointer is dropped; the joint itself is already being destroyed by the physics
    // side.
    if (&joint == m_joint)
        m_joint = nullptr;
}

// --- GearElementActor ---------------------------------------------------------------------------

GearElementActor::GearElementActor(World2D* world, Body2DCharacter* character, G2::Actor* owner, int32_t x,
                                   int32_t y, int32_t label)
    : Body2DActor(world, character, owner, x, y, label)
{
    // Only the joined body is found here; the derived constructor makes the joint and hands it
    // over with setJoint.
    if (world && body())
        m_joined = jointTarget(*world, owner);
}

GearElementActor::~GearElementActor()
{
    // Gears go first: a gear was made with this element's joint as one of its two joints.
    destroyGears();
    if (Physics::World* physics = physicsOf(*this); physics && m_joint)
        Physics::destroyJoint(*physics, m_joint);
    m_joint = nullptr;
}

DEFINE_TYPE_TAG(GearElementActor, Body2DActor, "GearElementActor")

void GearElementActor::releaseGear(Physics::Joint& gear)
{
    // Body 2 of the gear is treated as the creator's and body 1 as the partner's; each reference
    // is cleared only when it still points at this gear.
    if (GearElementActor* creator = elementOf(Physics::jointBody2(gear)); creator && creator->m_own_gear == &gear)
        creator->m_own_gear = nullptr;
    if (GearElementActor* partner = elementOf(Physics::jointBody1(gear)); partner && partner->m_partner_gear == &gear)
        partner->m_partner_gear = nullptr;
}

void GearElementActor::destroyGears()
{
    Physics::World* physics = physicsOf(*this);
    // Partner gear first, then the own gear; null entries are skipped. Each gear is released
    // before it is destroyed, so neither element keeps a pointer to it.
    for (Physics::Joint* gear : {m_partner_gear, m_own_gear}) {
        if (!gear)
            continue;
        releaseGear(*gear);
        // Without physics the references are still cleared, but nothing is destroyed.
        if (physics)
            Physics::destroyJoint(*physics, gear);
    }
}

bool GearElementActor::linkGear(float ratio)
{
    Physics::World* physics = physicsOf(*this);
    G2::World* world = this->world();
    // An element makes at most one gear; calling again after a success answers false.
    if (m_own_gear || !physics || !world)
        return false;
    for (G2::Actor* actor = world->firstActor(nullptr); actor; actor = world->nextActor(actor, nullptr)) {
        if (actor == this || actor->label() != label())
            continue;
        GearElementActor* partner = TollbeckScript::tagCast<GearElementActor>(actor);
        // An element can be partner to only one gear. Example: A, B and C share label 5 and link
        // in that order: B gears to A; C skips A, which already has a partner gear, and gears to
        // B.
        if (!partner || partner->m_partner_gear)
            continue;
        Physics::GearJointDef def;
        def.joint1 = partner->joint();
        def.joint2 = joint();
        def.ratio = ratio;
        def.owner = this;
        // When creation fails, the search goes on with the next candidate.
        if (Physics::Joint* gear = Physics::createJoint(*physics, def)) {
            m_own_gear = gear;
            partner->m_partner_gear = gear;
            return true;
        }
    }
    return false;
}

void GearElementActor::jointDestroyed(Physics::Joint& joint)
{
    // A reported gear clears both elements' references through releaseGear, not only this one's.
    if (&joint == m_own_gear || &joint == m_partner_gear)
        releaseGear(joint);
    else if (&joint == m_joint)
        m_joint = nullptr;
}

// --- PrismaticJointActor ------------------------------------------------------------------------

PrismaticJointActor::PrismaticJointActor(World2D* world, Body2DCharacter* character,
                                         const PrismaticJointSettings& joint, G2::Actor* owner, int32_t x, int32_t y,
                                         int32_t label)
    : GearElementActor(world, character, owner, x, y, label)
{
    Physics::World* physics = physicsOf(*this);
    // joinedBody is set by the base only when there is a world and a body, so the joint needs
    // both. Returning here also means no gear is linked.
    if (!physics || !joinedBody() || !character)
        return;
    Physics::PrismaticJointDef def;
    def.initialize(joinedBody(), body(), plus(Physics::bodyPosition(*body()), joint.anchor()),
                   prismaticAxis(joint.direction()));
    def.enableLimit = joint.limitEnabled();
    // Element 0 is the lower limit and element 1 the upper limit, both in metres.
    def.lowerTranslation = joint.limits()[0];
    def.upperTranslation = joint.limits()[1];
    def.enableMotor = joint.motorEnabled();
    def.maxMotorForce = joint.maxMotorForce();
    def.motorSpeed = joint.motorSpeed();
    def.collideConnected = joint.collideConnected();
    def.owner = this;
    setJoint(Physics::createJoint(*physics, def));
    // Linking comes after setJoint so the gear can use this joint as joint 2. An element built
    // before its partner finds nobody; the later one makes the gear.
    if (joint.gearGroup())
        linkGear(joint.gearRatio());
}

DEFINE_TYPE_TAG(PrismaticJointActor, GearElementActor, "PrismaticJointActor")

// --- RevoluteJointActor -------------------------------------------------------------------------

RevoluteJointActor::RevoluteJointActor(World2D* world, Body2DCharacter* character,
                                       const RevoluteJointSettings& joint, G2::Actor* owner, int32_t x, int32_t y,
                                       int32_t label)
    : GearElementActor(world, character, owner, x, y, label)
{
    Physics::World* physics = physicsOf(*this);
    if (!physics || !joinedBody() || !character)
        return;
    const Point2F own = Physics::bodyPosition(*body());
    Physics::RevoluteJointDef def;
    // Both local anchors and the reference angle set by initialize are overwritten below.
    def.initialize(joinedBody(), body(), own);
    // The owner's angle is not applied: the anchor on the joined body is the
    // plain difference of the two positions.
    const Physics::Body* joinedOwner = ownerBody(owner);
    const Point2F from = joinedOwner ? Physics::bodyPosition(*joinedOwner) : Point2F{0.0f, 0.0f};
    // Example: own at (5, 2) and owner body at (3, 2) give local anchor 1 of (2, 0). With no owner
    // body, the point is the own position itself.
    def.localAnchor1 = {own.x - from.x, own.y - from.y};
    // Anchor 2 is taken straight from the settings as a point of this body.
    def.localAnchor2 = {joint.anchor()[0], joint.anchor()[1]};
    def.referenceAngle = 0.0f;
    def.enableLimit = joint.limitEnabled();
    // x is used as the lower angle and y as the upper angle.
    const Point2F limits = revoluteLimits(joint.limits());
    def.lowerAngle = limits.x;
    def.upperAngle = limits.y;
    def.enableMotor = joint.motorEnabled();
    def.motorSpeed = joint.motorSpeed();
    def.maxMotorTorque = joint.maxMotorTorque();
    def.collideConnected = joint.collideConnected();
    def.owner = this;
    setJoint(Physics::createJoint(*physics, def));
    if (joint.gearGroup())
        linkGear(joint.gearRatio());
}

DEFINE_TYPE_TAG(RevoluteJointActor, GearElementActor, "RevoluteJointActor")


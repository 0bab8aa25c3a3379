/*
 * Builds Box2D joints from the adapter's definitions and tears them down so that no gear joint
 * outlives a joint it couples. Distance, prismatic and revolute creation checks that the world is
 * unlocked, the bodies are two distinct bodies of this world and every number is finite. Gear
 * creation instead checks its two joints. Each then copies the shared fields with copyCommon,
 * which puts the owner in the joint's user data, and hands a library definition to the world.
 * destroyJoint and releaseJoints remove, through destroyGearsUsing, every gear found on a joint's
 * bodies, telling each gear's owner, before destroying the joint itself. The readers and motor
 * calls switch on the library type and answer zero or false for kinds that lack the value.
 */
#include "game/PhysicsJoints.h"

#include <box2d/box2d.h>

#include <cmath>
#include <utility>

#include "foundation/Contract.h"
#include "game/Box2DConversions.h"

namespace Physics {

namespace {

// Box2D's readers are not const.
Joint& mut(const Joint& joint)
{
    // Only getters are called through the result, so nothing is changed through a const reference.
    return const_cast<Joint&>(joint);
}

b2World* libraryWorld(World& world)
{
    // groundBody() must be non-null here, because the library world is taken from it.
    return world.groundBody()->GetWorld();
}

// Two distinct bodies of this world, which is not stepping.
bool canJoin(World& world, const JointDef& def)
{
    b2World* library = libraryWorld(world);
    // The lock test comes first so that no joint list changes during a step, and pointer equality
    // rejects a body joined to itself.
    return !world.isLocked() && def.body1 && def.body2 && def.body1 != def.body2 &&
           def.body1->GetWorld() == library && def.body2->GetWorld() == library;
}

void copyCommon(const JointDef& def, b2JointDef& out)
{
    out.bodyA = def.body1;
    out.bodyB = def.body2;
    out.collideConnected = def.collideConnected;
    // The owner pointer is stored as an integer and jointOwner casts it back; a null owner stores
    // 0, which tellOwner then skips.
    out.userData.pointer = reinterpret_cast<uintptr_t>(def.owner);
}

// The library aborts on a lower limit above the upper one.
void orderLimits(float& lower, float& upper)
{
    // For example, lower 2 and upper -1 become lower -1 and upper 2, while equal ends stay as they
    // are.
    if (lower > upper)
        std::swap(lower, upper);
}

void tellOwner(Joint& joint)
{
    // The joint is still alive during this call, so the owner can read its bodies and user data.
    if (JointOwner* owner = jointOwner(joint))
        owner->jointDestroyed(joint);
}

bool isGearOf(Joint& candidate, const Joint& joint)
{
    if (candidate.GetType() != e_gearJoint)
        return false;
    // The downcast is valid only because the type was checked on the line above.
    auto& gear = static_cast<b2GearJoint&>(candidate);
    return gear.GetJoint1() == &joint || gear.GetJoint2() == &joint;
}

// A gear that uses `joint`, or null. A gear lies in the joint lists of the
// moving bodies of its two joints, so the bodies of `joint` hold it.
Joint* gearUsing(const Joint& joint)
{
    for (b2Body* body : {mut(joint).GetBodyA(), mut(joint).GetBodyB()})
        for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next)
            if (isGearOf(*edge->joint, joint))
                return edge->joint;
    return nullptr;
}

void destroyGearsUsing(b2World& library, Joint& joint)
{
    // Gears are made only from prismatic and revolute joints (movesAgainstStatic), so a gear has
    // no gears to remove.
    if (joint.GetType() == e_gearJoint)
        return;
    // The search restarts after each destruction because destroying a gear unlinks it from the
    // very lists being walked; the loop ends when neither body holds a gear naming `joint`.
    while (Joint* gear = gearUsing(joint)) {
        // The owner is told before DestroyJoint, while the gear can still be read.
        tellOwner(*gear);
        library.DestroyJoint(gear);
    }
}

// A prismatic or revolute joint of this world that moves a dynamic body
// against a static one. The library aborts on a gear whose moving bodies
// are not dynamic.
bool movesAgainstStatic(const Joint* joint, const b2World* library)
{
    // Null is refused, and the world is taken from body A.
    if (!joint || mut(*joint).GetBodyA()->GetWorld() != library)
        return false;
    const b2JointType type = joint->GetType();
    // For example, a hinge with body A the static ground and body B a dynamic wheel passes, but
    // the same hinge with the bodies swapped fails.
    return (type == e_prismaticJoint || type == e_revoluteJoint) &&
           mut(*joint).GetBodyA()->GetType() == b2_staticBody && mut(*joint).GetBodyB()->GetType() == b2_dynamicBody;
}

} // namespace

void DistanceJointDef::initialize(Body* b1, Body* b2, Point2F anchor1, Point2F anchor2)
{
    body1 = b1;
    body2 = b2;
    // Anchors are kept in each body's own frame so the joint follows the bodies. The length is the
    // world distance at setup: anchors (0,0) and (3,4) give 5.
    localAnchor1 = fromB2(b1->GetLocalPoint(toB2(anchor1)));
    localAnchor2 = fromB2(b2->GetLocalPoint(toB2(anchor2)));
    length = (toB2(anchor2) - toB2(anchor1)).Length();
}

void PrismaticJointDef::initialize(Body* b1, Body* b2, Point2F anchor, Point2F axis)
{
    body1 = b1;
    body2 = b2;
    localAnchor1 = fromB2(b1->GetLocalPoint(toB2(anchor)));
    localAnchor2 = fromB2(b2->GetLocalPoint(toB2(anchor)));
    // The axis is turned into body 1's frame as a vector, which rotates it without translating it.
    localAxis1 = fromB2(b1->GetLocalVector(toB2(axis)));
    referenceAngle = b2->GetAngle() - b1->GetAngle();
}

void RevoluteJointDef::initialize(Body* b1, Body* b2, Point2F anchor)
{
    body1 = b1;
    body2 = b2;
    localAnchor1 = fromB2(b1->GetLocalPoint(toB2(anchor)));
    localAnchor2 = fromB2(b2->GetLocalPoint(toB2(anchor)));
    // For example, body 1 at 0.5 rad and body 2 at 1.5 rad give a reference angle of 1, so the
    // joint angle reads 0 at setup.
    referenceAngle = b2->GetAngle() - b1->GetAngle();
}

Joint* createJoint(World& world, const DistanceJointDef& def)
{
    // Non-finite anchors or lengths are refused before the library sees them.
    if (!canJoin(world, def) || !isFinite(def.localAnchor1) || !isFinite(def.localAnchor2) || !isFinite(def.length))
        return nullptr;
    b2DistanceJointDef joint;
    copyCommon(def, joint);
    joint.localAnchorA = toB2(def.localAnchor1);
    joint.localAnchorB = toB2(def.localAnchor2);
    joint.length = def.length;
    // The minimum and maximum both equal the length, with stiffness and damping 0, which the
    // library treats as a rigid rod of that length.
    joint.minLength = def.length;
    joint.maxLength = def.length;
    joint.stiffness = 0.0f;
    joint.damping = 0.0f;
    return libraryWorld(world)->CreateJoint(&joint);
}

Joint* createJoint(World& world, const PrismaticJointDef& def)
{
    if (!canJoin(world, def) || !isFinite(def.localAnchor1) || !isFinite(def.localAnchor2) || !isFinite(def.localAxis1) ||
        !isFinite(def.referenceAngle) || !isFinite(def.lowerTranslation) || !isFinite(def.upperTranslation) ||
        !isFinite(def.maxMotorForce) || !isFinite(def.motorSpeed))
        return nullptr;
    b2PrismaticJointDef joint;
    copyCommon(def, joint);
    joint.localAnchorA = toB2(def.localAnchor1);
    joint.localAnchorB = toB2(def.localAnchor2);
    joint.localAxisA = toB2(def.localAxis1);
    joint.referenceAngle = def.referenceAngle;
    joint.enableLimit = def.enableLimit;
    joint.lowerTranslation = def.lowerTranslation;
    joint.upperTranslation = def.upperTranslation;
    // Only the copy is reordered, so `def` is left as given.
    orderLimits(joint.lowerTranslation, joint.upperTranslation);
    joint.enableMotor = def.enableMotor;
    joint.maxMotorForce = def.maxMotorForce;
    joint.motorSpeed = def.motorSpeed;
    return libraryWorld(world)->CreateJoint(&joint);
}

Joint* createJoint(World& world, const RevoluteJointDef& def)
{
    if (!canJoin(world, def) || !isFinite(def.localAnchor1) || !isFinite(def.localAnchor2) ||
        !isFinite(def.referenceAngle) || !isFinite(def.lowerAngle) || !isFinite(def.upperAngle) ||
        !isFinite(def.maxMotorTorque) || !isFinite(def.motorSpeed))
        return nullptr;
    b2RevoluteJointDef joint;
    copyCommon(def, joint);
    joint.localAnchorA = toB2(def.localAnchor1);
    joint.localAnchorB = toB2(def.localAnchor2);
    joint.referenceAngle = def.referenceAngle;
    joint.enableLimit = def.enableLimit;
    joint.lowerAngle = def.lowerAngle;
    joint.upperAngle = def.upperAngle;
    orderLimits(joint.lowerAngle, joint.upperAngle);
    joint.enableMotor = def.enableMotor;
    joint.maxMotorTorque = def.maxMotorTorque;
    joint.motorSpeed = def.motorSpeed;
    return libraryWorld(world)->CreateJoint(&joint);
}

Joint* createJoint(World& world, const GearJointDef& def)
{
    b2World* library = libraryWorld(world);
    // The gear is also refused for one joint used twice, or for two joints that move the same
    // body.
    if (world.isLocked() || !isFinite(def.ratio) || def.joint1 == def.joint2 ||
        !movesAgainstStatic(def.joint1, library) || !movesAgainstStatic(def.joint2, library) ||
        def.joint1->GetBodyB() == def.joint2->GetBodyB())
        return nullptr;
    b2GearJointDef joint;
    // Copying keeps the owner and collideConnected from `def`; only the bodies are replaced.
    JointDef common = def;
    // The gear's bodies are the moving bodies (B) of its two joints, which is why gearUsing finds
    // it on those bodies' lists.
    common.body1 = def.joint1->GetBodyB();
    common.body2 = def.joint2->GetBodyB();
    copyCommon(common, joint);
    joint.joint1 = def.joint1;
    joint.joint2 = def.joint2;
    joint.ratio = def.ratio;
    return library->CreateJoint(&joint);
}

bool destroyJoint(World& world, Joint* joint)
{
    // A refusal changes nothing.
    if (!joint || world.isLocked())
        return false;
    b2World* library = libraryWorld(world);
    // Gears go first so that none is left holding a destroyed joint; the joint's own owner is not
    // told.
    destroyGearsUsing(*library, *joint);
    library->DestroyJoint(joint);
    return true;
}

void releaseJoints(Body& body)
{
    b2World& library = *body.GetWorld();
    // Unlike destroyJoint, there is no false to return here, so a locked world breaks the
    // contract.
    VORLA_CONTRACT(!library.IsLocked());
    // Each pass takes the body's current first edge, because destroying a joint removes its edge;
    // gears on this body vanish from the list inside the pass.
    while (b2JointEdge* edge = body.GetJointList()) {
        Joint& joint = *edge->joint;
        destroyGearsUsing(library, joint);
        // Every joint of the body is reported to its owner here, including a gear met directly on
        // the list.
        tellOwner(joint);
        library.DestroyJoint(&joint);
    }
}

// Library types that are never created here map to Other.
JointKind jointKind(const Joint& joint)
{
    switch (joint.GetType()) {
    case e_distanceJoint:
        return JointKind::Distance;
    case e_prismaticJoint:
        return JointKind::Prismatic;
    case e_revoluteJoint:
        return JointKind::Revolute;
    case e_gearJoint:
        return JointKind::Gear;
    default:
        return JointKind::Other;
    }
}

Body* jointBody1(const Joint& joint)
{
    return mut(joint).GetBodyA();
}

Body* jointBody2(const Joint& joint)
{
    return mut(joint).GetBodyB();
}

JointOwner* jointOwner(const Joint& joint)
{
    return reinterpret_cast<JointOwner*>(mut(joint).GetUserData().pointer);
}

// Walk the edges by starting here and following nextJointEdge until it returns null.
JointEdge* firstJointEdge(const Body& body)
{
    return const_cast<Body&>(body).GetJointList();
}

JointEdge* nextJointEdge(const JointEdge& edge)
{
    return edge.next;
}

Joint* edgeJoint(const JointEdge& edge)
{
    return edge.joint;
}

Body* edgeOther(const JointEdge& edge)
{
    return edge.other;
}

void enableMotor(Joint& joint, bool on)
{
    if (joint.GetType() == e_prismaticJoint)
        static_cast<b2PrismaticJoint&>(joint).EnableMotor(on);
    else if (joint.GetType() == e_revoluteJoint)
        static_cast<b2RevoluteJoint&>(joint).EnableMotor(on);
}

bool isMotorEnabled(const Joint& joint)
{
    if (joint.GetType() == e_prismaticJoint)
        return static_cast<const b2PrismaticJoint&>(joint).IsMotorEnabled();
    if (joint.GetType() == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint&>(joint).IsMotorEnabled();
    return false;
}

void setMotorSpeed(Joint& joint, float speed)
{
    if (joint.GetType() == e_prismaticJoint)
        static_cast<b2PrismaticJoint&>(joint).SetMotorSpeed(speed);
    else if (joint.GetType() == e_revoluteJoint)
        static_cast<b2RevoluteJoint&>(joint).SetMotorSpeed(speed);
}

float motorSpeed(const Joint& joint)
{
    if (joint.GetType() == e_prismaticJoint)
        return static_cast<const b2PrismaticJoint&>(joint).GetMotorSpeed();
    if (joint.GetType() == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint&>(joint).GetMotorSpeed();
    return 0.0f;
}

Point2F jointAnchor1(const Joint& joint)
{
    return fromB2(joint.GetAnchorA());
}

Point2F jointAnchor2(const Joint& joint)
{
    return fromB2(joint.GetAnchorB());
}

bool isLimitEnabled(const Joint& joint)
{
    if (joint.GetType() == e_prismaticJoint)
        return static_cast<const b2PrismaticJoint&>(joint).IsLimitEnabled();
    if (joint.GetType() == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint&>(joint).IsLimitEnabled();
    return false;
}

Point2F jointLimits(const Joint& joint)
{
    if (joint.GetType() == e_prismaticJoint) {
        const auto& prismatic = static_cast<const b2PrismaticJoint&>(joint);
        // These are the stored limits, returned whether or not the limit is enabled.
        return {prismatic.GetLowerLimit(), prismatic.GetUpperLimit()};
    }
    if (joint.GetType() == e_revoluteJoint) {
        const auto& revolute = static_cast<const b2RevoluteJoint&>(joint);
        return {revolute.GetLowerLimit(), revolute.GetUpperLimit()};
    }
    return {0.0f, 0.0f};
}

float jointTranslation(const Joint& joint)
{
    if (joint.GetType() != e_prismaticJoint)
        return 0.0f;
    return static_cast<const b2PrismaticJoint&>(joint).GetJointTranslation();
}

Point2F prismaticAxis(const Joint& joint)
{
    if (joint.GetType() != e_prismaticJoint)
        return {0.0f, 0.0f};
    auto& prismatic = static_cast<b2PrismaticJoint&>(mut(joint));
    // The axis is held in body A's frame, so body A's current rotation turns it into world space.
    return fromB2(prismatic.GetBodyA()->GetWorldVector(prismatic.GetLocalAxisA()));
}

float jointAngle(const Joint& joint)
{
    if (joint.GetType() != e_revoluteJoint)
        return 0.0f;
    return static_cast<const b2RevoluteJoint&>(joint).GetJointAngle();
}

float distanceLength(const Joint& joint)
{
    if (joint.GetType() != e_distanceJoint)
        return 0.0f;
    return static_cast<const b2DistanceJoint&>(joint).GetLength();
}

float distanceCurrentLength(const Joint& joint)
{
    if (joint.GetType() != e_distanceJoint)
        return 0.0f;
    // This is the present distance between the anchors, which can differ from the rest length
    // while the solver corrects it.
    return static_cast<const b2DistanceJoint&>(joint).GetCurrentLength();
}

Joint* gearJoint1(const Joint& joint)
{
    if (joint.GetType() != e_gearJoint)
        return nullptr;
    return static_cast<b2GearJoint&>(mut(joint)).GetJoint1();
}

Joint* gearJoint2(const Joint& joint)
{
    if (joint.GetType() != e_gearJoint)
        return nullptr;
    return static_cast<b2GearJoint&>(mut(joint)).GetJoint2();
}

float gearRatio(const Joint& joint)
{
    if (joint.GetType() != e_gearJoint)
        return 0.0f;
    return static_cast<const b2GearJoint&>(joint).GetRatio();
}

} // namespace Physics

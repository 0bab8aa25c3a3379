#pragma once
// Joints through the physics adapter: the older interface's distance,
// prismatic, revolute and gear joint definitions, made and destroyed on
// Box2D 2.4 under that interface's rules. Part of the one door to Box2D
// (PhysicsAdapter.h): nothing else includes a Box2D header.
//
// A gear joint couples two prismatic or revolute joints and reads the bodies
// of both; the library neither removes it with them nor tells anyone, so a
// gear would outlive a body it moves. Here every gear that uses a joint is
// destroyed first whenever that joint goes, and every joint of a body before
// the body goes (World::destroyBody calls releaseJoints). A joint removed
// that way, and not by its owner's own destroyJoint, is reported to its
// owner first (JointOwner), so no owner keeps a pointer to it.

#include <cstdint>

#include "game/PhysicsAdapter.h"

class b2Joint;
struct b2JointEdge;

namespace Physics {

using Joint = b2Joint;
using JointEdge = b2JointEdge;

enum class JointKind : int32_t { Other, Distance, Prismatic, Revolute, Gear };

// Whoever keeps a joint it made: told when the joint is destroyed by
// something else (a gear's joint going, a body going). The call comes just
// before the joint is destroyed, while its bodies and user data can still
// be read; it may not create or destroy joints or bodies.
class JointOwner {
public:
    virtual void jointDestroyed(Joint& joint) = 0;

protected:
    ~JointOwner() = default;
};

// What every joint definition shares. Both bodies must belong to the world
// the joint is made in and differ.
struct JointDef {
    Body* body1 = nullptr;
    Body* body2 = nullptr;
    bool collideConnected = false;
    JointOwner* owner = nullptr; // not owned; may be null
};

// A rod of fixed length between two anchors (rigid: stiffness 0).
struct DistanceJointDef : JointDef {
    Point2F localAnchor1{0.0f, 0.0f};
    Point2F localAnchor2{0.0f, 0.0f};
    float length = 1.0f;

    // Bodies, and local anchors and length from two world points.
    void initialize(Body* b1, Body* b2, Point2F anchor1, Point2F anchor2);
};

// A slider of body 2 along an axis fixed in body 1. Limits are translations
// in metres; a motor speed is in metres per second.
struct PrismaticJointDef : JointDef {
    Point2F localAnchor1{0.0f, 0.0f};
    Point2F localAnchor2{0.0f, 0.0f};
    Point2F localAxis1{1.0f, 0.0f};
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;
    bool enableMotor = false;
    float maxMotorForce = 0.0f;
    float motorSpeed = 0.0f;

    // Bodies, and local anchors, axis and reference angle from a world
    // anchor and a world axis (the library normalises the axis unless it is
    // shorter than its epsilon).
    void initialize(Body* b1, Body* b2, Point2F anchor, Point2F axis);
};

// A hinge. Limits are angles in radians; a motor speed is in radians per
// second.
struct RevoluteJointDef : JointDef {
    Point2F localAnchor1{0.0f, 0.0f};
    Point2F localAnchor2{0.0f, 0.0f};
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool enableMotor = false;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f;

    // Bodies, and local anchors and reference angle from a world anchor.
    void initialize(Body* b1, Body* b2, Point2F anchor);
};

// Couples joint 1 and joint 2: coordinate1 + ratio x coordinate2 stays
// constant. Body 1 and body 2 are the moving bodies of joint 1 and joint 2.
struct GearJointDef : JointDef {
    Joint* joint1 = nullptr;
    Joint* joint2 = nullptr;
    float ratio = 1.0f;
};

// New joints, or null: refused while the world is locked, for a missing,
// equal or foreign body, for a value that is not finite. Limits whose lower
// end lies above the upper are taken in the right order.
Joint* createJoint(World& world, const DistanceJointDef& def);
Joint* createJoint(World& world, const PrismaticJointDef& def);
Joint* createJoint(World& world, const RevoluteJointDef& def);
// Also refused, as the older interface did, unless both joints are
// prismatic or revolute joints of this world whose first body is static
// (the ground or a body without mass) and whose second body is dynamic: a
// gear turns moving bodies against fixed ones.
Joint* createJoint(World& world, const GearJointDef& def);

// Destroys the joint after the gears that use it (their owners are told).
// The joint's own owner is not told: it asked. Refused (false) while the
// world is locked and for null.
bool destroyJoint(World& world, Joint* joint);
// Destroys every joint of the body, each gear before the joints it uses,
// telling each owner. World::destroyBody calls it before the body goes.
void releaseJoints(Body& body);

JointKind jointKind(const Joint& joint);
Body* jointBody1(const Joint& joint);
Body* jointBody2(const Joint& joint);
JointOwner* jointOwner(const Joint& joint);

// The body's joints: edge by edge, each naming a joint and the other body.
JointEdge* firstJointEdge(const Body& body);
JointEdge* nextJointEdge(const JointEdge& edge);
Joint* edgeJoint(const JointEdge& edge);
Body* edgeOther(const JointEdge& edge);

// Motors of prismatic and revolute joints; other kinds answer 0 and ignore
// the setters.
void enableMotor(Joint& joint, bool on);
bool isMotorEnabled(const Joint& joint);
void setMotorSpeed(Joint& joint, float speed);
float motorSpeed(const Joint& joint);

// Readings: the limits (lower, upper) of a prismatic or revolute joint
// ((0, 0) for others); a prismatic joint's translation and world axis; a
// revolute joint's angle; a distance joint's rest length and the current
// distance between its anchors; a gear's joints and ratio.
// The anchors on body 1 and body 2 as world points.
Point2F jointAnchor1(const Joint& joint);
Point2F jointAnchor2(const Joint& joint);
bool isLimitEnabled(const Joint& joint);
Point2F jointLimits(const Joint& joint);
float jointTranslation(const Joint& joint);
Point2F prismaticAxis(const Joint& joint);
float jointAngle(const Joint& joint);
float distanceLength(const Joint& joint);
float distanceCurrentLength(const Joint& joint);
Joint* gearJoint1(const Joint& joint);
Joint* gearJoint2(const Joint& joint);
float gearRatio(const Joint& joint);

} // namespace Physics

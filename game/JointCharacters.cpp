/*
 * Ties the three joint characters into the script system. Each character's createActor spawns the
 * matching joint actor in the physics world. Each prototype declares the attribute rows the data
 * edits, binding them straight to the settings members, and creates blank characters.
 * registerJointCharacters registers the three prototypes once. Each character is handed to its
 * actor twice, as a body character and as its settings base, so actors read joint settings without
 * knowing characters.
 */
#include "game/JointCharacters.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "foundation/TypeTag.h"
#include "game/JointActors.h"
#include "game/World2D.h"
#include "script/Prototype.h"

namespace {

// The actor of class A for a joint character, or null outside the physics
// world.
template <class A, class C>
G2::Actor* spawnJointActor(C* character, G2::World* world, G2::Actor* owner, const float* position, int32_t label)
{
    // Actors need the World2D. For any other world, nothing is spawned and null is returned.
    World2D* physicsWorld = TollbeckScript::tagCast<World2D>(world);
    if (!physicsWorld)
        return nullptr;
    int32_t x = 0, y = 0;
    // spawnPixels turns the float position into the whole-pixel x, y the actor constructor takes.
    G2::spawnPixels(position, x, y);
    // The same character goes in as the body character and, dereferenced, as the joint settings
    // its type also derives from.
    return new A(physicsWorld, character, *character, owner, x, y, label);
}

} // namespace

// --- characters ---------------------------------------------------------------------------------

DEFINE_TYPE_TAG(DistanceJointCharacter, Body2DCharacter, "DistanceJointCharacter")

G2::Actor* DistanceJointCharacter::createActor(G2::World* world, G2::Actor* owner, const float* position,
                                               int32_t label)
{
    // The template argument picks the actor; C is deduced as this character type, so `*character`
    // converts to the matching settings.
    return spawnJointActor<DistanceJointActor>(this, world, owner, position, label);
}

DEFINE_TYPE_TAG(PrismaticJointCharacter, Body2DCharacter, "PrismaticJointCharacter")

G2::Actor* PrismaticJointCharacter::createActor(G2::World* world, G2::Actor* owner, const float* position,
                                                int32_t label)
{
    return spawnJointActor<PrismaticJointActor>(this, world, owner, position, label);
}

DEFINE_TYPE_TAG(RevoluteJointCharacter, Body2DCharacter, "RevoluteJointCharacter")

G2::Actor* RevoluteJointCharacter::createActor(G2::World* world, G2::Actor* owner, const float* position,
                                               int32_t label)
{
    return spawnJointActor<RevoluteJointActor>(this, world, owner, position, label);
}

// --- prototypes ---------------------------------------------------------------------------------

DistanceJointCharacter::Proto::Proto() : Body2DCharacter::Proto("DistanceJoint") {}

void DistanceJointCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using C = DistanceJointCharacter;
    // The controllers are function-local statics: they are built on the first call and outlive it,
    // so the pointers passed to addAttribute stay valid.
    static AC_Member_Vector<&C::m_anchor1, C> anchor1("Vector");
    static AC_Member_Vector<&C::m_anchor2, C> anchor2("Vector");
    static AC_Member_Scalar<&C::m_collide_connected, C> collideConnected("Bool");
    // The base rows are declared first, so the body character's rows come before this group.
    Body2DCharacter::Proto::declareAttributes();
    // A row without a controller carries only its name, here the group heading; the empty-named
    // row closes the list after the last member.
    addAttribute("DistanceJoint data", nullptr, 0, nullptr);
    addAttribute("anchor1", &anchor1, 0, nullptr);
    addAttribute("anchor2", &anchor2, 0, nullptr);
    addAttribute("collide_connected", &collideConnected, 0, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

G2::Character* DistanceJointCharacter::Proto::newCharacter()
{
    // Builds a fresh character whose settings start at their defaults, for example no limit, no
    // motor and a gear ratio of 1.
    return new DistanceJointCharacter;
}

PrismaticJointCharacter::Proto::Proto() : Body2DCharacter::Proto("PrismaticJoint") {}

void PrismaticJointCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using C = PrismaticJointCharacter;
    // Same pattern as the distance prototype: static controllers bound to the prismatic settings
    // members.
    static AC_Member_Vector<&C::m_anchor, C> anchor("Vector");
    static AC_Member_Vector<&C::m_direction, C> direction("Vector");
    static AC_Member_Scalar<&C::m_enable_limit, C> enableLimit("Bool");
    static AC_Member_Vector<&C::m_limits, C> limits("Vector");
    static AC_Member_Scalar<&C::m_enable_motor, C> enableMotor("Bool");
    static AC_Member_Scalar<&C::m_motor_speed, C> motorSpeed("Number");
    // The data name "motor_force" writes the member that maxMotorForce answers.
    static AC_Member_Scalar<&C::m_max_motor_force, C> motorForce("Number");
    static AC_Member_Scalar<&C::m_collide_connected, C> collideConnected("Bool");
    // When gear_group is set, the actor calls linkGear with gear_ratio at spawn.
    static AC_Member_Scalar<&C::m_gear_group, C> gearGroup("Bool");
    static AC_Member_Scalar<&C::m_gear_ratio, C> gearRatio("Number");
    Body2DCharacter::Proto::declareAttributes();
    addAttribute("PrismaticJoint data", nullptr, 0, nullptr);
    addAttribute("anchor", &anchor, 0, nullptr);
    addAttribute("direction", &direction, 0, nullptr);
    addAttribute("enable_limit", &enableLimit, 0, nullptr);
    addAttribute("limits", &limits, 0, nullptr);
    addAttribute("enable_motor", &enableMotor, 0, nullptr);
    addAttribute("motor_speed", &motorSpeed, 0, nullptr);
    addAttribute("motor_force", &motorForce, 0, nullptr);
    addAttribute("collide_connected", &collideConnected, 0, nullptr);
    addAttribute("gear_group", &gearGroup, 0, nullptr);
    addAttribute("gear_ratio", &gearRatio, 0, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

G2::Character* PrismaticJointCharacter::Proto::newCharacter()
{
    return new PrismaticJointCharacter;
}

RevoluteJointCharacter::Proto::Proto() : Body2DCharacter::Proto("RevoluteJoint") {}

void RevoluteJointCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using C = RevoluteJointCharacter;
    static AC_Member_Vector<&C::m_anchor, C> anchor("Vector");
    static AC_Member_Scalar<&C::m_enable_limit, C> enableLimit("Bool");
    static AC_Member_Vector<&C::m_limits, C> limits("Vector");
    static AC_Member_Scalar<&C::m_enable_motor, C> enableMotor("Bool");
    static AC_Member_Scalar<&C::m_motor_speed, C> motorSpeed("Number");
    // The data name "motor_torque" writes the member that maxMotorTorque answers.
    static AC_Member_Scalar<&C::m_max_motor_torque, C> motorTorque("Number");
    static AC_Member_Scalar<&C::m_collide_connected, C> collideConnected("Bool");
    static AC_Member_Scalar<&C::m_gear_group, C> gearGroup("Bool");
    static AC_Member_Scalar<&C::m_gear_ratio, C> gearRatio("Number");
    Body2DCharacter::Proto::declareAttributes();
    addAttribute("RevoluteJoint data", nullptr, 0, nullptr);
    addAttribute("anchor", &anchor, 0, nullptr);
    addAttribute("enable_limit", &enableLimit, 0, nullptr);
    addAttribute("limits", &limits, 0, nullptr);
    addAttribute("enable_motor", &enableMotor, 0, nullptr);
    addAttribute("motor_speed", &motorSpeed, 0, nullptr);
    addAttribute("motor_torque", &motorTorque, 0, nullptr);
    addAttribute("collide_connected", &collideConnected, 0, nullptr);
    addAttribute("gear_group", &gearGroup, 0, nullptr);
    addAttribute("gear_ratio", &gearRatio, 0, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

G2::Character* RevoluteJointCharacter::Proto::newCharacter()
{
    return new RevoluteJointCharacter;
}

// --- registration -------------------------------------------------------------------------------

void registerJointCharacters()
{
    // A repeat call returns at once; `done` is set before any registering is done.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The body character is registered first, since all three prototypes derive from its
    // prototype.
    registerBodyCharacter();
    // The prototypes are statics so they outlive registration; they register in the order
    // revolute, prismatic, distance.
    static RevoluteJointCharacter::Proto revolute;
    static PrismaticJointCharacter::Proto prismatic;
    static DistanceJointCharacter::Proto distance;
    for (TollbeckScript::Prototype* prototype :
         std::initializer_list<TollbeckScript::Prototype*>{&revolute, &prismatic, &distance})
        TollbeckScript::Prototype::registerPrototype(*prototype);
}

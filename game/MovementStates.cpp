/*
 * Implements the movement states. Each state first resolves the body actor its machine drives
 * through drivenBody and touches a body only when there is one. It then sets the body's transform,
 * applies a force or impulse, or changes velocities. Most step methods end by refreshing the movie
 * with a view from viewForSpeed or with -1. The push-changing states reach a running Empujando
 * only through the `from` state passed to their accept check, so they act only while the machine
 * leaves one. The tables at the end bind script attribute names to settings fields, and
 * registerMovementStates hands those rows to the machine type registry.
 */
#include "game/MovementStates.h"

#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/BodyStateSupport.h"
#include "game/MotionMath.h"
#include "script/Condition.h"
#include "script/MachineTypes.h"

using G2::MovieActor;
using TollbeckScript::Condition;
using TollbeckScript::Machine;
using ScriptState = TollbeckScript::State;

namespace {

// Kept as a double so the drawn values, which are held as doubles, are scaled before their single
// narrowing to float.
constexpr double kTwoPi = 6.283185307179586;
constexpr float kPi = 3.14159265358979f;
// Enum names and values shown for "op.". They match PushOp, and change leaves the push alone for
// None.
constexpr const char* kPushOps = "None=0;Mult=1;Add=2;Set=3";

void copyTriple(float to[3], const float from[3])
{
    for (int i = 0; i < 3; ++i)
        to[i] = from[i];
}

Point2F plus(Point2F a, Point2F b)
{
    return {a.x + b.x, a.y + b.y};
}

// Sets position and angle together and wakes the body. Position uses this alone; Move and Senoide
// use it through drive, which also keeps the body a bullet.
void place(Body2DActor& actor, Point2F position, float angle)
{
    Physics::Body& body = *actor.body();
    Physics::setTransform(body, position, angle);
    Physics::wakeUp(body);
}

// A transform the state drives every step: placed, awake, a bullet.
void drive(Body2DActor& actor, Point2F position, float angle)
{
    place(actor, position, angle);
    Physics::setBullet(*actor.body(), true);
}

} // namespace

// --- Empujando ---------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStatePush, MovieActor::State, "Body2DStatePush")

void Body2DStatePush::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    // Turns are converted to radians before polar. For example, velocity 2 and direction 0.25 give
    // a target of (0, 2), straight down. For a body at rest, pushDirection gives (0, 1), so a
    // force of 5 pushes (0, 5) at the centre. The view follows target.x, not the body's actual
    // velocity.
    const Point2F target = polar(m_velocity, turnsToRadians(m_direction));
    const Point2F d = pushDirection(target, Physics::linearVelocity(*actor->body()));
    pushAtCentre(*actor, {m_force * d.x, m_force * d.y});
    refreshMovie(*this, *actor, viewForSpeed(target.x));
}

void Body2DStatePush::change(int32_t op, float direction, float force)
{
    // Direction and force always change together by the same op. PUSH_NONE and any unknown value
    // fall to default and change nothing. With PUSH_MULT, a direction factor of 0 turns the
    // heading to 0 turns, along +x.
    switch (op) {
    case PUSH_MULT:
        m_direction *= direction;
        m_force *= force;
        break;
    case PUSH_ADD:
        m_direction += direction;
        m_force += force;
        break;
    case PUSH_SET:
        m_direction = direction;
        m_force = force;
        break;
    default:
        break;
    }
}

// --- CambiaEmpuje ------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStatePushChange, MovieActor::State, "Body2DStatePushChange")

bool Body2DStatePushChange::canEnter(ScriptState* from, Condition*)
{
    // The tag cast yields null unless the state being left is an Empujando, so nothing changes
    // otherwise. Returning false means this state is never entered and the machine keeps scanning.
    if (auto* push = TollbeckScript::tagCast<Body2DStatePush>(from))
        push->change(m_op, m_direction, m_force);
    return false;
}

void Body2DStatePushChange::setChange(int32_t op, float direction, float force)
{
    m_op = op;
    m_direction = direction;
    m_force = force;
}

// --- RandomEmpuje ------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStatePushRandom, MovieActor::State, "Body2DStatePushRandom")

bool Body2DStatePushRandom::canEnter(ScriptState* from, Condition*)
{
    // Both a running push and a body actor context are needed. If either is missing, the method
    // returns before drawing, so no generator is advanced.
    auto* push = TollbeckScript::tagCast<Body2DStatePush>(from);
    Body2DActor* actor = TollbeckScript::tagCast<Body2DActor>(context());
    if (!push || !actor)
        return false;
    Random& random = m_global_rand ? globalRandom : *actor->randomGenerator();
    // The push reads turns, but receives the drawn value times 2 pi.
    const double direction = random.nextRange(m_direction[0], m_direction[1]) * kTwoPi;
    // Direction is drawn before force. Swapping the two lines would change which values a given
    // generator sequence yields for each.
    const double force = random.nextRange(m_force[0], m_force[1]);
    push->change(m_op, static_cast<float>(direction), static_cast<float>(force));
    return false;
}

void Body2DStatePushRandom::setRanges(int32_t op, float minDirection, float maxDirection, float minForce,
                                      float maxForce)
{
    m_op = op;
    m_direction[0] = minDirection;
    m_direction[1] = maxDirection;
    m_force[0] = minForce;
    m_force[1] = maxForce;
}

// --- Dispara -----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStateShoot, MovieActor::State, "Body2DStateShoot")

bool Body2DStateShoot::canEnter(ScriptState*, Condition*)
{
    // Direction and force are drawn from the actor's generator, direction first. For example, a
    // draw of 0.25 turns gives an angle of pi/2, so a force of 3 becomes the impulse (0, 3),
    // downward, at the centre of mass. canEnter shoots on every check whatever m_shot says; m_shot
    // only tells step that a shot happened.
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return false;
    Random& random = *actor->randomGenerator();
    const double turns = random.nextRange(m_direction[0], m_direction[1]);
    const double force = random.nextRange(m_force[0], m_force[1]);
    const auto angle = static_cast<float>(turns * kTwoPi);
    Physics::Body& body = *actor->body();
    Physics::applyImpulse(body, polar(static_cast<float>(force), angle), Physics::worldCenter(body));
    m_shot = true;
    return false;
}

void Body2DStateShoot::step()
{
    // Covers a Dispara made current without its accept check. The first step shoots once, and
    // since nothing here clears m_shot, later steps do not repeat it.
    if (!m_shot)
        canEnter(nullptr, nullptr);
}

void Body2DStateShoot::setRanges(float minDirection, float maxDirection, float minForce, float maxForce)
{
    m_direction[0] = minDirection;
    m_direction[1] = maxDirection;
    m_force[0] = minForce;
    m_force[1] = maxForce;
}

// --- Move --------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DMove, MovieActor::State, "Body2DMove")

void Body2DMove::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    const Physics::Body& body = *actor->body();
    // Adds m_vel to the position and m_rot to the angle on each step. The distance is therefore
    // per step, so the resulting speed depends on how often step runs. The view follows m_vel[0],
    // so -0.3 to 0.3 leaves the choice to the body actor.
    drive(*actor, plus(Physics::bodyPosition(body), {m_vel[0], m_vel[1]}), Physics::bodyAngle(body) + m_rot);
    refreshMovie(*this, *actor, viewForSpeed(m_vel[0]));
}

void Body2DMove::setMotion(float dx, float dy, float rotation)
{
    m_vel[0] = dx;
    m_vel[1] = dy;
    m_rot = rotation;
}

// --- Senoide -----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DSenoide, MovieActor::State, "Body2DSenoide")

void Body2DSenoide::enter(ScriptState* from, Condition* condition)
{
    // Origin, angle and start time are recorded only when entering with a body. The waves are
    // offsets from these, so each re-entry re-centres the swing wherever the body is then. The
    // base enter runs in either case.
    if (Body2DActor* actor = drivenBody(*this)) {
        const Point2F origin = Physics::bodyPosition(*actor->body());
        m_origin[0] = origin.x;
        m_origin[1] = origin.y;
        m_start_angle = Physics::bodyAngle(*actor->body());
        m_start_time = G2::Game::m_game_time;
    }
    MovieActor::State::enter(from, condition);
}

void Body2DSenoide::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    // The clock difference is divided by 1000 to give seconds. For example, 1500 later with x wave
    // (2, 0.5, 0) gives 0.5 x sin(2 pi x 0.75) = -0.5 metres.
    const float seconds = static_cast<float>(G2::Game::m_game_time - m_start_time) / 1000.0f;
    const Point2F offset{sineOffset(m_position_x, seconds), sineOffset(m_position_y, seconds)};
    // The angle amplitude is in half turns, so an amplitude of 0.5 swings up to pi/2 radians
    // either side of the start angle.
    const float swing = sineOffset(m_angle, seconds) * kPi;
    drive(*actor, plus({m_origin[0], m_origin[1]}, offset), m_start_angle + swing);
    refreshMovie(*this, *actor, -1);
}

void Body2DSenoide::setWaves(const float x[3], const float y[3], const float angle[3])
{
    copyTriple(m_position_x, x);
    copyTriple(m_position_y, y);
    copyTriple(m_angle, angle);
}

// --- Position ----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DPosition, MovieActor::State, "Body2DPosition")

void Body2DPosition::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    const Physics::Body& body = *actor->body();
    // The flags choose per part. With only ANGLE (2) set, the body keeps its current position and
    // takes m_angle. With 0, it is re-placed where it already is and woken every step.
    const Point2F position =
        (m_flags & POSITION) ? Point2F{m_position[0], m_position[1]} : Physics::bodyPosition(body);
    const float angle = (m_flags & ANGLE) ? m_angle : Physics::bodyAngle(body);
    place(*actor, position, angle);
    refreshMovie(*this, *actor, -1);
}

void Body2DPosition::setPlacement(int32_t flags, float x, float y, float angle)
{
    m_flags = flags;
    m_position[0] = x;
    m_position[1] = y;
    m_angle = angle;
}

// --- EnReposo ----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStateIdle, MovieActor::State, "Body2DStateIdle")

void Body2DStateIdle::enter(ScriptState* from, Condition* condition)
{
    // Bullet mode is cleared in both cases. With fisica, the body stays simulated and is only
    // righted; without it, the body sleeps until leave wakes it. The base enter runs even when
    // there is no body.
    if (Body2DActor* actor = drivenBody(*this)) {
        Physics::setBullet(*actor->body(), false);
        if (m_fisica)
            keepUpright(*actor);
        else
            Physics::putToSleep(*actor->body());
    }
    MovieActor::State::enter(from, condition);
}

void Body2DStateIdle::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    // Without fisica nothing is re-checked per step, so a body woken by something else may lean
    // freely while this state is current.
    if (m_fisica)
        keepUpright(*actor);
    refreshMovie(*this, *actor, -1);
}

void Body2DStateIdle::leave(ScriptState* to, Condition* condition)
{
    // Undoes enter by waking the body and restoring bullet mode, whether or not enter put it to
    // sleep.
    if (Body2DActor* actor = drivenBody(*this)) {
        Physics::wakeUp(*actor->body());
        Physics::setBullet(*actor->body(), true);
    }
    MovieActor::State::leave(to, condition);
}

// --- Stop --------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStop, MovieActor::State, "Body2DStop")

bool Body2DStop::canEnter(ScriptState*, Condition*)
{
    if (Body2DActor* actor = drivenBody(*this)) {
        // Zeroes both velocities but does not wake the body, and refuses so that the state is
        // never entered.
        Physics::setLinearVelocity(*actor->body(), {0.0f, 0.0f});
        Physics::setAngularVelocity(*actor->body(), 0.0f);
    }
    return false;
}

// --- Mata --------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStateKill, MovieActor::State, "Body2DStateKill")

bool Body2DStateKill::canEnter(ScriptState*, Condition* condition)
{
    const G2::Actor* self = TollbeckScript::tagCast<G2::Actor>(context());
    G2::World* world = self ? self->world() : nullptr;
    // The condition is queried at depth 2 for the slot holding the found node. With no acting
    // actor, world, condition, slot or stored node, the method skips the lookup.
    auto* slot = condition ? static_cast<void**>(condition->query(G2::kQueryFoundActor, 2)) : nullptr;
    if (world && slot && *slot)
        if (G2::Actor* found = world->findActor(static_cast<const G2::Node*>(*slot)))
            found->kill();
    // Accepts even when nothing was killed, so the machine always enters Mata.
    return true;
}

// --- registration ------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

using MovieProto = MovieActor::State::Proto;
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

using Push = Body2DStatePush;
// Each attribute name is bound to a settings field through a member pointer. Here direction is in
// turns, as step reads it.
constexpr AttributeRow kPush[] = {
    {"velocity", member<&Push::m_velocity, Push>, "Number"},
    {"direction", member<&Push::m_direction, Push>, "Number"},
    {"force", member<&Push::m_force, Push>, "Number"},
};

using PushChange = Body2DStatePushChange;
constexpr AttributeRow kPushChange[] = {
    {"op.", member<&PushChange::m_op, PushChange>, "Enum", kPushOps},
    {"direction", member<&PushChange::m_direction, PushChange>, "Number"},
    {"force", member<&PushChange::m_force, PushChange>, "Number"},
};

using PushRandom = Body2DStatePushRandom;
constexpr AttributeRow kPushRandom[] = {
    {"op.", member<&PushRandom::m_op, PushRandom>, "Enum", kPushOps},
    {"min/max direction", memberVector<&PushRandom::m_direction, PushRandom>, "Vector"},
    {"min/max force", memberVector<&PushRandom::m_force, PushRandom>, "Vector"},
    {"global generator", member<&PushRandom::m_global_rand, PushRandom>, "Bool"},
};

using Shoot = Body2DStateShoot;
constexpr AttributeRow kShoot[] = {
    {"min/max direction", memberVector<&Shoot::m_direction, Shoot>, "Vector"},
    {"min/max force", memberVector<&Shoot::m_force, Shoot>, "Vector"},
};

constexpr AttributeRow kMove[] = {
    {"velocity", memberVector<&Body2DMove::m_vel, Body2DMove>, "Vector"},
    {"rotation", member<&Body2DMove::m_rot, Body2DMove>, "Number"},
};

using Senoide = Body2DSenoide;
// The first row has no accessor. Its text names the component order of the three vectors below it,
// matching sineOffset's (period, amplitude, phase).
constexpr AttributeRow kSenoide[] = {
    {"Periodo, Amplitud, Fase", nullptr},
    {"pos_x", memberVector<&Senoide::m_position_x, Senoide>, "Vector"},
    {"pos_y", memberVector<&Senoide::m_position_y, Senoide>, "Vector"},
    {"angle", memberVector<&Senoide::m_angle, Senoide>, "Vector"},
};

using Position = Body2DPosition;
// The flag values 1 and 2 match Body2DPosition::POSITION and ANGLE, which step tests.
constexpr AttributeRow kPosition[] = {
    {"flags", member<&Position::m_flags, Position>, "Flags", "Position=1;Angle=2"},
    {"position", memberVector<&Position::m_position, Position>, "Vector"},
    {"angle", member<&Position::m_angle, Position>, "Number"},
};

constexpr AttributeRow kIdle[] = {
    {"fisica", member<&Body2DStateIdle::m_fisica, Body2DStateIdle>, "Bool"},
};

// Of these rows, only Stop carries PROTO_ACTION_STATE.
constexpr MachineTypeRow kMovementStateRows[] = {
    stateRow<Shoot, MovieProto>("Dispara", kActors, attributeRows(kShoot)),
    stateRow<Body2DStateIdle, MovieProto>("EnReposo", kActors, attributeRows(kIdle)),
    stateRow<Body2DStateKill, MovieProto>("Mata", kActors),
    stateRow<Body2DStop, MovieProto>("Stop", kActors).withClassFlags(PROTO_ACTION_STATE),
    stateRow<Push, MovieProto>("Empujando", kActors, attributeRows(kPush)),
    stateRow<PushChange, MovieProto>("CambiaEmpuje", kActors, attributeRows(kPushChange)),
    stateRow<Body2DMove, MovieProto>("Move", kActors, attributeRows(kMove)),
    stateRow<Senoide, MovieProto>("Senoide", kActors, attributeRows(kSenoide)),
    stateRow<Position, MovieProto>("Position", kActors, attributeRows(kPosition)),
    stateRow<PushRandom, MovieProto>("RandomEmpuje", kActors, attributeRows(kPushRandom)),
};

} // namespace

MachineTypeRows movementStateRows()
{
    return machineTypeRows(kMovementStateRows);
}

void registerMovementStates()
{
    // Registers exactly the rows that movementStateRows returns.
    registerMachineTypes(movementStateRows());
}

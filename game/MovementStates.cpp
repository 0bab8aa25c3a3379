#include "game/MovementStates.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/BodyStateSupport.h"
#include "game/FactoryRegistration.h"
#include "game/MotionMath.h"
#include "script/Condition.h"

using G2::MovieActor;
using TollbeckScript::Condition;
using TollbeckScript::Machine;
using ScriptState = TollbeckScript::State;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kPi = 3.14159265358979f;
constexpr const char* kPushOps = "None=0;Mult=1;Add=2;Set=3";

void copyPair(float to[2], const float from[2])
{
    to[0] = from[0];
    to[1] = from[1];
}

void copyTriple(float to[3], const float from[3])
{
    for (int i = 0; i < 3; ++i)
        to[i] = from[i];
}

Point2F plus(Point2F a, Point2F b)
{
    return {a.x + b.x, a.y + b.y};
}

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

Body2DStatePush::Body2DStatePush(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DStatePush, MovieActor::State, "Body2DStatePush")

bool Body2DStatePush::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DStatePush>(&other)) {
        m_velocity = source->m_velocity;
        m_direction = source->m_direction;
        m_force = source->m_force;
    }
    return MovieActor::State::copyFrom(other);
}

void Body2DStatePush::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    const Point2F target = polar(m_velocity, turnsToRadians(m_direction));
    const Point2F d = pushDirection(target, Physics::linearVelocity(*actor->body()));
    pushAtCentre(*actor, {m_force * d.x, m_force * d.y});
    refreshMovie(*this, *actor, viewForSpeed(target.x));
}

void Body2DStatePush::change(int32_t op, float direction, float force)
{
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

Body2DStatePushChange::Body2DStatePushChange(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DStatePushChange, MovieActor::State, "Body2DStatePushChange")

bool Body2DStatePushChange::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DStatePushChange>(&other)) {
        m_op = source->m_op;
        m_direction = source->m_direction;
        m_force = source->m_force;
    }
    return MovieActor::State::copyFrom(other);
}

bool Body2DStatePushChange::canEnter(ScriptState* from, Condition*)
{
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

Body2DStatePushRandom::Body2DStatePushRandom(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DStatePushRandom, MovieActor::State, "Body2DStatePushRandom")

bool Body2DStatePushRandom::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DStatePushRandom>(&other)) {
        m_op = source->m_op;
        copyPair(m_direction, source->m_direction);
        copyPair(m_force, source->m_force);
        m_global_rand = source->m_global_rand;
    }
    return MovieActor::State::copyFrom(other);
}

bool Body2DStatePushRandom::canEnter(ScriptState* from, Condition*)
{
    auto* push = TollbeckScript::tagCast<Body2DStatePush>(from);
    Body2DActor* actor = TollbeckScript::tagCast<Body2DActor>(context());
    if (!push || !actor)
        return false;
    Random& random = m_global_rand ? globalRandom : *actor->randomGenerator();
    // The push reads turns, but receives the drawn value times 2 pi.
    const double direction = random.nextRange(m_direction[0], m_direction[1]) * kTwoPi;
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

Body2DStateShoot::Body2DStateShoot(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DStateShoot, MovieActor::State, "Body2DStateShoot")

bool Body2DStateShoot::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DStateShoot>(&other)) {
        copyPair(m_direction, source->m_direction);
        copyPair(m_force, source->m_force);
    }
    return MovieActor::State::copyFrom(other);
}

bool Body2DStateShoot::canEnter(ScriptState*, Condition*)
{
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

Body2DMove::Body2DMove(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DMove, MovieActor::State, "Body2DMove")

bool Body2DMove::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DMove>(&other)) {
        copyPair(m_vel, source->m_vel);
        m_rot = source->m_rot;
    }
    return MovieActor::State::copyFrom(other);
}

void Body2DMove::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    const Physics::Body& body = *actor->body();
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

Body2DSenoide::Body2DSenoide(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DSenoide, MovieActor::State, "Body2DSenoide")

bool Body2DSenoide::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DSenoide>(&other)) {
        copyTriple(m_position_x, source->m_position_x);
        copyTriple(m_position_y, source->m_position_y);
        copyTriple(m_angle, source->m_angle);
    }
    return MovieActor::State::copyFrom(other);
}

void Body2DSenoide::enter(ScriptState* from, Condition* condition)
{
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
    const float seconds = static_cast<float>(G2::Game::m_game_time - m_start_time) / 1000.0f;
    const Point2F offset{sineOffset(m_position_x, seconds), sineOffset(m_position_y, seconds)};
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

Body2DPosition::Body2DPosition(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DPosition, MovieActor::State, "Body2DPosition")

bool Body2DPosition::copyFrom(const ScriptState& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DPosition>(&other)) {
        m_flags = source->m_flags;
        copyPair(m_position, source->m_position);
        m_angle = source->m_angle;
    }
    return MovieActor::State::copyFrom(other);
}

void Body2DPosition::step()
{
    Body2DActor* actor = drivenBody(*this);
    if (!actor)
        return;
    const Physics::Body& body = *actor->body();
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

Body2DStateIdle::Body2DStateIdle(const char* name, Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(Body2DStateIdle, MovieActor::State, "Body2DStateIdle")

void Body2DStateIdle::enter(ScriptState* from, Condition* condition)
{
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
    if (m_fisica)
        keepUpright(*actor);
    refreshMovie(*this, *actor, -1);
}

void Body2DStateIdle::leave(ScriptState* to, Condition* condition)
{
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
    auto* slot = condition ? static_cast<void**>(condition->query(kQueryOwnWord, 2)) : nullptr;
    if (world && slot && *slot)
        if (G2::Actor* found = world->findActor(static_cast<const G2::Node*>(*slot)))
            found->kill();
    return true;
}

// --- prototypes --------------------------------------------------------------------------------

Body2DStatePush::Proto::Proto() : MovieActor::State::Proto("Empujando") {}

void Body2DStatePush::Proto::declareAttributes()
{
    using C = Body2DStatePush;
    static TollbeckScript::AC_Member_Scalar<&C::m_velocity> velocity("Number");
    static TollbeckScript::AC_Member_Scalar<&C::m_direction> direction("Number");
    static TollbeckScript::AC_Member_Scalar<&C::m_force> force("Number");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("velocity", &velocity, 0, nullptr);
    addAttribute("direction", &direction, 0, nullptr);
    addAttribute("force", &force, 0, nullptr);
}

Body2DStatePushChange::Proto::Proto() : MovieActor::State::Proto("CambiaEmpuje") {}

void Body2DStatePushChange::Proto::declareAttributes()
{
    using C = Body2DStatePushChange;
    static TollbeckScript::AC_Member_Scalar<&C::m_op> op("Enum", kPushOps);
    static TollbeckScript::AC_Member_Scalar<&C::m_direction> direction("Number");
    static TollbeckScript::AC_Member_Scalar<&C::m_force> force("Number");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("op.", &op, 0, nullptr);
    addAttribute("direction", &direction, 0, nullptr);
    addAttribute("force", &force, 0, nullptr);
}

Body2DStatePushRandom::Proto::Proto() : MovieActor::State::Proto("RandomEmpuje") {}

void Body2DStatePushRandom::Proto::declareAttributes()
{
    using C = Body2DStatePushRandom;
    static TollbeckScript::AC_Member_Scalar<&C::m_op> op("Enum", kPushOps);
    static TollbeckScript::AC_Member_Vector<&C::m_direction> direction("Vector");
    static TollbeckScript::AC_Member_Vector<&C::m_force> force("Vector");
    static TollbeckScript::AC_Member_Scalar<&C::m_global_rand> globalGenerator("Bool");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("op.", &op, 0, nullptr);
    addAttribute("min/max direction", &direction, 0, nullptr);
    addAttribute("min/max force", &force, 0, nullptr);
    addAttribute("global generator", &globalGenerator, 0, nullptr);
}

Body2DStateShoot::Proto::Proto() : MovieActor::State::Proto("Dispara") {}

void Body2DStateShoot::Proto::declareAttributes()
{
    using C = Body2DStateShoot;
    static TollbeckScript::AC_Member_Vector<&C::m_direction> direction("Vector");
    static TollbeckScript::AC_Member_Vector<&C::m_force> force("Vector");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("min/max direction", &direction, 0, nullptr);
    addAttribute("min/max force", &force, 0, nullptr);
}

Body2DMove::Proto::Proto() : MovieActor::State::Proto("Move") {}

void Body2DMove::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Vector<&Body2DMove::m_vel> velocity("Vector");
    static TollbeckScript::AC_Member_Scalar<&Body2DMove::m_rot> rotation("Number");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("velocity", &velocity, 0, nullptr);
    addAttribute("rotation", &rotation, 0, nullptr);
}

Body2DSenoide::Proto::Proto() : MovieActor::State::Proto("Senoide") {}

void Body2DSenoide::Proto::declareAttributes()
{
    using C = Body2DSenoide;
    static TollbeckScript::AC_Member_Vector<&C::m_position_x> positionX("Vector");
    static TollbeckScript::AC_Member_Vector<&C::m_position_y> positionY("Vector");
    static TollbeckScript::AC_Member_Vector<&C::m_angle> angle("Vector");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("Periodo, Amplitud, Fase", nullptr, 0, nullptr);
    addAttribute("pos_x", &positionX, 0, nullptr);
    addAttribute("pos_y", &positionY, 0, nullptr);
    addAttribute("angle", &angle, 0, nullptr);
}

Body2DPosition::Proto::Proto() : MovieActor::State::Proto("Position") {}

void Body2DPosition::Proto::declareAttributes()
{
    using C = Body2DPosition;
    static TollbeckScript::AC_Member_Scalar<&C::m_flags> flags("Flags", "Position=1;Angle=2");
    static TollbeckScript::AC_Member_Vector<&C::m_position> position("Vector");
    static TollbeckScript::AC_Member_Scalar<&C::m_angle> angle("Number");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("flags", &flags, 0, nullptr);
    addAttribute("position", &position, 0, nullptr);
    addAttribute("angle", &angle, 0, nullptr);
}

Body2DStateIdle::Proto::Proto() : MovieActor::State::Proto("EnReposo") {}

void Body2DStateIdle::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&Body2DStateIdle::m_fisica> fisica("Bool");
    MovieActor::State::Proto::declareAttributes();
    addAttribute("fisica", &fisica, 0, nullptr);
}

// --- registration ------------------------------------------------------------------------------

void registerMovementStateTypeTags()
{
    G2::registerMovieStateTypeTags();
    Body2DStatePush::staticTypeTag();
    Body2DStatePushChange::staticTypeTag();
    Body2DStatePushRandom::staticTypeTag();
    Body2DStateShoot::staticTypeTag();
    Body2DMove::staticTypeTag();
    Body2DSenoide::staticTypeTag();
    Body2DPosition::staticTypeTag();
    Body2DStateIdle::staticTypeTag();
    Body2DStop::staticTypeTag();
    Body2DStateKill::staticTypeTag();
}

void registerMovementStates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerMovementStateTypeTags();
    static Body2DStateShoot::Proto shoot;
    static Body2DStateIdle::Proto idle;
    static MovieActor::State::Proto kill("Mata");
    static MovieActor::State::Proto stop("Stop");
    static Body2DStatePush::Proto push;
    static Body2DStatePushChange::Proto pushChange;
    static Body2DMove::Proto move;
    static Body2DSenoide::Proto senoide;
    static Body2DPosition::Proto position;
    static Body2DStatePushRandom::Proto pushRandom;
    stop.addClassFlags(TollbeckScript::PROTO_ACTION_STATE);
    registerStateType<Body2DStateShoot>("Dispara", shoot);
    registerStateType<Body2DStateIdle>("EnReposo", idle);
    registerStateType<Body2DStateKill>("Mata", kill);
    registerStateType<Body2DStop>("Stop", stop);
    registerStateType<Body2DStatePush>("Empujando", push);
    registerStateType<Body2DStatePushChange>("CambiaEmpuje", pushChange);
    registerStateType<Body2DMove>("Move", move);
    registerStateType<Body2DSenoide>("Senoide", senoide);
    registerStateType<Body2DPosition>("Position", position);
    registerStateType<Body2DStatePushRandom>("RandomEmpuje", pushRandom);
}

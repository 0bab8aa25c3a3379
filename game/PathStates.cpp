/*
 * Implements the path-following, pursuit and joint-motor states declared alongside, and registers
 * them as machine types. SigueCamino keeps a PathCursor: entry starts it at the body's position on
 * the map's first path layer, and each step asks the cursor for the next target and pushes the
 * body toward it. InvierteCamino and TeclaCamino never become current, because their canEnter
 * turns or steers the SigueCamino being left. FindActor looks its target up in the world on every
 * step, and RailsControl changes a joint motor when it is tried.
 */
#include "game/PathStates.h"

#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/BodyStateSupport.h"
#include "game/JointActors.h"
#include "game/MotionMath.h"
#include "game/World2D.h"
#include "script/Condition.h"
#include "script/MachineTypes.h"

using G2::MovieActor;
using TollbeckScript::Condition;
using TollbeckScript::Machine;
using ScriptState = TollbeckScript::State;

namespace {

// The first path layer of the map the actor's world plays; null for none.
const G2::PathMapLayer* pathLayerOf(const Body2DActor& actor)
{
    // Either link may be missing: no world, or a world without a map, gives null, and the cursor
    // receives that as it is.
    const G2::MapStack* map = actor.world() ? actor.world()->map() : nullptr;
    if (!map)
        return nullptr;
    // The search cursor starts at 0, so the lookup begins with the map's first layer. Only the
    // first match is used.
    int32_t cursor = 0;
    return TollbeckScript::tagCast<G2::PathMapLayer>(map->findLayerByType(G2::PATH_LAYER_TYPE_ID, &cursor));
}

} // namespace

// --- SigueCamino -------------------------------------------------------------------------------


DEFINE_TYPE_TAG(Body2DStateFollowPath, MovieActor::State, "Body2DStateFollowPath")

void Body2DStateFollowPath::setSteering(float force, float distance, int32_t mode, int32_t stopNode)
{
    m_force = force;
    m_distance = distance;
    m_mode = mode;
    m_stop_node = stopNode;
}

// The cursor restarts from the body's current position on every entry. With no body actor it is
// left as it was, and the base entry still runs.
void Body2DStateFollowPath::enter(ScriptState* from, Condition* condition)
{
    if (Body2DActor* actor = drivenBody(*this)) {
        const Point2F at = actor->position();
        const float pixels[2] = {at.x, at.y};
        int32_t x = 0, y = 0;
        // The body position goes in as two floats and comes back as the integer x, y that the
        // cursor's start takes, together with World2D::kScale.
        G2::spawnPixels(pixels, x, y);
        m_path.start(pathLayerOf(*actor), x, y, m_stop_node, World2D::kScale);
    }
    MovieActor::State::enter(from, condition);
}

void Body2DStateFollowPath::step()
{
    Body2DActor* actor = drivenBody(*this);
    // Nothing is pushed while the cursor is inactive, for example when start found no layer. The
    // movie is then not refreshed either.
    if (!actor || !m_path.isActive())
        return;
    Physics::Body& body = *actor->body();
    // The cursor compares the body origin with its target node. It uses m_distance as the reach
    // and the PingPong bit to decide what happens at a dead end.
    const PathCursor::Step next = m_path.follow(Physics::bodyPosition(body), m_distance, pingPong());
    // A halt zeroes the velocity outright instead of braking by force, so the body stops on the
    // spot.
    if (next.halt) {
        Physics::setLinearVelocity(body, {0.0f, 0.0f});
    } else {
        // PRECISE is tested as a bit, so a mode of 3 is both precise and ping-pong. The steering
        // vector is scaled by m_force: force 2 with steering (0.5, -1) gives a push of (1, -2).
        const Point2F s = pathSteering(next.toTarget, Physics::linearVelocity(body), (m_mode & PRECISE) != 0);
        pushAtCentre(*actor, {m_force * s.x, m_force * s.y});
    }
    refreshMovie(*this, *actor, -1);
}

void Body2DStateFollowPath::advance(int32_t link)
{
    // Like the other path calls, this does not touch the cursor when there is no body actor.
    if (drivenBody(*this))
        m_path.advance(link, pingPong());
}

void Body2DStateFollowPath::reverse()
{
    if (drivenBody(*this))
        m_path.reverse();
}

bool Body2DStateFollowPath::chooseByKeys(uint32_t keys)
{
    return drivenBody(*this) && m_path.chooseByKeys(keys, pingPong());
}

// --- InvierteCamino / TeclaCamino --------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStateInvertPath, MovieActor::State, "Body2DStateInvertPath")

bool Body2DStateInvertPath::canEnter(ScriptState* from, Condition*)
{
    // Acting in canEnter and then refusing means the machine never switches into this state. It
    // works as a one-shot trigger on the SigueCamino being left; any other state being left is
    // ignored.
    if (auto* follow = TollbeckScript::tagCast<Body2DStateFollowPath>(from))
        follow->reverse();
    return false;
}

DEFINE_TYPE_TAG(Body2DStateKeyPath, MovieActor::State, "Body2DStateKeyPath")

bool Body2DStateKeyPath::canEnter(ScriptState* from, Condition*)
{
    // Reads the keys held this frame. When no key matches a link, the cursor stays stopped, and
    // the result is dropped either way.
    if (auto* follow = TollbeckScript::tagCast<Body2DStateFollowPath>(from))
        follow->chooseByKeys(G2::Game::m_keys_current);
    return false;
}

// --- FindActor ---------------------------------------------------------------------------------


DEFINE_TYPE_TAG(Body2DStateFindActor, MovieActor::State, "Body2DStateFindActor")

void Body2DStateFindActor::setPursuit(float force, bool escape, float dx, float dy)
{
    m_force = force;
    m_escape = escape ? 1 : 0;
    m_pos[0] = dx;
    m_pos[1] = dy;
}

void Body2DStateFindActor::enter(ScriptState* from, Condition* condition)
{
    // The condition may be absent or have nothing at that query, which gives a null word; step
    // then finds no target.
    auto* slot = condition ? static_cast<void**>(condition->query(G2::kQueryFoundActor, 2)) : nullptr;
    setQueryWord(slot ? *slot : nullptr);
    MovieActor::State::enter(from, condition);
}

void Body2DStateFindActor::step()
{
    Body2DActor* actor = drivenBody(*this);
    G2::World* world = actor ? actor->world() : nullptr;
    if (!world)
        return;
    // The word is only compared until the world knows it as one of its
    // actors: the target may have been deleted since.
    const Body2DActor* target =
        TollbeckScript::tagCast<Body2DActor>(world->findActor(static_cast<const G2::Node*>(queryWord())));
    if (!target || !target->body())
        return;
    const Point2F there = Physics::bodyPosition(*target->body());
    const Point2F here = Physics::bodyPosition(*actor->body());
    // The offset m_pos is added to the target's origin before taking the difference. With the
    // target at (3, 0), the actor at (0, 0) and m_pos (0, 1), the difference is (3, 1), normalized
    // to about (0.949, 0.316).
    const Point2F d = normalizedOrSame({m_pos[0] + there.x - here.x, m_pos[1] + there.y - here.y});
    // Escape flips only the sign, so the push keeps its size: force 1 with escape pushes about
    // (-0.949, -0.316).
    const float size = m_escape ? -m_force : m_force;
    pushAtCentre(*actor, {size * d.x, size * d.y});
    refreshMovie(*this, *actor, -1);
}

// --- RailsControl ------------------------------------------------------------------------------


DEFINE_TYPE_TAG(RailsControlState, MovieActor::State, "RailsControlState")

void RailsControlState::setMotor(bool enable, float speed, int32_t op)
{
    m_enable_motor = enable;
    m_motor_speed = speed;
    m_op = op;
}

bool RailsControlState::canEnter(ScriptState* from, Condition* condition)
{
    // Prismatic and revolute actors are the gear elements.
    GearElementActor* element = TollbeckScript::tagCast<GearElementActor>(context());
    Physics::Joint* joint = element ? element->joint() : nullptr;
    if (joint && element->body()) {
        Physics::wakeUp(*element->body());
        Physics::enableMotor(*joint, m_enable_motor);
        // The current speed is read before any change so that Add and Mult build on it. With speed
        // 2 and motor_speed 3, Set gives 3, Add gives 5 and Mult gives 6. Any other op value only
        // switches the motor.
        const float speed = Physics::motorSpeed(*joint);
        if (m_op == OP_SET)
            Physics::setMotorSpeed(*joint, m_motor_speed);
        else if (m_op == OP_ADD)
            Physics::setMotorSpeed(*joint, speed + m_motor_speed);
        else if (m_op == OP_MULT)
            Physics::setMotorSpeed(*joint, speed * m_motor_speed);
    }
    // The state's entry runs from inside canEnter, and false then refuses the switch, so the
    // machine stays in its current state.
    enter(from, condition);
    return false;
}

// --- registration ------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

using MovieProto = MovieActor::State::Proto;
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

using FollowPath = Body2DStateFollowPath;
constexpr AttributeRow kFollowPath[] = {
    {"force", member<&FollowPath::m_force, FollowPath>, "Number"},
    {"distance", member<&FollowPath::m_distance, FollowPath>, "Number"},
    {"mode", member<&FollowPath::m_mode, FollowPath>, "Flags", "Precise=1;PingPong=2"},
    tokenRow<AC_Member_Token_Flags<&FollowPath::m_stop_node, FollowPath>>("stop node", symbols::MAP_FLAGS),
};

using FindActor = Body2DStateFindActor;
constexpr AttributeRow kFindActor[] = {
    {"force", member<&FindActor::m_force, FindActor>, "Number"},
    {"escape", member<&FindActor::m_escape, FindActor>, "Bool"},
    {"position", memberVector<&FindActor::m_pos, FindActor>, "Vector"},
    {"fdist", member<&FindActor::m_fdist, FindActor>, "Number"},
};

using Rails = RailsControlState;
constexpr AttributeRow kRails[] = {
    {"enable_motor", member<&Rails::m_enable_motor, Rails>, "Bool"},
    {"motor_speed", member<&Rails::m_motor_speed, Rails>, "Number"},
    {"op", member<&Rails::m_op, Rails>, "Enum", "Set=0;Add=1;Mult=2"},
};

// The three rows flagged PROTO_ACTION_STATE are exactly the states whose canEnter returns false on
// every path.
constexpr MachineTypeRow kPathStateRows[] = {
    stateRow<FollowPath, MovieProto>("SigueCamino", kActors, attributeRows(kFollowPath)),
    stateRow<FindActor, MovieProto>("FindActor", kActors, attributeRows(kFindActor)),
    stateRow<Body2DStateInvertPath, MovieProto>("InvierteCamino", kActors).withClassFlags(PROTO_ACTION_STATE),
    stateRow<Body2DStateKeyPath, MovieProto>("TeclaCamino", kActors).withClassFlags(PROTO_ACTION_STATE),
    stateRow<Rails, MovieProto>("RailsControl", kActors, attributeRows(kRails)).withClassFlags(PROTO_ACTION_STATE),
};

} // namespace

MachineTypeRows pathStateRows()
{
    return machineTypeRows(kPathStateRows);
}

void registerPathStates()
{
    // Registers the same table that pathStateRows exposes.
    registerMachineTypes(pathStateRows());
}

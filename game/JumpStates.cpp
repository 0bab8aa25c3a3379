/*
 * Machine states that aim a body actor's jump and launch it, plus their registration. The aiming
 * states (keys in "Preparando", pointer drag in "MouseReady", scripted lines in "JumpSequence")
 * build a jump vector, answer it to kQueryJump and report the growing strength through
 * setJumpForce. The launching states "Impulso" and "Impulsando" ask the state they come from for
 * that vector, scale it, push the actor's physics body with it and turn the actor's view toward
 * the jump. kQueryJumpChoice passes the chosen direction, or a sequence index, between states.
 */
#include "game/JumpStates.h"

#include <algorithm>
#include <cmath>

#include "bindings/AC_GameEnum.h"
#include "bindings/AttributeRows.h"
#include "bindings/GameValues.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "engine/states/KeyConditions.h"
#include "foundation/TextScan.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/BodyStateSupport.h"
#include "game/WorldValues.h"
#include "script/MachineTypes.h"

namespace {

// Only the left and right fire keys steer aiming; every other key is masked out of the
// comparisons.
constexpr uint32_t kFireKeys = FIRE_LEFT | FIRE_RIGHT;
// A jump whose across / up ratio lies within this goes straight up.
constexpr float kFrontRatio = 0.25f;
// Drags shorter than this have no direction.
constexpr float kNoDrag = 1e-8f;

Body2DActor* bodyActorOf(const TollbeckScript::State& state)
{
    return TollbeckScript::tagCast<Body2DActor>(state.context());
}

// The view for a jump going `across` for each unit up (left, right, front).
int32_t viewFor(float ratio)
{
    // Example: a ratio of -0.5 gives left, 0.1 gives front, and exactly 0.25 still gives front.
    if (ratio < -kFrontRatio)
        return BODY_VIEW_LEFT;
    if (ratio > kFrontRatio)
        return BODY_VIEW_RIGHT;
    return BODY_VIEW_FRONT;
}

// A bullet from now on, then the impulse at `point` (world metres).
void push(Physics::Body& body, Point2F impulse, Point2F point)
{
    // The bullet flag is set before the impulse and is never cleared here.
    Physics::setBullet(body, true);
    Physics::applyImpulse(body, impulse, point);
}

// The jump vector (a float[2]) that `state` answers, asked with `depth`;
// null without a state or an answer.
const float* jumpOf(TollbeckScript::State* state, int32_t depth)
{
    return state ? static_cast<const float*>(state->query(kQueryJump, depth)) : nullptr;
}

// (force x direction, -force), in 64 bits before it becomes a float so that
// any pair of the data's numbers is defined.
void jumpVector(int64_t force, int64_t direction, float out[2])
{
    // Example: force 30 and direction -1 give (-30, -30); direction 0 gives (0, -30). Up is
    // negative y.
    out[0] = static_cast<float>(force * direction);
    out[1] = static_cast<float>(-force);
}

} // namespace

// --- Preparando ---------------------------------------------------------------------

Body2DStateJumpReady::Body2DStateJumpReady(const char* name, TollbeckScript::Machine* owner)
    : G2::MovieActor::State(name, owner)
{
}

DEFINE_TYPE_TAG(Body2DStateJumpReady, G2::MovieActor::State, "Body2DStateJumpReady")

void Body2DStateJumpReady::readAim()
{
    // Each re-aim restarts the charge and shows a force of zero.
    m_charge = 0;
    setJumpForce(0);
    m_direction = 0;
    // Left alone gives -1 and right alone +1; both together give -1 + 1 = 0, which is a front
    // jump.
    m_aim_keys = G2::Game::m_keys_current & kFireKeys;
    if (m_aim_keys & FIRE_LEFT)
        m_direction = -1;
    if (m_aim_keys & FIRE_RIGHT)
        m_direction += 1;
    if (Body2DActor* actor = bodyActorOf(*this)) {
        // The view follows the sign of the direction, matching viewFor's three cases.
        const int32_t view = m_direction < 0 ? BODY_VIEW_LEFT : m_direction > 0 ? BODY_VIEW_RIGHT : BODY_VIEW_FRONT;
        actor->setCurrentView(view);
        actor->setMovie(movieAction(), view, true);
    }
}

void Body2DStateJumpReady::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    readAim();
    G2::MovieActor::State::enter(from, condition);
}

void Body2DStateJumpReady::step()
{
    // Any change in the held fire keys re-aims, which also restarts the charge from zero.
    if ((G2::Game::m_keys_current & kFireKeys) != m_aim_keys)
        readAim();
    // The charge rises by one each step until it reaches m_max_charge, then holds.
    if (m_charge < m_max_charge) {
        ++m_charge;
        setJumpForce(static_cast<int32_t>(m_charge));
    }
    if (Body2DActor* actor = drivenBody(*this))
        keepUpright(*actor);
}

void* Body2DStateJumpReady::query(int32_t key, int32_t depth)
{
    switch (key) {
    case kQueryJump:
        // The raise is stored: after a quick release, for example two steps with a larger
        // kMinCharge, the jump uses kMinCharge, and so do later queries.
        m_charge = std::max(m_charge, kMinCharge);
        jumpVector(m_charge, m_direction, m_jump);
        return m_jump;
    case kQueryJumpChoice:
        return &m_direction;
    case G2::kQueryCapturedKeys:
        // Tells the machine which keys this state took for aiming.
        return &m_aim_keys;
    default:
        return G2::MovieActor::State::query(key, depth);
    }
}

// --- MouseReady ------------------------------------------------------------------------

Body2DStateJumpMouse::Body2DStateJumpMouse(const char* name, TollbeckScript::Machine* owner)
    : G2::MovieActor::State(name, owner)
{
}

DEFINE_TYPE_TAG(Body2DStateJumpMouse, G2::MovieActor::State, "Body2DStateJumpMouse")

void Body2DStateJumpMouse::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    // The jump is cleared, so a query before the first step answers zero.
    m_jump[0] = m_jump[1] = 0.0f;
    m_start[0] = G2::Game::m_mouse_x;
    m_start[1] = G2::Game::m_mouse_y;
    G2::MovieActor::State::enter(from, condition);
}

void Body2DStateJumpMouse::step()
{
    Body2DActor* actor = bodyActorOf(*this);
    if (!actor)
        return;
    // In 64 bits: pointer positions come from recorded demos too.
    const double dx = double(int64_t(G2::Game::m_mouse_x) - m_start[0]);
    const double dy = double(int64_t(G2::Game::m_mouse_y) - m_start[1]);
    const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    float strength = 0.0f;
    float ux = 0.0f;
    float uy = 0.0f;
    // A drag shorter than kNoDrag leaves strength and direction at zero.
    if (length <= -kNoDrag || length >= kNoDrag) {
        ux = static_cast<float>(dx / length);
        uy = static_cast<float>(dy / length);
        // Example: a drag of (30, -40) has length 50, unit (0.6, -0.8) and strength 50 /
        // kPixelsPerStrength, capped below at m_max_strength.
        strength = length / kPixelsPerStrength;
    }
    strength = std::min(strength, m_max_strength);
    m_jump[0] = strength * ux;
    int32_t view = actor->view();
    // Only an upward drag (negative y) gives a vertical part and turns the view. Example: (0.6,
    // -0.8) gives a ratio of 0.75, so right. A level or downward drag keeps the view and jumps
    // sideways only.
    if (uy < 0.0f) {
        m_jump[1] = strength * uy;
        view = viewFor(ux / -uy);
        actor->setCurrentView(view);
    } else {
        m_jump[1] = 0.0f;
    }
    // The strength shown is truncated to a whole number.
    setJumpForce(static_cast<int32_t>(strength));
    actor->setMovie(movieAction(), view, true);
}

void* Body2DStateJumpMouse::query(int32_t key, int32_t depth)
{
    return key == kQueryJump ? m_jump : G2::MovieActor::State::query(key, depth);
}

// --- Impulso ---------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DImpulse, G2::MovieActor::State, "Body2DImpulse")

bool Body2DImpulse::canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    Body2DActor* actor = bodyActorOf(*this);
    if (!actor)
        return false;
    // Without an answer from the previous state, m_force is the impulse itself; with one, it
    // multiplies the jump component by component.
    Point2F impulse{m_force[0], m_force[1]};
    if (const float* jump = jumpOf(from, 1))
        impulse = {m_force[0] * jump[0], m_force[1] * jump[1]};
    // An id of 0 means no scaling; otherwise the current value of that id scales its axis.
    if (m_scale_x_id != 0)
        impulse.x *= currentValues().getFloat(m_scale_x_id, 0);
    if (m_scale_y_id != 0)
        impulse.y *= currentValues().getFloat(m_scale_y_id, 0);
    if (Physics::Body* body = actor->body()) {
        const Point2F centre = Physics::worldCenter(*body);
        // m_point is an offset in metres from the body's world centre.
        push(*body, impulse, {centre.x + m_point[0], centre.y + m_point[1]});
    }
    G2::MovieActor::State::enter(from, condition);
    // The push and the enter work happen in this check, which then answers false; the row below
    // registers the state with PROTO_ACTION_STATE.
    return false;
}

// --- Impulsando ------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStateImpulse, G2::MovieActor::State, "Body2DStateImpulse")

void Body2DStateImpulse::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    const float* jump = jumpOf(from, 2);
    Body2DActor* actor = bodyActorOf(*this);
    Physics::Body* body = actor ? actor->body() : nullptr;
    if (jump && actor) {
        float x = m_force[0] * jump[0];
        float y = m_force[1] * jump[1];
        // On ground both axes scale by powerGround. In water, a straight-up jump scales y by
        // powerWater; any other jump scales x by powerWater and halves y's water factor when deep.
        if (!actor->inWater()) {
            x *= actor->powerGround();
            y *= actor->powerGround();
        } else if (x == 0.0f) {
            y *= actor->powerWater();
        } else {
            // y grows downward: deep means below the surface by more.
            const bool deep = body && Physics::bodyPosition(*body).y - actor->waterLevelMetres() > kDeepWater;
            x *= actor->powerWater();
            y *= deep ? actor->powerWater() / 2 : actor->powerWater();
        }
        if (body)
            push(*body, {x, y}, Physics::worldCenter(*body));
        // When going up, the view uses across per unit up; otherwise x alone decides. For example
        // x = -1, y = 0 gives left.
        actor->setCurrentView(viewFor(y < 0.0f ? x / -y : x));
    }
    G2::MovieActor::State::enter(from, condition);
}

// --- JumpSequence ----------------------------------------------------------------------

std::vector<SequenceJump> parseJumpSequence(const char* text)
{
    std::vector<SequenceJump> jumps;
    int32_t numbers[2] = {0, 0};
    // Null text is read as empty, which still gives one jump.
    const char* line = text ? text : "";
    for (;;) {
        const char* end = line;
        while (*end && *end != '\n')
            ++end;
        // parseIntList reads up to a terminator: the line is copied out.
        const std::string piece(line, end);
        // Every line yields a jump, an empty one included: "a\nb" gives two, and a trailing
        // newline adds one more.
        parseIntList(piece.c_str(), numbers, 2);
        jumps.push_back(SequenceJump{numbers[0], numbers[1]});
        if (!*end)
            return jumps;
        line = end + 1;
    }
}

DEFINE_TYPE_TAG(Body2DJumpSequence, G2::MovieActor::State, "Body2DJumpSequence")

void Body2DJumpSequence::setSequence(const char* text)
{
    // Progress is reset, so a new sequence starts from its first jump.
    m_next = m_charge = 0;
    m_direction = m_jump_force = 0;
    m_jumps = parseJumpSequence(text);
    // The text is kept for the sequence getter; null is kept as empty.
    m_sequence = text ? text : "";
}

void Body2DJumpSequence::take(size_t index)
{
    // The index must be in range; both callers check it first.
    m_direction = m_jumps[index].direction;
    m_jump_force = m_jumps[index].force;
}

void Body2DJumpSequence::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    m_charge = 0;
    // Without history, each entry takes the next jump; once the jumps run out, the last one taken
    // stays. With history, the condition's kQueryJumpChoice answer picks the index, and a missing
    // or out-of-range answer keeps the previous jump.
    if (!m_history) {
        if (m_next < m_jumps.size())
            take(m_next++);
    } else if (condition) {
        const auto* index = static_cast<const int32_t*>(condition->query(kQueryJumpChoice, 2));
        if (index && *index >= 0 && size_t(*index) < m_jumps.size())
            take(size_t(*index));
    }
    G2::MovieActor::State::enter(from, condition);
}

void Body2DJumpSequence::step()
{
    // The charge climbs one per step toward the jump's force, shown through setJumpForce.
    if (m_charge < static_cast<uint32_t>(m_jump_force)) {
        ++m_charge;
        setJumpForce(static_cast<int32_t>(m_charge));
    }
}

bool Body2DJumpSequence::isFinished()
{
    // A jump with a force of 0 is finished as soon as it is entered.
    return m_charge >= static_cast<uint32_t>(m_jump_force);
}

void* Body2DJumpSequence::query(int32_t key, int32_t depth)
{
    switch (key) {
    case kQueryJump:
        // The full force is used, not the charge, unlike in the keyboard state.
        jumpVector(m_jump_force, m_direction, m_jump);
        return m_jump;
    case kQueryJumpChoice:
        return &m_direction;
    default:
        return G2::MovieActor::State::query(key, depth);
    }
}

// --- registration ----------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

using MovieProto = G2::MovieActor::State::Proto;
// Every state below is admitted by actor machines.
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

using Impulse = Body2DImpulse;
// Each row binds a data name to a member; the scale ids go through the game float enum controller.
constexpr AttributeRow kImpulse[] = {
    {"point", memberVector<&Impulse::m_point, Impulse>, "Vector"},
    {"force", memberVector<&Impulse::m_force, Impulse>, "Vector"},
    {"scale_x_id", &sharedController<G2::AC_Member_GameFloatEnum<&Impulse::m_scale_x_id, Impulse>>},
    {"scale_y_id", &sharedController<G2::AC_Member_GameFloatEnum<&Impulse::m_scale_y_id, Impulse>>},
};

constexpr AttributeRow kStateImpulse[] = {
    {"force", memberVector<&Body2DStateImpulse::m_force, Body2DStateImpulse>, "Vector"},
};

using Sequence = Body2DJumpSequence;
constexpr AttributeRow kSequence[] = {
    {"sequence", accessor<&Sequence::setSequence, &Sequence::sequence>, "Text"},
    {"history", member<&Sequence::m_history, Sequence>, "Bool"},
};

// The first field is the script type name; only "Impulso" carries the action-state class flag.
constexpr MachineTypeRow kJumpStateRows[] = {
    stateRow<Body2DStateJumpReady, MovieProto>("Preparando", kActors),
    stateRow<Body2DStateJumpMouse, MovieProto>("MouseReady", kActors),
    stateRow<Impulse, MovieProto>("Impulso", kActors, attributeRows(kImpulse)).withClassFlags(PROTO_ACTION_STATE),
    stateRow<Body2DStateImpulse, MovieProto>("Impulsando", kActors, attributeRows(kStateImpulse)),
    stateRow<Sequence, MovieProto>("JumpSequence", kActors, attributeRows(kSequence)),
};

} // namespace

MachineTypeRows jumpStateRows()
{
    return machineTypeRows(kJumpStateRows);
}

void registerJumpStates()
{
    // Registers exactly the rows jumpStateRows answers.
    registerMachineTypes(jumpStateRows());
}

/*
 * Implements the five sprite movie states on the transform of the machine's context actor, and
 * registers them. Shared helpers find the actor and its transform, convert between screen and
 * world through the actor's world, and combine random draws with steps. "SpriteRandom" reaches
 * into the "SpriteMueve" state that its transition leaves from and rewrites that state's step
 * fields. That state's step then applies the new fields on each later step. Registration adds the
 * movie states' type tags before the rows, because the rows declare movie-state prototypes.
 */
#include "engine/states/SpriteStates.h"

#include <algorithm>
#include <cmath>

#include "bindings/AttributeRows.h"
#include "engine/ApproachSpeed.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "platform/gl/Truncation.h"
#include "script/MachineTypes.h"

namespace G2 {

namespace {

using TollbeckScript::tagCast;

// Used to turn a direction in turns into radians, and to add the quarter turn to the pointer
// angle.
constexpr double kPi = 3.141592653589793;

Actor* actorOf(const TollbeckScript::State& state)
{
    // tagCast yields null when the context is not an Actor. Every caller treats that as nothing to
    // do.
    return tagCast<Actor>(state.context());
}

// The context actor's transform, or null.
SpriteTransform* transformOf(const TollbeckScript::State& state)
{
    Actor* actor = actorOf(state);
    return actor ? actor->spriteTransform() : nullptr;
}

// The world's conversions, starting from the identity so that a world that
// writes nothing, or no world, leaves defined values.
void worldToScreen(World* world, int32_t x, int32_t y, int32_t& sx, int32_t& sy)
{
    sx = x;
    sy = y;
    if (world)
        world->worldToScreen(x, y, &sx, &sy);
}

void screenToWorld(World* world, int32_t x, int32_t y, int32_t& wx, int32_t& wy)
{
    wx = x;
    wy = y;
    if (world)
        world->screenToWorld(x, y, &wx, &wy);
}

// Places the transform at the pointer, in world coordinates.
void placeAtPointer(SpriteTransform& t, World* world)
{
    int32_t x;
    int32_t y;
    // The pointer position is in screen units. It is converted to world units so the sprite lands
    // under the pointer on screen.
    screenToWorld(world, Game::m_mouse_x, Game::m_mouse_y, x, y);
    t.m_x = static_cast<float>(x);
    t.m_y = static_cast<float>(y);
}

// nextRange over a {minimum, maximum} pair of floats.
double drawIn(Random& random, const float range[2])
{
    // The minimum is passed first and the maximum second, and the floats are widened to double.
    return random.nextRange(range[0], range[1]);
}

void combine(int32_t op, float& step, float drawn)
{
    // SPRITE_OP_NONE and any unknown op leave the step unchanged. The caller has already drawn by
    // this point, so the generator still advances.
    switch (op) {
    case SPRITE_OP_MULT:
        step *= drawn;
        break;
    case SPRITE_OP_ADD:
        step += drawn;
        break;
    case SPRITE_OP_SET:
        step = drawn;
        break;
    default:
        break;
    }
}

} // namespace

// --- SpritePosition ------------------------------------------------------------------------

DEFINE_TYPE_TAG(SpriteStatePosition, MovieActor::State, "SpriteStatePosition")

bool SpriteStatePosition::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    step();
    // The parts are set during the accept check, so they are already in place when the transition
    // is taken. Each step sets them again and overrides other changes to those parts.
    return true;
}

void SpriteStatePosition::step()
{
    SpriteTransform* t = transformOf(*this);
    if (!t)
        return;
    // The bits are independent. For example, flags 5 (Position and Scale) set the position and
    // both scales and leave the angle and alpha alone.
    if (m_flags & SPRITE_SET_POSITION) {
        t->m_x = m_position[0];
        t->m_y = m_position[1];
    }
    if (m_flags & SPRITE_SET_ANGLE)
        t->m_angle = m_angle;
    if (m_flags & SPRITE_SET_SCALE) {
        t->m_scale_x = m_scale[0];
        t->m_scale_y = m_scale[1];
    }
    if (m_flags & SPRITE_SET_ALPHA)
        t->m_alpha = m_alpha;
}

// --- SpriteMouse ------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SpriteStateMouse, MovieActor::State, "SpriteStateMouse")

bool SpriteStateMouse::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    step();
    return true;
}

void SpriteStateMouse::enter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    Actor* actor = actorOf(*this);
    if (SpriteTransform* t = actor ? actor->spriteTransform() : nullptr)
        placeAtPointer(*t, actor->world());
}

void SpriteStateMouse::step()
{
    Actor* actor = actorOf(*this);
    SpriteTransform* t = actor ? actor->spriteTransform() : nullptr;
    if (!t)
        return;
    int32_t sx;
    int32_t sy;
    // The transform's position is truncated to whole world units and converted to screen units.
    // This way it is compared with the pointer in the same space.
    worldToScreen(actor->world(), truncToInt(t->m_x), truncToInt(t->m_y), sx, sy);
    const double dx = double(Game::m_mouse_x) - sx;
    const double dy = double(Game::m_mouse_y) - sy;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // atan2 gives radians in -pi..pi. For example, a pointer straight below the sprite on screen
    // (dx 0, dy > 0) gives pi/2, and the quarter turn makes it pi.
    const double angle = std::atan2(dy, dx);
    if (m_flags & SPRITE_SET_ANGLE)
        t->m_angle = static_cast<float>(angle) + static_cast<float>(kPi / 2);
    if (m_flags & SPRITE_SET_POSITION)
        placeAtPointer(*t, actor->world());
    if (m_flags & SPRITE_SET_SCALE) {
        const float height = actor->size().y;
        // A height of zero or less would divide by zero or flip the sign, so scale y is left as it
        // is. For example, a distance of 50 and a height of 25 give a scale y of 2.
        if (height > 0.0f)
            t->m_scale_y = static_cast<float>(distance) / height;
    }
}

// --- SpriteMueve ----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SpriteStateMove, MovieActor::State, "SpriteStateMove")

void SpriteStateMove::step()
{
    SpriteTransform* t = transformOf(*this);
    if (!t)
        return;
    // There is no time factor. Velocity and rotation are therefore units per step.
    t->m_x += m_velocity[0];
    t->m_y += m_velocity[1];
    t->m_angle += m_rotation;
    // A scale that would turn negative keeps its value (no clamp to 0).
    const float sx = t->m_scale_x + m_shrink[0];
    // For example, a scale of 0.1 with a step of -0.3 gives -0.2, so the scale stays at 0.1.
    if (sx >= 0.0f)
        t->m_scale_x = sx;
    const float sy = t->m_scale_y + m_shrink[1];
    if (sy >= 0.0f)
        t->m_scale_y = sy;
    // For example, an alpha of 0.9 with a step of 0.2 gives 1.0.
    t->m_alpha = std::clamp(t->m_alpha + m_alpha, 0.0f, 1.0f);
}

// --- SpriteRandom ------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SpriteStateMoveRandom, MovieActor::State, "SpriteStateMoveRandom")

bool SpriteStateMoveRandom::canEnter(TollbeckScript::State* from, TollbeckScript::Condition*)
{
    // All checks run before the first draw, so a refused case leaves the actor's generator
    // untouched.
    auto* move = tagCast<SpriteStateMove>(from);
    Actor* actor = actorOf(*this);
    if (!move || !actor || !actor->spriteTransform())
        return false;
    Random& random = *actor->randomGenerator();
    const double direction = drawIn(random, m_min_max_direction);
    const double length = drawIn(random, m_min_max_velocity);
    // The direction is in turns. For example, a draw of 0.25 gives pi/2 radians, and with a length
    // of 3 the velocity is about (0, 3).
    const auto heading = static_cast<float>(direction * kPi * 2);
    const auto speed = static_cast<float>(length);
    const auto vx = static_cast<float>(std::cos(double(heading)) * speed);
    const auto vy = static_cast<float>(std::sin(double(heading)) * speed);
    const auto rotation = static_cast<float>(drawIn(random, m_min_max_rotation));
    const auto shrinkW = static_cast<float>(drawIn(random, m_min_max_shrink_w));
    const auto shrinkH = static_cast<float>(drawIn(random, m_min_max_shrink_h));
    // With Mult, a step that is zero stays zero whatever is drawn. Mult only scales steps that are
    // already set.
    combine(m_op, move->m_velocity[0], vx);
    combine(m_op, move->m_velocity[1], vy);
    combine(m_op, move->m_rotation, rotation);
    combine(m_op, move->m_shrink[0], shrinkW);
    combine(m_op, move->m_shrink[1], shrinkH);
    // The new steps stay in the move state, and the machine stays on it.
    return false;
}

// --- SpriteGoTo ------------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SpriteStateGoTo, MovieActor::State, "SpriteStateGoTo")

void SpriteStateGoTo::step()
{
    Actor* actor = actorOf(*this);
    SpriteTransform* t = actor ? actor->spriteTransform() : nullptr;
    if (!t)
        return;
    // The target is in whole units. With "owner" it is offset from the owner's position again on
    // each step, so a moving owner is followed.
    auto tx = static_cast<float>(m_position[0]);
    auto ty = static_cast<float>(m_position[1]);
    if (m_owner_relative) {
        const Actor* owner = actor->owner();
        // Without an owner this step leaves the transform where it is.
        if (!owner)
            return;
        const Point2F at = owner->position();
        tx += at.x;
        ty += at.y;
    }
    float dx = tx - t->m_x;
    float dy = ty - t->m_y;
    const auto distance = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
    int32_t whole = 0;
    // A near-zero distance skips normalising so that nothing is divided by zero. dx and dy are
    // then already tiny, and whole stays 0.
    if (!(distance > -1e-8f && distance < 1e-8f)) {
        dx /= distance;
        dy /= distance;
        // whole is the distance truncated (for example, 7.9 gives 7). This is the value
        // approachSpeed receives.
        whole = truncToInt(distance);
    }
    const auto speed = static_cast<float>(approachSpeed(m_min_velocity, m_max_velocity, whole));
    // The speed scales the unit direction. For example, going from (0,0) toward (30,40) gives a
    // distance of 50 and a direction of (0.6,0.8), so a speed of 5 moves the sprite to (3,4).
    t->m_x += speed * dx;
    t->m_y += speed * dy;
}

// --- registration --------------------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;
using MovieProto = MovieActor::State::Proto;

constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;
// The option values equal the SpriteStateFlags bits, so the data's flag names set the same bits
// the states test.
constexpr const char* kSpriteFlagOptions = "Position=1;Angle=2;Scale=4;Alpha=8";

using Position = SpriteStatePosition;
constexpr AttributeRow kPosition[] = {
    {"flags", member<&Position::m_flags, Position>, "Flags", kSpriteFlagOptions},
    {"position", memberVector<&Position::m_position, Position>, "Vector"},
    {"angle", member<&Position::m_angle, Position>, "Number"},
    {"scale", memberVector<&Position::m_scale, Position>, "Vector"},
    {"alpha", member<&Position::m_alpha, Position>, "Number"},
};

constexpr AttributeRow kMouse[] = {
    {"flags", member<&SpriteStateMouse::m_flags, SpriteStateMouse>, "Flags", kSpriteFlagOptions},
};

using GoTo = SpriteStateGoTo;
constexpr AttributeRow kGoTo[] = {
    {"owner", member<&GoTo::m_owner_relative, GoTo>, "Bool"},
    {"position", memberVector<&GoTo::m_position, GoTo>, "Vector"},
    {"min velocity", member<&GoTo::m_min_velocity, GoTo>, "Number"},
    {"max velocity", member<&GoTo::m_max_velocity, GoTo>, "Number"},
};

using Move = SpriteStateMove;
constexpr AttributeRow kMove[] = {
    {"velocity", memberVector<&Move::m_velocity, Move>, "Vector"},
    {"rotation", member<&Move::m_rotation, Move>, "Number"},
    {"shrink", memberVector<&Move::m_shrink, Move>, "Vector"},
    {"alpha", member<&Move::m_alpha, Move>, "Number"},
};

using MoveRandom = SpriteStateMoveRandom;
// The option numbers equal the SpriteRandomOp values that combine switches on.
constexpr AttributeRow kMoveRandom[] = {
    {"op.", member<&MoveRandom::m_op, MoveRandom>, "Enum", "None=0;Mult=1;Add=2;Set=3"},
    {"min/max direction", memberVector<&MoveRandom::m_min_max_direction, MoveRandom>, "Vector"},
    {"min/max velocity", memberVector<&MoveRandom::m_min_max_velocity, MoveRandom>, "Vector"},
    {"min/max rotation", memberVector<&MoveRandom::m_min_max_rotation, MoveRandom>, "Vector"},
    {"min/max shrink_w", memberVector<&MoveRandom::m_min_max_shrink_w, MoveRandom>, "Vector"},
    {"min/max shrink_h", memberVector<&MoveRandom::m_min_max_shrink_h, MoveRandom>, "Vector"},
};

// Only "SpriteRandom" is marked as an action state. The move state is named "SpriteMueve" in the
// data.
constexpr MachineTypeRow kSpriteStateRows[] = {
    stateRow<Position, MovieProto>("SpritePosition", kActors, attributeRows(kPosition)),
    stateRow<SpriteStateMouse, MovieProto>("SpriteMouse", kActors, attributeRows(kMouse)),
    stateRow<GoTo, MovieProto>("SpriteGoTo", kActors, attributeRows(kGoTo)),
    stateRow<Move, MovieProto>("SpriteMueve", kActors, attributeRows(kMove)),
    stateRow<MoveRandom, MovieProto>("SpriteRandom", kActors, attributeRows(kMoveRandom))
        .withClassFlags(PROTO_ACTION_STATE),
};

} // namespace

MachineTypeRows spriteStateRows()
{
    return machineTypeRows(kSpriteStateRows);
}

void registerSpriteStates()
{
    // The movie states' tags are registered first, because the rows below declare movie-state
    // prototypes.
    registerMovieStateTypeTags();
    registerMachineTypes(spriteStateRows());
}

} // namespace G2

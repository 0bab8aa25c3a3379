#include "engine/states/SpriteStates.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "engine/ApproachSpeed.h"
#include "engine/Game.h"
#include "engine/World.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"
#include "platform/gl/Truncation.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

using TollbeckScript::AC_Member_Scalar;
using TollbeckScript::AC_Member_Vector;
using TollbeckScript::tagCast;

constexpr double kPi = 3.141592653589793;
constexpr const char* kSpriteFlagOptions = "Position=1;Angle=2;Scale=4;Alpha=8";

Actor* actorOf(const TollbeckScript::State& state)
{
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
    screenToWorld(world, Game::m_mouse_x, Game::m_mouse_y, x, y);
    t.m_x = static_cast<float>(x);
    t.m_y = static_cast<float>(y);
}

// nextRange over a {minimum, maximum} pair of floats.
double drawIn(Random& random, const float range[2])
{
    return random.nextRange(range[0], range[1]);
}

void combine(int32_t op, float& step, float drawn)
{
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

SpriteStatePosition::SpriteStatePosition(const char* name, TollbeckScript::Machine* owner)
    : MovieActor::State(name, owner)
{
}

DEFINE_TYPE_TAG(SpriteStatePosition, MovieActor::State, "SpriteStatePosition")

bool SpriteStatePosition::copyFrom(const TollbeckScript::State& other)
{
    MovieActor::State::copyFrom(other);
    if (const auto* source = tagCast<SpriteStatePosition>(&other)) {
        m_flags = source->m_flags;
        std::copy_n(source->m_position, 2, m_position);
        m_angle = source->m_angle;
        std::copy_n(source->m_scale, 2, m_scale);
        m_alpha = source->m_alpha;
    }
    return true;
}

bool SpriteStatePosition::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    step();
    return true;
}

void SpriteStatePosition::step()
{
    SpriteTransform* t = transformOf(*this);
    if (!t)
        return;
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

SpriteStateMouse::SpriteStateMouse(const char* name, TollbeckScript::Machine* owner) : MovieActor::State(name, owner)
{
}

DEFINE_TYPE_TAG(SpriteStateMouse, MovieActor::State, "SpriteStateMouse")

bool SpriteStateMouse::copyFrom(const TollbeckScript::State& other)
{
    MovieActor::State::copyFrom(other);
    if (const auto* source = tagCast<SpriteStateMouse>(&other))
        m_flags = source->m_flags;
    return true;
}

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
    worldToScreen(actor->world(), truncToInt(t->m_x), truncToInt(t->m_y), sx, sy);
    const double dx = double(Game::m_mouse_x) - sx;
    const double dy = double(Game::m_mouse_y) - sy;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx);
    if (m_flags & SPRITE_SET_ANGLE)
        t->m_angle = static_cast<float>(angle) + static_cast<float>(kPi / 2);
    if (m_flags & SPRITE_SET_POSITION)
        placeAtPointer(*t, actor->world());
    if (m_flags & SPRITE_SET_SCALE) {
        const float height = actor->size().y;
        if (height > 0.0f)
            t->m_scale_y = static_cast<float>(distance) / height;
    }
}

// --- SpriteMueve ----------------------------------------------------------------------------------

SpriteStateMove::SpriteStateMove(const char* name, TollbeckScript::Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(SpriteStateMove, MovieActor::State, "SpriteStateMove")

bool SpriteStateMove::copyFrom(const TollbeckScript::State& other)
{
    MovieActor::State::copyFrom(other);
    if (const auto* source = tagCast<SpriteStateMove>(&other)) {
        std::copy_n(source->m_velocity, 2, m_velocity);
        m_rotation = source->m_rotation;
        std::copy_n(source->m_shrink, 2, m_shrink);
        m_alpha = source->m_alpha;
    }
    return true;
}

void SpriteStateMove::step()
{
    SpriteTransform* t = transformOf(*this);
    if (!t)
        return;
    t->m_x += m_velocity[0];
    t->m_y += m_velocity[1];
    t->m_angle += m_rotation;
    // A scale that would turn negative keeps its value (no clamp to 0).
    const float sx = t->m_scale_x + m_shrink[0];
    if (sx >= 0.0f)
        t->m_scale_x = sx;
    const float sy = t->m_scale_y + m_shrink[1];
    if (sy >= 0.0f)
        t->m_scale_y = sy;
    t->m_alpha = std::clamp(t->m_alpha + m_alpha, 0.0f, 1.0f);
}

// --- SpriteRandom ------------------------------------------------------------------------------------

SpriteStateMoveRandom::SpriteStateMoveRandom(const char* name, TollbeckScript::Machine* owner)
    : MovieActor::State(name, owner)
{
}

DEFINE_TYPE_TAG(SpriteStateMoveRandom, MovieActor::State, "SpriteStateMoveRandom")

bool SpriteStateMoveRandom::copyFrom(const TollbeckScript::State& other)
{
    MovieActor::State::copyFrom(other);
    if (const auto* source = tagCast<SpriteStateMoveRandom>(&other)) {
        std::copy_n(source->m_min_max_direction, 2, m_min_max_direction);
        std::copy_n(source->m_min_max_velocity, 2, m_min_max_velocity);
        std::copy_n(source->m_min_max_rotation, 2, m_min_max_rotation);
        std::copy_n(source->m_min_max_shrink_w, 2, m_min_max_shrink_w);
        std::copy_n(source->m_min_max_shrink_h, 2, m_min_max_shrink_h);
        m_op = source->m_op;
    }
    return true;
}

bool SpriteStateMoveRandom::canEnter(TollbeckScript::State* from, TollbeckScript::Condition*)
{
    auto* move = tagCast<SpriteStateMove>(from);
    Actor* actor = actorOf(*this);
    if (!move || !actor || !actor->spriteTransform())
        return false;
    Random& random = *actor->randomGenerator();
    const double direction = drawIn(random, m_min_max_direction);
    const double length = drawIn(random, m_min_max_velocity);
    const auto heading = static_cast<float>(direction * kPi * 2);
    const auto speed = static_cast<float>(length);
    const auto vx = static_cast<float>(std::cos(double(heading)) * speed);
    const auto vy = static_cast<float>(std::sin(double(heading)) * speed);
    const auto rotation = static_cast<float>(drawIn(random, m_min_max_rotation));
    const auto shrinkW = static_cast<float>(drawIn(random, m_min_max_shrink_w));
    const auto shrinkH = static_cast<float>(drawIn(random, m_min_max_shrink_h));
    combine(m_op, move->m_velocity[0], vx);
    combine(m_op, move->m_velocity[1], vy);
    combine(m_op, move->m_rotation, rotation);
    combine(m_op, move->m_shrink[0], shrinkW);
    combine(m_op, move->m_shrink[1], shrinkH);
    return false;
}

// --- SpriteGoTo ------------------------------------------------------------------------------------------

SpriteStateGoTo::SpriteStateGoTo(const char* name, TollbeckScript::Machine* owner) : MovieActor::State(name, owner) {}

DEFINE_TYPE_TAG(SpriteStateGoTo, MovieActor::State, "SpriteStateGoTo")

bool SpriteStateGoTo::copyFrom(const TollbeckScript::State& other)
{
    MovieActor::State::copyFrom(other);
    if (const auto* source = tagCast<SpriteStateGoTo>(&other)) {
        std::copy_n(source->m_position, 2, m_position);
        m_min_velocity = source->m_min_velocity;
        m_max_velocity = source->m_max_velocity;
        m_owner_relative = source->m_owner_relative;
    }
    return true;
}

void SpriteStateGoTo::step()
{
    Actor* actor = actorOf(*this);
    SpriteTransform* t = actor ? actor->spriteTransform() : nullptr;
    if (!t)
        return;
    auto tx = static_cast<float>(m_position[0]);
    auto ty = static_cast<float>(m_position[1]);
    if (m_owner_relative) {
        const Actor* owner = actor->owner();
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
    if (!(distance > -1e-8f && distance < 1e-8f)) {
        dx /= distance;
        dy /= distance;
        whole = truncToInt(distance);
    }
    const auto speed = static_cast<float>(approachSpeed(m_min_velocity, m_max_velocity, whole));
    t->m_x += speed * dx;
    t->m_y += speed * dy;
}

// --- prototypes --------------------------------------------------------------------------------------------

SpriteStatePosition::Proto::Proto() : MovieActor::State::Proto("SpritePosition") {}

void SpriteStatePosition::Proto::declareAttributes()
{
    MovieActor::State::Proto::declareAttributes();
    static AC_Member_Scalar<&SpriteStatePosition::m_flags> flags("Flags", kSpriteFlagOptions);
    static AC_Member_Vector<&SpriteStatePosition::m_position> position("Vector");
    static AC_Member_Scalar<&SpriteStatePosition::m_angle> angle("Number");
    static AC_Member_Vector<&SpriteStatePosition::m_scale> scale("Vector");
    static AC_Member_Scalar<&SpriteStatePosition::m_alpha> alpha("Number");
    addAttribute("flags", &flags, 0, nullptr);
    addAttribute("position", &position, 0, nullptr);
    addAttribute("angle", &angle, 0, nullptr);
    addAttribute("scale", &scale, 0, nullptr);
    addAttribute("alpha", &alpha, 0, nullptr);
}

SpriteStateMouse::Proto::Proto() : MovieActor::State::Proto("SpriteMouse") {}

void SpriteStateMouse::Proto::declareAttributes()
{
    MovieActor::State::Proto::declareAttributes();
    static AC_Member_Scalar<&SpriteStateMouse::m_flags> flags("Flags", kSpriteFlagOptions);
    addAttribute("flags", &flags, 0, nullptr);
}

SpriteStateGoTo::Proto::Proto() : MovieActor::State::Proto("SpriteGoTo") {}

void SpriteStateGoTo::Proto::declareAttributes()
{
    MovieActor::State::Proto::declareAttributes();
    static AC_Member_Scalar<&SpriteStateGoTo::m_owner_relative> owner("Bool");
    static AC_Member_Vector<&SpriteStateGoTo::m_position> position("Vector");
    static AC_Member_Scalar<&SpriteStateGoTo::m_min_velocity> minVelocity("Number");
    static AC_Member_Scalar<&SpriteStateGoTo::m_max_velocity> maxVelocity("Number");
    addAttribute("owner", &owner, 0, nullptr);
    addAttribute("position", &position, 0, nullptr);
    addAttribute("min velocity", &minVelocity, 0, nullptr);
    addAttribute("max velocity", &maxVelocity, 0, nullptr);
}

SpriteStateMove::Proto::Proto() : MovieActor::State::Proto("SpriteMueve") {}

void SpriteStateMove::Proto::declareAttributes()
{
    MovieActor::State::Proto::declareAttributes();
    static AC_Member_Vector<&SpriteStateMove::m_velocity> velocity("Vector");
    static AC_Member_Scalar<&SpriteStateMove::m_rotation> rotation("Number");
    static AC_Member_Vector<&SpriteStateMove::m_shrink> shrink("Vector");
    static AC_Member_Scalar<&SpriteStateMove::m_alpha> alpha("Number");
    addAttribute("velocity", &velocity, 0, nullptr);
    addAttribute("rotation", &rotation, 0, nullptr);
    addAttribute("shrink", &shrink, 0, nullptr);
    addAttribute("alpha", &alpha, 0, nullptr);
}

SpriteStateMoveRandom::Proto::Proto() : MovieActor::State::Proto("SpriteRandom")
{
    addClassFlags(TollbeckScript::PROTO_ACTION_STATE);
}

void SpriteStateMoveRandom::Proto::declareAttributes()
{
    MovieActor::State::Proto::declareAttributes();
    static AC_Member_Scalar<&SpriteStateMoveRandom::m_op> op("Enum", "None=0;Mult=1;Add=2;Set=3");
    static AC_Member_Vector<&SpriteStateMoveRandom::m_min_max_direction> direction("Vector");
    static AC_Member_Vector<&SpriteStateMoveRandom::m_min_max_velocity> velocity("Vector");
    static AC_Member_Vector<&SpriteStateMoveRandom::m_min_max_rotation> rotation("Vector");
    static AC_Member_Vector<&SpriteStateMoveRandom::m_min_max_shrink_w> shrinkW("Vector");
    static AC_Member_Vector<&SpriteStateMoveRandom::m_min_max_shrink_h> shrinkH("Vector");
    addAttribute("op.", &op, 0, nullptr);
    addAttribute("min/max direction", &direction, 0, nullptr);
    addAttribute("min/max velocity", &velocity, 0, nullptr);
    addAttribute("min/max rotation", &rotation, 0, nullptr);
    addAttribute("min/max shrink_w", &shrinkW, 0, nullptr);
    addAttribute("min/max shrink_h", &shrinkH, 0, nullptr);
}

// --- registration --------------------------------------------------------------------------------------------

void registerSpriteStates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    registerMovieStateTypeTags();
    SpriteStatePosition::staticTypeTag();
    SpriteStateMouse::staticTypeTag();
    SpriteStateMove::staticTypeTag();
    SpriteStateMoveRandom::staticTypeTag();
    SpriteStateGoTo::staticTypeTag();
    registerStateFactory(std::make_unique<StateFactoryX<SpriteStatePosition>>("SpritePosition"));
    registerStateFactory(std::make_unique<StateFactoryX<SpriteStateMouse>>("SpriteMouse"));
    registerStateFactory(std::make_unique<StateFactoryX<SpriteStateGoTo>>("SpriteGoTo"));
    registerStateFactory(std::make_unique<StateFactoryX<SpriteStateMove>>("SpriteMueve"));
    registerStateFactory(std::make_unique<StateFactoryX<SpriteStateMoveRandom>>("SpriteRandom"));
    static SpriteStatePosition::Proto position;
    static SpriteStateMouse::Proto mouse;
    static SpriteStateGoTo::Proto goTo;
    static SpriteStateMove::Proto move;
    static SpriteStateMoveRandom::Proto moveRandom;
    for (Prototype* prototype : std::initializer_list<Prototype*>{&position, &mouse, &goTo, &move, &moveRandom})
        Prototype::registerPrototype(*prototype);
}

} // namespace G2

#pragma once
// States that move the transform of sprites and the other attached actors
// (camera, text and number actors, particle emitters): "SpritePosition"
// sets parts of it, "SpriteMueve" moves it by steps, "SpriteRandom"
// randomises the steps of the "SpriteMueve" state it leaves from,
// "SpriteGoTo" steers it to a point with a braking speed and "SpriteMouse"
// ties it to the pointer. Each works on the machine's context actor's
// Actor::spriteTransform and does nothing without one.

#include <cstdint>

#include "engine/MovieActor.h"
#include "engine/states/MovieStates.h"
#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// Bits of "flags" of "SpritePosition" and "SpriteMouse" (the latter uses
// the first three).
enum SpriteStateFlags : int32_t {
    SPRITE_SET_POSITION = 1,
    SPRITE_SET_ANGLE = 2,
    SPRITE_SET_SCALE = 4,
    SPRITE_SET_ALPHA = 8,
};

// How "SpriteRandom" combines its draws with the steps of "SpriteMueve".
enum SpriteRandomOp : int32_t {
    SPRITE_OP_NONE = 0,
    SPRITE_OP_MULT = 1,
    SPRITE_OP_ADD = 2,
    SPRITE_OP_SET = 3,
};

// Sets the flagged parts (position, angle, scales, alpha) in its accept
// check, which accepts, and again in each step. Entered as a movie state.
struct SpritePositionSettings {
    int32_t m_flags = 0; // SpriteStateFlags
    float m_position[2] = {0.0f, 0.0f};
    float m_angle = 0.0f;
    float m_scale[2] = {0.0f, 0.0f};
    float m_alpha = 0.0f;
};

class SpriteStatePosition
    : public TollbeckScript::WithSettings<SpriteStatePosition, MovieActor::State, SpritePositionSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Runs the step; true.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setFlags(int32_t flags) { m_flags = flags; }
    void setPosition(float x, float y)
    {
        m_position[0] = x;
        m_position[1] = y;
    }
    void setAngle(float radians) { m_angle = radians; }
    void setScale(float x, float y)
    {
        m_scale[0] = x;
        m_scale[1] = y;
    }
    void setAlpha(float alpha) { m_alpha = alpha; }
};

// Ties the transform to the pointer: entering places it at the pointer in
// world coordinates (whatever the flags, and without the movie state's
// movie change or sound); each step (and the accept check, which accepts)
// turns it toward the pointer (Angle: the angle of the way from the sprite
// to the pointer plus a quarter turn), stretches its height to reach the
// pointer (Scale: scale y = distance / the actor's height, when it has
// one) and moves it to the pointer (Position), the angle and distance being
// measured before the move. Screen and world are the same without a world.
struct SpriteMouseSettings {
    int32_t m_flags = 0; // SpriteStateFlags: position, angle, scale
};

class SpriteStateMouse
    : public TollbeckScript::WithSettings<SpriteStateMouse, MovieActor::State, SpriteMouseSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Runs the step; true.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setFlags(int32_t flags) { m_flags = flags; }
};

// Each step adds its steps to the position and the angle, to each scale
// when the result is not negative (a negative result leaves the scale as it
// was), and to the alpha, which stays within 0..1. "SpriteRandom" changes
// the steps in place.
struct SpriteMoveSettings {
    float m_velocity[2] = {0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_shrink[2] = {0.0f, 0.0f};
    float m_alpha = 0.0f;
};

class SpriteStateMove
    : public TollbeckScript::WithSettings<SpriteStateMove, MovieActor::State, SpriteMoveSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void step() override;

    void setVelocity(float x, float y)
    {
        m_velocity[0] = x;
        m_velocity[1] = y;
    }
    void setRotation(float radians) { m_rotation = radians; }
    void setShrink(float x, float y)
    {
        m_shrink[0] = x;
        m_shrink[1] = y;
    }
    void setAlpha(float step) { m_alpha = step; }
    const float* velocity() const { return m_velocity; }
    float rotation() const { return m_rotation; }
    const float* shrink() const { return m_shrink; }
    float alpha() const { return m_alpha; }
};

// An action state: entered from a "SpriteMueve" state of an actor with a
// transform, it draws from the actor's generator, in this order, a
// direction (turns) and a length giving a velocity, a rotation step and the
// two scale steps, and combines them with that state's steps (multiplies,
// adds or sets; the alpha step is never changed). Always refuses, so the
// machine moves on with the new steps. From any other state it does
// nothing, not even draw.
struct SpriteRandomSettings {
    // {minimum, maximum} of each draw.
    float m_min_max_direction[2] = {0.0f, 0.0f};
    float m_min_max_velocity[2] = {0.0f, 0.0f};
    float m_min_max_rotation[2] = {0.0f, 0.0f};
    float m_min_max_shrink_w[2] = {0.0f, 0.0f};
    float m_min_max_shrink_h[2] = {0.0f, 0.0f};
    int32_t m_op = SPRITE_OP_NONE; // SpriteRandomOp
};

class SpriteStateMoveRandom
    : public TollbeckScript::WithSettings<SpriteStateMoveRandom, MovieActor::State, SpriteRandomSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Acts on `from`; false.
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // SpriteRandomOp.
    void setOp(int32_t op) { m_op = op; }
    // {minimum, maximum} of each draw.
    void setDirection(float lo, float hi) { setRange(m_min_max_direction, lo, hi); }
    void setVelocity(float lo, float hi) { setRange(m_min_max_velocity, lo, hi); }
    void setRotation(float lo, float hi) { setRange(m_min_max_rotation, lo, hi); }
    void setShrink(float wLo, float wHi, float hLo, float hHi)
    {
        setRange(m_min_max_shrink_w, wLo, wHi);
        setRange(m_min_max_shrink_h, hLo, hHi);
    }

private:
    static void setRange(float range[2], float lo, float hi)
    {
        range[0] = lo;
        range[1] = hi;
    }
};

// Each step steers the transform toward the target point (relative to the
// owner's position with "owner"; without an owner it stays) at the
// approach speed (approachSpeed) of the whole distance left: "max
// velocity" while far, braking by one unit per step per step down to "min
// velocity", covering the rest when nearer than that. Never finishes by
// itself.
struct SpriteGoToSettings {
    int32_t m_position[2] = {0, 0};
    int32_t m_min_velocity = 1;
    int32_t m_max_velocity = 100;
    bool m_owner_relative = false; // "owner"
};

class SpriteStateGoTo
    : public TollbeckScript::WithSettings<SpriteStateGoTo, MovieActor::State, SpriteGoToSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void step() override;

    void setTarget(int32_t x, int32_t y, bool ownerRelative)
    {
        m_position[0] = x;
        m_position[1] = y;
        m_owner_relative = ownerRelative;
    }
    void setSpeeds(int32_t minSpeed, int32_t maxSpeed)
    {
        m_min_velocity = minSpeed;
        m_max_velocity = maxSpeed;
    }
};

// The rows of "SpritePosition", "SpriteMouse", "SpriteGoTo", "SpriteMueve"
// and "SpriteRandom" (marked as an action state): movie-state prototypes
// without view names that declare the movie state's attributes, then their
// own (script/MachineTypes.h).
TollbeckScript::MachineTypeRows spriteStateRows();
// Registers the movie states' tags, then the rows, once.
void registerSpriteStates();

} // namespace G2

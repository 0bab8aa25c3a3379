#pragma once
// States that move a body actor directly: "Empujando" steers it with a force
// toward a target velocity, "CambiaEmpuje" and "RandomEmpuje" change a
// running push, "Dispara" gives it a random impulse, "Move", "Senoide" and
// "Position" drive its transform, "Stop" halts it, "EnReposo" keeps it at
// rest or upright and "Mata" kills what the firing condition found.
//
// Each acts on the body of its machine's context when that is a body actor
// with a body, and does nothing to any body otherwise. The action states
// (CambiaEmpuje, RandomEmpuje, Dispara, Stop) act in their accept check and
// refuse, so the machine stays and scans on; "Mata" acts and accepts.
// Lengths in metres, velocities in metres per second with y down the
// screen, angles in radians unless said to be turns. Main thread only,
// inside the actor's machine step.

#include <cstdint>

#include "engine/states/MovieStates.h"
#include "script/WithSettings.h"
#include "foundation/TypeTag.h"

class Body2DActor;

// How "CambiaEmpuje" and "RandomEmpuje" change a push (the "op." names).
enum PushOp : int32_t { PUSH_NONE = 0, PUSH_MULT = 1, PUSH_ADD = 2, PUSH_SET = 3 };

// "Empujando": every step a force of size "force" toward the velocity
// "velocity" along "direction" (turns): the force is the difference between
// that velocity and the body's, normalised (the raw difference when it is
// shorter than 1.1920929e-7). The movie faces left or right by the target
// velocity.
struct PushSettings {
    float m_velocity = 0.0f;
    float m_direction = 0.0f;
    float m_force = 0.0f;
};

class Body2DStatePush : public TollbeckScript::WithSettings<Body2DStatePush, G2::MovieActor::State, PushSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void step() override;

    float velocity() const { return m_velocity; }
    void setVelocity(float velocity) { m_velocity = velocity; }
    // Turns.
    float direction() const { return m_direction; }
    void setDirection(float turns) { m_direction = turns; }
    float force() const { return m_force; }
    void setForce(float force) { m_force = force; }
    // Changes direction and force by `op` (PushOp); "velocity" stays.
    void change(int32_t op, float direction, float force);
};

// "CambiaEmpuje": when the state being left is an "Empujando", changes its
// direction and force by "op." with this state's values. Refuses.
struct PushChangeSettings {
    int32_t m_op = PUSH_NONE;
    float m_direction = 0.0f;
    float m_force = 0.0f;
};

class Body2DStatePushChange
    : public TollbeckScript::WithSettings<Body2DStatePushChange, G2::MovieActor::State, PushChangeSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setChange(int32_t op, float direction, float force);
};

// "RandomEmpuje": when the state being left is an "Empujando" of a body
// actor, draws a direction in "min/max direction" and then a force in
// "min/max force" (from the global generator with "global generator", else
// the actor's) and changes the push by "op." with 2 pi times the direction
// drawn and the force. Refuses.
struct PushRandomSettings {
    int32_t m_op = PUSH_SET;
    float m_direction[2] = {0.0f, 1.0f};
    float m_force[2] = {0.0f, 0.0f};
    bool m_global_rand = true;
};

class Body2DStatePushRandom
    : public TollbeckScript::WithSettings<Body2DStatePushRandom, G2::MovieActor::State, PushRandomSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setRanges(int32_t op, float minDirection, float maxDirection, float minForce, float maxForce);
    void setGlobalGenerator(bool on) { m_global_rand = on; }
};

// "Dispara": an impulse at the centre of mass of a force drawn in "min/max
// force" along a direction drawn before it in "min/max direction" (turns),
// both from the actor's generator; then refuses. A "Dispara" that becomes
// current without its accept check (a machine's first state) shoots in its
// first step instead, once per instance.
struct ShootSettings {
    float m_direction[2] = {0.0f, 1.0f};
    float m_force[2] = {0.0f, 0.0f};
};

class Body2DStateShoot : public TollbeckScript::WithSettings<Body2DStateShoot, G2::MovieActor::State, ShootSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setRanges(float minDirection, float maxDirection, float minForce, float maxForce);
    bool shot() const { return m_shot; }

private:
    bool m_shot = false;
};

// "Move": every step the body moves by "velocity" (metres) and turns by
// "rotation" (radians), awake and a bullet; velocities stay as the solver
// leaves them. The movie faces by "velocity".
struct MoveSettings {
    float m_vel[2] = {0.0f, 0.0f};
    float m_rot = 0.0f;
};

class Body2DMove : public TollbeckScript::WithSettings<Body2DMove, G2::MovieActor::State, MoveSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void step() override;

    void setMotion(float dx, float dy, float rotation);
};

// "Senoide": from its last entry, the body swings about the position and
// angle it had then: each of "pos_x", "pos_y" and "angle" is (period in
// seconds, amplitude, phase in turns), the amplitude in metres for the
// positions and in half turns for the angle; a period or amplitude not
// above 0 keeps that axis still. Time is the game clock's.
struct SenoideSettings {
    float m_position_x[3] = {0.0f, 0.0f, 0.0f};
    float m_position_y[3] = {0.0f, 0.0f, 0.0f};
    float m_angle[3] = {0.0f, 0.0f, 0.0f};
};

class Body2DSenoide : public TollbeckScript::WithSettings<Body2DSenoide, G2::MovieActor::State, SenoideSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setWaves(const float x[3], const float y[3], const float angle[3]);

private:
    float m_origin[2] = {0.0f, 0.0f};
    float m_start_angle = 0.0f;
    uint32_t m_start_time = 0;
};

// "Position": every step the body is put at "position" (flag Position) and
// "angle" (flag Angle), keeping what a clear flag leaves, and woken.
struct PositionSettings {
    int32_t m_flags = 0;
    float m_position[2] = {0.0f, 0.0f};
    float m_angle = 0.0f;
};

class Body2DPosition : public TollbeckScript::WithSettings<Body2DPosition, G2::MovieActor::State, PositionSettings> {
public:
    enum Flags : int32_t { POSITION = 1, ANGLE = 2 };

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void step() override;

    void setPlacement(int32_t flags, float x, float y, float angle);
};

// "EnReposo": on entry the body stops being a bullet; with "fisica" it is
// set upright (angle 0, woken) whenever it leans more than 0.5 radians, on
// entry and every step; without it, it is put to sleep on entry. Leaving
// wakes it and makes it a bullet again. Copies keep only the movie and
// sound settings, so every live actor's copy has "fisica" set.
struct IdleSettings {
    bool m_fisica = true;
};

class Body2DStateIdle : public G2::MovieActor::State, public IdleSettings {
public:
    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void leave(TollbeckScript::State* to, TollbeckScript::Condition* condition) override;
    void step() override;

    bool physical() const { return m_fisica; }
    void setPhysical(bool on) { m_fisica = on; }
};

// "Stop": the body's linear and angular velocities become 0 without waking
// it. Refuses.
class Body2DStop : public G2::MovieActor::State {
public:
    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

// "Mata": kills the actor the firing condition found (kQueryFoundActor, depth
// 2) when it is still an actor of the acting actor's world; the answer is only
// compared, never followed before. Accepts in every case.
class Body2DStateKill : public G2::MovieActor::State {
public:
    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};


namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "Dispara", "EnReposo", "Mata", "Stop" (marked as an action
// state), "Empujando", "CambiaEmpuje", "Move", "Senoide", "Position" and
// "RandomEmpuje": movie-state prototypes, the movie state's attributes then
// each state's own; script/MachineTypes.h.
TollbeckScript::MachineTypeRows movementStateRows();
// Registers the rows, once: part of the game's type registration, after the
// movie states.
void registerMovementStates();

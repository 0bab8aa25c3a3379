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
#include "foundation/TypeTag.h"

class Body2DActor;

// How "CambiaEmpuje" and "RandomEmpuje" change a push (the "op." names).
enum PushOp : int32_t { PUSH_NONE = 0, PUSH_MULT = 1, PUSH_ADD = 2, PUSH_SET = 3 };

// "Empujando": every step a force of size "force" toward the velocity
// "velocity" along "direction" (turns): the force is the difference between
// that velocity and the body's, normalised (the raw difference when it is
// shorter than 1.1920929e-7). The movie faces left or right by the target
// velocity.
class Body2DStatePush : public G2::MovieActor::State {
public:
    class Proto;

    Body2DStatePush(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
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

private:
    float m_velocity = 0.0f;
    float m_direction = 0.0f;
    float m_force = 0.0f;
};

// "CambiaEmpuje": when the state being left is an "Empujando", changes its
// direction and force by "op." with this state's values. Refuses.
class Body2DStatePushChange : public G2::MovieActor::State {
public:
    class Proto;

    Body2DStatePushChange(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setChange(int32_t op, float direction, float force);

private:
    int32_t m_op = PUSH_NONE;
    float m_direction = 0.0f;
    float m_force = 0.0f;
};

// "RandomEmpuje": when the state being left is an "Empujando" of a body
// actor, draws a direction in "min/max direction" and then a force in
// "min/max force" (from the global generator with "global generator", else
// the actor's) and changes the push by "op." with 2 pi times the direction
// drawn and the force. Refuses.
class Body2DStatePushRandom : public G2::MovieActor::State {
public:
    class Proto;

    Body2DStatePushRandom(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setRanges(int32_t op, float minDirection, float maxDirection, float minForce, float maxForce);
    void setGlobalGenerator(bool on) { m_global_rand = on; }

private:
    int32_t m_op = PUSH_SET;
    float m_direction[2] = {0.0f, 1.0f};
    float m_force[2] = {0.0f, 0.0f};
    bool m_global_rand = true;
};

// "Dispara": an impulse at the centre of mass of a force drawn in "min/max
// force" along a direction drawn before it in "min/max direction" (turns),
// both from the actor's generator; then refuses. A "Dispara" that becomes
// current without its accept check (a machine's first state) shoots in its
// first step instead, once per instance.
class Body2DStateShoot : public G2::MovieActor::State {
public:
    class Proto;

    Body2DStateShoot(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Copies the ranges, not whether it shot.
    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setRanges(float minDirection, float maxDirection, float minForce, float maxForce);
    bool shot() const { return m_shot; }

private:
    float m_direction[2] = {0.0f, 1.0f};
    float m_force[2] = {0.0f, 0.0f};
    bool m_shot = false;
};

// "Move": every step the body moves by "velocity" (metres) and turns by
// "rotation" (radians), awake and a bullet; velocities stay as the solver
// leaves them. The movie faces by "velocity".
class Body2DMove : public G2::MovieActor::State {
public:
    class Proto;

    Body2DMove(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    void step() override;

    void setMotion(float dx, float dy, float rotation);

private:
    float m_vel[2] = {0.0f, 0.0f};
    float m_rot = 0.0f;
};

// "Senoide": from its last entry, the body swings about the position and
// angle it had then: each of "pos_x", "pos_y" and "angle" is (period in
// seconds, amplitude, phase in turns), the amplitude in metres for the
// positions and in half turns for the angle; a period or amplitude not
// above 0 keeps that axis still. Time is the game clock's.
class Body2DSenoide : public G2::MovieActor::State {
public:
    class Proto;

    Body2DSenoide(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Copies the three waves, not what the last entry recorded.
    bool copyFrom(const TollbeckScript::State& other) override;
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setWaves(const float x[3], const float y[3], const float angle[3]);

private:
    float m_position_x[3] = {0.0f, 0.0f, 0.0f};
    float m_position_y[3] = {0.0f, 0.0f, 0.0f};
    float m_angle[3] = {0.0f, 0.0f, 0.0f};
    float m_origin[2] = {0.0f, 0.0f};
    float m_start_angle = 0.0f;
    uint32_t m_start_time = 0;
};

// "Position": every step the body is put at "position" (flag Position) and
// "angle" (flag Angle), keeping what a clear flag leaves, and woken.
class Body2DPosition : public G2::MovieActor::State {
public:
    class Proto;

    enum Flags : int32_t { POSITION = 1, ANGLE = 2 };

    Body2DPosition(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    void step() override;

    void setPlacement(int32_t flags, float x, float y, float angle);

private:
    int32_t m_flags = 0;
    float m_position[2] = {0.0f, 0.0f};
    float m_angle = 0.0f;
};

// "EnReposo": on entry the body stops being a bullet; with "fisica" it is
// set upright (angle 0, woken) whenever it leans more than 0.5 radians, on
// entry and every step; without it, it is put to sleep on entry. Leaving
// wakes it and makes it a bullet again. Copies keep only the movie and
// sound settings, so every live actor's copy has "fisica" set.
class Body2DStateIdle : public G2::MovieActor::State {
public:
    class Proto;

    Body2DStateIdle(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void leave(TollbeckScript::State* to, TollbeckScript::Condition* condition) override;
    void step() override;

    bool physical() const { return m_fisica; }
    void setPhysical(bool on) { m_fisica = on; }

private:
    bool m_fisica = true;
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

// The prototypes: the movie state's rows, then each state's own.

// "Empujando": "velocity", "direction", "force".
class Body2DStatePush::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "CambiaEmpuje": "op.", "direction", "force".
class Body2DStatePushChange::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "RandomEmpuje": "op.", "min/max direction", "min/max force", "global
// generator".
class Body2DStatePushRandom::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "Dispara": "min/max direction", "min/max force".
class Body2DStateShoot::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "Move": "velocity", "rotation".
class Body2DMove::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "Senoide": the heading "Periodo, Amplitud, Fase", then "pos_x", "pos_y",
// "angle".
class Body2DSenoide::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "Position": "flags", "position", "angle".
class Body2DPosition::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// "EnReposo": "fisica".
class Body2DStateIdle::Proto : public G2::MovieActor::State::Proto {
public:
    Proto();
    void declareAttributes() override;
};

// Registers the tags of these states after the movie state's.
void registerMovementStateTypeTags();
// The state factories and prototypes "Dispara", "EnReposo", "Mata", "Stop"
// (marked as an action state), "Empujando", "CambiaEmpuje", "Move",
// "Senoide", "Position" and "RandomEmpuje"; "Stop" and "Mata" with the
// movie state's prototype. Part of the game's type registration; later
// calls do nothing.
void registerMovementStates();

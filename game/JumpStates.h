#pragma once
// The states that make the creature jump. "Preparando" charges a jump while
// the fire keys are held, "MouseReady" measures a pointer drag and
// "JumpSequence" plays jumps the data lists; each answers the jump as a
// vector for kQueryJump. "Impulso" (in its accept check, refusing) and
// "Impulsando" (on entry) turn the vector of the state being left into an
// impulse on the actor's body.
//
// All of them drive the body actor of their machine; where the machine's
// context is not one they skip what needs the body (see each class). They
// write the game value JUMP_FORCE as they charge. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/states/MovieStates.h"
#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

class Body2DActor;

// Query keys of the jump states (a state asks the one it leaves), named in
// engine/Messages.h; the direction is kQueryJumpChoice.
using G2::kQueryJump;
using G2::kQueryJumpChoice;

// "Preparando": counts the charge by one per step up to 25 while the fire
// keys captured on entry stay as they are; another fire key starts the
// charge over. Faces the creature the way it aims and keeps it upright.
// Without a body actor it only counts.
class Body2DStateJumpReady : public G2::MovieActor::State {
public:
    static constexpr uint32_t kMaxCharge = 25;
    // A tap still jumps this strongly.
    static constexpr uint32_t kMinCharge = 2;

    Body2DStateJumpReady(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Reads the aim (charge 0), then the movie state's entry.
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;
    // kQueryJump: (charge x direction, -charge), the charge first raised to
    // kMinCharge; kQueryJumpChoice: the direction; kQueryCapturedKeys: the
    // fire keys held at the start of the charge.
    void* query(int32_t key, int32_t depth) override;

    uint32_t charge() const { return m_charge; }
    int32_t direction() const { return m_direction; }
    uint32_t aimKeys() const { return m_aim_keys; }

private:
    void readAim();

    int32_t m_direction = 0;
    uint32_t m_charge = 0;
    uint32_t m_max_charge = kMaxCharge;
    uint32_t m_aim_keys = 0;
    float m_jump[2] = {0.0f, 0.0f};
};

// "MouseReady": the jump goes the way the pointer was dragged since the
// entry, 25 pixels of drag for each unit of strength up to 25, never
// downward. Without a body actor its steps do nothing.
class Body2DStateJumpMouse : public G2::MovieActor::State {
public:
    static constexpr float kMaxStrength = 25.0f;
    static constexpr float kPixelsPerStrength = 25.0f;

    Body2DStateJumpMouse(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // The drag starts at the pointer; the jump is (0, 0).
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;
    // kQueryJump: the jump as the last step left it.
    void* query(int32_t key, int32_t depth) override;

    const float* jump() const { return m_jump; }

private:
    float m_jump[2] = {0.0f, 0.0f};
    float m_max_strength = kMaxStrength;
    int32_t m_start[2] = {0, 0};
};

// "Impulso": never entered. Its accept check pushes the body by the jump of
// the state being left (each axis times "force", and times the game floats
// "scale_x_id"/"scale_y_id" when set), or by "force" itself when that state
// answers no jump, at "point" from the centre of mass; then plays its movie
// and sound and refuses. Without a body actor it does nothing.
// Copies take point, force and the scale ids with the movie settings.
struct ImpulseSettings {
    float m_point[2] = {0.0f, 0.0f};
    float m_force[2] = {1.0f, 1.0f};
    int32_t m_scale_x_id = 0;
    int32_t m_scale_y_id = 0;
};

class Body2DImpulse : public TollbeckScript::WithSettings<Body2DImpulse, G2::MovieActor::State, ImpulseSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setPoint(float x, float y)
    {
        m_point[0] = x;
        m_point[1] = y;
    }
    void setForce(float x, float y)
    {
        m_force[0] = x;
        m_force[1] = y;
    }
    void setScaleIds(int32_t x, int32_t y)
    {
        m_scale_x_id = x;
        m_scale_y_id = y;
    }
};

// "Impulsando": on entry pushes the body at its centre of mass by the jump
// of the state being left times "force", scaled by the actor's ground power,
// or in water by its water power (only y for a vertical jump; y by half of
// it deeper than 1.5 m below the surface), and faces the creature the way
// it goes. Then the movie state's entry. Without a body actor or a jump it
// pushes nothing.
// Copies take force with the movie settings.
struct StateImpulseSettings {
    float m_force[2] = {1.0f, 1.0f};
};

class Body2DStateImpulse
    : public TollbeckScript::WithSettings<Body2DStateImpulse, G2::MovieActor::State, StateImpulseSettings> {
public:
    // Below the water surface by more than this, a sideways jump lifts
    // with half the water power.
    static constexpr float kDeepWater = 1.5f;

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setForce(float x, float y)
    {
        m_force[0] = x;
        m_force[1] = y;
    }
};

// One jump of a sequence: direction times force across, force up.
struct SequenceJump {
    int32_t direction;
    int32_t force;
};

// The jumps of a "sequence" text: one per line, the piece after the last
// line feed included even when empty; each line's first two integers
// (parseIntList) are direction and force, a number a line lacks taken from
// the line before (0 on the first line).
std::vector<SequenceJump> parseJumpSequence(const char* text);

// "JumpSequence": each entry takes the next jump of its list (the last one
// again once the list is played), or with "history" the jump whose index
// the triggering condition answers (kQueryJumpChoice); then counts a charge
// up to the jump's force, finished when it gets there.
// Copies take the parsed jumps and history with the movie settings, not the
// text: a copy answers "" for "sequence".
struct JumpSequenceSettings {
    bool m_history = false;
    std::vector<SequenceJump> m_jumps;
};

class Body2DJumpSequence
    : public TollbeckScript::WithSettings<Body2DJumpSequence, G2::MovieActor::State, JumpSequenceSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;
    // The charge has reached the force (unsigned: a negative force never
    // finishes).
    bool isFinished() override;
    // kQueryJump: (force x direction, -force) of the jump being played;
    // kQueryJumpChoice: its direction.
    void* query(int32_t key, int32_t depth) override;

    // Parses the text into the jumps and plays them from the first.
    void setSequence(const char* text);
    const char* sequence() const { return m_sequence.c_str(); }
    bool history() const { return m_history; }
    void setHistory(bool on) { m_history = on; }
    const std::vector<SequenceJump>& jumps() const { return m_jumps; }
    uint32_t charge() const { return m_charge; }

private:
    void take(size_t index);

    std::string m_sequence;
    uint32_t m_next = 0;
    uint32_t m_charge = 0;
    int32_t m_direction = 0;
    int32_t m_jump_force = 0;
    float m_jump[2] = {0.0f, 0.0f};
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "Preparando" and "MouseReady" (plain movie-state prototypes),
// "Impulso" (the movie state's attributes, then "point", "force",
// "scale_x_id" and "scale_y_id"), "Impulsando" (then "force") and
// "JumpSequence" (then "sequence" and "history"); script/MachineTypes.h.
TollbeckScript::MachineTypeRows jumpStateRows();
// Registers the rows, once: part of the game's type registration, after the
// movie states.
void registerJumpStates();

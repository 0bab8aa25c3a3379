#pragma once
// States that move a body actor along the path layer of its map
// ("SigueCamino", turned by "InvierteCamino" and "TeclaCamino"), toward or
// away from another actor ("FindActor"), and the state that drives the
// motor of a joint actor ("RailsControl").
//
// Each acts on the body of its machine's context when that is a body actor
// with a body (a joint actor for "RailsControl") and does nothing to any
// body otherwise. Forces are applied at the centre of mass. Main thread
// only, inside the actor's machine step.

#include <cstdint>

#include "engine/states/MovieStates.h"
#include "foundation/TypeTag.h"
#include "game/PathCursor.h"
#include "script/WithSettings.h"

// "SigueCamino": from the node nearest to the body at its entry, steers it
// from node to node of the map's first path layer with a force of "force",
// a node counting as reached within "distance" metres. "mode": Precise
// steers by the directions of displacement and velocity, else by their
// difference; PingPong turns back at dead ends, else the body stops there.
// A node whose flags share a bit with "stop node" stops the body until
// "TeclaCamino" chooses a branch. Without a path layer, or from a node
// without links, the state stays idle.
struct FollowPathSettings {
    enum Mode : int32_t { PRECISE = 1, PING_PONG = 2 };

    float m_force = 2.0f;
    float m_distance = 1.0f;
    int32_t m_mode = PING_PONG;
    int32_t m_stop_node = 0;
};

class Body2DStateFollowPath
    : public TollbeckScript::WithSettings<Body2DStateFollowPath, G2::MovieActor::State, FollowPathSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    // Moves the cursor on along `link` (-1: the first that does not lead
    // back); nothing unless the context is a body actor.
    void advance(int32_t link);
    // Heads back to the node it came from (InvierteCamino).
    void reverse();
    // At a stop, moves on along the first link whose view key is held in
    // `keys` (TeclaCamino).
    bool chooseByKeys(uint32_t keys);

    const PathCursor& path() const { return m_path; }
    void setSteering(float force, float distance, int32_t mode, int32_t stopNode);

private:
    bool pingPong() const { return (m_mode & PING_PONG) != 0; }

    PathCursor m_path;
};

// "InvierteCamino": when the state being left is a "SigueCamino" of a body
// actor that came from a node, it heads back there (still stopped when it
// was). Refuses.
class Body2DStateInvertPath : public G2::MovieActor::State {
public:
    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

// "TeclaCamino": when the state being left is a "SigueCamino" stopped on a
// stop node, the first link of that node whose direction's view key
// (VIEW_UP, VIEW_DOWN, VIEW_LEFT, VIEW_RIGHT) is held sets it moving along
// the link. Refuses.
class Body2DStateKeyPath : public G2::MovieActor::State {
public:
    using G2::MovieActor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

// "FindActor": on entry keeps the actor the firing condition found
// (kQueryFoundActor, depth 2) as its own word; every step pushes the body with a force
// of "force" toward that actor's body position plus "position" (metres),
// or away from it with "escape". A target that left the world, or that is
// no body actor, is ignored. "fdist" is kept and copied, nothing reads it.
struct FindActorStateSettings {
    float m_force = 1.0f;
    int32_t m_escape = 0;
    float m_pos[2] = {0.0f, 0.0f};
    float m_fdist = 0.0f;
};

class Body2DStateFindActor
    : public TollbeckScript::WithSettings<Body2DStateFindActor, G2::MovieActor::State, FindActorStateSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    void step() override;

    void setPursuit(float force, bool escape, float dx, float dy);
};

// "RailsControl": when the context is a prismatic or revolute joint actor
// with a joint, wakes its body, turns the motor on or off by
// "enable_motor" and sets its speed by "op" (Set: "motor_speed"; Add: the
// current speed plus it; Mult: times it). Then the entry's movie and sound,
// and refuses.
struct RailsControlSettings {
    enum Op : int32_t { OP_SET = 0, OP_ADD = 1, OP_MULT = 2 };

    bool m_enable_motor = true;
    float m_motor_speed = 1.0f;
    int32_t m_op = OP_SET;
};

class RailsControlState
    : public TollbeckScript::WithSettings<RailsControlState, G2::MovieActor::State, RailsControlSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setMotor(bool enable, float speed, int32_t op);
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "SigueCamino" (the movie state's attributes, then "force",
// "distance", "mode" and "stop node", a set of the data's "Map flags"
// symbols looked up below the item's root at each creation until found),
// "FindActor" (then "force", "escape", "position", "fdist"),
// "InvierteCamino" and "TeclaCamino" (the movie state's prototype) and
// "RailsControl" (then "enable_motor", "motor_speed", "op"); the last three
// marked as action states. script/MachineTypes.h.
TollbeckScript::MachineTypeRows pathStateRows();
// Registers the rows, once: part of the game's type registration.
void registerPathStates();

#pragma once
// Action states of actor machines: "SendMessage", "SetActorOwner",
// "SetAudio", "SetActorFlags", "SetActorTimer", "Crea" and "Muere". Each
// acts in its accept check on the machine's context actor (the acting
// actor) and refuses the transition, so the machine stays in its state and
// scans on; none is ever entered. States with sound attributes play their
// clip for the acting actor after acting (the entry sound).

#include <cstdint>

#include "engine/ActorMachine.h"
#include "engine/ActorProtos.h"
#include "engine/AttachOffset.h"
#include "engine/WorldScope.h"
#include "foundation/TypeTag.h"
#include "script/WithSettings.h"

namespace G2 {

class Character;
class World;

// Values of "destino".
enum SendMessageTarget : int32_t {
    SEND_DETECTED = 0, // the actor the firing condition detected
    SEND_GROUP = 1,    // every other actor with the label
};

// The behaviour bits "SetActorFlags" replaces (ActorFlags 1, 2, 4, 8, 64,
// 128 and 256); every other bit of the actor flags stays.
constexpr uint32_t kBehaviourFlagsMask = 0x1CF;

// What "SendMessage" sends, and to whom.
struct SendMessageSettings {
    int32_t m_message = 0;
    int32_t m_group = SEND_DETECTED;
    int32_t m_label = 0;
};

// Grupo: every actor of the acting actor's world, except the acting actor,
// whose label is "label" (the acting actor's own when 0) gets "message" as its
// last received message. Detectado: the actor the firing condition answers for
// kQueryFoundActor at depth 1 gets it, when it is an actor of the acting
// actor's world (the answer is only compared, never followed before). Then the
// entry sound. Without an acting actor only the sound.
class ActorSendMessage : public TollbeckScript::WithSettings<ActorSendMessage, Actor::State, SendMessageSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Key - 1 of a symbol of the "Messages" enumeration.
    int32_t message() const { return m_message; }
    void setMessage(int32_t message) { m_message = message; }
    // SendMessageTarget.
    void setTarget(int32_t target) { m_group = target; }
    // Key - 1 of a symbol of the "Labels" enumeration.
    int32_t label() const { return m_label; }
    void setLabel(int32_t label) { m_label = label; }
};

// The new owner's character (not owned, an item of the data) and the
// attachment.
struct ActorOwnerSettings : AttachmentSettings {
    Character* m_character = nullptr;
};

// Gives the acting actor a new owner: none without "character"; else the
// first actor of "character", other than the acting actor, in the world its
// scope lends when it acts (none: no owner is found), replaced by its own
// owner with OWNER_OWNER. The acting actor is then attached with (position,
// angle, mode). No candidate, or a candidate that is the acting actor itself
// (through OWNER_OWNER), changes nothing: an actor never owns itself. Then
// the entry sound.
class SetActorOwner : public TollbeckScript::WithSettings<SetActorOwner, Actor::State, ActorOwnerSettings>,
                      public WorldBound {
public:
    // The prototype class of "SetActorOwner".
    class Proto;

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Not owned (an item of the data); null: the actor loses its owner.
    void setCharacter(Character* character) { m_character = character; }
};

struct AudioStateSettings {
    bool m_stop = true;
};

// With "stop" (the default) and a node as context: stops the node's sound
// with a fade-out of the state's "fade" ms, playing nothing. Otherwise the
// entry sound.
class ActorAudioState : public TollbeckScript::WithSettings<ActorAudioState, Actor::State, AudioStateSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setStop(bool on) { m_stop = on; }
};

struct ActorFlagsSettings {
    int32_t m_flags = 0;
};

// Replaces the acting actor's behaviour bits (kBehaviourFlagsMask) by
// "flags"; the other bits stay. No sound.
class SetActorFlags : public TollbeckScript::WithSettings<SetActorFlags, Actor::State, ActorFlagsSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setFlags(int32_t flags) { m_flags = flags; }
};

struct ActorTimerSettings {
    uint32_t m_value = 5000;
};

// Restarts the acting actor's timer with "value" ms on the game clock (0
// stops it); its expired flag clears. No sound.
class SetActorTimer : public TollbeckScript::WithSettings<SetActorTimer, Actor::State, ActorTimerSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setValue(uint32_t ms) { m_value = ms; }
};

// What "Crea" makes (the character is not owned, an item of the data), how
// many, where and how attached.
struct CreateActorsSettings : AttachmentSettings {
    Character* m_character = nullptr;
    int32_t m_count = 1;
    int32_t m_limit = 0;
    int32_t m_layer = 0;
    uint32_t m_label = 0;
};

// Creates actors of "character" (nothing at all, not even the sound,
// without one). The creator is the acting actor, or its owner with
// OWNER_OWNER; a missing or dead creator only plays the sound. "count"
// actors, or with a "limit" the limit minus the actors of the character
// already in the creator's world, are spawned by that world at the
// creator's position plus "position" (not rotated), owned by the creator,
// labelled "label" (the creator's own when 0), at Z "layer" plus the
// creator's, and attached with (position, angle, mode). A character that
// makes no actor is skipped. Then the entry sound.
class ActorStateCreateActors
    : public TollbeckScript::WithSettings<ActorStateCreateActors, Actor::State, CreateActorsSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Not owned (an item of the data).
    void setCharacter(Character* character) { m_character = character; }
    void setCount(int32_t count, int32_t limit)
    {
        m_count = count;
        m_limit = limit;
    }
    void setLayer(int32_t layer) { m_layer = layer; }
    // Key - 1 of a symbol of the "Labels" enumeration.
    uint32_t label() const { return m_label; }
    void setLabel(uint32_t label) { m_label = label; }
};

// Kills the acting actor (deleted after the frame). No sound.
class ActorStateDead : public Actor::State {
public:
    using Actor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

// The data name of SetActorOwner.
inline constexpr char kSetActorOwnerName[] = "SetActorOwner";

// "SetActorOwner": the sound attributes, then "character", "position",
// "angle", "mode" (declared by its row).
class SetActorOwner::Proto : public Actor::State::Proto {
public:
    using Actor::State::Proto::Proto;
};

// The rows of "SendMessage", "SetActorOwner", "SetAudio", "SetActorFlags",
// "SetActorTimer", "Crea" and "Muere": action states of actor machines;
// "SetActorOwner" looks owners up in the world of the registration's
// WorldScope.
TollbeckScript::MachineTypeRows actorActionStateRows();
// Registers those rows (for tests and tools; the game walks the rows with
// its context as the scope), "SetActorOwner" bound to `scope` (not owned,
// may be null); a later call binds it to its own.
void registerActorActionStates(WorldScope* scope);

} // namespace G2

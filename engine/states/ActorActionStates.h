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
#include "foundation/TypeTag.h"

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

// Grupo: every actor of the acting actor's world, except the acting actor,
// whose label is "label" (the acting actor's own when 0) gets "message" as its
// last received message. Detectado: the actor the firing condition answers for
// kQueryFoundActor at depth 1 gets it, when it is an actor of the acting
// actor's world (the answer is only compared, never followed before). Then the
// entry sound. Without an acting actor only the sound.
class ActorSendMessage : public Actor::State {
public:
    class Proto;

    ActorSendMessage(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Key - 1 of a symbol of the "Messages" enumeration.
    int32_t message() const { return m_message; }
    void setMessage(int32_t message) { m_message = message; }
    // SendMessageTarget.
    void setTarget(int32_t target) { m_group = target; }
    // Key - 1 of a symbol of the "Labels" enumeration.
    int32_t label() const { return m_label; }
    void setLabel(int32_t label) { m_label = label; }

private:
    int32_t m_message = 0;
    int32_t m_group = SEND_DETECTED;
    int32_t m_label = 0;
};

// Gives the acting actor a new owner: none without "character"; else the
// first actor of "character" in the registered world (Proto::world) that is
// not the acting actor, replaced by its own owner with OWNER_OWNER. The
// acting actor is then attached with (position, angle, mode). No candidate,
// or a candidate that is the acting actor itself (through OWNER_OWNER),
// changes nothing: an actor never owns itself. Then the entry sound.
class SetActorOwner : public Actor::State, public AttachmentSettings {
public:
    class Proto;

    SetActorOwner(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // Not owned (an item of the data); null: the actor loses its owner.
    void setCharacter(Character* character) { m_character = character; }

private:
    Character* m_character = nullptr;
};

// With "stop" (the default) and a node as context: stops the node's sound
// with a fade-out of the state's "fade" ms, playing nothing. Otherwise the
// entry sound.
class ActorAudioState : public Actor::State {
public:
    class Proto;

    ActorAudioState(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setStop(bool on) { m_stop = on; }

private:
    bool m_stop = true;
};

// Replaces the acting actor's behaviour bits (kBehaviourFlagsMask) by
// "flags"; the other bits stay. No sound.
class SetActorFlags : public Actor::State {
public:
    class Proto;

    SetActorFlags(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setFlags(int32_t flags) { m_flags = flags; }

private:
    int32_t m_flags = 0;
};

// Restarts the acting actor's timer with "value" ms on the game clock (0
// stops it); its expired flag clears. No sound.
class SetActorTimer : public Actor::State {
public:
    class Proto;

    SetActorTimer(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    void setValue(uint32_t ms) { m_value = ms; }

private:
    uint32_t m_value = 5000;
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
class ActorStateCreateActors : public Actor::State, public AttachmentSettings {
public:
    class Proto;

    ActorStateCreateActors(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    bool copyFrom(const TollbeckScript::State& other) override;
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

private:
    Character* m_character = nullptr;
    int32_t m_count = 1;
    int32_t m_limit = 0;
    int32_t m_layer = 0;
    uint32_t m_label = 0;
};

// Kills the acting actor (deleted after the frame). No sound.
class ActorStateDead : public Actor::State {
public:
    using Actor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

// Base of this family's prototypes: marked as action states, items get the
// flags 0x0D; with audio the sound attributes lead, then the class's own
// (declareOwn).
class ActorActionProto : public Actor::State::Proto {
public:
    ActorActionProto(const char* name, bool withAudio);
    void declareAttributes() override;

protected:
    virtual void declareOwn();

private:
    bool m_with_audio;
};

// "SendMessage": with audio; "message", "destino" ("Detectado" or "Grupo")
// and "label", the message and label symbols looked up below the data root
// at the first creation.
class ActorSendMessage::Proto : public ActorActionProto {
public:
    Proto();
    bool create(TollbeckScript::Item& item) override;

protected:
    void declareOwn() override;
};

// "SetActorOwner": with audio; "character", "position", "angle", "mode".
class SetActorOwner::Proto : public ActorActionProto {
public:
    Proto();

    // The world owners are looked up in, as the registration gave it; not
    // owned, it must outlive its installation. Null (the start): no owner
    // is ever found.
    static World* world();
    static void setWorld(World* world);

protected:
    void declareOwn() override;
};

// "SetAudio": with audio; "stop".
class ActorAudioState::Proto : public ActorActionProto {
public:
    Proto();

protected:
    void declareOwn() override;
};

// "SetActorFlags": "flags" (the character flag names).
class SetActorFlags::Proto : public ActorActionProto {
public:
    Proto();

protected:
    void declareOwn() override;
};

// "SetActorTimer": "value" (ms).
class SetActorTimer::Proto : public ActorActionProto {
public:
    Proto();

protected:
    void declareOwn() override;
};

// "Crea": with audio; "character", "count", "limit", "layer", "position",
// "angle", "mode" and "label" (looked up at the first creation).
class ActorStateCreateActors::Proto : public ActorActionProto {
public:
    Proto();
    bool create(TollbeckScript::Item& item) override;

protected:
    void declareOwn() override;
};

// The state factories and prototypes "SendMessage", "SetActorOwner",
// "SetAudio", "SetActorFlags", "SetActorTimer", "Crea" and "Muere"; part of
// the game's type registration, which passes its one world (every call
// installs it as the owners' world; the rest is registered once).
void registerActorActionStates(World* world);

} // namespace G2

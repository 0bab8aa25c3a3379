#pragma once
// The actor's own machine (data name "ActorMachine") and the plain actor
// state "SimpleActor", which plays a sound when entered.

#include <cstdint>

#include "engine/Actor.h"
#include "foundation/TypeTag.h"
#include "script/Machine.h"

namespace G2 {

class AudioClip;
struct SoundChannel;

// Built with the actor-machine descriptor, which decides the state and
// condition names an actor machine accepts. Each actor runs its own copy of
// its character's template, so states and conditions of a live machine may
// keep per-actor state; a template (no actor) is never run.
class Actor::Machine : public TollbeckScript::Machine {
public:
    // The data prototype "ActorMachine" (ActorProtos.h).
    class Proto;

    // A top-level machine with `actor` (may be null: a template) as its
    // context. When the actor's character has a template, its states,
    // transitions and conditions are copied by type name and the machine
    // restarts, so the actor enters the initial state at its first update.
    explicit Machine(Actor* actor);
    // A nested "ActorMachine" state of `owner`, sharing its context; what
    // the state factory builds.
    Machine(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // The descriptor every actor machine is built with: "ActorMachine"
    // without lists until the game installs its own (before any actor
    // machine is made). The descriptor is static data, not owned; null puts
    // the empty default back.
    static const TollbeckScript::MachineDescriptor* actorMachineDescriptor();
    static void setActorMachineDescriptor(const TollbeckScript::MachineDescriptor* descriptor);
};

// A state of an actor machine that plays its clip when entered. Derived
// action and movie states keep the attributes (declared first by their
// prototypes through Actor::State::Proto::declareAttributes), copy their
// own settings in copyFrom and call this class's copyFrom too, call
// playSound from their own enter, and may store a value in the query word.
class Actor::State : public TollbeckScript::State {
public:
    // The data prototype "SimpleActor" (ActorProtos.h).
    class Proto;

    State(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Copies the sound settings (each actor's machine is a copy). True.
    bool copyFrom(const TollbeckScript::State& other) override;
    // playSound.
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
    // kQueryFoundActor answers the address of the query word while it is
    // non-null; every other key goes to the base state.
    void* query(int32_t key, int32_t depth) override;

    // Plays the clip for the machine's actor: with audio_free on a free
    // channel that no actor owns, else on the actor's own channel (stopping
    // what the actor played). The channel gets the state's volume and the
    // actor's distance from the listener. False without a clip, without an
    // actor as context, or when no channel is free.
    bool playSound();

    // The clip, not owned (an item of the data); null plays nothing.
    AudioClip* audio() const { return m_audio; }
    void setAudio(AudioClip* clip) { m_audio = clip; }
    // Times the clip plays (0: until stopped).
    uint32_t loops() const { return m_loops; }
    void setLoops(uint32_t loops) { m_loops = loops; }
    uint32_t fadeMs() const { return m_fade; }
    void setFadeMs(uint32_t ms) { m_fade = ms; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    // True: the sound plays on a free record that no actor owns, and goes
    // on after the actor; false: on the actor's own record.
    bool autoFree() const { return m_auto_free; }
    void setAutoFree(bool on) { m_auto_free = on; }
    // A pointer-sized value derived states keep (readers of kQueryFoundActor
    // take it as an actor pointer); null by default.
    void* queryWord() const { return m_query_word; }
    void setQueryWord(void* value) { m_query_word = value; }

private:
    void* m_query_word = nullptr;
    AudioClip* m_audio = nullptr;
    uint32_t m_loops = 1;
    uint32_t m_fade = 0;
    float m_volume = 1.0f;
    bool m_auto_free = true;
};

} // namespace G2

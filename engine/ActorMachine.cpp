/*
 * Supplies the actor's own machine and the plain actor state. Every actor machine is built with
 * one descriptor, kept as a function-local static pointer that starts at an empty "ActorMachine"
 * descriptor and is swapped by setActorMachineDescriptor. A top-level machine made for an actor
 * copies its character's template and restarts; a nested one shares its owner's context. States
 * copy their sound settings between machine copies, play their clip when entered, and answer the
 * found-actor query from their query word.
 */
#include "engine/ActorMachine.h"

#include "foundation/TypeTag.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"

namespace G2 {

namespace {

// A null-terminated list with no names, used as both the state and the condition list of the
// default descriptor.
const char* const kNoNames[] = {nullptr};
const TollbeckScript::MachineDescriptor kDefaultDescriptor = {"ActorMachine", kNoNames, kNoNames};

const TollbeckScript::MachineDescriptor*& installedDescriptor()
{
    // A function-local static, so the pointer is set on first use whatever order other files'
    // statics start in.
    static const TollbeckScript::MachineDescriptor* descriptor = &kDefaultDescriptor;
    return descriptor;
}

} // namespace

// --- Actor::Machine ------------------------------------------------------------

Actor::Machine::Machine(Actor* actor) : TollbeckScript::Machine(actorMachineDescriptor(), actor, nullptr)
{
    Character* character = actor ? actor->character() : nullptr;
    // With no actor, character or template the machine stays empty; this is how Proto::create
    // builds a template from a null actor.
    if (TollbeckScript::Machine* pattern = character ? character->machineTemplate() : nullptr) {
        copyFrom(*pattern);
        restart();
    }
}

// The name is ignored; a null owner gives a null context.
Actor::Machine::Machine(const char*, TollbeckScript::Machine* owner)
    : TollbeckScript::Machine(actorMachineDescriptor(), owner ? owner->context() : nullptr, owner)
{
}

DEFINE_TYPE_TAG(Actor::Machine, TollbeckScript::Machine, "Actor::Machine")

const TollbeckScript::MachineDescriptor* Actor::Machine::actorMachineDescriptor()
{
    return installedDescriptor();
}

void Actor::Machine::setActorMachineDescriptor(const TollbeckScript::MachineDescriptor* descriptor)
{
    // Null restores the default, so actorMachineDescriptor never returns null.
    installedDescriptor() = descriptor ? descriptor : &kDefaultDescriptor;
}

// --- Actor::State ----------------------------------------------------------------

Actor::State::State(const char* name, TollbeckScript::Machine* owner) : TollbeckScript::State(name, owner) {}

DEFINE_TYPE_TAG(Actor::State, TollbeckScript::State, "Actor::State")

bool Actor::State::copyFrom(const TollbeckScript::State& other)
{
    // A source of another state class copies nothing, yet the result is still true.
    if (const State* source = TollbeckScript::tagCast<State>(&other)) {
        m_audio = source->m_audio;
        m_loops = source->m_loops;
        m_fade = source->m_fade;
        m_volume = source->m_volume;
        m_auto_free = source->m_auto_free;
    }
    return true;
}

void Actor::State::enter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    playSound();
}

void* Actor::State::query(int32_t key, int32_t depth)
{
    // While the query word is null, the key falls through to the base state like any other.
    if (key == kQueryFoundActor && m_query_word)
        return &m_query_word;
    return TollbeckScript::State::query(key, depth);
}

bool Actor::State::playSound()
{
    Actor* actor = TollbeckScript::tagCast<Actor>(context());
    if (!m_audio || !actor)
        return false;
    // With audio_free the channel comes from the clip with no owner; otherwise the actor's own
    // playSound supplies it.
    SoundChannel* channel = m_auto_free ? m_audio->acquireChannel(nullptr) : actor->playSound(m_audio);
    if (!channel)
        return false;
    channel->m_volume = m_volume;
    channel->setDistance(actor->distanceFromListener());
    channel->play(static_cast<int>(m_loops), static_cast<int>(m_fade));
    return true;
}

} // namespace G2

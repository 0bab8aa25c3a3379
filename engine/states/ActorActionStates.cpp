/*
 * Implements the accept checks of the actor action states and the tables that register them. Each
 * canEnter finds the acting actor by casting the machine's context and does its work at once.
 * Where the state has a sound, it then plays the entry sound. It returns false, so no transition
 * ever happens. Attribute rows bind data names to settings members or accessor pairs. Type rows
 * join these to the state classes, split into sounding and silent states, and the two exported
 * functions hand the rows out or register them in a scope.
 */
#include "engine/states/ActorActionStates.h"

#include <memory>

#include "bindings/AttributeRows.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/media/SoundChannel.h"
#include "script/Condition.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

using TollbeckScript::Condition;
using TollbeckScript::Machine;

// Null when the context is not an Actor; callers then skip the actor's part of their work.
Actor* actingActor(const TollbeckScript::State& state)
{
    return TollbeckScript::tagCast<Actor>(state.context());
}

} // namespace

// --- SendMessage ---------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorSendMessage, Actor::State, "ActorSendMessage")

bool ActorSendMessage::canEnter(TollbeckScript::State*, Condition* condition)
{
    Actor* sender = actingActor(*this);
    World* world = sender ? sender->world() : nullptr;
    // Group mode needs no condition; without a world neither branch runs and only the sound plays.
    if (world && m_group == SEND_GROUP) {
        // A zero label means the sender's own: a sender labelled 3 with label 0 reaches every
        // other actor labelled 3.
        const int32_t label = m_label ? m_label : sender->label();
        for (Node* node = world->firstChild(); node; node = node->nextSibling()) {
            Actor* receiver = TollbeckScript::tagCast<Actor>(node);
            if (receiver && receiver != sender && receiver->label() == label)
                receiver->setLastMessage(m_message);
        }
    } else if (world && condition) {
        // A detecting condition answers a slot holding an actor pointer; the
        // pointer is only used once the world knows it as one of its actors.
        auto* slot = static_cast<void**>(condition->query(kQueryFoundActor, 1));
        if (Actor* receiver = slot ? world->findActor(static_cast<const Node*>(*slot)) : nullptr)
            receiver->setLastMessage(m_message);
    }
    playSound();
    return false;
}

// --- SetActorOwner ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(SetActorOwner, Actor::State, "SetActorOwner")

bool SetActorOwner::canEnter(TollbeckScript::State*, Condition*)
{
    Actor* actor = actingActor(*this);
    // The world comes from the WorldBound base, the scope the rows were registered with, not from
    // the actor itself.
    const World* world = boundWorld();
    // No character clears the owner even when no world is bound.
    if (actor && !m_character) {
        actor->setOwner(nullptr);
    } else if (actor && world) {
        Actor* candidate = world->firstActor(m_character);
        // If the acting actor is the first of the character, the next actor of that character
        // becomes the candidate instead.
        if (candidate == actor)
            candidate = world->nextActor(actor, m_character);
        if (candidate) {
            Actor* owner = (m_mode & ATTACH_OWNER_OWNER) ? candidate->owner() : candidate;
            // The candidate's owner may be the acting actor itself.
            if (owner != actor) {
                actor->setOwner(owner);
                // Attachment uses the position, angle and mode settings and runs only after the
                // new owner is set.
                attach(*actor);
            }
        }
    }
    playSound();
    return false;
}

// --- SetAudio ------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorAudioState, Actor::State, "ActorAudioState")

bool ActorAudioState::canEnter(TollbeckScript::State*, Condition*)
{
    Node* node = TollbeckScript::tagCast<Node>(context());
    // With stop set but no sound channel nothing happens, not even the entry sound; a context that
    // is not a Node plays the sound even with stop set.
    if (node && m_stop) {
        if (SoundChannel* channel = node->soundChannel())
            channel->stop(static_cast<int>(fadeMs()));
    } else {
        playSound();
    }
    return false;
}

// --- SetActorFlags ----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SetActorFlags, Actor::State, "SetActorFlags")

bool SetActorFlags::canEnter(TollbeckScript::State*, Condition*)
{
    if (Actor* actor = actingActor(*this))
        actor->setActorFlags((actor->actorFlags() & ~kBehaviourFlagsMask) | static_cast<uint32_t>(m_flags));
    return false;
}

// --- SetActorTimer -----------------------------------------------------------------------------------

DEFINE_TYPE_TAG(SetActorTimer, Actor::State, "SetActorTimer")

bool SetActorTimer::canEnter(TollbeckScript::State*, Condition*)
{
    if (Actor* actor = actingActor(*this))
        actor->startTimer(m_value);
    return false;
}

// --- Crea --------------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorStateCreateActors, Actor::State, "ActorStateCreateActors")

bool ActorStateCreateActors::canEnter(TollbeckScript::State*, Condition*)
{
    // This exit returns before the sound, unlike every other path through the method.
    if (!m_character)
        return false;
    Actor* creator = actingActor(*this);
    if (creator && (m_mode & ATTACH_OWNER_OWNER))
        creator = creator->owner();
    World* world = creator ? creator->world() : nullptr;
    // A dead creator spawns nothing but still plays the sound.
    if (world && !creator->hasFlags(NODE_DEAD)) {
        const Point2F at = creator->position();
        const float spawnPoint[3] = {at.x + m_pos[0], at.y + m_pos[1], 0.0f};
        int64_t n = m_count;
        // A nonzero limit replaces count, with the subtraction done in 64 bits: limit 5 with 3
        // existing actors spawns 2, while 7 existing gives -2 and the loop does not run.
        if (m_limit != 0)
            n = int64_t{m_limit} - world->countActors(m_character, nullptr);
        const int32_t label = m_label ? static_cast<int32_t>(m_label) : creator->label();
        // Z wraps in 32 bits like the rest of the data's arithmetic.
        const int32_t z = static_cast<int32_t>(static_cast<uint32_t>(m_layer) + static_cast<uint32_t>(creator->z()));
        // Every spawn shares one spawn point, label and Z, and the creator is passed to spawnActor
        // with each.
        for (int64_t i = 0; i < n; ++i) {
            Actor* made = world->spawnActor(m_character, creator, spawnPoint, label);
            // A null result skips only that actor; the remaining iterations still try to spawn.
            if (!made)
                continue;
            made->setZ(z);
            attach(*made);
        }
    }
    playSound();
    return false;
}

// --- Muere --------------------------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorStateDead, Actor::State, "ActorStateDead")

bool ActorStateDead::canEnter(TollbeckScript::State*, Condition*)
{
    if (Actor* actor = actingActor(*this))
        actor->kill();
    return false;
}

// --- rows ----------------------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

// Admission mask shared by all seven rows of this table.
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;
// The action states without sound attributes give their items these flags.
constexpr uint32_t kSilentItemFlags = 0x0D;

using SendMessage = ActorSendMessage;
constexpr AttributeRow kSendMessage[] = {
    tokenRow<AC_Method_Token_Enum<&SendMessage::setMessage, &SendMessage::message>>("message", symbols::MESSAGES),
    {"destino", member<&SendMessage::m_group, SendMessage>, "Enum", "Detectado=0;Grupo=1"},
    tokenRow<AC_Method_Token_Enum<&SendMessage::setLabel, &SendMessage::label>>("label", symbols::LABELS),
};

// The rows of the attachment of a state X that attaches an actor.
template <class X>
constexpr AttributeRow kAttachmentRows[] = {
    {"position", memberVector<&X::m_pos, X>, "Vector"},
    {"angle", member<&X::m_ang, X>, "Number"},
    {"mode", member<&X::m_mode, X>, "Flags", kAttachModeOptions},
};

// The attachment rows are spliced in one at a time so that they follow character in the attribute
// order.
constexpr AttributeRow kSetOwner[] = {
    {"character", reference<&SetActorOwner::m_character, SetActorOwner>, "Character"},
    kAttachmentRows<SetActorOwner>[0],
    kAttachmentRows<SetActorOwner>[1],
    kAttachmentRows<SetActorOwner>[2],
};

constexpr AttributeRow kSetAudio[] = {
    {"stop", member<&ActorAudioState::m_stop, ActorAudioState>, "Bool"},
};

constexpr AttributeRow kSetActorFlags[] = {
    {"flags", member<&SetActorFlags::m_flags, SetActorFlags>, "Flags", kActorFlagOptions},
};

constexpr AttributeRow kSetActorTimer[] = {
    {"value", member<&SetActorTimer::m_value, SetActorTimer>, "Number"},
};

using Crea = ActorStateCreateActors;
constexpr AttributeRow kCrea[] = {
    {"character", reference<&Crea::m_character, Crea>, "Character"},
    {"count", member<&Crea::m_count, Crea>, "Number"},
    {"limit", member<&Crea::m_limit, Crea>, "Number"},
    {"layer", member<&Crea::m_layer, Crea>, "Number"},
    kAttachmentRows<Crea>[0],
    kAttachmentRows<Crea>[1],
    kAttachmentRows<Crea>[2],
    tokenRow<AC_Method_Token_Enum<&Crea::setLabel, &Crea::label>>("label", symbols::LABELS),
};

// An action state with the sound attributes (Actor::State's prototype
// declares them first).
template <class X, class Proto = Actor::State::Proto>
constexpr MachineTypeRow soundingRow(const char* name, AttributeRows attributes)
{
    // The state's own attributes follow those Proto declares; SetActorOwner passes its own Proto
    // instead of the default.
    return stateRow<X, Proto>(name, kActors, attributes).withClassFlags(PROTO_ACTION_STATE);
}

// An action state without them.
template <class X> constexpr MachineTypeRow silentRow(const char* name, AttributeRows attributes = {})
{
    // Silent rows take the default prototype and add kSilentItemFlags to their items.
    return stateRow<X>(name, kActors, attributes).withItemFlags(kSilentItemFlags).withClassFlags(PROTO_ACTION_STATE);
}

// The sounding rows are the four states whose canEnter calls playSound; the silent rows are the
// three that never do.
constexpr MachineTypeRow kActorActionStateRows[] = {
    soundingRow<ActorSendMessage>("SendMessage", attributeRows(kSendMessage)),
    soundingRow<SetActorOwner, SetActorOwner::Proto>(kSetActorOwnerName, attributeRows(kSetOwner)),
    soundingRow<ActorAudioState>("SetAudio", attributeRows(kSetAudio)),
    silentRow<SetActorFlags>("SetActorFlags", attributeRows(kSetActorFlags)),
    silentRow<SetActorTimer>("SetActorTimer", attributeRows(kSetActorTimer)),
    soundingRow<ActorStateCreateActors>("Crea", attributeRows(kCrea)),
    silentRow<ActorStateDead>("Muere"),
};

} // namespace

TollbeckScript::MachineTypeRows actorActionStateRows()
{
    // Wraps kActorActionStateRows for callers that walk the rows themselves.
    return TollbeckScript::machineTypeRows(kActorActionStateRows);
}

void registerActorActionStates(WorldScope* scope)
{
    TollbeckScript::registerMachineTypes(actorActionStateRows(), scope);
}

} // namespace G2

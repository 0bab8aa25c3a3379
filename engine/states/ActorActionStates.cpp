#include "engine/states/ActorActionStates.h"

#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Token.h"
#include "engine/AttachOffset.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/media/SoundChannel.h"
#include "script/Condition.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

using TollbeckScript::Condition;
using TollbeckScript::Machine;

constexpr uint32_t kActionStateItemFlags = 0x0D;

Actor* actingActor(const TollbeckScript::State& state)
{
    return TollbeckScript::tagCast<Actor>(state.context());
}

// The actor child of `world` that `address` points at; the address is only
// compared, never followed, so a stale or foreign one finds nothing.
Actor* actorAt(const World& world, const void* address)
{
    for (Node* node = world.firstChild(); node; node = node->nextSibling())
        if (Actor* actor = TollbeckScript::tagCast<Actor>(node))
            if (static_cast<const void*>(actor) == address)
                return actor;
    return nullptr;
}

World*& ownersWorld()
{
    static World* world = nullptr;
    return world;
}

using MessageToken = TollbeckScript::AC_Method_Token_Enum<&ActorSendMessage::setMessage, &ActorSendMessage::message>;
using SendLabelToken = TollbeckScript::AC_Method_Token_Enum<&ActorSendMessage::setLabel, &ActorSendMessage::label>;
using CreateLabelToken =
    TollbeckScript::AC_Method_Token_Enum<&ActorStateCreateActors::setLabel, &ActorStateCreateActors::label>;

MessageToken& sendMessageToken()
{
    static MessageToken controller;
    return controller;
}

SendLabelToken& sendLabelToken()
{
    static SendLabelToken controller;
    return controller;
}

CreateLabelToken& createLabelToken()
{
    static CreateLabelToken controller;
    return controller;
}

} // namespace

// --- SendMessage ---------------------------------------------------------------------------

ActorSendMessage::ActorSendMessage(const char* name, Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(ActorSendMessage, Actor::State, "ActorSendMessage")

bool ActorSendMessage::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<ActorSendMessage>(&other)) {
        m_message = source->m_message;
        m_group = source->m_group;
        m_label = source->m_label;
    }
    return Actor::State::copyFrom(other);
}

bool ActorSendMessage::canEnter(TollbeckScript::State*, Condition* condition)
{
    Actor* sender = actingActor(*this);
    World* world = sender ? sender->world() : nullptr;
    if (world && m_group == SEND_GROUP) {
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
        if (Actor* receiver = slot ? actorAt(*world, *slot) : nullptr)
            receiver->setLastMessage(m_message);
    }
    playSound();
    return false;
}

// --- SetActorOwner ----------------------------------------------------------------------------

SetActorOwner::SetActorOwner(const char* name, Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(SetActorOwner, Actor::State, "SetActorOwner")

bool SetActorOwner::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<SetActorOwner>(&other)) {
        m_character = source->m_character;
        static_cast<AttachmentSettings&>(*this) = *source;
    }
    return Actor::State::copyFrom(other);
}

bool SetActorOwner::canEnter(TollbeckScript::State*, Condition*)
{
    Actor* actor = actingActor(*this);
    const World* world = Proto::world();
    if (actor && !m_character) {
        actor->setOwner(nullptr);
    } else if (actor && world) {
        Actor* candidate = world->firstActor(m_character);
        if (candidate == actor)
            candidate = world->nextActor(actor, m_character);
        if (candidate) {
            Actor* owner = (m_mode & ATTACH_OWNER_OWNER) ? candidate->owner() : candidate;
            // The candidate's owner may be the acting actor itself.
            if (owner != actor) {
                actor->setOwner(owner);
                attach(*actor);
            }
        }
    }
    playSound();
    return false;
}

World* SetActorOwner::Proto::world()
{
    return ownersWorld();
}

void SetActorOwner::Proto::setWorld(World* world)
{
    ownersWorld() = world;
}

// --- SetAudio ------------------------------------------------------------------------------------

ActorAudioState::ActorAudioState(const char* name, Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(ActorAudioState, Actor::State, "ActorAudioState")

bool ActorAudioState::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<ActorAudioState>(&other))
        m_stop = source->m_stop;
    return Actor::State::copyFrom(other);
}

bool ActorAudioState::canEnter(TollbeckScript::State*, Condition*)
{
    Node* node = TollbeckScript::tagCast<Node>(context());
    if (node && m_stop) {
        if (SoundChannel* channel = node->soundChannel())
            channel->stop(static_cast<int>(fadeMs()));
    } else {
        playSound();
    }
    return false;
}

// --- SetActorFlags ----------------------------------------------------------------------------------

SetActorFlags::SetActorFlags(const char* name, Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(SetActorFlags, Actor::State, "SetActorFlags")

bool SetActorFlags::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<SetActorFlags>(&other))
        m_flags = source->m_flags;
    return Actor::State::copyFrom(other);
}

bool SetActorFlags::canEnter(TollbeckScript::State*, Condition*)
{
    if (Actor* actor = actingActor(*this))
        actor->setActorFlags((actor->actorFlags() & ~kBehaviourFlagsMask) | static_cast<uint32_t>(m_flags));
    return false;
}

// --- SetActorTimer -----------------------------------------------------------------------------------

SetActorTimer::SetActorTimer(const char* name, Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(SetActorTimer, Actor::State, "SetActorTimer")

bool SetActorTimer::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<SetActorTimer>(&other))
        m_value = source->m_value;
    return Actor::State::copyFrom(other);
}

bool SetActorTimer::canEnter(TollbeckScript::State*, Condition*)
{
    if (Actor* actor = actingActor(*this))
        actor->startTimer(m_value);
    return false;
}

// --- Crea --------------------------------------------------------------------------------------------

ActorStateCreateActors::ActorStateCreateActors(const char* name, Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(ActorStateCreateActors, Actor::State, "ActorStateCreateActors")

bool ActorStateCreateActors::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<ActorStateCreateActors>(&other)) {
        m_character = source->m_character;
        m_count = source->m_count;
        m_limit = source->m_limit;
        static_cast<AttachmentSettings&>(*this) = *source;
        m_layer = source->m_layer;
        m_label = source->m_label;
    }
    return Actor::State::copyFrom(other);
}

bool ActorStateCreateActors::canEnter(TollbeckScript::State*, Condition*)
{
    if (!m_character)
        return false;
    Actor* creator = actingActor(*this);
    if (creator && (m_mode & ATTACH_OWNER_OWNER))
        creator = creator->owner();
    World* world = creator ? creator->world() : nullptr;
    if (world && !creator->hasFlags(NODE_DEAD)) {
        const Point2F at = creator->position();
        const float spawnPoint[3] = {at.x + m_pos[0], at.y + m_pos[1], 0.0f};
        int64_t n = m_count;
        if (m_limit != 0)
            n = int64_t{m_limit} - world->countActors(m_character, nullptr);
        const int32_t label = m_label ? static_cast<int32_t>(m_label) : creator->label();
        // Z wraps in 32 bits like the rest of the data's arithmetic.
        const int32_t z = static_cast<int32_t>(static_cast<uint32_t>(m_layer) + static_cast<uint32_t>(creator->z()));
        for (int64_t i = 0; i < n; ++i) {
            Actor* made = world->spawnActor(m_character, creator, spawnPoint, label);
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

// --- prototypes -----------------------------------------------------------------------------------------

ActorActionProto::ActorActionProto(const char* name, bool withAudio) : Actor::State::Proto(name), m_with_audio(withAudio)
{
    addClassFlags(TollbeckScript::PROTO_ACTION_STATE);
}

void ActorActionProto::declareAttributes()
{
    if (m_with_audio)
        Actor::State::Proto::declareAttributes();
    else
        addItemFlags(kActionStateItemFlags);
    declareOwn();
}

void ActorActionProto::declareOwn() {}

ActorSendMessage::Proto::Proto() : ActorActionProto("SendMessage", true) {}

void ActorSendMessage::Proto::declareOwn()
{
    static TollbeckScript::AC_Member_Scalar<&ActorSendMessage::m_group> target("Enum", "Detectado=0;Grupo=1");
    addAttribute("message", &sendMessageToken(), 0, nullptr);
    addAttribute("destino", &target, 0, nullptr);
    addAttribute("label", &sendLabelToken(), 0, nullptr);
}

bool ActorSendMessage::Proto::create(TollbeckScript::Item& item)
{
    sendMessageToken().findEnumeration(item, TollbeckScript::symbols::MESSAGES);
    sendLabelToken().findEnumeration(item, TollbeckScript::symbols::LABELS);
    return ActorActionProto::create(item);
}

SetActorOwner::Proto::Proto() : ActorActionProto("SetActorOwner", true) {}

void SetActorOwner::Proto::declareOwn()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&SetActorOwner::m_character> character("Character");
    static AC_Member_Vector<&SetActorOwner::m_pos, SetActorOwner> position("Vector");
    static AC_Member_Scalar<&SetActorOwner::m_ang, SetActorOwner> angle("Number");
    static AC_Member_Scalar<&SetActorOwner::m_mode, SetActorOwner> mode("Flags", kAttachModeOptions);
    addAttribute("character", &character, 0, nullptr);
    addAttribute("position", &position, 0, nullptr);
    addAttribute("angle", &angle, 0, nullptr);
    addAttribute("mode", &mode, 0, nullptr);
}

ActorAudioState::Proto::Proto() : ActorActionProto("SetAudio", true) {}

void ActorAudioState::Proto::declareOwn()
{
    static TollbeckScript::AC_Member_Scalar<&ActorAudioState::m_stop> stop("Bool");
    addAttribute("stop", &stop, 0, nullptr);
}

SetActorFlags::Proto::Proto() : ActorActionProto("SetActorFlags", false) {}

void SetActorFlags::Proto::declareOwn()
{
    static TollbeckScript::AC_Member_Scalar<&SetActorFlags::m_flags> flags("Flags", kActorFlagOptions);
    addAttribute("flags", &flags, 0, nullptr);
}

SetActorTimer::Proto::Proto() : ActorActionProto("SetActorTimer", false) {}

void SetActorTimer::Proto::declareOwn()
{
    static TollbeckScript::AC_Member_Scalar<&SetActorTimer::m_value> value("Number");
    addAttribute("value", &value, 0, nullptr);
}

ActorStateCreateActors::Proto::Proto() : ActorActionProto("Crea", true) {}

void ActorStateCreateActors::Proto::declareOwn()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&ActorStateCreateActors::m_character> character("Character");
    static AC_Member_Scalar<&ActorStateCreateActors::m_count> count("Number");
    static AC_Member_Scalar<&ActorStateCreateActors::m_limit> limit("Number");
    static AC_Member_Scalar<&ActorStateCreateActors::m_layer> layer("Number");
    static AC_Member_Vector<&ActorStateCreateActors::m_pos, ActorStateCreateActors> position("Vector");
    static AC_Member_Scalar<&ActorStateCreateActors::m_ang, ActorStateCreateActors> angle("Number");
    static AC_Member_Scalar<&ActorStateCreateActors::m_mode, ActorStateCreateActors> mode("Flags", kAttachModeOptions);
    addAttribute("character", &character, 0, nullptr);
    addAttribute("count", &count, 0, nullptr);
    addAttribute("limit", &limit, 0, nullptr);
    addAttribute("layer", &layer, 0, nullptr);
    addAttribute("position", &position, 0, nullptr);
    addAttribute("angle", &angle, 0, nullptr);
    addAttribute("mode", &mode, 0, nullptr);
    addAttribute("label", &createLabelToken(), 0, nullptr);
}

bool ActorStateCreateActors::Proto::create(TollbeckScript::Item& item)
{
    createLabelToken().findEnumeration(item, TollbeckScript::symbols::LABELS);
    return ActorActionProto::create(item);
}

// --- registration ----------------------------------------------------------------------------------------

void registerActorActionStates(World* world)
{
    SetActorOwner::Proto::setWorld(world);
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    ActorSendMessage::staticTypeTag();
    SetActorOwner::staticTypeTag();
    ActorAudioState::staticTypeTag();
    SetActorFlags::staticTypeTag();
    SetActorTimer::staticTypeTag();
    ActorStateCreateActors::staticTypeTag();
    ActorStateDead::staticTypeTag();
    registerStateFactory(std::make_unique<StateFactoryX<ActorSendMessage>>("SendMessage"));
    registerStateFactory(std::make_unique<StateFactoryX<SetActorOwner>>("SetActorOwner"));
    registerStateFactory(std::make_unique<StateFactoryX<ActorAudioState>>("SetAudio"));
    registerStateFactory(std::make_unique<StateFactoryX<SetActorFlags>>("SetActorFlags"));
    registerStateFactory(std::make_unique<StateFactoryX<SetActorTimer>>("SetActorTimer"));
    registerStateFactory(std::make_unique<StateFactoryX<ActorStateCreateActors>>("Crea"));
    registerStateFactory(std::make_unique<StateFactoryX<ActorStateDead>>("Muere"));
    static ActorSendMessage::Proto sendMessage;
    static SetActorOwner::Proto setOwner;
    static ActorAudioState::Proto setAudio;
    static SetActorFlags::Proto setFlags;
    static SetActorTimer::Proto setTimer;
    static ActorStateCreateActors::Proto create;
    static ActorActionProto die("Muere", false);
    for (Prototype* prototype : std::initializer_list<Prototype*>{&sendMessage, &setOwner, &setAudio, &setFlags,
                                                                  &setTimer, &create, &die})
        Prototype::registerPrototype(*prototype);
}

} // namespace G2

#include "engine/states/ActorConditions.h"

#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Token.h"
#include "bindings/SharedController.h"
#include "engine/Actor.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

using TollbeckScript::Condition;
using TollbeckScript::ConditionProto;

// Condition prototypes with attributes add these item flags.
constexpr uint32_t kConditionItemFlags = 0x15;

Actor* actorOf(const Condition& condition)
{
    return TollbeckScript::tagCast<Actor>(condition.context());
}

World*& countingWorld()
{
    static World* world = nullptr;
    return world;
}

using ScenesController =
    TollbeckScript::AC_Method_Token_Flags<&ActorConditionTestScene::setScenes, &ActorConditionTestScene::scenes>;
using MessageController =
    TollbeckScript::AC_Method_Token_Enum<&ActorConditionMessage::setMessage, &ActorConditionMessage::message>;

} // namespace

// --- AudioTest --------------------------------------------------------------------------

ActorConditionTestAudio::ActorConditionTestAudio(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ActorConditionTestAudio, Condition, "ActorConditionTestAudio")

bool ActorConditionTestAudio::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ActorConditionTestAudio>(&other))
        m_negate = source->m_negate;
    return true;
}

bool ActorConditionTestAudio::test()
{
    const Actor* actor = actorOf(*this);
    return actor && (actor->soundChannel() != nullptr) != m_negate;
}

ActorConditionTestAudio::Proto::Proto() : ConditionProto("AudioTest", &machineCondition()) {}

void ActorConditionTestAudio::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&ActorConditionTestAudio::m_negate> negate("Bool");
    addItemFlags(kConditionItemFlags);
    addAttribute("negate", &negate, 0, nullptr);
}

// --- TestScene --------------------------------------------------------------------------

ActorConditionTestScene::ActorConditionTestScene(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ActorConditionTestScene, Condition, "ActorConditionTestScene")

bool ActorConditionTestScene::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ActorConditionTestScene>(&other)) {
        m_scenes = source->m_scenes;
        m_negate = source->m_negate;
    }
    return true;
}

bool ActorConditionTestScene::test()
{
    const Actor* actor = actorOf(*this);
    if (!actor)
        return false;
    const uint32_t shown = actor->world() ? actor->world()->sceneMask() : 0;
    return ((shown & m_scenes) != 0) != m_negate;
}

ActorConditionTestScene::Proto::Proto() : ConditionProto("TestScene", &machineCondition()) {}

void ActorConditionTestScene::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&ActorConditionTestScene::m_negate> negate("Bool");
    addItemFlags(kConditionItemFlags);
    addAttribute("scenes", &TollbeckScript::sharedController<ScenesController>(), 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

bool ActorConditionTestScene::Proto::create(TollbeckScript::Item& item)
{
    TollbeckScript::sharedController<ScenesController>().findEnumeration(item, TollbeckScript::symbols::SCENES);
    return ConditionProto::create(item);
}

// --- CountActors ----------------------------------------------------------------------------

ConditionCountActors::ConditionCountActors(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionCountActors, Condition, "ConditionCountActors")

bool ConditionCountActors::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionCountActors>(&other)) {
        m_character = source->m_character;
        m_min_actors = source->m_min_actors;
        m_max_actors = source->m_max_actors;
        m_childs = source->m_childs;
    }
    return true;
}

bool ConditionCountActors::test()
{
    const World* world = Proto::world();
    if (!world)
        return false;
    const Actor* owner = m_childs ? actorOf(*this) : nullptr;
    const int32_t n = world->countActors(m_character, owner);
    return m_min_actors <= n && n <= m_max_actors;
}

ConditionCountActors::Proto::Proto() : ConditionProto("CountActors", &machineCondition()) {}

void ConditionCountActors::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&ConditionCountActors::m_character> character("Character");
    static AC_Member_Scalar<&ConditionCountActors::m_childs> childs("Bool");
    static AC_Member_Scalar<&ConditionCountActors::m_min_actors> minActors("Number");
    static AC_Member_Scalar<&ConditionCountActors::m_max_actors> maxActors("Number");
    addItemFlags(kConditionItemFlags);
    addAttribute("character", &character, 0, nullptr);
    addAttribute("childs", &childs, 0, nullptr);
    addAttribute("min_actors", &minActors, 0, nullptr);
    addAttribute("max_actors", &maxActors, 0, nullptr);
}

World* ConditionCountActors::Proto::world()
{
    return countingWorld();
}

void ConditionCountActors::Proto::setWorld(World* world)
{
    countingWorld() = world;
}

// --- ReceiveMessage ----------------------------------------------------------------------------

ActorConditionMessage::ActorConditionMessage(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ActorConditionMessage, Condition, "ActorConditionMessage")

bool ActorConditionMessage::copyFrom(const Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ActorConditionMessage>(&other))
        m_message = source->m_message;
    return true;
}

bool ActorConditionMessage::test()
{
    const Actor* actor = actorOf(*this);
    return actor && actor->lastMessage() == m_message;
}

ActorConditionMessage::Proto::Proto() : ConditionProto("ReceiveMessage", &machineCondition()) {}

void ActorConditionMessage::Proto::declareAttributes()
{
    addItemFlags(kConditionItemFlags);
    addAttribute("message", &TollbeckScript::sharedController<MessageController>(), 0, nullptr);
}

bool ActorConditionMessage::Proto::create(TollbeckScript::Item& item)
{
    TollbeckScript::sharedController<MessageController>().findEnumeration(item, TollbeckScript::symbols::MESSAGES);
    return ConditionProto::create(item);
}

// --- ActorTimerExpired ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorTimerExpired, Condition, "ActorTimerExpired")

bool ActorTimerExpired::test()
{
    const Actor* actor = actorOf(*this);
    return actor && actor->hasFlags(ACTOR_TIMER_EXPIRED);
}

// --- registration -------------------------------------------------------------------------------

void registerActorConditions(World* world)
{
    ConditionCountActors::Proto::setWorld(world);
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    ActorConditionTestAudio::staticTypeTag();
    ActorConditionTestScene::staticTypeTag();
    ConditionCountActors::staticTypeTag();
    ActorConditionMessage::staticTypeTag();
    ActorTimerExpired::staticTypeTag();
    registerConditionFactory(std::make_unique<ConditionFactoryX<ActorConditionTestAudio>>("AudioTest"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ActorConditionTestScene>>("TestScene"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionCountActors>>("CountActors"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ActorConditionMessage>>("ReceiveMessage"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ActorTimerExpired>>("ActorTimerExpired"));
    static ActorConditionTestAudio::Proto audioTest;
    static ActorConditionTestScene::Proto testScene;
    static ConditionCountActors::Proto countActors;
    static ActorConditionMessage::Proto receiveMessage;
    static ConditionProto timerExpired("ActorTimerExpired", &ConditionProto::machineCondition());
    Prototype::registerPrototype(audioTest);
    Prototype::registerPrototype(testScene);
    Prototype::registerPrototype(countActors);
    Prototype::registerPrototype(receiveMessage);
    Prototype::registerPrototype(timerExpired);
}

} // namespace G2

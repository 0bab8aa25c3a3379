/*
 * Implements the tests of five actor-machine conditions and the tables that register them. Each
 * test reads the condition's context as an Actor, or for CountActors the world of the scope it is
 * bound to. It answers from the current state of that actor or world without changing it. Where
 * negate exists, it flips the result only after an actor was found. Attribute rows bind data names
 * to settings members or accessor pairs, and type rows hand the conditions to registration.
 */
#include "engine/states/ActorConditions.h"

#include <memory>

#include "bindings/AttributeRows.h"
#include "engine/Actor.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

using TollbeckScript::Condition;

Actor* actorOf(const Condition& condition)
{
    return TollbeckScript::tagCast<Actor>(condition.context());
}

} // namespace

// --- AudioTest --------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorConditionTestAudio, Condition, "ActorConditionTestAudio")

bool ActorConditionTestAudio::test()
{
    const Actor* actor = actorOf(*this);
    // Example: with no sound channel and negate set the test passes; with no actor it fails
    // whatever negate says.
    return actor && (actor->soundChannel() != nullptr) != m_negate;
}

// --- TestScene --------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorConditionTestScene, Condition, "ActorConditionTestScene")

bool ActorConditionTestScene::test()
{
    const Actor* actor = actorOf(*this);
    if (!actor)
        return false;
    // An actor without a world counts as showing no scene, so only a negated test can pass.
    const uint32_t shown = actor->world() ? actor->world()->sceneMask() : 0;
    // Example: scenes 0b101 against a mask of 0b100 overlap, so the test passes unless negated.
    return ((shown & m_scenes) != 0) != m_negate;
}

// --- CountActors ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionCountActors, Condition, "ConditionCountActors")

bool ConditionCountActors::test()
{
    // The world comes from the bound scope, not the context, so the test works in the game machine
    // too, where the context need not be an actor.
    const World* world = boundWorld();
    if (!world)
        return false;
    // With childs set, the acting actor is handed to countActors; a context that is not an actor
    // gives null, the same as without childs.
    const Actor* owner = m_childs ? actorOf(*this) : nullptr;
    const int32_t n = world->countActors(m_character, owner);
    // Both bounds are inclusive: min 2 and max 4 pass for 2, 3 and 4 actors.
    return m_min_actors <= n && n <= m_max_actors;
}

// --- ReceiveMessage ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorConditionMessage, Condition, "ActorConditionMessage")

bool ActorConditionMessage::test()
{
    const Actor* actor = actorOf(*this);
    // Only equality with the last message counts, and nothing here clears it, so the test keeps
    // passing until the actor's last message changes.
    return actor && actor->lastMessage() == m_message;
}

// --- ActorTimerExpired ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(ActorTimerExpired, Condition, "ActorTimerExpired")

bool ActorTimerExpired::test()
{
    const Actor* actor = actorOf(*this);
    return actor && actor->hasFlags(ACTOR_TIMER_EXPIRED);
}

// --- rows ----------------------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;
// Condition prototypes with attributes add these item flags.
constexpr uint32_t kConditionItemFlags = 0x15;

constexpr AttributeRow kAudioTest[] = {
    {"negate", member<&ActorConditionTestAudio::m_negate, ActorConditionTestAudio>, "Bool"},
};

using TestScene = ActorConditionTestScene;
constexpr AttributeRow kTestScene[] = {
    tokenRow<AC_Method_Token_Flags<&TestScene::setScenes, &TestScene::scenes>>("scenes", symbols::SCENES),
    {"negate", member<&TestScene::m_negate, TestScene>, "Bool"},
};

using CountActors = ConditionCountActors;
constexpr AttributeRow kCount[] = {
    {"character", reference<&CountActors::m_character, CountActors>, "Character"},
    {"childs", member<&CountActors::m_childs, CountActors>, "Bool"},
    {"min_actors", member<&CountActors::m_min_actors, CountActors>, "Number"},
    {"max_actors", member<&CountActors::m_max_actors, CountActors>, "Number"},
};

using Message = ActorConditionMessage;
constexpr AttributeRow kReceiveMessage[] = {
    tokenRow<AC_Method_Token_Enum<&Message::setMessage, &Message::message>>("message", symbols::MESSAGES),
};

// CountActors alone is also admitted by the game machine and takes its own Proto;
// ActorTimerExpired has no attributes and gets no extra item flags.
constexpr MachineTypeRow kActorConditionRows[] = {
    conditionRow<ActorConditionTestAudio>("AudioTest", kActors, attributeRows(kAudioTest))
        .withItemFlags(kConditionItemFlags),
    conditionRow<TestScene>("TestScene", kActors, attributeRows(kTestScene)).withItemFlags(kConditionItemFlags),
    conditionRow<CountActors, CountActors::Proto>(kCountActorsName, kActors | ADMITTED_BY_GAME_MACHINE,
                                                  attributeRows(kCount))
        .withItemFlags(kConditionItemFlags),
    conditionRow<Message>("ReceiveMessage", kActors, attributeRows(kReceiveMessage))
        .withItemFlags(kConditionItemFlags),
    conditionRow<ActorTimerExpired>("ActorTimerExpired", kActors),
};

} // namespace

TollbeckScript::MachineTypeRows actorConditionRows()
{
    return TollbeckScript::machineTypeRows(kActorConditionRows);
}

void registerActorConditions(WorldScope* scope)
{
    TollbeckScript::registerMachineTypes(actorConditionRows(), scope);
}

} // namespace G2

#pragma once
// Conditions of actor machines: the actor's sound ("AudioTest"), the
// world's scene ("TestScene"), counts of actors ("CountActors"), a received
// message ("ReceiveMessage") and the actor's timer ("ActorTimerExpired").
// Each tests the machine's context object; all but "CountActors" are false
// when it is not an actor, whatever "negate" says.

#include <cstdint>

#include "engine/WorldScope.h"
#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"
#include "script/WithSettings.h"

namespace G2 {

class Character;
class World;

struct TestAudioSettings {
    bool m_negate = false;
};

// Holds while the sound last played on the actor's own record still plays
// (the actor holds a record: its pre-update lets it go once the sample
// ends); "negate" inverts.
class ActorConditionTestAudio
    : public TollbeckScript::WithSettings<ActorConditionTestAudio, TollbeckScript::Condition, TestAudioSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void setNegate(bool on) { m_negate = on; }
};

struct TestSceneSettings {
    uint32_t m_scenes = 0;
    bool m_negate = false;
};

// Holds while the actor's world shows one of the scenes (its scene word
// shares a bit with "scenes"; an actor without world shows none); "negate"
// inverts.
class ActorConditionTestScene
    : public TollbeckScript::WithSettings<ActorConditionTestScene, TollbeckScript::Condition, TestSceneSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    // Bits of the "Scenes" symbols.
    uint32_t scenes() const { return m_scenes; }
    void setScenes(uint32_t bits) { m_scenes = bits; }
    void setNegate(bool on) { m_negate = on; }
};

// What "CountActors" counts (the character is not owned, an item of the
// data) and the range that holds.
struct CountActorsSettings {
    Character* m_character = nullptr;
    int32_t m_min_actors = 0;
    int32_t m_max_actors = 0;
    bool m_childs = false;
};

// Holds while min_actors <= n <= max_actors, n being the number of actors
// of "character" (any for none) in the world its scope lends when it is
// tested, owned by the tested actor when "childs" is set (by anyone
// otherwise, and when the context is not an actor). Actors killed this
// frame still count until they are deleted. Without a world it never
// holds.
class ConditionCountActors
    : public TollbeckScript::WithSettings<ConditionCountActors, TollbeckScript::Condition, CountActorsSettings>,
      public WorldBound {
public:
    // The prototype class of "CountActors".
    class Proto;

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    // Not owned (an item of the data); null counts every character.
    void setCharacter(Character* character) { m_character = character; }
    void setRange(int32_t minActors, int32_t maxActors)
    {
        m_min_actors = minActors;
        m_max_actors = maxActors;
    }
    void setChilds(bool on) { m_childs = on; }
};

struct ReceiveMessageSettings {
    int32_t m_message = 0;
};

// Holds while the actor's last received message equals "message". The
// actor clears that word after each of its updates, so a message is seen
// by one step of the receiving machine.
class ActorConditionMessage
    : public TollbeckScript::WithSettings<ActorConditionMessage, TollbeckScript::Condition, ReceiveMessageSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    // Key - 1 of a symbol of the "Messages" enumeration.
    int32_t message() const { return m_message; }
    void setMessage(int32_t message) { m_message = message; }
};

// Holds while the actor's timer-expired flag is set: from the pre-update in
// which its timer ran out until a timer is started again.
class ActorTimerExpired : public TollbeckScript::Condition {
public:
    using Condition::Condition;

    DECLARE_TYPE_TAG();

    bool test() override;
};

// The data name of ConditionCountActors.
inline constexpr char kCountActorsName[] = "CountActors";

// "CountActors": "character", "childs", "min_actors" and "max_actors"
// (declared by its row).
class ConditionCountActors::Proto : public TollbeckScript::ConditionProto {
public:
    using ConditionProto::ConditionProto;
};

// The rows of "AudioTest", "TestScene", "CountActors" (also on the game
// machine; it counts in the world of the registration's WorldScope),
// "ReceiveMessage" and "ActorTimerExpired".
TollbeckScript::MachineTypeRows actorConditionRows();
// Registers those rows (for tests and tools; the game walks the rows with
// its context as the scope), "CountActors" bound to `scope` (not owned, may
// be null); a later call binds it to its own.
void registerActorConditions(WorldScope* scope);

} // namespace G2

#pragma once
// Conditions of actor machines: the actor's sound ("AudioTest"), the
// world's scene ("TestScene"), counts of actors ("CountActors"), a received
// message ("ReceiveMessage") and the actor's timer ("ActorTimerExpired").
// Each tests the machine's context object; all but "CountActors" are false
// when it is not an actor, whatever "negate" says.

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"

namespace G2 {

class Character;
class World;

// Holds while the sound last played on the actor's own record still plays
// (the actor holds a record: its pre-update lets it go once the sample
// ends); "negate" inverts.
class ActorConditionTestAudio : public TollbeckScript::Condition {
public:
    class Proto;

    ActorConditionTestAudio(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies the negation. True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    void setNegate(bool on) { m_negate = on; }

private:
    bool m_negate = false;
};

// Holds while the actor's world shows one of the scenes (its scene word
// shares a bit with "scenes"; an actor without world shows none); "negate"
// inverts.
class ActorConditionTestScene : public TollbeckScript::Condition {
public:
    class Proto;

    ActorConditionTestScene(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies scenes and negation. True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    // Bits of the "Scenes" symbols.
    uint32_t scenes() const { return m_scenes; }
    void setScenes(uint32_t bits) { m_scenes = bits; }
    void setNegate(bool on) { m_negate = on; }

private:
    uint32_t m_scenes = 0;
    bool m_negate = false;
};

// Holds while min_actors <= n <= max_actors, n being the number of actors
// of "character" (any for none) in the counting world (Proto::world),
// owned by the tested actor when "childs" is set (by anyone otherwise, and
// when the context is not an actor). Actors killed this frame still count
// until they are deleted. Without a counting world it never holds.
class ConditionCountActors : public TollbeckScript::Condition {
public:
    class Proto;

    ConditionCountActors(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies character, bounds and "childs". True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    // Not owned (an item of the data); null counts every character.
    void setCharacter(Character* character) { m_character = character; }
    void setRange(int32_t minActors, int32_t maxActors)
    {
        m_min_actors = minActors;
        m_max_actors = maxActors;
    }
    void setChilds(bool on) { m_childs = on; }

private:
    Character* m_character = nullptr;
    int32_t m_min_actors = 0;
    int32_t m_max_actors = 0;
    bool m_childs = false;
};

// Holds while the actor's last received message equals "message". The
// actor clears that word after each of its updates, so a message is seen
// by one step of the receiving machine.
class ActorConditionMessage : public TollbeckScript::Condition {
public:
    class Proto;

    ActorConditionMessage(const char* name, TollbeckScript::Conditions* parent);

    DECLARE_TYPE_TAG();

    // Copies the message. True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    // Key - 1 of a symbol of the "Messages" enumeration.
    int32_t message() const { return m_message; }
    void setMessage(int32_t message) { m_message = message; }

private:
    int32_t m_message = 0;
};

// Holds while the actor's timer-expired flag is set: from the pre-update in
// which its timer ran out until a timer is started again.
class ActorTimerExpired : public TollbeckScript::Condition {
public:
    using Condition::Condition;

    DECLARE_TYPE_TAG();

    bool test() override;
};

// "AudioTest": "negate".
class ActorConditionTestAudio::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
};

// "TestScene": "scenes" (a set of the data's "Scenes" symbols, looked up
// below the data root at the first creation) and "negate".
class ActorConditionTestScene::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// "CountActors": "character", "childs", "min_actors" and "max_actors".
class ConditionCountActors::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;

    // The world every "CountActors" condition counts in, as the
    // registration gave it; not owned, it must outlive its installation.
    // Null (the start) makes every test false.
    static World* world();
    static void setWorld(World* world);
};

// "ReceiveMessage": "message" (a symbol of the data's "Messages"
// enumeration, looked up at the first creation).
class ActorConditionMessage::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();
    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// The condition factories and prototypes "AudioTest", "TestScene",
// "CountActors", "ReceiveMessage" and "ActorTimerExpired" (a plain
// condition prototype); part of the game's type registration, which passes
// its one world (every call installs it as the counting world; the rest is
// registered once).
void registerActorConditions(World* world);

} // namespace G2

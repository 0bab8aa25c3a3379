#pragma once
// Conditions on what the physics did to a body actor in the last step:
// contacts with other actors, joints, the distance to other actors, impacts
// against the level, plain sensors, water, ground, and an actor's avatar.
// They only read the records Body2DActor keeps; they change nothing.
//
// Binding: most keep their actor, the machine's context as a Body2DActor,
// taken again at every activation and deactivation (FindActor when armed);
// a context that is not a body actor leaves them unbound, and an unbound
// test is false whatever its negate flag. Copies take only the attributes.
// The actors these conditions find are answered under kQueryFoundActor (the
// address of an actor pointer), the recorded world impulse under
// kQueryWorldImpulse (engine/Messages.h). They ask for them, at depth 2, from
// the source state of their transition, so the answer comes from the
// condition that led into that state. Main thread only.

#include <cstdint>

#include "engine/Messages.h"
#include "foundation/TypeTag.h"
#include "script/Condition.h"
#include "script/WithSettings.h"

class Body2DActor;

namespace G2 {
class Actor;
class Character;
class MovieActor;
} // namespace G2

// Query keys of the body conditions.
using G2::kQueryFoundActor;
using G2::kQueryWorldImpulse;

// Base of the conditions that keep their actor: bound on activate.
class BodyCondition : public TollbeckScript::Condition {
public:
    using Condition::Condition;

    // Either value: the actor is taken again from the context.
    void activate(bool on) override;

    Body2DActor* boundActor() const { return m_actor; }

protected:
    void bind();

private:
    Body2DActor* m_actor = nullptr;
};

// "TestTargetAvatar": the actor the transition's source state answers under
// kQueryFoundActor (else the context actor itself) wears the avatar ("negate": any
// other). An answered actor that left the world, or is no movie actor, makes
// it false, negated or not. Needs a body actor context.
struct TestTargetAvatarSettings {
    int32_t m_avatar = 0;
    int32_t m_negate = 0;
};

class TestTargetAvatar
    : public TollbeckScript::WithSettings<TestTargetAvatar, TollbeckScript::Condition, TestTargetAvatarSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;
    // kQueryFoundActor: the actor tested last.
    void* query(int32_t key, int32_t depth) override;

    // A token of "Avatars".
    void setAvatar(int32_t avatar) { m_avatar = avatar; }
    int32_t avatar() const { return m_avatar; }
    void setNegate(bool on) { m_negate = on ? 1 : 0; }
    G2::MovieActor* target() const;

private:
    G2::Actor* m_target = nullptr;
};

// "ConditionCollideActor": the actor touches another actor of the given
// character (any when none) and item type (any when 0); the first such is
// answered under kQueryFoundActor.
struct CollideActorSettings {
    G2::Character* m_character = nullptr; // not owned: an item of the data
    int32_t m_item_type = 0;
};

class Body2DConditionCollideActor
    : public TollbeckScript::WithSettings<Body2DConditionCollideActor, BodyCondition, CollideActorSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;
    void* query(int32_t key, int32_t depth) override;

    void setCharacter(G2::Character* character) { m_character = character; }
    // A token of "Item types".
    void setItemType(int32_t type) { m_item_type = type; }
    int32_t itemType() const { return m_item_type; }
    // The actor that made the last test hold; null otherwise.
    G2::Actor* touched() const { return m_touched; }

private:
    G2::Actor* m_touched = nullptr;
};

// "HasJoint": the actor's body has a joint ("negate": has none); with a
// character, a joint to a body actor of that character, which is answered
// under kQueryFoundActor.
struct HasJointSettings {
    G2::Character* m_character = nullptr;
    int32_t m_negate = 0;
};

class Body2DConditionHasJoint
    : public TollbeckScript::WithSettings<Body2DConditionHasJoint, BodyCondition, HasJointSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;
    void* query(int32_t key, int32_t depth) override;

    void setCharacter(G2::Character* character) { m_character = character; }
    void setNegate(bool on) { m_negate = on ? 1 : 0; }

private:
    G2::Actor* m_found = nullptr;
};

// "ConditionFindActor": the nearest actor of the character (this one
// included), or without one the actor the source state answered when the
// transition was armed, lies within "ac_distance" metres ("ac_near" 0:
// farther away, or there is none). The actor is answered under kQueryFoundActor.
struct FindActorSettings {
    G2::Character* m_character = nullptr;
    float m_distance = 10.0f;
    char m_near = 1;
};

class Body2DConditionFindActor
    : public TollbeckScript::WithSettings<Body2DConditionFindActor, TollbeckScript::Condition, FindActorSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Takes over the answered actor (without a character), then binds.
    void arm(TollbeckScript::State* source, TollbeckScript::State* target) override;
    bool test() override;
    void* query(int32_t key, int32_t depth) override;

    void setCharacter(G2::Character* character) { m_character = character; }
    void setDistance(float metres) { m_distance = metres; }
    void setNear(bool on) { m_near = on ? 1 : 0; }
    G2::Actor* target() const { return m_target; }

private:
    Body2DActor* m_actor = nullptr;
    G2::Actor* m_target = nullptr;
};

// "ConditionCollideWorld": the actor hit the level in the last step with an
// impulse of at least "min. impulse" (recorded, answered under kQueryWorldImpulse); with
// "history" the impulse recorded by the condition that led here is compared
// instead (no actor needed). XOR "negate".
struct CollideWorldSettings {
    float m_min_impulse = 0.0f;
    bool m_history = false;
    bool m_negate = false;
};

class Body2DConditionCollideWorld
    : public TollbeckScript::WithSettings<Body2DConditionCollideWorld, BodyCondition, CollideWorldSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;
    void* query(int32_t key, int32_t depth) override;

    void setMinImpulse(float impulse) { m_min_impulse = impulse; }
    void setHistory(bool on) { m_history = on; }
    void setNegate(bool on) { m_negate = on; }
    float recordedImpulse() const { return m_recorded_impulse; }

private:
    float m_recorded_impulse = 0.0f;
};

// "OwnerCollideWorld": the owner of the actor (a body actor) hit the level
// in the last step harder than "min. impulse".
struct OwnerCollideWorldSettings {
    float m_min_impulse = 1.0f;
};

class ConditionOwnerCollideWorld
    : public TollbeckScript::WithSettings<ConditionOwnerCollideWorld, TollbeckScript::Condition,
                                          OwnerCollideWorldSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    // Either value: the owner is taken again.
    void activate(bool on) override;
    bool test() override;

    void setMinImpulse(float impulse) { m_min_impulse = impulse; }

private:
    Body2DActor* m_owner = nullptr;
};

// "SensorDetect" and "ConditionWorldSensorEnter": the actor began to touch
// ("enter"), stopped touching ("leave") or touches (neither) a plain sensor
// of the level whose map flags share a bit with "shape.flags" (any when 0).
// Water, level zones and force fields are no plain sensors. XOR "negate".
struct SensorDetectSettings {
    int32_t m_shape_flags = 0;
    char m_enter = 1;
    char m_leave = 0;
    char m_negate = 0;
};

class Body2DConditionSensorDetect
    : public TollbeckScript::WithSettings<Body2DConditionSensorDetect, BodyCondition, SensorDetectSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    // A set of "Map flags" tokens.
    void setShapeFlags(int32_t flags) { m_shape_flags = flags; }
    int32_t shapeFlags() const { return m_shape_flags; }
    void setEdges(bool enter, bool leave)
    {
        m_enter = enter ? 1 : 0;
        m_leave = leave ? 1 : 0;
    }
    void setNegate(bool on) { m_negate = on ? 1 : 0; }
};

// "WaterDetect": the actor touches water ("partial" 0: is wholly under the
// surface), or with "enter"/"leave" went in or came out in the last step.
// XOR "negate".
struct WaterDetectSettings {
    char m_enter = 0;
    char m_leave = 0;
    char m_negate = 0;
    char m_partial = 1;
};

class Body2DConditionWaterDetect
    : public TollbeckScript::WithSettings<Body2DConditionWaterDetect, BodyCondition, WaterDetectSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void setEdges(bool enter, bool leave)
    {
        m_enter = enter ? 1 : 0;
        m_leave = leave ? 1 : 0;
    }
    void setPartial(bool on) { m_partial = on ? 1 : 0; }
    void setNegate(bool on) { m_negate = on ? 1 : 0; }
};

// "UnderWaterTime": the actor has been wholly under water for more than
// "time" ms of the game clock. XOR "negate".
struct UnderWaterTimeSettings {
    uint32_t m_time = 0;
    char m_negate = 0;
};

class Body2DConditionUnderWaterTime
    : public TollbeckScript::WithSettings<Body2DConditionUnderWaterTime, BodyCondition, UnderWaterTimeSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void setTime(uint32_t ms) { m_time = ms; }
    void setNegate(bool on) { m_negate = on ? 1 : 0; }
};

// "EnElSuelo": the actor stands on ground. XOR "negate".
struct GroundSettings {
    bool m_negate = false;
};

class Body2DConditionGround
    : public TollbeckScript::WithSettings<Body2DConditionGround, BodyCondition, GroundSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    void setNegate(bool on) { m_negate = on; }
};

namespace TollbeckScript {
struct MachineTypeRows;
}

// The rows of "ConditionCollideWorld", "OwnerCollideWorld",
// "TestTargetAvatar", "ConditionCollideActor", "ConditionFindActor",
// "HasJoint", "ConditionWorldSensorEnter", "SensorDetect", "WaterDetect",
// "UnderWaterTime" and "EnElSuelo" (script/MachineTypes.h). Symbol
// attributes look up their enumeration below the item's root before each
// creation, until found.
TollbeckScript::MachineTypeRows bodyConditionRows();
// Registers the rows, once: part of the game's type registration.
void registerBodyConditions();

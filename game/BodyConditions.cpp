/*
 * Machine conditions that test a body actor's contact records, sensor entries, water state, joints
 * and distances to other actors. Conditions that use boundActor read the actor that bind took from
 * the machine's context at activation. Conditions that find an actor keep it in a member and
 * answer kQueryFoundActor with that member's address. A condition on a following transition, such
 * as TestTargetAvatar or FindActor, can then ask the source state for it at depth 2. CollideWorld
 * in the same way answers kQueryWorldImpulse with its recorded impulse, for use in history mode.
 * The rows at the end give each condition its script name and attributes, and
 * registerBodyConditions registers them.
 */
#include "game/BodyConditions.h"

#include "bindings/AttributeRows.h"
#include "engine/Game.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "engine/World.h"
#include "engine/maps/Shape.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "script/MachineTypes.h"
#include "script/State.h"

namespace {

Body2DActor* bodyActorOf(TollbeckScript::Scriptable* object)
{
    // Null for any object that is not a Body2DActor; the tests below then answer false.
    return TollbeckScript::tagCast<Body2DActor>(object);
}

// What the source state of the condition's transition answers for `key`
// (depth 2: its entering condition's answer, unless it answers itself).
void* askSource(const TollbeckScript::Condition& condition, int32_t key)
{
    TollbeckScript::Transition* transition = condition.transition();
    TollbeckScript::State* source = transition ? transition->source() : nullptr;
    // A missing transition or a missing source state yields null, which callers treat as "no
    // answer".
    return source ? source->query(key, 2) : nullptr;
}

// The actor an answer for kQueryFoundActor points at; null for none.
G2::Actor* answeredActor(void* answer)
{
    // The answer is the address of another condition's slot; that slot may itself hold null after
    // a failed test.
    return answer ? *static_cast<G2::Actor**>(answer) : nullptr;
}

// `actor` when it is still a child of the world of `near` (so not deleted
// meanwhile), else null.
G2::Actor* stillThere(G2::Actor* actor, const G2::Actor& near)
{
    G2::World* world = near.world();
    return actor && world ? world->findActor(actor) : nullptr;
}

} // namespace

// --- binding ---------------------------------------------------------------------------

void BodyCondition::activate(bool)
{
    // The argument is ignored, and the actor is bound again at every activation, so a changed
    // context is picked up.
    bind();
}

void BodyCondition::bind()
{
    m_actor = bodyActorOf(context());
}

// --- TestTargetAvatar --------------------------------------------------------------------

DEFINE_TYPE_TAG(TestTargetAvatar, TollbeckScript::Condition, "TestTargetAvatar")

G2::MovieActor* TestTargetAvatar::target() const
{
    return TollbeckScript::tagCast<G2::MovieActor>(m_target);
}

bool TestTargetAvatar::test()
{
    // Reads the context directly rather than the bound actor, so this condition works without an
    // activation.
    Body2DActor* self = bodyActorOf(context());
    if (!self)
        return false;
    G2::MovieActor* tested = self;
    // When the source answers, the found actor is tested instead of this one. m_target is reset
    // first, so an actor that has vanished leaves no stale answer for later conditions.
    if (void* answer = askSource(*this, kQueryFoundActor)) {
        m_target = nullptr;
        // The answered actor must still be in this actor's world and must be a movie actor;
        // otherwise the test fails, whatever negate says.
        tested = TollbeckScript::tagCast<G2::MovieActor>(stillThere(answeredActor(answer), *self));
        if (!tested)
            return false;
        m_target = tested;
    }
    // The avatar is compared as a signed 16-bit value: an avatar of 65535 becomes -1 and matches
    // an m_avatar of -1.
    const bool same = int32_t(int16_t(tested->avatar())) == m_avatar;
    return m_negate == 0 ? same : !same;
}

void* TestTargetAvatar::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_target : Condition::query(key, depth);
}

// --- ConditionCollideActor ---------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionCollideActor, TollbeckScript::Condition, "Body2DConditionCollideActor")

bool Body2DConditionCollideActor::test()
{
    // Cleared first, so a failed test answers null to later conditions.
    m_touched = nullptr;
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    // The first matching entry wins, in the order the contacts began; an actor touched twice is
    // still found once.
    for (Body2DActor* other : actor->touching()) {
        G2::Character* character = other->character();
        // An item type of 0 accepts any character. A nonzero type requires a movie character of
        // exactly that type, and it combines with the character filter below.
        if (m_item_type != 0) {
            auto* movieCharacter = TollbeckScript::tagCast<G2::MovieCharacter>(character);
            if (!movieCharacter || movieCharacter->itemType() != m_item_type)
                continue;
        }
        if (m_character && character != m_character)
            continue;
        m_touched = other;
        return true;
    }
    return false;
}

void* Body2DConditionCollideActor::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_touched : Condition::query(key, depth);
}

// --- HasJoint ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionHasJoint, TollbeckScript::Condition, "Body2DConditionHasJoint")

bool Body2DConditionHasJoint::test()
{
    m_found = nullptr;
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    const Physics::Body* body = actor->body();
    // An actor without a body counts as having no joints.
    const int32_t joints = body ? Physics::jointCount(*body) : 0;
    // Without a character, any joint satisfies the test and the loop is skipped. With a character,
    // the loop stops at the first joint whose peer is an actor of that character.
    bool finding = joints > 0 && !m_character;
    // With a character: a joint to a body actor of it (the peer body's user
    // data is its actor, the ground body has none).
    for (int32_t i = 0; m_character && i < joints && !finding; ++i) {
        const Physics::Body* peer = Physics::jointPeer(*body, i);
        auto* other = peer ? static_cast<Body2DActor*>(Physics::bodyUserData(*peer)) : nullptr;
        if (other && other->character() == m_character) {
            m_found = other;
            finding = true;
        }
    }
    // Negate inverts the result: for example, negate 1 with no joint answers true.
    return finding != (m_negate != 0);
}

void* Body2DConditionHasJoint::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_found : Condition::query(key, depth);
}

// --- ConditionFindActor ------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionFindActor, TollbeckScript::Condition, "Body2DConditionFindActor")

void Body2DConditionFindActor::arm(TollbeckScript::State* source, TollbeckScript::State*)
{
    // With a character, the target is searched again at every test, so the source's answer is not
    // used. Without one, the target is fixed at arming from the source state's answer.
    if (!m_character) {
        // Only a body actor counts; no answer leaves none.
        void* answer = source ? source->query(kQueryFoundActor, 2) : nullptr;
        m_target = bodyActorOf(answeredActor(answer));
    }
    // The actor is bound at arming, not by activate, so an unarmed condition answers false.
    m_actor = bodyActorOf(context());
}

bool Body2DConditionFindActor::test()
{
    if (!m_actor)
        return false;
    float distance = 0.0f;
    if (m_character) {
        // The search may return this actor itself, at distance 0, when it belongs to the
        // character.
        m_target = m_actor->findNearest(m_character, &distance);
    } else {
        // The target is checked again at every test; once it has left the world it becomes null
        // and stays null.
        Body2DActor* target = bodyActorOf(stillThere(m_target, *m_actor));
        m_target = target;
        if (target)
            distance = m_actor->distanceTo(target);
    }
    // A missing target counts as far away: true in far mode, false in near mode.
    if (!m_target)
        return m_near == 0;
    // Distances are in metres. With m_distance 5, a distance of exactly 5 passes in near mode, but
    // far mode needs more than 5.
    return m_near != 0 ? distance <= m_distance : distance > m_distance;
}

void* Body2DConditionFindActor::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_target : Condition::query(key, depth);
}

// --- ConditionCollideWorld ---------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionCollideWorld, TollbeckScript::Condition, "Body2DConditionCollideWorld")

bool Body2DConditionCollideWorld::test()
{
    bool finding = false;
    // History mode reads the impulse recorded by a CollideWorld on the source state; when there is
    // no such answer, nothing is found.
    if (m_history) {
        // The impulse recorded on the way here; no actor needed.
        if (const auto* recorded = static_cast<const float*>(askSource(*this, kQueryWorldImpulse)))
            finding = *recorded >= m_min_impulse;
    } else {
        Body2DActor* actor = boundActor();
        if (!actor)
            return false;
        // With no level contact in the last step, the recorded impulse keeps its earlier value.
        if (actor->worldContactCount() != 0) {
            m_recorded_impulse = actor->largestWorldImpulse();
            // The comparison is inclusive, so a minimum of 0 accepts any contact.
            finding = m_recorded_impulse >= m_min_impulse;
        }
    }
    return finding != m_negate;
}

void* Body2DConditionCollideWorld::query(int32_t key, int32_t depth)
{
    return key == kQueryWorldImpulse ? &m_recorded_impulse : Condition::query(key, depth);
}

// --- OwnerCollideWorld -------------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionOwnerCollideWorld, TollbeckScript::Condition, "ConditionOwnerCollideWorld")

void ConditionOwnerCollideWorld::activate(bool)
{
    auto* actor = TollbeckScript::tagCast<G2::Actor>(context());
    // The owner is fixed at activation; it is null when the context is not an actor or its owner
    // is not a body actor.
    m_owner = actor ? bodyActorOf(actor->owner()) : nullptr;
}

bool ConditionOwnerCollideWorld::test()
{
    // The comparison is strict, unlike CollideWorld's: an impulse equal to the minimum fails.
    return m_owner && m_owner->worldContactCount() != 0 && m_owner->largestWorldImpulse() > m_min_impulse;
}

// --- SensorDetect ------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionSensorDetect, TollbeckScript::Condition, "Body2DConditionSensorDetect")

bool Body2DConditionSensorDetect::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    // Portal, water and field shapes have their own effects, so only plain sensor shapes are
    // tested.
    constexpr uint8_t kNotPlain = SHAPE_PORTAL | SHAPE_WATER | SHAPE_FIELD;
    bool finding = false;
    for (const SensorEntry& entry : actor->sensorEntries()) {
        // An entry with no open contact that was not touched at the last pre-update is idle and is
        // skipped.
        if (entry.contacts == 0 && entry.touchedFrames == 0)
            continue;
        if (!entry.shape || (entry.shape->kindBits & kNotPlain) != 0)
            continue;
        // A flag set of 0 accepts any shape; otherwise the shape must share at least one map flag
        // with it.
        if (m_shape_flags != 0 && (entry.shape->mapFlags & m_shape_flags) == 0)
            continue;
        // The entry is not idle, so touchedFrames 0 means the contacts opened since the last
        // pre-update, and contacts 0 means the touching has just ended.
        const bool entered = entry.touchedFrames == 0;
        const bool left = entry.contacts == 0;
        // With neither enter nor leave set, any active entry counts.
        if ((!m_enter && !m_leave) || (m_enter && entered) || (m_leave && left)) {
            finding = true;
            break;
        }
    }
    return finding != (m_negate != 0);
}

// --- WaterDetect -------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionWaterDetect, TollbeckScript::Condition, "Body2DConditionWaterDetect")

bool Body2DConditionWaterDetect::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    // Partial mode checks touching water at all; otherwise the body must be wholly under water.
    const bool now = m_partial ? actor->inWater() : actor->underWater();
    const bool before = m_partial ? actor->wasInWater() : actor->wasUnderWater();
    bool finding = now;
    // Enter and leave detect a change between the previous update and the last one. For example,
    // in partial enter mode, "was out, now in" answers true.
    if (m_enter || m_leave)
        finding = (m_enter && now && !before) || (m_leave && before && !now);
    return finding != (m_negate != 0);
}

// --- UnderWaterTime ----------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionUnderWaterTime, TollbeckScript::Condition, "Body2DConditionUnderWaterTime")

bool Body2DConditionUnderWaterTime::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    // The subtraction runs on the unsigned game clock and the comparison is strict. For example,
    // submerged at 100, now 250, time 100: 150 > 100 is true.
    const bool finding = actor->underWater() && G2::Game::m_game_time - actor->submergedSince() > m_time;
    return finding != (m_negate != 0);
}

// --- EnElSuelo ---------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionGround, TollbeckScript::Condition, "Body2DConditionGround")

bool Body2DConditionGround::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    // Tests BODY_ON_GROUND (a push from below), not BODY_TOUCHING_GROUND.
    return ((actor->contactFlags() & BODY_ON_GROUND) != 0) != m_negate;
}

// --- registration ------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

// Every row below is admitted only by actor machines.
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

using Avatar = TestTargetAvatar;
constexpr AttributeRow kTestTargetAvatar[] = {
    tokenRow<AC_Method_Token_Enum<&Avatar::setAvatar, &Avatar::avatar>>("avatar", symbols::AVATARS),
    {"negate", member<&Avatar::m_negate, Avatar>, "Bool"},
};

using CollideActor = Body2DConditionCollideActor;
constexpr AttributeRow kCollideActor[] = {
    {"character", reference<&CollideActor::m_character, CollideActor>, "Character"},
    tokenRow<AC_Method_Token_Enum<&CollideActor::setItemType, &CollideActor::itemType>>("item type",
                                                                                        symbols::ITEM_TYPES),
};

using HasJoint = Body2DConditionHasJoint;
constexpr AttributeRow kHasJoint[] = {
    {"character", reference<&HasJoint::m_character, HasJoint>, "Character"},
    {"negate", member<&HasJoint::m_negate, HasJoint>, "Bool"},
};

using FindActor = Body2DConditionFindActor;
constexpr AttributeRow kFindActor[] = {
    {"character", reference<&FindActor::m_character, FindActor>, "Character"},
    {"ac_distance", member<&FindActor::m_distance, FindActor>, "Number"},
    {"ac_near", member<&FindActor::m_near, FindActor>, "Bool"},
};

using CollideWorld = Body2DConditionCollideWorld;
constexpr AttributeRow kCollideWorld[] = {
    {"min. impulse", member<&CollideWorld::m_min_impulse, CollideWorld>, "Number"},
    {"history", member<&CollideWorld::m_history, CollideWorld>, "Bool"},
    {"negate", member<&CollideWorld::m_negate, CollideWorld>, "Bool"},
};

using OwnerCollideWorld = ConditionOwnerCollideWorld;
constexpr AttributeRow kOwnerCollideWorld[] = {
    {"min. impulse", member<&OwnerCollideWorld::m_min_impulse, OwnerCollideWorld>, "Number"},
};

using SensorDetect = Body2DConditionSensorDetect;
constexpr AttributeRow kSensorDetect[] = {
    tokenRow<AC_Method_Token_Flags<&SensorDetect::setShapeFlags, &SensorDetect::shapeFlags>>("shape.flags",
                                                                                             symbols::MAP_FLAGS),
    {"enter", member<&SensorDetect::m_enter, SensorDetect>, "Bool"},
    {"leave", member<&SensorDetect::m_leave, SensorDetect>, "Bool"},
    {"negate", member<&SensorDetect::m_negate, SensorDetect>, "Bool"},
};

using WaterDetect = Body2DConditionWaterDetect;
constexpr AttributeRow kWaterDetect[] = {
    {"enter", member<&WaterDetect::m_enter, WaterDetect>, "Bool"},
    {"leave", member<&WaterDetect::m_leave, WaterDetect>, "Bool"},
    {"partial", member<&WaterDetect::m_partial, WaterDetect>, "Bool"},
    {"negate", member<&WaterDetect::m_negate, WaterDetect>, "Bool"},
};

using UnderWaterTime = Body2DConditionUnderWaterTime;
constexpr AttributeRow kUnderWaterTime[] = {
    {"time", member<&UnderWaterTime::m_time, UnderWaterTime>, "Number"},
    {"negate", member<&UnderWaterTime::m_negate, UnderWaterTime>, "Bool"},
};

using Ground = Body2DConditionGround;
constexpr AttributeRow kGround[] = {
    {"negate", member<&Ground::m_negate, Ground>, "Bool"},
};

// These are the script names, some of which differ from the type tags. SensorDetect is registered
// twice, under two names that share the same rows.
constexpr MachineTypeRow kBodyConditionRows[] = {
    conditionRow<CollideWorld>("ConditionCollideWorld", kActors, attributeRows(kCollideWorld)),
    conditionRow<OwnerCollideWorld>("OwnerCollideWorld", kActors, attributeRows(kOwnerCollideWorld)),
    conditionRow<Avatar>("TestTargetAvatar", kActors, attributeRows(kTestTargetAvatar)),
    conditionRow<CollideActor>("ConditionCollideActor", kActors, attributeRows(kCollideActor)),
    conditionRow<FindActor>("ConditionFindActor", kActors, attributeRows(kFindActor)),
    conditionRow<HasJoint>("HasJoint", kActors, attributeRows(kHasJoint)),
    conditionRow<SensorDetect>("ConditionWorldSensorEnter", kActors, attributeRows(kSensorDetect)),
    conditionRow<SensorDetect>("SensorDetect", kActors, attributeRows(kSensorDetect)),
    conditionRow<WaterDetect>("WaterDetect", kActors, attributeRows(kWaterDetect)),
    conditionRow<UnderWaterTime>("UnderWaterTime", kActors, attributeRows(kUnderWaterTime)),
    conditionRow<Ground>("EnElSuelo", kActors, attributeRows(kGround)),
};

} // namespace

MachineTypeRows bodyConditionRows()
{
    return machineTypeRows(kBodyConditionRows);
}

void registerBodyConditions()
{
    registerMachineTypes(bodyConditionRows());
}

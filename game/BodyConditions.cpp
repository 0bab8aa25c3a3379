#include "game/BodyConditions.h"

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Token.h"
#include "engine/Game.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "engine/World.h"
#include "engine/maps/Shape.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/FactoryRegistration.h"
#include "script/State.h"

namespace {

Body2DActor* bodyActorOf(TollbeckScript::Scriptable* object)
{
    return TollbeckScript::tagCast<Body2DActor>(object);
}

// What the source state of the condition's transition answers for `key`
// (depth 2: its entering condition's answer, unless it answers itself).
void* askSource(const TollbeckScript::Condition& condition, int32_t key)
{
    TollbeckScript::Transition* transition = condition.transition();
    TollbeckScript::State* source = transition ? transition->source() : nullptr;
    return source ? source->query(key, 2) : nullptr;
}

// The actor an answer for kQueryFoundActor points at; null for none.
G2::Actor* answeredActor(void* answer)
{
    return answer ? *static_cast<G2::Actor**>(answer) : nullptr;
}

// `actor` when it is still a child of the world of `near` (so not deleted
// meanwhile), else null.
G2::Actor* stillThere(G2::Actor* actor, const G2::Actor& near)
{
    G2::World* world = near.world();
    return actor && world ? world->findActor(actor) : nullptr;
}

// The controllers of the symbol attributes: their enumerations are looked
// up by the prototypes' create.
struct BodyConditionTokens {
    TollbeckScript::AC_Method_Token_Enum<&TestTargetAvatar::setAvatar, &TestTargetAvatar::avatar> avatar;
    TollbeckScript::AC_Method_Token_Enum<&Body2DConditionCollideActor::setItemType,
                                         &Body2DConditionCollideActor::itemType>
        itemType;
    TollbeckScript::AC_Method_Token_Flags<&Body2DConditionSensorDetect::setShapeFlags,
                                          &Body2DConditionSensorDetect::shapeFlags>
        shapeFlags;
};

BodyConditionTokens& tokens()
{
    static BodyConditionTokens controllers;
    return controllers;
}

} // namespace

// --- binding ---------------------------------------------------------------------------

void BodyCondition::activate(bool)
{
    bind();
}

void BodyCondition::bind()
{
    m_actor = bodyActorOf(context());
}

// --- TestTargetAvatar --------------------------------------------------------------------

DEFINE_TYPE_TAG(TestTargetAvatar, TollbeckScript::Condition, "TestTargetAvatar")

bool TestTargetAvatar::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<TestTargetAvatar>(&other)) {
        m_avatar = source->m_avatar;
        m_negate = source->m_negate;
    }
    return true;
}

G2::MovieActor* TestTargetAvatar::target() const
{
    return TollbeckScript::tagCast<G2::MovieActor>(m_target);
}

bool TestTargetAvatar::test()
{
    Body2DActor* self = bodyActorOf(context());
    if (!self)
        return false;
    G2::MovieActor* tested = self;
    if (void* answer = askSource(*this, kQueryFoundActor)) {
        m_target = nullptr;
        tested = TollbeckScript::tagCast<G2::MovieActor>(stillThere(answeredActor(answer), *self));
        if (!tested)
            return false;
        m_target = tested;
    }
    const bool same = int32_t(int16_t(tested->avatar())) == m_avatar;
    return m_negate == 0 ? same : !same;
}

void* TestTargetAvatar::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_target : Condition::query(key, depth);
}

TestTargetAvatar::Proto::Proto() : ConditionProto("TestTargetAvatar", &machineCondition()) {}

void TestTargetAvatar::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&TestTargetAvatar::m_negate> negate("Bool");
    addAttribute("avatar", &tokens().avatar, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

bool TestTargetAvatar::Proto::create(TollbeckScript::Item& item)
{
    tokens().avatar.findEnumeration(item, TollbeckScript::symbols::AVATARS);
    return ConditionProto::create(item);
}

// --- ConditionCollideActor ---------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionCollideActor, TollbeckScript::Condition, "Body2DConditionCollideActor")

bool Body2DConditionCollideActor::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionCollideActor>(&other)) {
        m_character = source->m_character;
        m_item_type = source->m_item_type;
    }
    return true;
}

bool Body2DConditionCollideActor::test()
{
    m_touched = nullptr;
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    for (Body2DActor* other : actor->touching()) {
        G2::Character* character = other->character();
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

Body2DConditionCollideActor::Proto::Proto() : ConditionProto("ConditionCollideActor", &machineCondition()) {}

void Body2DConditionCollideActor::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Reference<&Body2DConditionCollideActor::m_character> character("Character");
    addAttribute("character", &character, 0, nullptr);
    addAttribute("item type", &tokens().itemType, 0, nullptr);
}

bool Body2DConditionCollideActor::Proto::create(TollbeckScript::Item& item)
{
    tokens().itemType.findEnumeration(item, TollbeckScript::symbols::ITEM_TYPES);
    return ConditionProto::create(item);
}

// --- HasJoint ----------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionHasJoint, TollbeckScript::Condition, "Body2DConditionHasJoint")

bool Body2DConditionHasJoint::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionHasJoint>(&other)) {
        m_character = source->m_character;
        m_negate = source->m_negate;
    }
    return true;
}

bool Body2DConditionHasJoint::test()
{
    m_found = nullptr;
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    const Physics::Body* body = actor->body();
    const int32_t joints = body ? Physics::jointCount(*body) : 0;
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
    return finding != (m_negate != 0);
}

void* Body2DConditionHasJoint::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_found : Condition::query(key, depth);
}

Body2DConditionHasJoint::Proto::Proto() : ConditionProto("HasJoint", &machineCondition()) {}

void Body2DConditionHasJoint::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Reference<&Body2DConditionHasJoint::m_character> character("Character");
    static TollbeckScript::AC_Member_Scalar<&Body2DConditionHasJoint::m_negate> negate("Bool");
    addAttribute("character", &character, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

// --- ConditionFindActor ------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionFindActor, TollbeckScript::Condition, "Body2DConditionFindActor")

bool Body2DConditionFindActor::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionFindActor>(&other)) {
        m_character = source->m_character;
        m_distance = source->m_distance;
        m_near = source->m_near;
    }
    return true;
}

void Body2DConditionFindActor::arm(TollbeckScript::State* source, TollbeckScript::State*)
{
    if (!m_character) {
        // Only a body actor counts; no answer leaves none.
        void* answer = source ? source->query(kQueryFoundActor, 2) : nullptr;
        m_target = bodyActorOf(answeredActor(answer));
    }
    m_actor = bodyActorOf(context());
}

bool Body2DConditionFindActor::test()
{
    if (!m_actor)
        return false;
    float distance = 0.0f;
    if (m_character) {
        m_target = m_actor->findNearest(m_character, &distance);
    } else {
        Body2DActor* target = bodyActorOf(stillThere(m_target, *m_actor));
        m_target = target;
        if (target)
            distance = m_actor->distanceTo(target);
    }
    if (!m_target)
        return m_near == 0;
    return m_near != 0 ? distance <= m_distance : distance > m_distance;
}

void* Body2DConditionFindActor::query(int32_t key, int32_t depth)
{
    return key == kQueryFoundActor ? &m_target : Condition::query(key, depth);
}

Body2DConditionFindActor::Proto::Proto() : ConditionProto("ConditionFindActor", &machineCondition()) {}

void Body2DConditionFindActor::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&Body2DConditionFindActor::m_character> character("Character");
    static AC_Member_Scalar<&Body2DConditionFindActor::m_distance> distance("Number");
    static AC_Member_Scalar<&Body2DConditionFindActor::m_near> nearOnly("Bool");
    addAttribute("character", &character, 0, nullptr);
    addAttribute("ac_distance", &distance, 0, nullptr);
    addAttribute("ac_near", &nearOnly, 0, nullptr);
}

// --- ConditionCollideWorld ---------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionCollideWorld, TollbeckScript::Condition, "Body2DConditionCollideWorld")

bool Body2DConditionCollideWorld::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionCollideWorld>(&other)) {
        m_min_impulse = source->m_min_impulse;
        m_history = source->m_history;
        m_negate = source->m_negate;
    }
    return true;
}

bool Body2DConditionCollideWorld::test()
{
    bool finding = false;
    if (m_history) {
        // The impulse recorded on the way here; no actor needed.
        if (const auto* recorded = static_cast<const float*>(askSource(*this, kQueryWorldImpulse)))
            finding = *recorded >= m_min_impulse;
    } else {
        Body2DActor* actor = boundActor();
        if (!actor)
            return false;
        if (actor->worldContactCount() != 0) {
            m_recorded_impulse = actor->largestWorldImpulse();
            finding = m_recorded_impulse >= m_min_impulse;
        }
    }
    return finding != m_negate;
}

void* Body2DConditionCollideWorld::query(int32_t key, int32_t depth)
{
    return key == kQueryWorldImpulse ? &m_recorded_impulse : Condition::query(key, depth);
}

Body2DConditionCollideWorld::Proto::Proto() : ConditionProto("ConditionCollideWorld", &machineCondition()) {}

void Body2DConditionCollideWorld::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&Body2DConditionCollideWorld::m_min_impulse> minImpulse("Number");
    static AC_Member_Scalar<&Body2DConditionCollideWorld::m_history> history("Bool");
    static AC_Member_Scalar<&Body2DConditionCollideWorld::m_negate> negate("Bool");
    addAttribute("min. impulse", &minImpulse, 0, nullptr);
    addAttribute("history", &history, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

// --- OwnerCollideWorld -------------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionOwnerCollideWorld, TollbeckScript::Condition, "ConditionOwnerCollideWorld")

bool ConditionOwnerCollideWorld::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionOwnerCollideWorld>(&other))
        m_min_impulse = source->m_min_impulse;
    return true;
}

void ConditionOwnerCollideWorld::activate(bool)
{
    auto* actor = TollbeckScript::tagCast<G2::Actor>(context());
    m_owner = actor ? bodyActorOf(actor->owner()) : nullptr;
}

bool ConditionOwnerCollideWorld::test()
{
    return m_owner && m_owner->worldContactCount() != 0 && m_owner->largestWorldImpulse() > m_min_impulse;
}

ConditionOwnerCollideWorld::Proto::Proto() : ConditionProto("OwnerCollideWorld", &machineCondition()) {}

void ConditionOwnerCollideWorld::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&ConditionOwnerCollideWorld::m_min_impulse> minImpulse("Number");
    addAttribute("min. impulse", &minImpulse, 0, nullptr);
}

// --- SensorDetect ------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionSensorDetect, TollbeckScript::Condition, "Body2DConditionSensorDetect")

bool Body2DConditionSensorDetect::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionSensorDetect>(&other)) {
        m_shape_flags = source->m_shape_flags;
        m_enter = source->m_enter;
        m_leave = source->m_leave;
        m_negate = source->m_negate;
    }
    return true;
}

bool Body2DConditionSensorDetect::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    constexpr uint8_t kNotPlain = SHAPE_PORTAL | SHAPE_WATER | SHAPE_FIELD;
    bool finding = false;
    for (const SensorEntry& entry : actor->sensorEntries()) {
        if (entry.contacts == 0 && entry.touchedFrames == 0)
            continue;
        if (!entry.shape || (entry.shape->kindBits & kNotPlain) != 0)
            continue;
        if (m_shape_flags != 0 && (entry.shape->mapFlags & m_shape_flags) == 0)
            continue;
        const bool entered = entry.touchedFrames == 0;
        const bool left = entry.contacts == 0;
        if ((!m_enter && !m_leave) || (m_enter && entered) || (m_leave && left)) {
            finding = true;
            break;
        }
    }
    return finding != (m_negate != 0);
}

Body2DConditionSensorDetect::Proto::Proto(const char* name) : ConditionProto(name, &machineCondition()) {}

void Body2DConditionSensorDetect::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&Body2DConditionSensorDetect::m_enter> enter("Bool");
    static AC_Member_Scalar<&Body2DConditionSensorDetect::m_leave> leave("Bool");
    static AC_Member_Scalar<&Body2DConditionSensorDetect::m_negate> negate("Bool");
    addAttribute("shape.flags", &tokens().shapeFlags, 0, nullptr);
    addAttribute("enter", &enter, 0, nullptr);
    addAttribute("leave", &leave, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

bool Body2DConditionSensorDetect::Proto::create(TollbeckScript::Item& item)
{
    tokens().shapeFlags.findEnumeration(item, TollbeckScript::symbols::MAP_FLAGS);
    return ConditionProto::create(item);
}

// --- WaterDetect -------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionWaterDetect, TollbeckScript::Condition, "Body2DConditionWaterDetect")

bool Body2DConditionWaterDetect::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionWaterDetect>(&other)) {
        m_enter = source->m_enter;
        m_leave = source->m_leave;
        m_negate = source->m_negate;
        m_partial = source->m_partial;
    }
    return true;
}

bool Body2DConditionWaterDetect::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    const bool now = m_partial ? actor->inWater() : actor->underWater();
    const bool before = m_partial ? actor->wasInWater() : actor->wasUnderWater();
    bool finding = now;
    if (m_enter || m_leave)
        finding = (m_enter && now && !before) || (m_leave && before && !now);
    return finding != (m_negate != 0);
}

Body2DConditionWaterDetect::Proto::Proto() : ConditionProto("WaterDetect", &machineCondition()) {}

void Body2DConditionWaterDetect::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&Body2DConditionWaterDetect::m_enter> enter("Bool");
    static AC_Member_Scalar<&Body2DConditionWaterDetect::m_leave> leave("Bool");
    static AC_Member_Scalar<&Body2DConditionWaterDetect::m_partial> partial("Bool");
    static AC_Member_Scalar<&Body2DConditionWaterDetect::m_negate> negate("Bool");
    addAttribute("enter", &enter, 0, nullptr);
    addAttribute("leave", &leave, 0, nullptr);
    addAttribute("partial", &partial, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

// --- UnderWaterTime ----------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionUnderWaterTime, TollbeckScript::Condition, "Body2DConditionUnderWaterTime")

bool Body2DConditionUnderWaterTime::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionUnderWaterTime>(&other)) {
        m_time = source->m_time;
        m_negate = source->m_negate;
    }
    return true;
}

bool Body2DConditionUnderWaterTime::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    const bool finding = actor->underWater() && G2::Game::m_game_time - actor->submergedSince() > m_time;
    return finding != (m_negate != 0);
}

Body2DConditionUnderWaterTime::Proto::Proto() : ConditionProto("UnderWaterTime", &machineCondition()) {}

void Body2DConditionUnderWaterTime::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&Body2DConditionUnderWaterTime::m_time> time("Number");
    static TollbeckScript::AC_Member_Scalar<&Body2DConditionUnderWaterTime::m_negate> negate("Bool");
    addAttribute("time", &time, 0, nullptr);
    addAttribute("negate", &negate, 0, nullptr);
}

// --- EnElSuelo ---------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionGround, TollbeckScript::Condition, "Body2DConditionGround")

bool Body2DConditionGround::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionGround>(&other))
        m_negate = source->m_negate;
    return true;
}

bool Body2DConditionGround::test()
{
    Body2DActor* actor = boundActor();
    if (!actor)
        return false;
    return ((actor->contactFlags() & BODY_ON_GROUND) != 0) != m_negate;
}

Body2DConditionGround::Proto::Proto() : ConditionProto("EnElSuelo", &machineCondition()) {}

void Body2DConditionGround::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&Body2DConditionGround::m_negate> negate("Bool");
    addAttribute("negate", &negate, 0, nullptr);
}

// --- registration ------------------------------------------------------------------------

void registerBodyConditions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The tags in their order, then the names.
    TestTargetAvatar::staticTypeTag();
    Body2DConditionCollideActor::staticTypeTag();
    Body2DConditionHasJoint::staticTypeTag();
    Body2DConditionFindActor::staticTypeTag();
    Body2DConditionCollideWorld::staticTypeTag();
    ConditionOwnerCollideWorld::staticTypeTag();
    Body2DConditionWaterDetect::staticTypeTag();
    Body2DConditionUnderWaterTime::staticTypeTag();
    Body2DConditionSensorDetect::staticTypeTag();
    Body2DConditionGround::staticTypeTag();
    static Body2DConditionCollideWorld::Proto collideWorld;
    static ConditionOwnerCollideWorld::Proto ownerCollideWorld;
    static TestTargetAvatar::Proto targetAvatar;
    static Body2DConditionCollideActor::Proto collideActor;
    static Body2DConditionFindActor::Proto findActor;
    static Body2DConditionHasJoint::Proto hasJoint;
    static Body2DConditionSensorDetect::Proto worldSensorEnter("ConditionWorldSensorEnter");
    static Body2DConditionSensorDetect::Proto sensorDetect("SensorDetect");
    static Body2DConditionWaterDetect::Proto waterDetect;
    static Body2DConditionUnderWaterTime::Proto underWaterTime;
    static Body2DConditionGround::Proto ground;
    registerConditionType<Body2DConditionCollideWorld>("ConditionCollideWorld", collideWorld);
    registerConditionType<ConditionOwnerCollideWorld>("OwnerCollideWorld", ownerCollideWorld);
    registerConditionType<TestTargetAvatar>("TestTargetAvatar", targetAvatar);
    registerConditionType<Body2DConditionCollideActor>("ConditionCollideActor", collideActor);
    registerConditionType<Body2DConditionFindActor>("ConditionFindActor", findActor);
    registerConditionType<Body2DConditionHasJoint>("HasJoint", hasJoint);
    registerConditionType<Body2DConditionSensorDetect>("ConditionWorldSensorEnter", worldSensorEnter);
    registerConditionType<Body2DConditionSensorDetect>("SensorDetect", sensorDetect);
    registerConditionType<Body2DConditionWaterDetect>("WaterDetect", waterDetect);
    registerConditionType<Body2DConditionUnderWaterTime>("UnderWaterTime", underWaterTime);
    registerConditionType<Body2DConditionGround>("EnElSuelo", ground);
}

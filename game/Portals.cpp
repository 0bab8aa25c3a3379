#include "game/Portals.h"

#include <algorithm>
#include <vector>

#include "bindings/AC_Member_Scalar.h"
#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/World.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/DemoSession.h"
#include "game/FactoryRegistration.h"
#include "game/GameMachine.h"
#include "game/GameState.h"
#include "game/LevelCatalogue.h"
#include "game/LevelConditions.h"
#include "game/UserProfile.h"
#include "game/World2D.h"
#include "game/WorldValues.h"
#include "script/Machine.h"

namespace {

Body2DActor* bodyActorOf(TollbeckScript::Scriptable* object)
{
    return TollbeckScript::tagCast<Body2DActor>(object);
}

G2::MapStack*& lastReportedZone()
{
    static G2::MapStack* zone = nullptr;
    return zone;
}

// The game machine's current state has "record_test".
bool recordTestRuns()
{
    auto* state = TollbeckScript::tagCast<GameState>(gameMachine().currentState());
    return state && state->recordTest();
}

} // namespace

G2::MapStack* currentPortal()
{
    // The maps go with the item tree; a portal of a tree released since is
    // not answered.
    loadLevelList();
    const std::vector<G2::MapStack*>& levels = levelList();
    G2::MapStack* zone = lastReportedZone();
    return std::find(levels.begin(), levels.end(), zone) != levels.end() ? zone : nullptr;
}

// --- PortalSelect ----------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStatePortal, G2::MovieActor::State, "Body2DStatePortal")

bool Body2DStatePortal::copyFrom(const TollbeckScript::State& other)
{
    G2::MovieActor::State::copyFrom(other);
    if (const auto* source = TollbeckScript::tagCast<Body2DStatePortal>(&other))
        m_input_recording = source->m_input_recording;
    return true;
}

bool Body2DStatePortal::recordFinish(G2::MapStack& zone)
{
    G2::MapStack* level = playingLevel();
    UserProfile* profile = userProfile();
    if (!level || !profile)
        return false;
    if (&zone != level)
        profile->setLevelLocked(level->uidLow(), level->uidHigh(), false);
    // The finish may have opened the portal's level, which its detection
    // could not make current while it was closed; the save below keeps it.
    if (isLevelOpen(zone))
        profile->selectLevelRecord(zone.uidLow(), zone.uidHigh());
    const bool beaten = profile->recordLevelTime(level->uidLow(), level->uidHigh(), levelTime());
    if (G2::GlobalSignal* signal = level->signal()) {
        profile->countSignal(signal->id());
        signal->emit(level);
    }
    return beaten;
}

bool Body2DStatePortal::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    Body2DActor* actor = bodyActorOf(context());
    G2::MapStack* zone = actor ? actor->zoneLevel() : nullptr;
    if (!zone)
        return false;
    const bool beaten = actor->isProtagonist() && recordTestRuns() && recordFinish(*zone);
    setSelectedLevel(zone);
    const bool announceRecord = beaten && !m_input_recording;
    G2::globalEmitter().emit(announceRecord ? G2::LEVEL_RECORD : G2::LEVEL_SELECTED, nullptr);
    if (m_input_recording)
        setInputMode(DEMO_INPUT_RECORD);
    return false;
}

Body2DStatePortal::Proto::Proto() : G2::MovieActor::State::Proto("PortalSelect") {}

void Body2DStatePortal::Proto::declareAttributes()
{
    G2::MovieActor::State::Proto::declareAttributes();
    static TollbeckScript::AC_Member_Scalar<&Body2DStatePortal::m_input_recording> recording("Bool");
    addAttribute("input_recording", &recording, 0, nullptr);
}

// --- GoToPortal ------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DGoToPortal, G2::MovieActor::State, "Body2DGoToPortal")

bool Body2DGoToPortal::copyFrom(const TollbeckScript::State& other)
{
    G2::MovieActor::State::copyFrom(other);
    if (const auto* source = TollbeckScript::tagCast<Body2DGoToPortal>(&other))
        m_y_adjust = source->m_y_adjust;
    return true;
}

void Body2DGoToPortal::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    UserProfile* profile = userProfile();
    const LevelUid uid = profile ? profile->currentLevelId() : LevelUid{};
    G2::MapStack* level = profile ? findLevelAt(uid.low, uid.high) : nullptr;
    Body2DActor* actor = bodyActorOf(context());
    Physics::Body* body = actor ? actor->body() : nullptr;
    G2::MapStack* map = actor && actor->world() ? actor->world()->map() : nullptr;
    auto* shapes = map ? TollbeckScript::tagCast<G2::ShapeMapLayer>(
                             map->findLayerByType(G2::SHAPE_LAYER_TYPE_ID, nullptr))
                       : nullptr;
    const Shape* portal = level && level->levelLabel() != 0 && shapes ? shapes->findShapeByLabel(level->levelLabel())
                                                                      : nullptr;
    if (portal && body) {
        const uint32_t centre = shapeCentre(*portal);
        const float scale = World2D::kScale;
        const float x = scale * float(int16_t(centre & 0xFFFF));
        const float y = m_y_adjust ? scale * float(int16_t(centre >> 16)) : Physics::bodyPosition(*body).y;
        Physics::setTransform(*body, {x, y}, 0.0f);
    }
    G2::MovieActor::State::enter(from, condition);
}

void Body2DGoToPortal::step() {}

Body2DGoToPortal::Proto::Proto() : G2::MovieActor::State::Proto("GoToPortal") {}

void Body2DGoToPortal::Proto::declareAttributes()
{
    G2::MovieActor::State::Proto::declareAttributes();
    static TollbeckScript::AC_Member_Scalar<&Body2DGoToPortal::m_y_adjust> yAdjust("Bool");
    addAttribute("y_adjust", &yAdjust, 0, nullptr);
}

// --- ConditionPortalDetect ------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionPortalDetect, TollbeckScript::Condition, "Body2DConditionPortalDetect")

bool Body2DConditionPortalDetect::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<Body2DConditionPortalDetect>(&other))
        m_mode = source->m_mode;
    return true;
}

void Body2DConditionPortalDetect::activate(bool)
{
    lastReportedZone() = nullptr;
}

bool Body2DConditionPortalDetect::test()
{
    Body2DActor* actor = bodyActorOf(context());
    if (!actor)
        return false;
    G2::MapStack* zone = actor->zoneLevel();
    if (zone == lastReportedZone())
        return false;
    lastReportedZone() = zone;
    if (!zone)
        return false;
    // A closed level never becomes the player's current level, which "Play"
    // and the next start would play. An unlabelled creature (the level
    // select) is not let in at all: the level conditions would test the
    // current level, the one before.
    if (!isLevelOpen(*zone))
        return actor->label() != 0 && (m_mode & MODE_DETECT) != 0;
    if (UserProfile* profile = userProfile())
        profile->selectLevelRecord(zone->uidLow(), zone->uidHigh());
    return (m_mode & MODE_DETECT) != 0;
}

Body2DConditionPortalDetect::Proto::Proto() : ConditionProto("ConditionPortalDetect", &machineCondition()) {}

void Body2DConditionPortalDetect::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&Body2DConditionPortalDetect::m_mode> mode("Flags", "detect=1");
    addAttribute("mode", &mode, 0, nullptr);
}

// --- registration ----------------------------------------------------------------------

void registerPortals()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static Body2DStatePortal::Proto portalSelect;
    static Body2DGoToPortal::Proto goToPortal;
    static Body2DConditionPortalDetect::Proto portalDetect;
    registerStateType<Body2DStatePortal>("PortalSelect", portalSelect);
    registerStateType<Body2DGoToPortal>("GoToPortal", goToPortal);
    registerConditionType<Body2DConditionPortalDetect>("ConditionPortalDetect", portalDetect);
}

#include "game/Portals.h"

#include "bindings/AttributeRows.h"
#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/World.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/DemoSession.h"
#include "game/GameMachine.h"
#include "game/GameState.h"
#include "game/LevelCatalogue.h"
#include "game/LevelConditions.h"
#include "game/UserProfile.h"
#include "game/World2D.h"
#include "game/WorldValues.h"
#include "script/Machine.h"
#include "script/MachineTypes.h"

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
    G2::MapStack* zone = lastReportedZone();
    return isListedLevel(zone) ? zone : nullptr;
}

// --- PortalSelect ----------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DStatePortal, G2::MovieActor::State, "Body2DStatePortal")

bool Body2DStatePortal::recordFinish(G2::MapStack& zone)
{
    G2::MapStack* level = playingLevel();
    UserProfile* profile = player();
    if (!level || !profile)
        return false;
    if (&zone != level)
        profile->setLevelLocked(level->uidLow(), level->uidHigh(), false);
    // The finish may have opened the portal's level, which its detection
    // could not make current while it was closed; the save below keeps it.
    if (isLevelOpen(profile, zone))
        profile->selectLevelRecord(zone.uidLow(), zone.uidHigh());
    const bool beaten = profile->recordLevelTime(level->uidLow(), level->uidHigh(), levelTime());
    if (G2::GlobalSignal* signal = level->signal()) {
        profile->countSignal(signal->id());
        signal->emit(level);
    }
    // A recorded play keeps its times in the demo slot, apart from the
    // player's: an earlier recording's time is no record to beat.
    return beaten && !profile->demoMode();
}

bool Body2DStatePortal::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    Body2DActor* actor = bodyActorOf(context());
    G2::MapStack* zone = actor ? actor->zoneLevel() : nullptr;
    if (!zone)
        return false;
    const bool beaten = actor->isProtagonist() && recordTestRuns() && recordFinish(*zone);
    // A replay's portal only ends the replay: its screen names the replayed
    // level to the end, and the player's own level is selected after it.
    if (!(game() && game()->demo().replaying()))
        setSelectedLevel(zone);
    const bool announceRecord = beaten && !m_input_recording;
    G2::globalEmitter().emit(announceRecord ? G2::LEVEL_RECORD : G2::LEVEL_SELECTED, nullptr);
    if (m_input_recording && game())
        game()->demo().setInputMode(DEMO_INPUT_RECORD);
    return false;
}

// --- GoToPortal ------------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DGoToPortal, G2::MovieActor::State, "Body2DGoToPortal")

void Body2DGoToPortal::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    UserProfile* profile = player();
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

// --- ConditionPortalDetect ------------------------------------------------------------------

DEFINE_TYPE_TAG(Body2DConditionPortalDetect, TollbeckScript::Condition, "Body2DConditionPortalDetect")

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
    UserProfile* profile = player();
    if (!isLevelOpen(profile, *zone))
        return actor->label() != 0 && (m_mode & MODE_DETECT) != 0;
    // A portal that chooses a level to record leaves the player's level
    // alone: a recorded play changes nothing of the player's.
    if (profile && !choosesARecording())
        profile->selectLevelRecord(zone->uidLow(), zone->uidHigh());
    return (m_mode & MODE_DETECT) != 0;
}

bool Body2DConditionPortalDetect::choosesARecording() const
{
    const TollbeckScript::Transition* leading = transition();
    const auto* portal = leading ? TollbeckScript::tagCast<Body2DStatePortal>(leading->target()) : nullptr;
    return portal && portal->inputRecording();
}

// --- registration ----------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

using MovieProto = G2::MovieActor::State::Proto;
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

constexpr AttributeRow kPortalSelect[] = {
    {"input_recording", member<&Body2DStatePortal::m_input_recording, Body2DStatePortal>, "Bool"},
};

constexpr AttributeRow kGoToPortal[] = {
    {"y_adjust", member<&Body2DGoToPortal::m_y_adjust, Body2DGoToPortal>, "Bool"},
};

constexpr AttributeRow kPortalDetect[] = {
    {"mode", member<&Body2DConditionPortalDetect::m_mode, Body2DConditionPortalDetect>, "Flags", "detect=1"},
};

constexpr MachineTypeRow kPortalRows[] = {
    stateRow<Body2DStatePortal, MovieProto>("PortalSelect", kActors, attributeRows(kPortalSelect)),
    stateRow<Body2DGoToPortal, MovieProto>("GoToPortal", kActors, attributeRows(kGoToPortal)),
    conditionRow<Body2DConditionPortalDetect>("ConditionPortalDetect", kActors, attributeRows(kPortalDetect)),
};

} // namespace

MachineTypeRows portalRows()
{
    return machineTypeRows(kPortalRows);
}

void registerPortals(GameScope& game)
{
    registerMachineTypes(portalRows(), &game);
}

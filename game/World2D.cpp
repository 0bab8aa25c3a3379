/*
 * Runs a level's life for the world. activate may load a picked demo and calls start, which builds
 * physics from the map's shape and zone layers, seeds the random generator from the level and
 * spawns the placed actors. Each frame, update commits the gathered view, steps actors and physics
 * and sets the level time. deactivate and finish store the zoom, tell the demo session and tear
 * everything down. During the physics step, Add, Remove and Result pass each contact to the
 * Body2DActor on each side, and destroyPhysics deletes the actors before it drops the physics.
 */
#include "game/World2D.h"

#include <algorithm>

#include "engine/ActorProtos.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/Random.h"
#include "foundation/Truncation.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "game/WorldValues.h"

namespace {

// Physics iterations per second of simulated time.
constexpr float kIterationsPerSecond = 600.0f;

bool isShapeLayer(const G2::MapLayer& layer)
{
    // Zone layers get static collision alongside shape layers; a ShapeMapLayer of any other type
    // id is skipped, both when widening the bounds and when adding shapes.
    return layer.typeId() == G2::SHAPE_LAYER_TYPE_ID || layer.typeId() == G2::ZONE_LAYER_TYPE_ID;
}

int16_t clamp16(int32_t v)
{
    // Saturates rather than wraps: 40000 becomes 32767 and -40000 becomes -32768, so the clamped
    // limits keep their order.
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

Body2DActor* actorOf(Physics::Shape* shape)
{
    // A null result means the body has no actor, and the contact handlers then treat that side as
    // world geometry.
    return static_cast<Body2DActor*>(Physics::bodyUserData(*Physics::shapeBody(*shape)));
}

const Shape* recordOf(Physics::Shape* shape)
{
    // The shape's record goes to the actors' contact methods next to the actor, so an actor can
    // tell which of its shapes touched.
    return static_cast<const Shape*>(Physics::shapeUserData(*shape));
}

} // namespace

LevelDemoSession::~LevelDemoSession() = default;

// The default passes the real clock through unchanged, so update's level time is the real time
// since start.
uint32_t LevelDemoSession::levelStepped(uint32_t clockMs)
{
    return clockMs;
}

// The default never holds the level, so heldStill stays false with a plain session.
bool LevelDemoSession::holdsLevel() const
{
    return false;
}

void LevelDemoSession::worldFinished() {}

PhysicsStep physicsStepFor(uint32_t tickMs, double timeScale)
{
    // The product is formed in long double and rounded to float only once: 60 ms at scale 1 gives
    // 0.06f.
    const long double seconds = static_cast<long double>(tickMs) / 1000.0L * static_cast<long double>(timeScale);
    float dt = static_cast<float>(seconds);
    // The negated test also catches NaN, for example from a NaN time scale, and turns it, like any
    // negative or zero step, into 0.
    if (!(dt > 0.0f))
        dt = 0.0f;
    // In float, as the step is given: 0.06f x 600 is 36, where the double
    // product of the same float falls just short of it.
    const float iterations = std::min(dt * kIterationsPerSecond, float(Physics::kMaxIterations));
    // Truncation comes before the floor: 1 ms gives 0.6 iterations, which truncates to 0 and is
    // raised to kMinIterations. A zero dt gets kMinIterations as well.
    return {dt, std::max(static_cast<int32_t>(iterations), Physics::kMinIterations)};
}

PhysicsStep framePhysicsStep()
{
    // Both inputs are read afresh on every call, so a changed time scale takes effect at the next
    // update.
    return physicsStepFor(stepPeriodMs(), physicsTimeScale());
}

World2D::World2D(G2::Node* parent, G2::ImageStore* store) : PhysicsScene(parent, store) {}

World2D::~World2D()
{
    destroyPhysics();
}

DEFINE_TYPE_TAG(World2D, G2::World, "World2D")

// --- level life -----------------------------------------------------------------------------

void World2D::activate(TollbeckScript::Condition* cause)
{
    m_listener[0] = m_listener[1] = 0;
    // attachMap runs only when the session accepted a demo for this cause; otherwise the map
    // already attached is played.
    if (m_demo && m_demo->loadPickedDemo(cause))
        attachMap(selectedLevel());
    start();
    if (m_rules)
        m_rules->normaliseCurrentItem();
}

void World2D::deactivate()
{
    if (m_rules)
        m_rules->discardLevelChanges();
    finish();
}

void World2D::start()
{
    // Input stays off until a playable map is found below; with no map, start leaves it off.
    setInputEnabled(false);
    m_zoomed_out = false;
    m_zoom = 1.0f;
    setJumpForce(0);
    G2::DisplayLayer* layer = G2::Game::layerOfNode(nullptr);
    if (layer) {
        layer->setFlags(G2::DisplayLayer::FILL_ALWAYS);
        layer->setBackground(viewSettings().m_outside_color);
    }
    // Protagonist slots are emptied on every call, even when the started mark makes the rest
    // return early.
    clearProtagonists();
    // WORLD_STARTED is cleared in draw, so repeated calls between two draws rebuild nothing. The
    // first call after a draw rebuilds the whole level.
    if (hasFlags(G2::WORLD_STARTED))
        return;
    setFlags(G2::WORLD_STARTED);
    // Actors and the old physics go before anything is built; the destroy inside createPhysics
    // then finds nothing left.
    destroyPhysics();
    G2::MapStack* level = map();
    if (!level)
        return;

    setInputEnabled(level->isPlayable());
    // A zero exterior colour keeps the current outside colour. A non-zero one is stored in the
    // view settings, so it stays for later levels that give zero.
    if (level->exteriorColor() != 0) {
        viewSettings().m_outside_color = level->exteriorColor();
        if (layer)
            layer->setBackground(level->exteriorColor());
    }
    createPhysics();
    // Seeded after the physics exists and before spawning, so any random numbers drawn while
    // spawning follow the level's seed.
    globalRandom.setSeed(level->randSeed());
    spawnPlacements();

    // The level clock runs from here; update subtracts this value from the real clock.
    m_level_start = G2::Game::m_real_time;
    const int32_t origin[2] = {viewSettings().m_map_position[0], viewSettings().m_map_position[1]};
    // Each start puts the map origin back at the configured map position.
    level->setOrg2(origin);

    if (level->isRecordable()) {
        setDemoPlayed(false);
        // Only recordable levels restore their remembered zoom, matching finish, which stores it
        // only for those levels.
        if (m_rules && m_rules->isLevelZoomed(level->uidLow(), level->uidHigh())) {
            m_zoomed_out = true;
            m_zoom = viewSettings().m_zoom_min;
        }
    }
    // Told of every level, so that a recording cut short knows whether its
    // own level comes back next.
    if (m_demo && m_demo->levelStarted(*level)) {
        // A session that takes the level over replaces the remembered zoom with the normal one.
        m_zoomed_out = false;
        m_zoom = 1.0f;
    }
    // The level has stepped once before it is first drawn.
    preUpdate();
    update();
}

void World2D::spawnPlacements()
{
    G2::MapStack* level = map();
    // Needs a map; start calls this only after its map check. With no rules every level counts as
    // locked, so only ENTRY_EASY placements spawn.
    const bool locked = !m_rules || m_rules->isLevelLocked(level->uidLow(), level->uidHigh());
    const uint32_t wanted = locked ? G2::ActorMapLayer::ENTRY_EASY : G2::ActorMapLayer::ENTRY_HARD;
    for (int32_t i = 0; i < level->layerCount(); ++i)
        if (auto* actors = TollbeckScript::tagCast<G2::ActorMapLayer>(level->layerAt(i)))
            actors->spawnActors(*this, sceneMask(), wanted);
}

void World2D::finish()
{
    if (m_rules)
        m_rules->setDemoMode(false);
    G2::Game::setInput(nullptr);
    G2::MapStack* level = map();
    // The level counts as zoomed whenever the zoom is not exactly 1, and that includes values
    // halfway through an ease.
    if (level && level->isRecordable()) {
        if (m_rules)
            m_rules->setLevelZoomed(level->uidLow(), level->uidHigh(), m_zoom != 1.0f);
        if (m_demo)
            m_demo->levelFinished(*level);
    }
    // worldFinished reaches the session for every level, recordable or not, after any
    // levelFinished.
    if (m_demo)
        m_demo->worldFinished();
    destroyPhysics();
}

void World2D::update()
{
    // Without NODE_UPDATED nothing runs, not even the view commit or the level clock.
    if (!hasFlags(G2::NODE_UPDATED))
        return;
    // Committing first clears the gathered flag, so the area is gathered afresh during the steps
    // that follow.
    commitView();
    Node::preUpdate();
    // Nodes marked dead are deleted here, so none of them is present during the physics step.
    disposeChildren(this, G2::NODE_DEAD);
    if (Physics::World* physics = this->physics()) {
        const PhysicsStep step = framePhysicsStep();
        physics->step(step.dt, step.iterations);
    }
    Node::update();
    disposeChildren(this, G2::NODE_DEAD);
    // Unsigned subtraction keeps the difference correct across a wrap of the real clock.
    const uint32_t clock = G2::Game::m_real_time - m_level_start;
    // The level time is in tenths of a second: 12345 ms gives 123.
    setLevelTime((m_demo ? m_demo->levelStepped(clock) : clock) / 100u);
}

bool World2D::heldStill() const
{
    return m_demo && m_demo->holdsLevel();
}

// --- physics --------------------------------------------------------------------------------

void World2D::createPhysics()
{
    destroyPhysics();
    G2::MapStack* level = map();
    if (!level)
        return;
    // The map's limits are widened to cover every shape and zone layer, so shapes outside the map
    // limits still fall inside the physics bounds.
    int32_t limits[4];
    level->getLimits(limits);
    for (int32_t i = 0; i < level->layerCount(); ++i) {
        auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(level->layerAt(i));
        if (!shapes || !isShapeLayer(*shapes))
            continue;
        ShapePoint min{0, 0}, max{0, 0};
        shapes->bounds(min, max);
        limits[0] = std::min<int32_t>(limits[0], min.x);
        limits[1] = std::min<int32_t>(limits[1], min.y);
        limits[2] = std::max<int32_t>(limits[2], max.x);
        limits[3] = std::max<int32_t>(limits[3], max.y);
    }
    const PixelBox bounds{clamp16(limits[0]), clamp16(limits[1]), clamp16(limits[2]), clamp16(limits[3])};
    setLevelBounds(bounds);

    // kScale turns pixels into physics units, both for these bounds and for the shapes added
    // below.
    const Physics::Bounds box{{bounds.x0 * kScale, bounds.y0 * kScale}, {bounds.x1 * kScale, bounds.y1 * kScale}};
    const float gravity = static_cast<float>(gameParameters().gravedad);
    // The gravity is a positive y component, the same direction the header calls down the screen.
    setPhysics(std::make_unique<Physics::World>(box, Point2F{0.0f, gravity}, true));
    Physics::World& physics = *this->physics();
    // The physics reports contacts to this world, which sends them on to the actors.
    physics.setContactListener(this);
    for (int32_t i = 0; i < level->layerCount(); ++i) {
        auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(level->layerAt(i));
        // Each shape layer's index i goes to its shapes as a 16-bit value.
        if (shapes && isShapeLayer(*shapes))
            addMapShapes(physics, physics.groundBody(), *shapes, kScale, 0.0f, static_cast<uint16_t>(i),
                         nullptr, 1, 0xFFFF);
    }
}

void World2D::deleteActors()
{
    // The flag argument is 0 here, where update passes NODE_DEAD, so every actor is removed and
    // not only the dead.
    disposeChildren(this, 0);
}

void World2D::destroyPhysics()
{
    // Actors destroy their bodies, so they go first.
    deleteActors();
    setPhysics(nullptr);
}

// --- contact routing ----------------------------------------------------------------------------

void World2D::Add(const Physics::ContactPoint& p)
{
    Body2DActor* a1 = actorOf(p.shape1);
    Body2DActor* a2 = actorOf(p.shape2);
    const Shape* s1 = recordOf(p.shape1);
    const Shape* s2 = recordOf(p.shape2);
    // When both sides are actors, each one gets the other actor with its own shape record first.
    // With one actor, that actor gets its own record and then the world shape's. With none,
    // nothing happens.
    if (a1 && a2) {
        a1->addActorContact(a2, s1, s2, p.position);
        a2->addActorContact(a1, s2, s1, p.position);
    } else if (a1) {
        a1->addWorldContact(s1, s2);
    } else if (a2) {
        a2->addWorldContact(s2, s1);
    }
}

void World2D::Remove(const Physics::ContactPoint& p)
{
    Body2DActor* a1 = actorOf(p.shape1);
    Body2DActor* a2 = actorOf(p.shape2);
    const Shape* s1 = recordOf(p.shape1);
    const Shape* s2 = recordOf(p.shape2);
    if (a1 && a2) {
        a1->removeActorContact(a2, s1, s2);
        a2->removeActorContact(a1, s2, s1);
    } else if (a1) {
        a1->removeWorldContact(s1, s2);
    } else if (a2) {
        a2->removeWorldContact(s2, s1);
    }
}

void World2D::Result(const Physics::ContactResult& r)
{
    Body2DActor* a1 = actorOf(r.shape1);
    Body2DActor* a2 = actorOf(r.shape2);
    if (a1 && a2) {
        // Both actors get the same impulse magnitude with opposite normals: shape1's actor gets
        // the negated normal and shape2's actor gets it as given.
        a1->addActorImpulse(a2, -r.normal.x, -r.normal.y, r.normalImpulse);
        a2->addActorImpulse(a1, r.normal.x, r.normal.y, r.normalImpulse);
    } else if (a1) {
        a1->addWorldImpulse(recordOf(r.shape2), -r.normal.x, -r.normal.y, r.normalImpulse);
    } else if (a2) {
        a2->addWorldImpulse(recordOf(r.shape1), r.normal.x, r.normal.y, r.normalImpulse);
    }
}

// --- small operations -------------------------------------------------------------------------

void World2D::listenerPosition(float* x, float* y)
{
    *x = static_cast<float>(m_listener[0]);
    *y = static_cast<float>(m_listener[1]);
}

void World2D::addViewRect(const float min[2], const float max[2])
{
    const int16_t box[4] = {truncToInt16(min[0]), truncToInt16(min[1]), truncToInt16(max[0]), truncToInt16(max[1])};
    // The first rect after a commit replaces the gathered area and later ones widen it to the
    // union box: (0,0,10,10) and then (5,-5,20,8) give (0,-5,20,10).
    if (!m_gathered) {
        std::copy(box, box + 4, m_gathered_view);
        m_gathered = true;
        return;
    }
    m_gathered_view[0] = std::min(m_gathered_view[0], box[0]);
    m_gathered_view[1] = std::min(m_gathered_view[1], box[1]);
    m_gathered_view[2] = std::max(m_gathered_view[2], box[2]);
    m_gathered_view[3] = std::max(m_gathered_view[3], box[3]);
}

void World2D::commitView()
{
    // The copy happens even when nothing was gathered since the last commit, and then the
    // committed area keeps the previous box.
    std::copy(m_gathered_view, m_gathered_view + 4, m_committed);
    m_gathered = false;
}

void World2D::setUserData(void* record)
{
    // A null record is ignored.
    if (record)
        static_cast<WorldRecord*>(record)->world = this;
}

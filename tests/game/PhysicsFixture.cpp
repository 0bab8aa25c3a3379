/*
 * Builds the physics tests' level in memory. The box and circle helpers fill shape records from a
 * ShapeSpec. LevelTest owns an image store of characters, a map and a World2D that plays the map.
 * The constructor resets the shared static game clocks and adds a floor layer. Characters are
 * added to the store, and placements go into an actor layer that is made on first use. Then
 * start() attaches the map, and frame() steps the world one 40 ms tick at a time.
 */
#include "PhysicsFixture.h"

#include "engine/Game.h"
#include "script/Scriptable.h"

namespace PhysicsTest {

namespace {

void applySpec(Shape& shape, const ShapeSpec& spec)
{
    // The spec's bits are ORed into the kind bits the make function already set, so the shape
    // keeps its own kind; every other spec field overwrites the default outright.
    shape.kindBits = static_cast<uint8_t>(shape.kindBits | spec.bits);
    shape.friction = spec.friction;
    shape.restitution = spec.restitution;
    shape.density = spec.density;
    shape.label = spec.label;
}

void resetClocks()
{
    // These clocks and key masks are static on G2::Game and shared by every test, so setting them
    // back to 1000 ms and no keys stops one test's frames from carrying into the next.
    G2::Game::m_real_time = 1000;
    G2::Game::m_game_time = 1000;
    G2::Game::m_keys_current = 0;
    G2::Game::m_keys_pressed = 0;
}

} // namespace

ShapePtr boxShape(int16_t x0, int16_t y0, int16_t x1, int16_t y1, ShapeSpec spec)
{
    ShapePtr shape = makeBoxShape(x0, y0, x1, y1);
    applySpec(*shape, spec);
    return shape;
}

ShapePtr circleShape(int16_t cx, int16_t cy, int16_t r, ShapeSpec spec)
{
    ShapePtr shape = makeCircleShape(cx, cy, r);
    applySpec(*shape, spec);
    return shape;
}

void advanceClocks()
{
    // Both clocks move together, so three frames after a reset they both read 1120.
    G2::Game::m_real_time += 40;
    G2::Game::m_game_time += 40;
}

LevelTest::LevelTest()
{
    resetClocks();
    const int32_t limits[4] = {0, 0, 800, 600};
    map.setLimits(limits);
    m_shapes = &addShapeLayer(false);
    m_shapes->addShape(boxShape(0, 500, 800, 520));
}

LevelTest::~LevelTest()
{
    world.finish();
    resetClocks();
}

void LevelTest::clearMap()
{
    world.finish();
    map.clear();
    m_shapes = nullptr;
    m_actors = nullptr;
}

G2::ShapeMapLayer& LevelTest::addShapeLayer(bool zone)
{
    auto layer = zone ? std::make_unique<G2::ZoneMapLayer>() : std::make_unique<G2::ShapeMapLayer>();
    // The reference is taken before the move, since the unique_ptr is empty afterwards; the map
    // owns the layer from then on.
    G2::ShapeMapLayer& added = *layer;
    map.addLayer(std::move(layer));
    return added;
}

Body2DCharacter& LevelTest::character(std::vector<ShapePtr> shapes, uint32_t actorFlags, bool protagonist)
{
    auto made = std::make_unique<Body2DCharacter>();
    for (ShapePtr& shape : shapes) {
        // A zero density means the spec left it unset, so it becomes 10; a shape built with
        // density 5 keeps 5.
        if (shape->density == 0)
            shape->density = 10;
        made->shapeLayer().addShape(std::move(shape));
    }
    made->setActorFlags(int32_t(actorFlags));
    made->setProtagonist(protagonist);
    store.add(made.get());
    characters.push_back(std::move(made));
    return *characters.back();
}

Body2DCharacter& LevelTest::ball(uint32_t actorFlags)
{
    std::vector<ShapePtr> shapes;
    shapes.push_back(circleShape(0, 0, 10));
    return character(std::move(shapes), actorFlags);
}

int32_t LevelTest::place(Body2DCharacter& character, int16_t x, int16_t y, uint32_t flags, uint32_t scenes)
{
    // The actor layer is made only on the first placement, or on the first one after clearMap()
    // nulled it, and goes after any shape layers already in the map.
    if (!m_actors) {
        auto layer = std::make_unique<G2::ActorMapLayer>();
        m_actors = layer.get();
        map.addLayer(std::move(layer));
    }
    G2::ActorMapLayer::Entry entry;
    entry.x = x;
    entry.y = y;
    // The entry names the character by its index in the store, so the character must come from
    // character() or ball() first.
    entry.character = store.indexOf(&character);
    entry.flags = flags;
    entry.scenes = scenes;
    // One less than appendEntries' result is this entry's index; the third placement gives 2.
    return m_actors->appendEntries(&entry, 1) - 1;
}

void LevelTest::start()
{
    world.setView(&map);
    world.clearFlags(G2::WORLD_STARTED);
    world.start();
}

void LevelTest::frame(int count)
{
    for (int i = 0; i < count; ++i) {
        advanceClocks();
        // The clocks advance first so the step sees the new time; the order then follows the stage
        // widget: view commit, pre-update, update.
        world.commitView();
        world.preUpdate();
        world.update();
        world.clearFlags(G2::WORLD_STARTED);
    }
}

std::vector<Body2DActor*> LevelTest::actors() const
{
    std::vector<Body2DActor*> out;
    for (G2::Node* child = world.firstChild(); child; child = child->nextSibling())
        if (Body2DActor* actor = TollbeckScript::tagCast<Body2DActor>(child))
            out.push_back(actor);
    return out;
}

Body2DActor* LevelTest::actor(size_t index) const
{
    std::vector<Body2DActor*> all = actors();
    // The actor list is rebuilt on every call, and an index past its end gives nullptr.
    return index < all.size() ? all[index] : nullptr;
}

} // namespace PhysicsTest

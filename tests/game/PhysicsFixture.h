#pragma once
// A level built in memory for the physics tests: a map with shape layers
// and an actor layer, body characters in an image store, and the physics
// world that plays it, stepped frame by frame on clocks the test drives.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ImageStore.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/ShapeMapLayer.h"
#include "game/Body2DActor.h"
#include "game/Body2DCharacter.h"
#include "game/World2D.h"

namespace PhysicsTest {

// Kind-byte bits given to a new shape record.
struct ShapeSpec {
    uint8_t bits = 0;
    uint8_t friction = SHAPE_DEFAULT_FRICTION;
    uint8_t restitution = 0;
    uint8_t density = 0;
    uint32_t label = 0;
};

ShapePtr boxShape(int16_t x0, int16_t y0, int16_t x1, int16_t y1, ShapeSpec spec = {});
ShapePtr circleShape(int16_t cx, int16_t cy, int16_t r, ShapeSpec spec = {});

// A frame of the game: the clocks advance by one 40 ms period.
void advanceClocks();

class LevelTest : public ::testing::Test {
protected:
    // An 800 x 600 map with a floor from y = 500 to 520 across it; game
    // clocks at 1000 ms; no protagonists.
    LevelTest();
    ~LevelTest() override;

    // A shape layer of the map (the floor's is the first one).
    G2::ShapeMapLayer& shapes() { return *m_shapes; }
    // Ends the level and empties the map (the floor goes too); the limits
    // stay.
    void clearMap();
    // Adds a layer of its own kind (a zone layer when `zone`) to the map.
    G2::ShapeMapLayer& addShapeLayer(bool zone);
    // A character in the image store with the shapes given; density byte 10
    // (1 kg/m²) unless the shapes say otherwise.
    Body2DCharacter& character(std::vector<ShapePtr> shapes, uint32_t actorFlags = G2::ACTOR_ROTATING,
                               bool protagonist = false);
    // A ball of radius 10 px.
    Body2DCharacter& ball(uint32_t actorFlags = G2::ACTOR_ROTATING);
    // A placement in the map's actor layer; its index.
    int32_t place(Body2DCharacter& character, int16_t x, int16_t y, uint32_t flags = 0, uint32_t scenes = 0);

    // Attaches the map and starts the level (the start steps once).
    void start();
    // One frame as the stage widget runs it, then the draw's clearing of the
    // started mark.
    void frame(int count = 1);
    // The actor children of the world, in order.
    std::vector<Body2DActor*> actors() const;
    Body2DActor* actor(size_t index) const;

    G2::ImageStore store;
    std::vector<std::unique_ptr<Body2DCharacter>> characters;
    G2::MapStack map{&store};
    World2D world{nullptr, &store};

private:
    G2::ShapeMapLayer* m_shapes = nullptr;
    G2::ActorMapLayer* m_actors = nullptr;
};

} // namespace PhysicsTest

// A body character's "__shapes__" from outside: the shape-layer chunk is
// read, every shape goes through the physics adapter onto a body that steps
// (Box2D aborts on what the adapter lets through, so degenerate shapes must
// be refused before it), and what was read writes bytes that read again the
// same.
//
// Seeds: make_fuzz_seeds writes layers of every shape kind.
#include "engine/maps/ShapeMapLayer.h"
#include "game/Body2DCharacter.h"
#include "game/MapShapes.h"
#include "game/PhysicsAdapter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    G2::ShapeMapLayer layer;
    readCharacterShapes(std::string(reinterpret_cast<const char*>(data), size), layer);

    Physics::World world({{-400.0f, -400.0f}, {400.0f, 400.0f}}, {0.0f, 9.8f}, true);
    Physics::Body* body = world.createBody(Physics::BodyDef{});
    addMapShapes(world, body, layer, 0.01f, 0.0f, 0, nullptr, 1, 0xFFFF);
    world.setMassFromShapes(body);
    addMapShapes(world, world.groundBody(), layer, 0.01f, 0.0f, 0, nullptr, 1, 0xFFFF);
    for (int i = 0; i < 3; ++i)
        world.step(0.06f, 36);

    const std::string written = characterShapesBytes(layer);
    G2::ShapeMapLayer again;
    if (!written.empty() && (!readCharacterShapes(written, again) || characterShapesBytes(again) != written))
        std::abort();
    return 0;
}

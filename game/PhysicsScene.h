#pragma once
// The world as its body actors see it: the physics their bodies live in, the
// level bounds their shapes are clipped to, and the player slots the
// protagonists take.

#include <cstdint>
#include <memory>

#include "engine/World.h"
#include "game/MapShapes.h"

class Body2DActor;

namespace Physics {
class World;
}

// A body actor keeps the scene it was made in and asks it for these while it
// lives, so the scene must outlive its actors: the derived world deletes
// them before it drops its physics. The scene owns the physics; the slots
// hold actors without owning them, and an actor leaves its slot when it is
// deleted. Main thread only.
class PhysicsScene : public G2::World {
public:
    // Metres per pixel.
    static constexpr float kScale = 0.01f;
    // The player slots a level offers.
    static constexpr int32_t kProtagonistSlots = 4;

    using G2::World::World;
    ~PhysicsScene() override;

    // Null between levels.
    Physics::World* physics() const { return m_physics.get(); }
    // The map's limits widened by its shape and zone layers, in pixels
    // (16-bit); set with the physics.
    PixelBox levelBounds() const { return m_bounds; }
    float scale() const { return kScale; }

    // The protagonist in slot 0 to 3, or null.
    Body2DActor* protagonist(int32_t slot) const;
    // Gives `actor` the first free slot and answers it; -1 when all four are
    // taken.
    int32_t takeProtagonistSlot(Body2DActor& actor);
    // Frees every slot `actor` holds (it is being deleted).
    void leaveProtagonistSlot(const Body2DActor& actor);

protected:
    // The level's physics; null drops it (the actors must be gone).
    void setPhysics(std::unique_ptr<Physics::World> physics);
    void setLevelBounds(const PixelBox& bounds) { m_bounds = bounds; }
    // Every level start.
    void clearProtagonists();

private:
    std::unique_ptr<Physics::World> m_physics;
    PixelBox m_bounds = {0, 0, 0, 0};
    Body2DActor* m_protagonists[kProtagonistSlots] = {};
};

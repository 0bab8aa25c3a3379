/*
 * Holds the level's physics world and the protagonist slots, which actors take and give back by
 * their address.
 */
#include "game/PhysicsScene.h"

#include <algorithm>
#include <iterator>

#include "game/PhysicsAdapter.h"

PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::setPhysics(std::unique_ptr<Physics::World> physics)
{
    // Replacing the pointer destroys the previous world.
    m_physics = std::move(physics);
}

Body2DActor* PhysicsScene::protagonist(int32_t slot) const
{
    // Negative or too-large slots answer null instead of indexing the array.
    return slot >= 0 && slot < kProtagonistSlots ? m_protagonists[slot] : nullptr;
}

int32_t PhysicsScene::takeProtagonistSlot(Body2DActor& actor)
{
    // The first free slot wins: with slots 0 and 2 taken, the next actor gets 1.
    for (int32_t i = 0; i < kProtagonistSlots; ++i) {
        if (!m_protagonists[i]) {
            m_protagonists[i] = &actor;
            return i;
        }
    }
    return -1;
}

void PhysicsScene::leaveProtagonistSlot(const Body2DActor& actor)
{
    // Every slot is checked, so each one holding the actor is cleared.
    for (Body2DActor*& slot : m_protagonists)
        if (slot == &actor)
            slot = nullptr;
}

void PhysicsScene::clearProtagonists()
{
    std::fill(std::begin(m_protagonists), std::end(m_protagonists), nullptr);
}

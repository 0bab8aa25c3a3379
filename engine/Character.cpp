/*
 * A plain character has no image, an origin of (0, 0) that setting never changes, and creates no
 * actors; subclasses override what they need.
 */
#include "engine/Character.h"

#include "foundation/TypeTag.h"
#include "platform/gl/Truncation.h"

namespace G2 {

Character::Character() = default;

Character::~Character() = default;

DEFINE_TYPE_TAG(Character, TKAL::ImageItem, "Character")

TKAL::Image* Character::image()
{
    return nullptr;
}

void* Character::getPixmap()
{
    return nullptr;
}

void Character::setOrg(const int[2]) {}

void Character::getOrg(int org[2])
{
    org[0] = 0;
    org[1] = 0;
}

Actor* Character::createActor(World*, Actor*, const float*, int32_t)
{
    return nullptr;
}

void spawnPixels(const float* position, int32_t& x, int32_t& y)
{
    // Each coordinate is truncated on its own, so (3.9, -2.7) becomes (3, -2).
    x = position ? truncToInt(position[0]) : 0;
    y = position ? truncToInt(position[1]) : 0;
}

} // namespace G2

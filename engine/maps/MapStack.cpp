#include "engine/maps/MapStack.h"

#include "foundation/TypeTag.h"

namespace G2 {

DEFINE_TYPE_TAG(MapStack, MapLayer, "MapStack")

void MapStack::setRandSeed(int32_t seed)
{
    if (seed != m_rand_seed) {
        m_rand_seed = seed;
        m_flags |= MODIFIED;
    }
}

} // namespace G2

#pragma once
// A level map: its ordered layers, identity and random seed.

#include <cstdint>

#include "engine/maps/MapLayer.h"

namespace G2 {

class MapStack : public MapLayer {
public:
    MapStack() = default;
    ~MapStack() override = default;

    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;
    static const TypeTag* staticTypeTag();

    // Seed of the level's random numbers; stored in the map file.
    int32_t randSeed() const { return m_rand_seed; }
    // Marks the stack modified when the seed changes.
    void setRandSeed(int32_t seed);

private:
    int32_t m_rand_seed = 12345;
};

} // namespace G2

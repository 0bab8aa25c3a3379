#pragma once
// Base of every layer of a level map and of the map stack itself.

#include <cstdint>

#include "script/Scriptable.h"

namespace G2 {

class MapStack;

// A layer belongs to the map stack that holds it (none outside a stack).
class MapLayer : public TollbeckScript::Scriptable {
public:
    enum Flags : uint32_t {
        MODIFIED = 0x1, // changed since the last read or write
        HIDDEN = 0x2,   // draws nothing
    };

    MapLayer() = default;
    ~MapLayer() override = default;

    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;
    static const TypeTag* staticTypeTag();

    // Origin x and y into out[0], out[1].
    void getOrg2(int32_t out[2]) const;
    // Stores origin x and y and marks the layer modified.
    void setOrg2(const int32_t org[2]);

    // The owning stack, not owned; null outside a stack.
    MapStack* parentStack() const { return m_parent; }
    void setParentStack(MapStack* stack) { m_parent = stack; }

    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t bits) { m_flags |= bits; }
    void clearFlags(uint32_t bits) { m_flags &= ~bits; }

protected:
    int32_t m_org_x = 0;
    int32_t m_org_y = 0;
    int32_t m_z = 0;
    int32_t m_limits_min[3] = {0, 0, 0};
    int32_t m_limits_max[3] = {500, 500, 500};
    MapStack* m_parent = nullptr;
    uint32_t m_flags = MODIFIED;
};

} // namespace G2

#include "engine/maps/MapLayer.h"

#include "foundation/TypeTag.h"

namespace G2 {

DEFINE_TYPE_TAG(MapLayer, TollbeckScript::Scriptable, "MapLayer")

void MapLayer::getOrg2(int32_t out[2]) const
{
    out[0] = m_org_x;
    out[1] = m_org_y;
}

void MapLayer::setOrg2(const int32_t org[2])
{
    m_org_x = org[0];
    m_org_y = org[1];
    m_flags |= MODIFIED;
}

} // namespace G2

/*
 * Implements the base map layer: neutral defaults for its virtual hooks, and a modified flag that
 * spreads up the parent chain. It also holds limits and an origin that mark the layer modified,
 * and the record header shared by the layer kinds' read and write. A kind's read calls
 * readRecordHeader and then chunkHolds before its entries. Its write must call writeRecordHeader
 * with the same withZ choice so the fields line up.
 */
#include "engine/maps/MapLayer.h"

#include "engine/maps/MapStack.h"
#include "engine/maps/RecordFields.h"
#include "foundation/ChunksIO.h"
#include "foundation/TypeTag.h"
#include "script/Item.h"

namespace G2 {

const int32_t layer_interfaces[] = {MAP_LAYER_INTERFACE, 0};

DEFINE_TYPE_TAG(MapLayer, TollbeckScript::Scriptable, "MapLayer")

MapLayer::~MapLayer()
{
    // A stack that replaces its layers (a new "file") deletes them under
    // their items.
    if (TollbeckScript::Item* owner = item())
        owner->attachObject(nullptr);
}

bool MapLayer::isDataLayer() const { return false; }

uint32_t MapLayer::viewSurface() { return 0; }

uint32_t MapLayer::renderSurface() { return 0; }

uint32_t MapLayer::renderItems() { return 0; }

std::unique_ptr<MapLayer> MapLayer::clone() { return nullptr; }

void MapLayer::relinkImages() {}

int32_t MapLayer::countImageUses(const TKAL::ImageItem*) { return 0; }

void MapLayer::draw(TKAL::Canvas&, int, int, bool) {}

void MapLayer::setModified(bool modified)
{
    // Clearing touches only this layer. Setting also marks every ancestor through m_parent, so
    // each stack above knows a layer below changed.
    if (!modified) {
        m_flags &= ~MODIFIED;
        return;
    }
    m_flags |= MODIFIED;
    for (MapLayer* above = m_parent; above; above = above->m_parent)
        above->m_flags |= MODIFIED;
}

void MapLayer::setParent(MapStack* stack)
{
    // Reattaching to the same stack changes nothing. Otherwise both the old and the new stack are
    // marked modified, one losing and one gaining a layer.
    if (stack == m_parent)
        return;
    if (m_parent)
        m_parent->setModified(true);
    if (stack)
        stack->setModified(true);
    m_parent = stack;
}

void MapLayer::setLimits(const int32_t limits[4])
{
    const int32_t now[4] = {m_limits_min[0], m_limits_min[1], m_limits_max[0], m_limits_max[1]};
    // Only a real change marks the layer modified; the order is min x, min y, max x, max y.
    if (limits[0] == now[0] && limits[1] == now[1] && limits[2] == now[2] && limits[3] == now[3])
        return;
    m_limits_min[0] = limits[0];
    m_limits_min[1] = limits[1];
    m_limits_max[0] = limits[2];
    m_limits_max[1] = limits[3];
    setModified(true);
}

void MapLayer::getLimits(int32_t out[4]) const
{
    out[0] = m_limits_min[0];
    out[1] = m_limits_min[1];
    out[2] = m_limits_max[0];
    out[3] = m_limits_max[1];
}

void MapLayer::setLimitsZ(const int32_t z[2])
{
    if (z[0] == m_limits_min[2] && z[1] == m_limits_max[2])
        return;
    m_limits_min[2] = z[0];
    m_limits_max[2] = z[1];
    setModified(true);
}

void MapLayer::getLimitsZ(int32_t out[2]) const
{
    out[0] = m_limits_min[2];
    out[1] = m_limits_max[2];
}

void MapLayer::getOrg2(int32_t out[2]) const
{
    out[0] = m_org_x;
    out[1] = m_org_y;
}

void MapLayer::setOrg2(const int32_t org[2])
{
    // Unlike the limits, this marks the layer modified even when the origin is unchanged.
    m_org_x = org[0];
    m_org_y = org[1];
    setModified(true);
}

void MapLayer::copyBaseInto(MapLayer& copy) const
{
    // Flags are ORed in, so bits the copy already has stay set; the parent and limits are not
    // copied.
    copy.m_flags |= m_flags;
    copy.m_org_x = m_org_x;
    copy.m_org_y = m_org_y;
    copy.m_z = m_z;
}

bool MapLayer::readRecordHeader(FieldReader& in, bool withZ, int32_t& version, int32_t& count)
{
    // Fields are read in file order: version, origin x and y, Z only when withZ, then count. The
    // result rests on in.ok() after the last field.
    version = in.i32();
    m_org_x = in.i16();
    m_org_y = in.i16();
    if (withZ)
        m_z = in.i16();
    count = in.i32();
    return in.ok();
}

void MapLayer::writeRecordHeader(FieldWriter& out, int32_t version, bool withZ, int32_t count) const
{
    out.i32(version);
    out.i16(lowI16(m_org_x));
    out.i16(lowI16(m_org_y));
    if (withZ)
        out.i16(lowI16(m_z));
    out.i32(count);
}

bool MapLayer::chunkHolds(const ChunksReader& reader, int32_t count, int32_t size)
{
    // A count of zero or less needs no room. Dividing the remaining bytes by the size, rather than
    // multiplying count by size, cannot overflow: 100 bytes with 12-byte entries holds 8, so a
    // count of 9 fails.
    return count <= 0 || uint32_t(count) <= reader.remaining() / uint32_t(size);
}

} // namespace G2

/*
 * Implements the shared part of image-slot layers: parallax placement, the lazy link to the owning
 * stack's image store, and translation between store slots and the item ids a map file holds. The
 * first imageStore call with a parent takes the store and calls storeTaken so a kind can refresh
 * its cached data. While m_holds_ids is set, slot fields hold file ids: fileIdOf passes them
 * through, and the slot lookups answer -1 or null.
 */
#include "engine/maps/ImageSlotLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/RecordFields.h"

namespace G2 {

int32_t parallaxPlace(float factor, int32_t min, int32_t max, int32_t screen, int32_t view, int32_t origin)
{
    // The limits' midpoint, less half the screen and the view, in 64 bits. Example: min 0, max
    // 1000, screen 640, view 100 gives 500 - 320 - 100 = 80. Factor 0.5 then places 40 + 100 +
    // origin; factor 1 gives view + origin.
    const int64_t centre = int64_t(min) + (int64_t(max) - min) / 2 - screen / 2 - view;
    return truncToInt((1.0 - double(factor)) * double(centre)) + view + origin;
}

void ImageSlotLayer::setScrollVel(const float factors[2])
{
    // std::clamp passes NaN through, so NaN is mapped to 0 first.
    for (int i = 0; i < 2; ++i)
        m_parallax[i] = std::isnan(factors[i]) ? 0.0f : std::clamp(factors[i], 0.0f, 2.0f);
}

void ImageSlotLayer::getScrollVel(float out[2]) const
{
    out[0] = m_parallax[0];
    out[1] = m_parallax[1];
}

ImageStore* ImageSlotLayer::imageStore()
{
    // Once a store is held, later calls return it without looking at the parent again.
    if (!m_store && m_parent) {
        m_store = &m_parent->imageStore();
        storeTaken();
    }
    return m_store;
}

void ImageSlotLayer::storeTaken() {}

bool ImageSlotLayer::readEntriesHeader(FieldReader& in, const ChunksReader& reader, const int32_t (&entrySizes)[3],
                                       int32_t& version, int32_t& n)
{
    if (!readRecordHeader(in, true, version, n))
        return false;
    // The version is reduced before it indexes the three-entry size table, so any other stored
    // version reads with the version-2 size.
    version = readableVersion(version);
    return chunkHolds(reader, n, entrySizes[version]);
}

void ImageSlotLayer::copySlotLayerInto(ImageSlotLayer& copy) const
{
    copyBaseInto(copy);
    copy.m_store = m_store;
    copy.m_holds_ids = m_holds_ids;
}

void ImageSlotLayer::placement(int x, int y, int32_t& left, int32_t& top) const
{
    const TKAL::Rect& screen = Game::m_screen_rect;
    left = parallaxPlace(m_parallax[0], m_limits_min[0], m_limits_max[0], screen.w, x, m_org_x);
    top = parallaxPlace(m_parallax[1], m_limits_min[1], m_limits_max[1], screen.h, y, m_org_y);
}

int32_t ImageSlotLayer::fileIdOf(int32_t slot)
{
    ImageStore* store = imageStore();
    // While the fields hold ids, or without a store, the field is already what the file stores.
    if (!store || m_holds_ids)
        return slot;
    const TKAL::ImageItem* item = store->item(slot);
    return int32_t(item ? item->id() : NullImage::kId);
}

int32_t ImageSlotLayer::slotOfId(int32_t id)
{
    const int32_t slot = m_store ? m_store->indexOfId(uint32_t(id)) : -1;
    // An unknown id falls back to slot 0 instead of -1.
    return slot < 0 ? 0 : slot;
}

int32_t ImageSlotLayer::slotOf(const TKAL::ImageItem* item)
{
    ImageStore* store = imageStore();
    return store && item && !m_holds_ids ? store->indexOf(item) : -1;
}

TKAL::Image* ImageSlotLayer::imageAtSlot(int32_t slot) const
{
    return m_store && !m_holds_ids ? m_store->imageAt(slot) : nullptr;
}

} // namespace G2

/*
 * Holds the image elements of a map layer in drawing order: each has a position, an image-store
 * slot, scale, angle in turns, tiling, tint and veil colours and flags, plus a cached bounding
 * box, a 4 x 4 transform and texture coordinates. Geometry edits go through refresh or
 * updateElements so that the caches match the data; draw uses the caches to skip elements outside
 * the clip and to draw the rest. A current element feeds the single-element accessors, while the
 * ELEMENT_SELECTED flag marks a set that group moves, reorders, colour setters and deletion act
 * on. read leaves file item ids in the image fields and clears CACHE_VALID; relinkImages turns the
 * ids into slots and rebuilds the caches, and write turns them back.
 */
#include "engine/maps/ImageMapLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/ImageStore.h"
#include "engine/maps/MapDump.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/RecordFields.h"
#include "foundation/ChunksIO.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"

namespace G2 {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr int32_t kGrowth = 8;
constexpr int32_t kVersion = 2;
// Element record sizes of versions 0, 1 and 2.
constexpr int32_t kRecordSizes[3] = {32, 36, 40};
// Half the size of the box standing for an element without image.
constexpr int32_t kPlaceholderHalf = 16;
// Start value for selectionBounds: min starts at 32767 and max at -32767, so the first element's
// bounds replace both.
constexpr int16_t kBoundsStart = 32767;

struct Placed {
    double x, y;
};

// The point scaled, rotated, then moved to the element's position.
Placed place(const ImageMapLayer::ElementData& e, double px, double py)
{
    // The angle is in turns, so 0.25 is a quarter turn. With angle 0.25 and scaleX 2, the point
    // (10, 0) becomes (20, 0), is rotated to (0, 20), and is then offset by the element position.
    const double a = kTwoPi * e.angle;
    const double c = std::cos(a), s = std::sin(a);
    const double sx = px * e.scaleX, sy = py * e.scaleY;
    return {sx * c - sy * s + e.x, sx * s + sy * c + e.y};
}

void computeBounds(const ImageMapLayer::ElementData& e, TKAL::Image* image, int16_t out[4])
{
    // An element without an image gets the 32 x 32 placeholder box: x 100 gives 84 to 116.
    if (!image) {
        out[0] = lowI16(e.x - kPlaceholderHalf);
        out[1] = lowI16(e.y - kPlaceholderHalf);
        out[2] = lowI16(e.x + kPlaceholderHalf);
        out[3] = lowI16(e.y + kPlaceholderHalf);
        return;
    }
    TKAL::Rect b{};
    image->getBounds(b);
    // All four corners are transformed because a rotation can put any of them at an extreme.
    const Placed corners[4] = {place(e, b.x, b.y), place(e, b.x + b.w, b.y + b.h), place(e, b.x, b.y + b.h),
                               place(e, b.x + b.w, b.y)};
    double minX = corners[0].x, minY = corners[0].y, maxX = minX, maxY = minY;
    for (const Placed& p : corners) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    out[0] = truncToI16(minX);
    out[1] = truncToI16(minY);
    out[2] = truncToI16(maxX);
    out[3] = truncToI16(maxY);
}

void computeTransform(const ImageMapLayer::ElementData& e, float m[16])
{
    const double a = kTwoPi * e.angle;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    // Same mapping as place, as a 4 x 4 matrix with columns m[0..3] and m[4..7] for x and y and
    // the translation in m[12] and m[13]: x' = m[0]·px + m[4]·py + m[12] = scaleX·c·px −
    // scaleY·s·py + x.
    std::fill(m, m + 16, 0.0f);
    m[0] = e.scaleX * c;
    m[1] = e.scaleX * s;
    m[4] = -e.scaleY * s;
    m[5] = e.scaleY * c;
    m[10] = 1.0f;
    m[12] = e.x;
    m[13] = e.y;
    m[15] = 1.0f;
}

uint8_t alphaByte(float alpha)
{
    // Scales the range 0 to 1 to a byte and clamps values outside it: 2.0 gives 510, stored as
    // 255, and negative values give 0.
    return uint8_t(std::clamp(truncToInt(double(alpha) * 255.0), 0, 255));
}

bool boundsMeet(const int16_t b[4], int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    // Inclusive overlap test between bounds {left, top, right, bottom} and the given rectangle;
    // edges that only touch count as meeting.
    return b[2] >= left && b[3] >= top && b[0] <= right && b[1] <= bottom;
}

} // namespace

ImageMapLayer::ImageMapLayer() = default;

ImageMapLayer::~ImageMapLayer() = default;

DEFINE_TYPE_TAG(ImageMapLayer, MapLayer, "ImageMapLayer")

int32_t ImageMapLayer::typeId() const { return IMAGE_LAYER_TYPE_ID; }

void ImageMapLayer::setCurrent(int32_t index)
{
    m_current = index >= 0 && index < count() ? index : -1;
}

ImageMapLayer::Element* ImageMapLayer::currentElement()
{
    return m_current >= 0 && m_current < count() ? &m_elements[size_t(m_current)] : nullptr;
}

const ImageMapLayer::Element* ImageMapLayer::currentElement() const
{
    return m_current >= 0 && m_current < count() ? &m_elements[size_t(m_current)] : nullptr;
}

template <class Edit> void ImageMapLayer::editCurrent(Edit edit)
{
    // Edits through the current element recompute its caches before marking the layer, so draw and
    // hitTest see the new geometry.
    if (Element* e = currentElement()) {
        edit(*e);
        refresh(*e);
        setModified(true);
    }
}

bool ImageMapLayer::elementSelected() const
{
    const Element* e = currentElement();
    return e && (e->flags & ELEMENT_SELECTED);
}

void ImageMapLayer::setElementSelected(bool selected)
{
    // Selection is a flag change only: it neither refreshes the element nor marks the layer
    // modified.
    if (currentElement())
        setElementSelectedAt(m_current, selected);
}

bool ImageMapLayer::elementFixedOrg() const
{
    const Element* e = currentElement();
    return e && (e->flags & ELEMENT_FIXED_ORIGIN);
}

void ImageMapLayer::setElementFixedOrg(bool fixed)
{
    editCurrent([fixed](Element& e) {
        e.flags = fixed ? e.flags | ELEMENT_FIXED_ORIGIN : e.flags & ~ELEMENT_FIXED_ORIGIN;
    });
}

template <class T>
void ImageMapLayer::getPair(T ElementData::*first, T ElementData::*second, T out[2], T none) const
{
    const Element* e = currentElement();
    out[0] = e ? e->*first : none;
    out[1] = e ? e->*second : none;
}

template <class T> void ImageMapLayer::setPair(T ElementData::*first, T ElementData::*second, const T in[2])
{
    // `in` is captured as a pointer; the lambda runs inside editCurrent before setPair returns, so
    // the caller's array is still alive.
    editCurrent([=](Element& e) {
        e.*first = in[0];
        e.*second = in[1];
    });
}

void ImageMapLayer::getElementPosition(int16_t out[2]) const
{
    getPair(&ElementData::x, &ElementData::y, out, int16_t(0));
}

void ImageMapLayer::setElementPosition(const int16_t position[2])
{
    setPair(&ElementData::x, &ElementData::y, position);
}

void ImageMapLayer::getElementScale(float out[2]) const
{
    getPair(&ElementData::scaleX, &ElementData::scaleY, out, 1.0f);
}

void ImageMapLayer::setElementScale(const float scale[2])
{
    setPair(&ElementData::scaleX, &ElementData::scaleY, scale);
}

void ImageMapLayer::getElementTile(float out[2]) const
{
    getPair(&ElementData::tileX, &ElementData::tileY, out, 0.0f);
}

void ImageMapLayer::setElementTile(const float tile[2])
{
    setPair(&ElementData::tileX, &ElementData::tileY, tile);
}

float ImageMapLayer::elementAngle() const
{
    const Element* e = currentElement();
    return e ? e->angle : 0.0f;
}

void ImageMapLayer::setElementAngle(float turns)
{
    editCurrent([turns](Element& e) { e.angle = turns; });
}

float ImageMapLayer::elementAlpha() const
{
    const Element* e = currentElement();
    // Alpha is the top byte of tint: 0x80FFFFFF gives 128 / 255, about 0.502. Without a current
    // element the answer is 0.
    return e ? float(e->tint >> 24) / 255.0f : 0.0f;
}

void ImageMapLayer::setElementAlpha(float alpha)
{
    if (Element* e = currentElement()) {
        // Only the top byte changes and the colour bits stay; no refresh is needed because tint is
        // not part of the cached geometry.
        e->tint = uint32_t(alphaByte(alpha)) << 24 | (e->tint & 0xFFFFFF);
        setModified(true);
    }
}

uint32_t ImageMapLayer::elementFilter() const
{
    const Element* e = currentElement();
    return e ? e->tint : 0;
}

void ImageMapLayer::setSelectedColour(uint32_t ElementData::*field, uint32_t colour)
{
    // Unlike the getters, which read the current element, the colour setters write every selected
    // element; with none selected nothing changes and the layer stays unmodified.
    bool any = false;
    for (Element& e : m_elements) {
        if (e.flags & ELEMENT_SELECTED) {
            e.*field = colour;
            any = true;
        }
    }
    if (any)
        setModified(true);
}

void ImageMapLayer::setElementFilter(uint32_t tint) { setSelectedColour(&ElementData::tint, tint); }

uint32_t ImageMapLayer::elementVeil() const
{
    const Element* e = currentElement();
    return e ? e->veil : 0;
}

void ImageMapLayer::setElementVeil(uint32_t veil) { setSelectedColour(&ElementData::veil, veil); }

const ImageMapLayer::Element* ImageMapLayer::elementAt(int32_t index) const
{
    return index >= 0 && index < count() ? &m_elements[size_t(index)] : nullptr;
}

void ImageMapLayer::reserveOne()
{
    // Grows the capacity 8 at a time: a full vector of capacity 16 is reserved to 24.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(m_elements.capacity() + kGrowth);
}

int32_t ImageMapLayer::addElement(int16_t x, int16_t y, int32_t slot)
{
    ElementData data;
    data.x = x;
    data.y = y;
    data.image = slot;
    return appendElement(data);
}

int32_t ImageMapLayer::appendElement(const ElementData& data)
{
    return insertElement(count(), data);
}

int32_t ImageMapLayer::insertElement(int32_t index, const ElementData& data)
{
    // index == count() is allowed and appends; any index outside 0..count() gives -1.
    if (index < 0 || index > count())
        return -1;
    reserveOne();
    Element element;
    // Only the data part is assigned; refresh below fills the cached bounds, transform and texture
    // of the new element.
    static_cast<ElementData&>(element) = data;
    auto it = m_elements.insert(m_elements.begin() + index, element);
    refresh(*it);
    setModified(true);
    return index;
}

int32_t ImageMapLayer::appendElements(const Element* elements, int32_t n)
{
    if (!elements || n <= 0)
        return count();
    const int32_t first = count();
    m_elements.reserve(m_elements.size() + size_t(n));
    // Copied elements carry their source caches, which updateElements then recomputes for the new
    // range against this layer's store.
    m_elements.insert(m_elements.end(), elements, elements + n);
    updateElements(first, n);
    setModified(true);
    return count();
}

int32_t ImageMapLayer::copySelectedTo(ImageMapLayer& other) const
{
    // Copying into itself would append to the list while iterating over it, so it is refused with
    // 0.
    if (&other == this)
        return 0;
    int32_t copied = 0;
    for (const Element& e : m_elements) {
        if (e.flags & ELEMENT_SELECTED) {
            // appendElement takes the data part, including the selected flag, and refreshes it
            // against the other layer's store; the slot number is kept as it is.
            other.appendElement(e);
            ++copied;
        }
    }
    return copied;
}

bool ImageMapLayer::setElement(int32_t index, const ElementData& data)
{
    if (index < 0 || index >= count())
        return false;
    Element& e = m_elements[size_t(index)];
    // Replaces the data part only, then rebuilds the caches from it.
    static_cast<ElementData&>(e) = data;
    refresh(e);
    setModified(true);
    return true;
}

bool ImageMapLayer::getElement(int32_t index, ElementData& out) const
{
    if (index < 0 || index >= count())
        return false;
    // Slices the Element down to its data part, so the caches are not handed out.
    out = m_elements[size_t(index)];
    return true;
}

bool ImageMapLayer::removeElement(int32_t index)
{
    if (index < 0 || index >= count())
        return false;
    m_elements.erase(m_elements.begin() + index);
    setModified(true);
    return true;
}

void ImageMapLayer::clearElements()
{
    m_elements.clear();
    m_elements.shrink_to_fit();
    setModified(true);
}

void ImageMapLayer::moveElement(int32_t index, int32_t dx, int32_t dy)
{
    if (index < 0 || index >= count())
        return;
    Element& e = m_elements[size_t(index)];
    e.x = lowI16(e.x + dx);
    e.y = lowI16(e.y + dy);
    refresh(e);
    setModified(true);
}

void ImageMapLayer::moveSelected(int32_t dx, int32_t dy)
{
    for (int32_t i = 0; i < count(); ++i) {
        // Each call to moveElement refreshes the element and marks the layer by itself.
        if (m_elements[size_t(i)].flags & ELEMENT_SELECTED)
            moveElement(i, dx, dy);
    }
}

void ImageMapLayer::moveToBack(int32_t index)
{
    // [A, B, C, D] with index 2 becomes [C, A, B, D]; index 0 is already at the back.
    if (index <= 0 || index >= count())
        return;
    std::rotate(m_elements.begin(), m_elements.begin() + index, m_elements.begin() + index + 1);
    setModified(true);
}

void ImageMapLayer::moveToFront(int32_t index)
{
    // [A, B, C, D] with index 1 becomes [A, C, D, B]; the last index is already in front.
    if (index < 0 || index >= count() - 1)
        return;
    std::rotate(m_elements.begin() + index, m_elements.begin() + index + 1, m_elements.end());
    setModified(true);
}

// The reorderings below change the drawing order that the file keeps, so
// they mark the layer modified whenever something moved; otherwise a save
// of the data would not write them.
void ImageMapLayer::moveSelectedBack()
{
    // When the first element is selected, the whole step is skipped. Otherwise each selected
    // element swaps with the one before it; the walk goes upward so that a run moves as a block:
    // [A, S1, S2] becomes [S1, S2, A].
    if (m_elements.empty() || isElementSelected(0))
        return;
    bool moved = false;
    for (int32_t i = 1; i < count(); ++i) {
        if (isElementSelected(i)) {
            std::swap(m_elements[size_t(i - 1)], m_elements[size_t(i)]);
            moved = true;
        }
    }
    if (moved)
        setModified(true);
}

void ImageMapLayer::moveSelectedForward()
{
    // Mirror of moveSelectedBack, walking downward: [S1, S2, A] becomes [A, S1, S2], and a
    // selected last element cancels the whole step.
    if (m_elements.empty() || isElementSelected(count() - 1))
        return;
    bool moved = false;
    for (int32_t i = count() - 2; i >= 0; --i) {
        if (isElementSelected(i)) {
            std::swap(m_elements[size_t(i)], m_elements[size_t(i + 1)]);
            moved = true;
        }
    }
    if (moved)
        setModified(true);
}

void ImageMapLayer::raiseSelected()
{
    // Selected elements go after the rest, so they are drawn on top; stable_partition keeps the
    // order inside each group: [S1, A, S2, B] becomes [A, B, S1, S2].
    partitionSelected(false);
}

void ImageMapLayer::lowerSelected()
{
    // Selected elements go first, so they are drawn under the rest: [A, S1, B, S2] becomes [S1,
    // S2, A, B].
    partitionSelected(true);
}

void ImageMapLayer::partitionSelected(bool selectedFirst)
{
    auto first = [selectedFirst](const Element& e) { return ((e.flags & ELEMENT_SELECTED) != 0) == selectedFirst; };
    // An order that is already split the requested way is left alone and the layer is not marked.
    if (std::is_partitioned(m_elements.begin(), m_elements.end(), first))
        return;
    std::stable_partition(m_elements.begin(), m_elements.end(), first);
    setModified(true);
}

int32_t ImageMapLayer::deleteSelected()
{
    const size_t before = m_elements.size();
    // Erase-remove keeps the remaining elements in order, and the number removed is the size
    // difference.
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [](const Element& e) { return (e.flags & ELEMENT_SELECTED) != 0; }),
                     m_elements.end());
    const int32_t removed = int32_t(before - m_elements.size());
    if (removed > 0)
        setModified(true);
    return removed;
}

void ImageMapLayer::setElementSelectedAt(int32_t index, bool selected)
{
    if (index < 0 || index >= count())
        return;
    int32_t& flags = m_elements[size_t(index)].flags;
    // Selection changes do not mark the layer modified, although write stores this bit along with
    // the other flags.
    flags = selected ? flags | ELEMENT_SELECTED : flags & ~ELEMENT_SELECTED;
}

bool ImageMapLayer::isElementSelected(int32_t index) const
{
    return index >= 0 && index < count() && (m_elements[size_t(index)].flags & ELEMENT_SELECTED);
}

void ImageMapLayer::deselectAll()
{
    for (Element& e : m_elements)
        e.flags &= ~ELEMENT_SELECTED;
}

void ImageMapLayer::selectedIndices(std::vector<int32_t>& out) const
{
    for (int32_t i = 0; i < count(); ++i) {
        if (isElementSelected(i))
            out.push_back(i);
    }
}

int32_t ImageMapLayer::selectInRect(int32_t x, int32_t y, int32_t w, int32_t h, bool select)
{
    // Works in layer coordinates. An element counts only when its whole bounds lie inside the
    // rectangle, and matched elements are counted even if they were already in the requested
    // state.
    const int32_t left = x - m_org_x, top = y - m_org_y;
    int32_t changed = 0;
    for (int32_t i = 0; i < count(); ++i) {
        int16_t min[2], max[2];
        elementBounds(m_elements[size_t(i)], min, max);
        if (min[0] >= left && min[1] >= top && max[0] <= left + w && max[1] <= top + h) {
            setElementSelectedAt(i, select);
            ++changed;
        }
    }
    return changed;
}

void ImageMapLayer::selectionBounds(const std::vector<int32_t>& indices, int16_t min[2], int16_t max[2])
{
    min[0] = min[1] = kBoundsStart;
    max[0] = max[1] = -kBoundsStart;
    // Out-of-range indices are skipped; with no valid index, min stays 32767 and max -32767, so
    // min greater than max marks an empty result.
    for (int32_t index : indices) {
        if (index < 0 || index >= count())
            continue;
        int16_t lo[2], hi[2];
        elementBounds(m_elements[size_t(index)], lo, hi);
        min[0] = std::min(min[0], lo[0]);
        min[1] = std::min(min[1], lo[1]);
        max[0] = std::max(max[0], hi[0]);
        max[1] = std::max(max[1], hi[1]);
    }
}

void ImageMapLayer::elementBounds(const ElementData& element, int16_t min[2], int16_t max[2])
{
    int16_t b[4];
    // Computed fresh from the current image rather than read from the cache, so the result holds
    // even while CACHE_VALID is clear.
    computeBounds(element, imageAtSlot(element.image), b);
    min[0] = b[0];
    min[1] = b[1];
    max[0] = b[2];
    max[1] = b[3];
}

int32_t ImageMapLayer::hitTest(int32_t x, int32_t y, ImageStore* store)
{
    const double px = double(x) - m_org_x, py = double(y) - m_org_y;
    for (int32_t i = count() - 1; i >= 0; --i) {
        const Element& e = m_elements[size_t(i)];
        // The store is passed in by the caller. While the image fields still hold file ids, every
        // element is tested as a placeholder box.
        TKAL::Image* image = store && !m_holds_ids ? store->imageAt(e.image) : nullptr;
        if (!image) {
            if (px >= e.x - kPlaceholderHalf && px <= e.x + kPlaceholderHalf - 1 && py >= e.y - kPlaceholderHalf &&
                py <= e.y + kPlaceholderHalf - 1)
                return i;
            continue;
        }
        // A zero scale would divide by zero below, and such an element has no area, so it cannot
        // be hit.
        if (e.scaleX == 0.0f || e.scaleY == 0.0f)
            continue;
        // Undoes place: moves the point to the element, rotates it by minus the angle, then
        // divides by the scale. With angle 0.25 and scale 2, a point at dx 0, dy 20 gives c 0 and
        // s -1, so lx = 20 / 2 = 10 and ly = 0, which is the point (10, 0) of the place example.
        const double a = -kTwoPi * e.angle;
        const double c = std::cos(a), s = std::sin(a);
        const double dx = px - e.x, dy = py - e.y;
        const double lx = (dx * c - dy * s) / e.scaleX;
        const double ly = (dx * s + dy * c) / e.scaleY;
        TKAL::Rect b{};
        image->getBounds(b);
        // Half-open test against the image bounds, in the image's own coordinates.
        if (b.x <= lx && lx < b.x + b.w && b.y <= ly && ly < b.y + b.h)
            return i;
    }
    return -1;
}

void ImageMapLayer::setImageStore(ImageStore* store)
{
    m_store = store;
    // A new store can map slots to other images, so all caches are rebuilt.
    updateElements(0, count());
}

// Rebuilds all caches from the images the store holds now.
void ImageMapLayer::storeTaken() { updateElements(0, count()); }

void ImageMapLayer::refresh(Element& e)
{
    TKAL::Image* image = imageAtSlot(e.image);
    computeBounds(e, image, e.bounds);
    computeTransform(e, e.transform);
    // Cleared first so that an element which no longer qualifies for tiling loses its old texture
    // coordinates.
    e.flags &= ~ELEMENT_TILED;
    std::fill(e.texture, e.texture + 4, 0.0f);
    // Tiling needs an image and both tile factors above 0; the negated comparisons also reject
    // NaN.
    if (!image || !(e.tileX > 0.0f) || !(e.tileY > 0.0f))
        return;
    e.flags |= ELEMENT_TILED;
    float s0 = 0.0f, t0 = 0.0f;
    // With a fixed origin, the pattern starts at the element's position measured in tile widths,
    // so it stays aligned to the layer as the element moves: x 64, image width 32 and tileX 2 give
    // s0 = 1.
    if (e.flags & ELEMENT_FIXED_ORIGIN) {
        int w = 0, h = 0;
        image->getSize(w, h);
        if (w > 0 && h > 0) {
            s0 = float(e.x) / (float(w) * e.tileX);
            t0 = float(e.y) / (float(h) * e.tileY);
        }
    }
    e.texture[0] = s0;
    e.texture[1] = t0;
    // The span is the repeat count: scaleX 4 with tileX 2 gives s from s0 to s0 + 2, so the image
    // repeats twice across the element.
    e.texture[2] = e.scaleX / e.tileX + s0;
    e.texture[3] = e.scaleY / e.tileY + t0;
}

void ImageMapLayer::updateElements(int32_t first, int32_t n)
{
    // Clamps the range to the list in 64-bit so that a huge n cannot overflow: first -3, n 5 and
    // count 10 refresh indices 0 and 1.
    const int32_t end = std::min<int64_t>(int64_t(first) + std::max(n, 0), count());
    for (int32_t i = std::max(first, 0); i < end; ++i)
        refresh(m_elements[size_t(i)]);
}

void ImageMapLayer::draw(TKAL::Canvas& canvas, int x, int y, bool withSelection)
{
    imageStore();
    if (isHidden())
        return;
    int32_t left0 = 0, top0 = 0;
    placement(x, y, left0, top0);

    TKAL::Rect clip{};
    canvas.getClip(clip);
    // A zero, negative or NaN zoom is treated as 1.
    float zoom = canvas.zoom();
    if (!(zoom > 0.0f))
        zoom = 1.0f;
    // Turns the clip into a culling rectangle in layer space: its size is divided by the zoom and
    // centred on the clip, with a one-pixel margin on each side. A clip 200 wide at zoom 2 gives
    // vw 100 and shifts the left edge by 50.
    const int32_t vw = truncToInt(clip.w / zoom), vh = truncToInt(clip.h / zoom);
    const int16_t left = lowI16(clip.x - left0 - 1 - (vw - clip.w) / 2);
    const int16_t top = lowI16(clip.y - top0 - 1 - (vh - clip.h) / 2);
    const int16_t right = lowI16(left + vw + 2);
    const int16_t bottom = lowI16(top + vh + 2);

    // The caches are rebuilt once after read has cleared CACHE_VALID.
    if (!(m_flags & CACHE_VALID)) {
        updateElements(0, count());
        m_flags |= CACHE_VALID;
    }
    canvas.pushMatrix();
    // Element transforms are in layer coordinates, so the layer's offset is applied once on the
    // canvas.
    canvas.translate(left0, top0);
    for (const Element& e : m_elements) {
        if (!boundsMeet(e.bounds, left, top, right, bottom))
            continue;
        if (TKAL::Image* image = imageAtSlot(e.image))
            canvas.drawImageMatrix(e.transform, image, e.tint, e.veil, (e.flags & ELEMENT_TILED) ? e.texture : nullptr);
        else
            canvas.drawTransformedRect();
        // Called for each element that passed the culling test, with the layer offset; it does
        // nothing here.
        drawElementHook(left0, top0, e);
    }
    canvas.popMatrix();
    // Selection outlines come after popMatrix and after every element, so they are drawn over all
    // of them.
    if (withSelection) {
        for (const Element& e : m_elements) {
            if (e.flags & ELEMENT_SELECTED)
                canvas.drawTransformedRect();
        }
    }
}

void ImageMapLayer::drawElementHook(int, int, const Element&) {}

bool ImageMapLayer::read(ChunksReader& reader)
{
    // Elements are dropped before the header is checked, so a failed read leaves the layer empty.
    clearElements();
    FieldReader in(reader);
    int32_t version = 0, n = 0;
    if (!readEntriesHeader(in, reader, kRecordSizes, version, n))
        return false;
    if (n > 0) {
        m_elements.reserve(size_t(n));
        for (int32_t i = 0; i < n && in.ok(); ++i) {
            Element e;
            e.x = in.i16();
            e.y = in.i16();
            e.image = in.i32();
            // Version 2 records are 40 bytes: 2 + 2 + 4, then 4 for flags, 4 + 4 for tint and
            // veil, and 5 floats of 4.
            if (version == kVersion) {
                e.flags = in.i32();
                e.tint = in.u32();
                e.veil = in.u32();
                e.scaleX = in.f32();
                e.scaleY = in.f32();
                e.angle = in.f32();
                e.tileX = in.f32();
                e.tileY = in.f32();
            } else {
                // Older layouts keep the flags in one byte, sign-extended through int8_t, followed
                // by 3 padding bytes. Any version other than 2 takes this path, and any version
                // other than 1 gets the version-0 layout.
                e.flags = int8_t(in.u8());
                in.skip(3);
                // Version 0 has no colour, so the tint's colour bits default to white and 4 bytes
                // are skipped; version 1 stores both the colour and the veil.
                uint32_t colour = 0xFFFFFF;
                if (version == 1) {
                    colour = in.u32();
                    e.veil = in.u32();
                } else {
                    in.skip(4);
                }
                e.scaleX = in.f32();
                e.scaleY = in.f32();
                e.angle = in.f32();
                // The stored alpha float becomes the tint's top byte, joined with the colour bits.
                // Tiling is not part of these records, so the tile fields keep their defaults.
                e.tint = uint32_t(alphaByte(in.f32())) << 24 | (colour & 0xFFFFFF);
            }
            m_elements.push_back(e);
        }
    }
    m_holds_ids = true;
    // Forces the next draw to rebuild the caches.
    m_flags &= ~CACHE_VALID;
    return in.ok();
}

bool ImageMapLayer::write(ChunksWriter& writer)
{
    imageStore();
    FieldWriter out(writer);
    // Always writes version 2, whatever version was read.
    writeRecordHeader(out, kVersion, true, count());
    for (const Element& e : m_elements)
        writeElementRecord(out, e, fileIdOf(e.image));
    return out.ok();
}

void ImageMapLayer::writeElementRecord(FieldWriter& out, const ElementData& e, int32_t imageId)
{
    // The field order here must match the version-2 branch of read.
    out.i16(e.x);
    out.i16(e.y);
    out.i32(imageId);
    out.i32(e.flags);
    out.u32(e.tint);
    out.u32(e.veil);
    out.f32(e.scaleX);
    out.f32(e.scaleY);
    out.f32(e.angle);
    out.f32(e.tileX);
    out.f32(e.tileY);
}

void ImageMapLayer::relinkImages()
{
    ImageStore* store = imageStore();
    // Without a store, or when already relinked, nothing changes; the flag keeps slots from being
    // mapped as ids a second time.
    if (!store || !m_holds_ids)
        return;
    for (Element& e : m_elements)
        e.image = slotOfId(e.image);
    m_holds_ids = false;
    // The slots now name real images, so the caches are rebuilt from them.
    updateElements(0, count());
}

int32_t ImageMapLayer::countImageUses(const TKAL::ImageItem* item)
{
    // An item not in the store has no slot and so no uses.
    const int32_t slot = slotOf(item);
    if (slot < 0)
        return 0;
    return int32_t(
        std::count_if(m_elements.begin(), m_elements.end(), [slot](const Element& e) { return e.image == slot; }));
}

uint32_t ImageMapLayer::renderSurface()
{
    ImageStore* store = imageStore();
    // While ids are held, item lookups would treat ids as slots, so 0 is answered.
    if (!store || m_holds_ids)
        return 0;
    // Sums w·h·|scaleX|·|scaleY| in 64-bit, with the scales truncated to whole numbers: a 64 x 32
    // image at scale 2.0 x 1.5 adds 64·32·2·1 = 4096, and any scale below 1 adds 0. The return
    // keeps the low 32 bits.
    uint64_t sum = 0;
    for (const Element& e : m_elements) {
        TKAL::ImageItem* item = store->item(e.image);
        if (!item)
            continue;
        int w = 0, h = 0;
        item->getSize(w, h);
        sum += uint64_t(std::max(w, 0)) * uint64_t(std::max(h, 0)) * uint64_t(std::abs(int64_t(truncToInt(e.scaleX)))) *
               uint64_t(std::abs(int64_t(truncToInt(e.scaleY))));
    }
    return uint32_t(sum);
}

uint32_t ImageMapLayer::renderItems() { return uint32_t(count()); }

std::unique_ptr<MapLayer> ImageMapLayer::clone()
{
    auto copy = std::make_unique<ImageMapLayer>();
    // copySlotLayerInto carries the base layer state; the elements are copied with their caches,
    // and the current index stays -1 in the copy.
    copySlotLayerInto(*copy);
    copy->m_elements = m_elements;
    return copy;
}

void ImageMapLayer::dump(BasicIO* stream)
{
    MapLayer::dump(stream);
    if (!stream)
        return;
    DumpIndent indent(stream);
    stream->printf("items: %d\n", count());
    // Prints the same sum that renderSurface returns.
    stream->printf("surface render: %u\n", renderSurface());
}

} // namespace G2

/*
 * Keeps a graph of path nodes in a vector; each node holds a position, flags and MAX_LINKS link
 * slots, and each slot holds a neighbour's index or NO_LINK. linkNodes and unlinkNodes always
 * write both ends of a link. The editor works through a current node, set by selectNode and
 * addNode, and a hit node, set by hitNode; the position and flag accessors act on the current
 * node. Because indices are positions in the vector, removeNode renumbers every link above the
 * removed index. read and write store a record header followed by a fixed-size record per node.
 */
#include "engine/maps/PathMapLayer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/maps/RecordFields.h"
#include "foundation/ChunksIO.h"
#include "foundation/TypeTag.h"
#include "platform/Canvas.h"

namespace G2 {

namespace {

// appendNode grows the capacity by this many nodes at a time instead of relying on the vector's
// own growth.
constexpr int32_t kGrowth = 8;
constexpr int32_t kVersion = 0;
// Each node takes 4 bytes of flags, 2 each for x and y, and 2 per link slot; chunkHolds checks
// that n records of this size fit in the chunk.
constexpr int32_t kNodeBytes = 16;
// hitNode accepts a point within 6 units of a node on both axes; the drawn square uses the same
// half-width.
constexpr int32_t kHitRange = 6;
constexpr int32_t kSquareHalf = 6;
constexpr int kLineWidth = 2;
constexpr uint32_t kNodeColour = 0xFFFF8000;
constexpr uint32_t kHitColour = 0xFFFF00FF;
constexpr uint32_t kCurrentColour = 0xFFFFFFFF;

// The slot of `node` that holds `target`, or -1.
int32_t slotOf(const PathMapLayer::Node& node, int32_t target)
{
    for (int32_t s = 0; s < PathMapLayer::MAX_LINKS; ++s) {
        // Casting to uint16_t lets NO_LINK be searched for as well, which is how linkNodes finds a
        // free slot.
        if (node.links[s] == uint16_t(target))
            return s;
    }
    return -1;
}

} // namespace

PathMapLayer::PathMapLayer() = default;

PathMapLayer::~PathMapLayer() = default;

DEFINE_TYPE_TAG(PathMapLayer, MapLayer, "PathMapLayer")

int32_t PathMapLayer::typeId() const { return PATH_LAYER_TYPE_ID; }

bool PathMapLayer::isDataLayer() const { return true; }

// An invalid index deselects by storing -1.
void PathMapLayer::selectNode(int32_t index) { m_current = valid(index) ? index : -1; }

void PathMapLayer::nodePos(int32_t out[2]) const
{
    const Node* node = nodeAt(m_current);
    // With no current node, the position reads as 0,0.
    out[0] = node ? node->x : 0;
    out[1] = node ? node->y : 0;
}

void PathMapLayer::setNodePos(const int32_t position[2])
{
    if (!valid(m_current))
        return;
    Node& node = m_nodes[size_t(m_current)];
    // The position is narrowed through lowI16, and the layer is marked modified only when a
    // coordinate actually changes.
    const int16_t x = lowI16(position[0]), y = lowI16(position[1]);
    if (node.x != x || node.y != y) {
        node.x = x;
        node.y = y;
        setModified(true);
    }
}

int32_t PathMapLayer::nodeFlags() const
{
    const Node* node = nodeAt(m_current);
    return node ? node->flags : 0;
}

void PathMapLayer::setNodeFlags(int32_t flags)
{
    if (valid(m_current) && m_nodes[size_t(m_current)].flags != flags) {
        m_nodes[size_t(m_current)].flags = flags;
        setModified(true);
    }
}

const PathMapLayer::Node* PathMapLayer::nodeAt(int32_t index) const
{
    return valid(index) ? &m_nodes[size_t(index)] : nullptr;
}

int32_t PathMapLayer::addNode(int16_t x, int16_t y)
{
    Node& node = appendNode();
    node.x = x;
    node.y = y;
    m_current = count() - 1;
    return m_current;
}

PathMapLayer::Node& PathMapLayer::appendNode()
{
    setModified(true);
    // For example, with a capacity of 8 holding 8 nodes, the ninth node reserves 16.
    if (m_nodes.size() == m_nodes.capacity())
        m_nodes.reserve(m_nodes.capacity() + kGrowth);
    m_nodes.emplace_back();
    return m_nodes.back();
}

bool PathMapLayer::areLinked(int32_t a, int32_t b) const
{
    return valid(a) && valid(b) && slotOf(m_nodes[size_t(a)], b) >= 0;
}

bool PathMapLayer::linkNodes(int32_t a, int32_t b)
{
    // A node cannot link to itself; a link that already exists answers true without using a slot.
    if (!valid(a) || !valid(b) || a == b)
        return false;
    setModified(true);
    if (areLinked(a, b))
        return true;
    Node& from = m_nodes[size_t(a)];
    Node& to = m_nodes[size_t(b)];
    const int32_t fromSlot = slotOf(from, NO_LINK);
    const int32_t toSlot = slotOf(to, NO_LINK);
    // A full slot array at either end refuses the link, so this method never creates a one-sided
    // link.
    if (fromSlot < 0 || toSlot < 0)
        return false;
    from.links[fromSlot] = uint16_t(b);
    to.links[toSlot] = uint16_t(a);
    return true;
}

bool PathMapLayer::unlinkNodes(int32_t a, int32_t b)
{
    if (!valid(a) || !valid(b))
        return false;
    setModified(true);
    Node& from = m_nodes[size_t(a)];
    Node& to = m_nodes[size_t(b)];
    // Both ends must hold the link; a one-sided link is left in place and false is answered.
    const int32_t slot = slotOf(from, b);
    const int32_t partner = slotOf(to, a);
    if (slot < 0 || partner < 0)
        return false;
    from.links[slot] = NO_LINK;
    to.links[partner] = NO_LINK;
    return true;
}

bool PathMapLayer::unlinkAll(int32_t a)
{
    if (!valid(a))
        return false;
    setModified(true);
    Node& node = m_nodes[size_t(a)];
    for (uint16_t& link : node.links) {
        // Slots that point at no valid node are skipped, and a slot is cleared only when the other
        // node links back to this one.
        if (link == NO_LINK || !valid(link))
            continue;
        Node& other = m_nodes[link];
        const int32_t partner = slotOf(other, a);
        if (partner >= 0) {
            other.links[partner] = NO_LINK;
            link = NO_LINK;
        }
    }
    return true;
}

bool PathMapLayer::removeNode(int32_t a)
{
    if (!unlinkAll(a))
        return false;
    m_nodes.erase(m_nodes.begin() + a);
    // One-sided links to the node go too, or they would point at its
    // successor after the renumbering.
    for (Node& node : m_nodes) {
        // For example, removing node 2 of 5 clears links to 2 and turns links to 3 and 4 into 2
        // and 3.
        for (uint16_t& link : node.links) {
            if (link == uint16_t(a))
                link = NO_LINK;
            else if (link != NO_LINK && link > a)
                --link;
        }
    }
    if (m_current >= count())
        m_current = -1;
    if (m_hit >= count())
        m_hit = -1;
    return true;
}

void PathMapLayer::clearNodes()
{
    setModified(true);
    m_nodes.clear();
    m_nodes.shrink_to_fit();
}

int32_t PathMapLayer::nearestNode(int32_t x, int32_t y) const
{
    // 64-bit squares: a point far outside the map must not wrap around.
    int64_t best = std::numeric_limits<int64_t>::max();
    int32_t nearest = -1;
    // Only a strictly smaller distance replaces the best, so ties keep the lower index; an empty
    // layer answers -1.
    for (int32_t i = 0; i < count(); ++i) {
        const int64_t dx = int64_t(x) - m_nodes[size_t(i)].x;
        const int64_t dy = int64_t(y) - m_nodes[size_t(i)].y;
        const int64_t d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int32_t PathMapLayer::hitNode(int32_t x, int32_t y)
{
    m_hit = -1;
    // The scan runs from the last node down, so among overlapping nodes the one drawn last, which
    // is on top, wins.
    for (int32_t i = count() - 1; i >= 0; --i) {
        const Node& node = m_nodes[size_t(i)];
        if (std::abs(int64_t(x) - node.x) <= kHitRange && std::abs(int64_t(y) - node.y) <= kHitRange) {
            m_hit = i;
            break;
        }
    }
    return m_hit;
}

bool PathMapLayer::read(ChunksReader& reader)
{
    // The old nodes are dropped even when the read then fails.
    clearNodes();
    FieldReader in(reader);
    int32_t version = 0, n = 0;
    // Every version has the same nodes.
    if (!readRecordHeader(in, false, version, n) || !chunkHolds(reader, n, kNodeBytes))
        return false;
    if (n > 0) {
        m_nodes.resize(size_t(n));
        m_nodes.shrink_to_fit();
        for (Node& node : m_nodes) {
            node.flags = in.i32();
            node.x = in.i16();
            node.y = in.i16();
            for (uint16_t& link : node.links)
                link = in.u16();
        }
        // Links to index n or beyond, or to the node itself, are cleared. For example, with n = 3,
        // a link to 5 becomes NO_LINK; one-sided links are kept.
        for (int32_t i = 0; i < n; ++i) {
            for (uint16_t& link : m_nodes[size_t(i)].links) {
                if (link != NO_LINK && (link >= n || link == i))
                    link = NO_LINK;
            }
        }
    }
    // A selection left over from the previous contents is cleared when it is now out of range.
    if (m_current >= count())
        m_current = -1;
    if (m_hit >= count())
        m_hit = -1;
    // The nodes read so far stay in the layer even when in.ok() answers false.
    return in.ok();
}

bool PathMapLayer::write(ChunksWriter& writer)
{
    FieldWriter out(writer);
    // The header always carries kVersion, and count() records follow it in the same field order
    // that read uses.
    writeRecordHeader(out, kVersion, false, count());
    for (const Node& node : m_nodes) {
        out.i32(node.flags);
        out.i16(node.x);
        out.i16(node.y);
        for (uint16_t link : node.links)
            out.u16(link);
    }
    return out.ok();
}

void PathMapLayer::drawLink(TKAL::Canvas& canvas, int32_t a, int32_t b, uint32_t colour)
{
    const Node* from = nodeAt(a);
    const Node* to = nodeAt(b);
    if (!from || !to)
        return;
    const int16_t points[4] = {from->x, from->y, to->x, to->y};
    canvas.drawPolyline(2, points, false, kLineWidth, colour, 0);
}

void PathMapLayer::drawNode(TKAL::Canvas& canvas, int32_t index, uint32_t squareColour)
{
    const Node& node = m_nodes[size_t(index)];
    // These are the four corners of a 12-unit square around the node; the true argument to
    // drawPolyline closes the outline.
    const int16_t points[8] = {
        lowI16(node.x - kSquareHalf), lowI16(node.y - kSquareHalf), lowI16(node.x + kSquareHalf),
        lowI16(node.y - kSquareHalf), lowI16(node.x + kSquareHalf), lowI16(node.y + kSquareHalf),
        lowI16(node.x - kSquareHalf), lowI16(node.y + kSquareHalf),
    };
    canvas.drawPolyline(4, points, true, kLineWidth, squareColour, 0);
    // Each link is drawn once, from its lower end.
    for (uint16_t link : node.links) {
        if (link != NO_LINK && link > index)
            drawLink(canvas, index, link, kNodeColour);
    }
}

void PathMapLayer::draw(TKAL::Canvas& canvas, int x, int y, bool withSelection)
{
    if (isHidden())
        return;
    // The translation is undone at the end, so the canvas offset is left as it was found.
    canvas.translate(x, y);
    for (int32_t i = 0; i < count(); ++i)
        drawNode(canvas, i, kNodeColour);
    // Selected nodes are drawn again over the plain pass, with the current node last so that it
    // stays on top of the hit node.
    if (withSelection) {
        if (valid(m_hit))
            drawNode(canvas, m_hit, kHitColour);
        if (valid(m_current))
            drawNode(canvas, m_current, kCurrentColour);
    }
    canvas.translate(-x, -y);
}

std::unique_ptr<MapLayer> PathMapLayer::clone()
{
    auto copy = std::make_unique<PathMapLayer>();
    copyBaseInto(*copy);
    // Copying the vector duplicates the nodes and their links; the current and hit selections are
    // not copied.
    copy->m_nodes = m_nodes;
    return copy;
}

} // namespace G2

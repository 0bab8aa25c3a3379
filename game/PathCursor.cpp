/*
 * Walks a path layer's node graph as a (previous, current) pair of node indices. start picks the
 * nearest node and the first node to head for. advance, reverse and chooseByKeys move the pair
 * along links, and every successful move calls retarget, which caches the current node's position
 * in metres and clears arrival. follow runs each step with the body's position and turns arrival
 * within a radius into moving on, stopping at a stop node, or holding still. m_moving gates
 * chooseByKeys, so only a stopped cursor accepts a key choice.
 */
#include "game/PathCursor.h"

#include "foundation/Contract.h"
#include "game/MotionMath.h"

using G2::PathMapLayer;

void PathCursor::start(const PathMapLayer* layer, int32_t x, int32_t y, int32_t stopFlags, float scale)
{
    // Every field is reset before any early return. A failed start therefore leaves an inactive
    // cursor that is marked moving and not arrived.
    m_arrived = false;
    m_moving = true;
    m_layer = layer;
    m_stop_flags = stopFlags;
    m_scale = scale;
    m_previous = kNoNode;
    m_current = kNoNode;
    if (!layer)
        return;
    const int32_t nearest = layer->nearestNode(x, y);
    if (nearest < 0 || nearest >= kNoNode)
        return;
    const auto start = static_cast<uint16_t>(nearest);
    const PathMapLayer::Node* here = this->node(start);
    m_previous = start;
    uint16_t first = kNoNode;
    for (uint16_t link : here->links)
        if (link != kNoNode) {
            first = link;
            break;
        }
    if (first == kNoNode)
        return;
    // At a stop node, the cursor heads for the node itself and records its first link as the node
    // it came from. Arriving there then stops it, and advance(-1) skips that link.
    if (isStopNode(start)) {
        m_current = start;
        m_previous = first;
    } else {
        m_current = first;
    }
    retarget();
}

bool PathCursor::advance(int32_t link, bool pingPong)
{
    const PathMapLayer::Node* here = node(m_current);
    if (!here)
        return false;
    const uint16_t from = m_current;
    uint16_t taken = kNoNode;
    // For example, at node 5 reached from node 4 with links (4, 6, none, none), -1 takes 6. With
    // links (4, none, none, none), -1 finds nothing, and with pingPong the cursor turns back to 4.
    if (link >= 0 && link < PathMapLayer::MAX_LINKS) {
        taken = here->links[link];
    } else if (link == -1) {
        for (uint16_t candidate : here->links)
            if (candidate != kNoNode && candidate != m_previous) {
                taken = candidate;
                break;
            }
    }
    // A link that loops back to the same node still overwrites m_previous with that node. The
    // dead-end check below then refuses to turn back, so advance returns false.
    if (taken != kNoNode) {
        m_previous = from;
        m_current = taken;
        if (taken != from) {
            retarget();
            return true;
        }
    }
    // A dead end.
    if (!pingPong || m_previous == kNoNode || m_previous == from)
        return false;
    m_current = m_previous;
    m_previous = from;
    retarget();
    return true;
}

bool PathCursor::reverse()
{
    if (m_previous == kNoNode)
        return false;
    const uint16_t previous = m_previous;
    m_previous = m_current;
    m_current = previous;
    retarget();
    return true;
}

bool PathCursor::chooseByKeys(uint32_t keys, bool pingPong)
{
    const PathMapLayer::Node* here = node(m_current);
    if (m_moving || !here)
        return false;
    for (int32_t i = 0; i < PathMapLayer::MAX_LINKS; ++i) {
        const PathMapLayer::Node* next = node(here->links[i]);
        if (!next)
            continue;
        // The direction of the link in pixels picks the key. For example, 10 across and 3 down
        // counts as horizontal, since |dx| is not below |dy|.
        if (keys & linkViewKey(int32_t{next->x} - here->x, int32_t{next->y} - here->y)) {
            m_moving = true;
            advance(i, pingPong);
            return true;
        }
    }
    return false;
}

PathCursor::Step PathCursor::follow(Point2F position, float radius, bool pingPong)
{
    VORLA_CONTRACT(isActive());
    Point2F d{m_target.x - position.x, m_target.y - position.y};
    // After a dead end, advance leaves m_arrived true without retargeting, so the follower keeps
    // halting near that node.
    if (radius > vectorLength(d)) {
        m_arrived = true;
        if (atStopNode()) {
            m_moving = false;
            return {true, d};
        }
        if (!m_moving)
            return {true, d};
        advance(-1, pingPong);
        // The displacement is recomputed so that this same step already steers toward the new
        // target.
        d = {m_target.x - position.x, m_target.y - position.y};
    }
    return {m_arrived, d};
}

bool PathCursor::atStopNode() const
{
    return isStopNode(m_current);
}

const PathMapLayer::Node* PathCursor::node(uint16_t index) const
{
    return m_layer && index != kNoNode ? m_layer->nodeAt(index) : nullptr;
}

bool PathCursor::isStopNode(uint16_t index) const
{
    const PathMapLayer::Node* record = this->node(index);
    return record && (record->flags & m_stop_flags) != 0;
}

void PathCursor::retarget()
{
    m_arrived = false;
    // Node coordinates are pixels, scaled to metres. With the default scale of 0.01, node (250,
    // 400) becomes (2.5, 4.0). An invalid current node keeps the old target.
    if (const PathMapLayer::Node* here = node(m_current))
        m_target = {here->x * m_scale, here->y * m_scale};
}

#pragma once
// Where a path follower is on the path layer of its map: the node it came
// from, the node it heads for and that node's position in metres, and
// whether it has arrived or stopped. "SigueCamino" steers a body after it;
// "InvierteCamino" and "TeclaCamino" turn it.

#include <cstdint>

#include "engine/maps/PathMapLayer.h"
#include "foundation/Geometry.h"

// The layer is not owned and must outlive its use (it belongs to the map of
// the level being played). Node indices are 16-bit, kNoNode for none.
class PathCursor {
public:
    static constexpr uint16_t kNoNode = 0xFFFF;

    // What a follower at `position` must do this step (follow).
    struct Step {
        // Hold still: its linear velocity becomes (0, 0).
        bool halt;
        // Else steer along this displacement from the body to the target
        // (metres).
        Point2F toTarget;
    };

    // Starts over from the node nearest to (x, y) pixels on `layer` (none:
    // idle): moving, not arrived. It heads for the node's first link, or,
    // when the node itself is a stop node (its flags share a bit with
    // `stopFlags`), first settles on it. A node without links leaves the
    // cursor idle. Positions become metres times `scale`.
    void start(const G2::PathMapLayer* layer, int32_t x, int32_t y, int32_t stopFlags, float scale);
    // A layer and a node to head for.
    bool isActive() const { return m_layer && m_current != kNoNode; }

    // Moves on from the current node along `link` (0 to 3), or with -1 along
    // its first link that does not lead back. At a dead end it turns back
    // when `pingPong` and it came from somewhere, else it stays there (still
    // arrived). True when it heads for a new node.
    bool advance(int32_t link, bool pingPong);
    // Heads back to the node it came from; false (nothing changes) when it
    // came from none.
    bool reverse();
    // At a stop, the first link of the current node whose view key is held
    // in `keys` sets it moving along that link; false when it is not
    // stopped or no key matches.
    bool chooseByKeys(uint32_t keys, bool pingPong);

    // One step of the follower: arrival within `radius` (strictly) of the
    // target moves the cursor on, stops it on a stop node, or keeps it
    // still once stopped. Call only while active.
    Step follow(Point2F position, float radius, bool pingPong);

    const G2::PathMapLayer* layer() const { return m_layer; }
    uint16_t previousNode() const { return m_previous; }
    uint16_t currentNode() const { return m_current; }
    Point2F target() const { return m_target; }
    bool arrived() const { return m_arrived; }
    bool moving() const { return m_moving; }
    void setMoving(bool on) { m_moving = on; }
    // The current node's flags share a bit with the stop flags.
    bool atStopNode() const;

private:
    // Null for kNoNode and past the end.
    const G2::PathMapLayer::Node* node(uint16_t index) const;
    bool isStopNode(uint16_t index) const;
    void retarget();

    const G2::PathMapLayer* m_layer = nullptr;
    int32_t m_stop_flags = 0;
    float m_scale = 0.01f;
    uint16_t m_previous = kNoNode;
    uint16_t m_current = kNoNode;
    Point2F m_target{0.0f, 0.0f};
    bool m_moving = false;
    bool m_arrived = false;
};

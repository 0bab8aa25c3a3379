#pragma once
// The path graph of a level map: nodes with a position and a flags word, each
// linked to at most four others, links kept symmetric. The game's path
// following starts at the node nearest to an actor and moves along links.

#include <cstdint>
#include <vector>

#include "engine/maps/MapLayer.h"
#include "foundation/TypeTag.h"

class ChunksReader;
class ChunksWriter;

namespace G2 {

// Links are indices into the node array; every operation keeps them within
// it and never pointing at their own node. Node positions are map
// coordinates: the origin is stored but does not move them. Main thread only.
class PathMapLayer : public MapLayer {
public:
    static constexpr uint16_t NO_LINK = 0xFFFF;
    static constexpr int32_t MAX_LINKS = 4;

    // Also the 16-byte file record.
    struct Node {
        int32_t flags = 0; // "Map flags" tokens
        int16_t x = 0;
        int16_t y = 0;
        uint16_t links[MAX_LINKS] = {NO_LINK, NO_LINK, NO_LINK, NO_LINK};
    };

    PathMapLayer();
    ~PathMapLayer() override;

    DECLARE_TYPE_TAG();

    // The node the accessors act on; -1 for none.
    int32_t selected() const { return m_current; }
    // The index, or -1 when out of range.
    void selectNode(int32_t index);
    // Current-node accessors: (0, 0) and 0 without one; the setters mark the
    // layer modified when the value changes.
    void nodePos(int32_t out[2]) const;
    void setNodePos(const int32_t position[2]);
    int32_t nodeFlags() const;
    void setNodeFlags(int32_t flags);

    int32_t count() const { return int32_t(m_nodes.size()); }
    // Allocated nodes; grows by 8 at a time.
    int32_t capacity() const { return int32_t(m_nodes.capacity()); }
    // Null out of range.
    const Node* nodeAt(int32_t index) const;

    // Appends a node at (x, y) and makes it current; its index.
    int32_t addNode(int16_t x, int16_t y);
    // Appends a node at (0, 0) without links; the new node.
    Node& appendNode();
    // Indices must lie in 0..count-1; false for a bad index, changing
    // nothing.
    bool areLinked(int32_t a, int32_t b) const;
    // False for a == b, or when either node has no free slot; true when the
    // link exists afterwards.
    bool linkNodes(int32_t a, int32_t b);
    bool unlinkNodes(int32_t a, int32_t b);
    // Removes every symmetric link of a; a link whose partner does not hold
    // the reverse stays.
    bool unlinkAll(int32_t a);
    // Removes the node and every link to it, and renumbers the links above
    // it; the current node becomes -1 when it now lies past the end.
    bool removeNode(int32_t a);
    void clearNodes();
    // The first node with the smallest squared distance to (x, y), or -1 for
    // an empty layer.
    int32_t nearestNode(int32_t x, int32_t y) const;
    // The last node within 6 of (x, y) on both axes, remembered as the hit
    // node; -1 when none.
    int32_t hitNode(int32_t x, int32_t y);
    int32_t hitNodeIndex() const { return m_hit; }

    // The layer record. read replaces the nodes; a link out of range or to
    // its own node reads as empty. False for a record cut short or a count
    // the chunk cannot hold.
    bool read(ChunksReader& reader);
    bool write(ChunksWriter& writer);

    // MapLayer.
    int32_t typeId() const override;
    bool isDataLayer() const override;
    std::unique_ptr<MapLayer> clone() override;
    void draw(TKAL::Canvas& canvas, int x, int y, bool withSelection) override;
    // The two-point line between nodes a and b.
    void drawLink(TKAL::Canvas& canvas, int32_t a, int32_t b, uint32_t colour);

    // Its kind prototype (engine/maps/MapLayerProto.h).
    using Proto = LayerKindProto<PathMapLayer>;

private:
    bool valid(int32_t index) const { return index >= 0 && index < count(); }
    void drawNode(TKAL::Canvas& canvas, int32_t index, uint32_t squareColour);

    int32_t m_current = -1;
    int32_t m_hit = -1;
    std::vector<Node> m_nodes;
};

} // namespace G2

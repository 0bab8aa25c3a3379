/*
 * Checks PathMapLayer, a list of nodes that each hold int16 coordinates, a flags word and four
 * link slots that hold NO_LINK when empty. The tests cover linking, removal, hit tests, the
 * current-node accessors, the binary record and drawing. Most tests build nodes with addNode and
 * linkNodes, then inspect them through nodeAt, linksOf or the MapFixtures record helpers. A record
 * is a 12-byte header (version, origin, count) followed by 16 bytes per node, so byte offsets into
 * it can be computed directly.
 */
#include <gtest/gtest.h>

#include "MapFixtures.h"
#include "engine/maps/PathMapLayer.h"

using G2::PathMapLayer;
using MapFixtures::Bytes;
using MapFixtures::readRecord;
using MapFixtures::recordOf;

namespace {

constexpr uint16_t kNone = PathMapLayer::NO_LINK;

// Collects a node's filled link slots in slot order, so comparisons ignore which slots are empty;
// callers pass only existing indices.
std::vector<uint16_t> linksOf(const PathMapLayer& layer, int32_t index)
{
    const PathMapLayer::Node* node = layer.nodeAt(index);
    std::vector<uint16_t> links;
    for (uint16_t link : node->links) {
        if (link != kNone)
            links.push_back(link);
    }
    return links;
}

// Nodes 0, 1, 2 at x = 0, 10, 20 linked as a chain 0-1-2.
struct Chain : ::testing::Test {
    Chain()
    {
        for (int16_t x : {0, 10, 20})
            layer.addNode(x, 0);
        layer.linkNodes(0, 1);
        layer.linkNodes(1, 2);
    }
    PathMapLayer layer;
};

} // namespace

TEST(PathMapLayer, NearestNodeTakesTheLowerIndexOnATie)
{
    PathMapLayer layer;
    // An empty layer answers -1. The point (0,0) is 5 from both (-5,0) and (5,0), and index 0
    // wins; at (1,0) node 1 is 4 away against 6.
    EXPECT_EQ(layer.nearestNode(0, 0), -1);
    layer.addNode(-5, 0);
    layer.addNode(5, 0);
    layer.addNode(0, 7);
    EXPECT_EQ(layer.nearestNode(0, 0), 0);
    EXPECT_EQ(layer.nearestNode(1, 0), 1);
}

// Squares of points far outside the map overflowed 32 bits.
TEST(PathMapLayer, NearestNodeOfAFarPointFindsANode)
{
    PathMapLayer layer;
    layer.addNode(-32768, -32768);
    layer.addNode(32767, 32767);
    // From (40000,40000), node 0 is 72768 away on each axis, and that square alone exceeds 2^31,
    // so distances need wider arithmetic to pick node 1.
    EXPECT_EQ(layer.nearestNode(40000, 40000), 1);
    EXPECT_EQ(layer.nearestNode(-2000000000, -2000000000), 0);
}

TEST_F(Chain, LinkingTwiceKeepsOneLinkAndSelfLinksAreRefused)
{
    // Relinking an existing pair reports success but adds no second entry; self links and index 9,
    // past the three nodes, are refused.
    EXPECT_TRUE(layer.linkNodes(0, 1));
    EXPECT_EQ(linksOf(layer, 0), std::vector<uint16_t>{1});
    EXPECT_EQ(linksOf(layer, 1), (std::vector<uint16_t>{0, 2}));
    EXPECT_FALSE(layer.linkNodes(0, 0));
    EXPECT_FALSE(layer.linkNodes(0, 9));
    EXPECT_TRUE(layer.areLinked(2, 1));
    EXPECT_FALSE(layer.areLinked(0, 2));
}

TEST_F(Chain, FullNodesLinkNothing)
{
    for (int16_t x : {30, 40, 50})
        layer.addNode(x, 0);
    // Node 1 already links 0 and 2, so two more links fill its four slots and the fifth is
    // refused; unlinking one frees a slot for node 5.
    EXPECT_TRUE(layer.linkNodes(1, 3));
    EXPECT_TRUE(layer.linkNodes(1, 4));
    EXPECT_FALSE(layer.linkNodes(1, 5)) << "node 1 has four links";
    EXPECT_TRUE(linksOf(layer, 5).empty());
    EXPECT_TRUE(layer.unlinkNodes(1, 4));
    EXPECT_FALSE(layer.unlinkNodes(1, 4));
    EXPECT_TRUE(layer.linkNodes(5, 1));
}

TEST_F(Chain, RemovingTheMiddleNodeRenumbers)
{
    // Node 2 shifts down to index 1, and the old selection 2 is now past the end, so it becomes
    // -1.
    layer.selectNode(2);
    EXPECT_TRUE(layer.removeNode(1));
    ASSERT_EQ(layer.count(), 2);
    EXPECT_TRUE(linksOf(layer, 0).empty());
    EXPECT_TRUE(linksOf(layer, 1).empty());
    EXPECT_EQ(layer.nodeAt(1)->x, 20) << "the former node 2";
    EXPECT_EQ(layer.selected(), -1) << "the current node is past the end now";
    EXPECT_FALSE(layer.removeNode(2));
}

// A link whose partner did not hold the reverse stayed after removal and
// then pointed at the removed node's successor.
TEST_F(Chain, RemovingANodeClearsOneSidedLinksToIt)
{
    layer.addNode(30, 0);
    const std::vector<uint8_t> record = recordOf(layer);
    // Node 3 links to node 1 without node 1 linking back.
    std::vector<uint8_t> patched = record;
    // Offset of node 3's first link slot: 12 header bytes, three 16-byte nodes, then 4 flag bytes
    // and two coordinates; 1 then 0 stores link 1 low byte first.
    const size_t node3Links = 12 + 3 * 16 + 8;
    patched[node3Links] = 1;
    patched[node3Links + 1] = 0;
    PathMapLayer oneSided;
    ASSERT_TRUE(readRecord(oneSided, patched));
    ASSERT_EQ(linksOf(oneSided, 3), std::vector<uint16_t>{1});
    EXPECT_TRUE(oneSided.removeNode(1));
    EXPECT_TRUE(linksOf(oneSided, 2).empty()) << "former node 3";
}

TEST(PathMapLayer, HitNodeAnswersTheHigherIndex)
{
    PathMapLayer layer;
    layer.addNode(0, 0);
    layer.addNode(4, 4);
    // Both nodes lie within 6 of (2,2), and the later one answers; (-6,6) is on node 0's box edge,
    // and the miss at (-7,0) resets hitNodeIndex.
    EXPECT_EQ(layer.hitNode(2, 2), 1);
    EXPECT_EQ(layer.hitNode(-6, 6), 0);
    EXPECT_EQ(layer.hitNode(-7, 0), -1);
    EXPECT_EQ(layer.hitNodeIndex(), -1);
}

TEST_F(Chain, RecordRoundTripIsByteForByte)
{
    layer.selectNode(1);
    layer.setNodeFlags(0x30);
    const int32_t org[2] = {-3, 9};
    layer.setOrg2(org);
    const std::vector<uint8_t> record = recordOf(layer);
    // Per node: flags, x, y and four link slots; only node 1, the selected one, carries 0x30.
    const std::vector<uint8_t> expected = Bytes()
                                              .i32(0).i16(-3).i16(9).i32(3)
                                              .i32(0).i16(0).i16(0).u16(1).u16(kNone).u16(kNone).u16(kNone)
                                              .i32(0x30).i16(10).i16(0).u16(0).u16(2).u16(kNone).u16(kNone)
                                              .i32(0).i16(20).i16(0).u16(1).u16(kNone).u16(kNone).u16(kNone)
                                              .data;
    EXPECT_EQ(record, expected);
    PathMapLayer back;
    ASSERT_TRUE(readRecord(back, record));
    EXPECT_EQ(recordOf(back), record);
}

// Links out of range or to the node itself crashed path following.
TEST(PathMapLayer, BadLinksReadAsEmpty)
{
    // Node 0 lists itself, 1, 2 (past two nodes) and 500; node 1 lists 0 and itself; only links to
    // the other node survive.
    const std::vector<uint8_t> record = Bytes()
                                            .i32(0).i16(0).i16(0).i32(2)
                                            .i32(0).i16(0).i16(0).u16(0).u16(1).u16(2).u16(500)
                                            .i32(0).i16(5).i16(0).u16(0).u16(kNone).u16(1).u16(kNone)
                                            .data;
    PathMapLayer layer;
    ASSERT_TRUE(readRecord(layer, record));
    EXPECT_EQ(linksOf(layer, 0), std::vector<uint16_t>{1});
    EXPECT_EQ(linksOf(layer, 1), std::vector<uint16_t>{0});
}

// The reader does not look at the version: stored maps may hold others.
TEST(PathMapLayer, AnyVersionReads)
{
    for (const int32_t version : {1, -1, INT32_MAX}) {
        PathMapLayer layer;
        ASSERT_TRUE(readRecord(layer, Bytes().i32(version).i16(0).i16(0).i32(1)
                                          .i32(3).i16(7).i16(8).u16(kNone).u16(kNone).u16(kNone).u16(kNone).data))
            << version;
        ASSERT_EQ(layer.count(), 1);
        EXPECT_EQ(layer.nodeAt(0)->y, 8);
        EXPECT_FALSE(readRecord(layer, Bytes().i32(version).i16(0).i16(0).i32(1).i32(3).data)) << version;
    }
}

TEST(PathMapLayer, DamagedRecordsAreRefused)
{
    PathMapLayer layer;
    // Too many nodes for the bytes, 20 of 32 node bytes, and a cut header all fail; a negative
    // count succeeds with no nodes.
    EXPECT_FALSE(readRecord(layer, Bytes().i32(0).i16(0).i16(0).i32(1000000).data)) << "more nodes than bytes";
    EXPECT_FALSE(readRecord(layer, Bytes().i32(0).i16(0).i16(0).i32(2).add(std::vector<uint8_t>(20, 0)).data));
    EXPECT_FALSE(readRecord(layer, Bytes().i32(0).i16(0).data));
    EXPECT_TRUE(readRecord(layer, Bytes().i32(0).i16(0).i16(0).i32(-4).data)) << "a count below 1 is empty";
    EXPECT_EQ(layer.count(), 0);
}

TEST_F(Chain, CurrentNodeAccessors)
{
    layer.setModified(false);
    const int32_t same[2] = {10, 0};
    layer.selectNode(1);
    // Moving the current node to its own position leaves the mark clear. With index 3 selected,
    // past the end, position and flags read as zero.
    layer.setNodePos(same);
    EXPECT_FALSE(layer.isModified());
    const int32_t moved[2] = {11, -1};
    layer.setNodePos(moved);
    EXPECT_TRUE(layer.isModified());
    int32_t pos[2];
    layer.nodePos(pos);
    EXPECT_EQ(pos[1], -1);
    layer.selectNode(3);
    layer.nodePos(pos);
    EXPECT_EQ(pos[0], 0);
    EXPECT_EQ(layer.nodeFlags(), 0);
}

TEST_F(Chain, DrawsEachLinkOnceFromItsLowerEnd)
{
    MapFixtures::ListingCanvas canvas;
    layer.draw(canvas, 0, 0, false);
    // Each node is a closed square 12 wide, followed by its links to higher indices, so link 0-1
    // is not drawn again from node 1.
    const std::vector<std::string> expected = {
        "translate(0,0)",
        "line(4:-6,-6 6,-6 6,6 -6,6,closed,2,FFFF8000)",
        "line(2:0,0 10,0,open,2,FFFF8000)",
        "line(4:4,-6 16,-6 16,6 4,6,closed,2,FFFF8000)",
        "line(2:10,0 20,0,open,2,FFFF8000)",
        "line(4:14,-6 26,-6 26,6 14,6,closed,2,FFFF8000)",
        "translate(0,0)",
    };
    EXPECT_EQ(canvas.calls, expected);
}

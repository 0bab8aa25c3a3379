// The path cursor over a path layer: where a follower starts, how it moves
// on, turns back, stops at stop nodes and picks a branch by keys.

#include "game/PathCursor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/KeyBindings.h"
#include "engine/maps/PathMapLayer.h"

namespace {

// Pixels to world units: a node at 100 px gives a target x of 1.0.
constexpr float kScale = 0.01f;
// The flag bit markStop puts on a node; start receives the same value as its stop flags, and the
// tests that pass 0 instead never stop.
constexpr int32_t kStop = 0x4;

class PathCursorTest : public ::testing::Test {
protected:
    // Nodes at the pixel positions given, linked in the pairs given.
    void build(std::initializer_list<std::pair<int16_t, int16_t>> nodes,
               std::initializer_list<std::pair<int32_t, int32_t>> links)
    {
        for (const auto& [x, y] : nodes)
            layer.addNode(x, y);
        // ASSERT_TRUE inside a void helper ends only build, not the calling test.
        for (const auto& [a, b] : links)
            ASSERT_TRUE(layer.linkNodes(a, b));
    }
    void markStop(int32_t node)
    {
        // setNodeFlags acts on the selected node, so the selection has to come first.
        layer.selectNode(node);
        layer.setNodeFlags(kStop);
    }
    // A chain N0 (0, 0) - N1 (100, 0) - N2 (200, 0).
    void chain() { build({{0, 0}, {100, 0}, {200, 0}}, {{0, 1}, {1, 2}}); }
    void expectAt(uint16_t previous, uint16_t current)
    {
        EXPECT_EQ(cursor.previousNode(), previous);
        EXPECT_EQ(cursor.currentNode(), current);
    }

    G2::PathMapLayer layer;
    PathCursor cursor;
};

// (10, 5) is nearest N0, so the cursor takes N0's first link: previous 0, current 1, and a target
// of 100 px × 0.01 = 1.0.
TEST_F(PathCursorTest, StartsHeadingForTheNearestNodesFirstLink)
{
    chain();
    cursor.start(&layer, 10, 5, kStop, kScale);
    EXPECT_TRUE(cursor.isActive());
    EXPECT_TRUE(cursor.moving());
    EXPECT_FALSE(cursor.arrived());
    expectAt(0, 1);
    EXPECT_FLOAT_EQ(cursor.target().x, 1.0f);
    EXPECT_FLOAT_EQ(cursor.target().y, 0.0f);
}

// From (110, 0) the nearest node is the stop node N1, so the cursor targets N1 itself rather than
// running past it, keeping N0 as previous.
TEST_F(PathCursorTest, StartingOnAStopNodeSettlesOnItFirst)
{
    chain();
    markStop(1);
    cursor.start(&layer, 110, 0, kStop, kScale);
    expectAt(0, 1);
    EXPECT_FLOAT_EQ(cursor.target().x, 1.0f);
    EXPECT_TRUE(cursor.atStopNode());
}

TEST_F(PathCursorTest, NoLayerNoNodesOrNoLinksLeaveItIdle)
{
    cursor.start(nullptr, 0, 0, 0, kScale);
    EXPECT_FALSE(cursor.isActive());
    cursor.start(&layer, 0, 0, 0, kScale);
    EXPECT_FALSE(cursor.isActive());
    expectAt(PathCursor::kNoNode, PathCursor::kNoNode);
    // From (40, 0) the nearest node is N1 (10 px against 40); with no link it is kept as previous
    // while current stays kNoNode.
    build({{0, 0}, {50, 0}}, {});
    cursor.start(&layer, 40, 0, 0, kScale);
    EXPECT_FALSE(cursor.isActive());
    expectAt(1, PathCursor::kNoNode);
    EXPECT_FALSE(cursor.advance(-1, true));
}

// At each end, ping-pong turns back along the link it came by: 1 to 2, 2 to 1, 1 to 0, 0 to 1, 1
// to 2.
TEST_F(PathCursorTest, PingPongShuttlesAlongAChain)
{
    chain();
    cursor.start(&layer, 0, 0, 0, kScale);
    const uint16_t expected[][2] = {{1, 2}, {2, 1}, {1, 0}, {0, 1}, {1, 2}};
    for (const auto& step : expected) {
        EXPECT_TRUE(cursor.advance(-1, true));
        expectAt(step[0], step[1]);
    }
}

TEST_F(PathCursorTest, WithoutPingPongItStopsAtTheEndStillArrived)
{
    chain();
    cursor.start(&layer, 0, 0, 0, kScale);
    // Reached N1, then N2.
    EXPECT_FALSE(cursor.follow({1.0f, 0.0f}, 0.5f, false).halt);
    expectAt(1, 2);
    // N2 is the last node and has no link on without ping-pong, so follow halts, arrived turns
    // true and the nodes stay (1, 2) on every later call.
    const PathCursor::Step atEnd = cursor.follow({2.0f, 0.0f}, 0.5f, false);
    EXPECT_TRUE(atEnd.halt);
    EXPECT_TRUE(cursor.arrived());
    expectAt(1, 2);
    EXPECT_TRUE(cursor.follow({2.0f, 0.0f}, 0.5f, false).halt);
}

// At x 0.5 the distance to N1 equals the 0.5 radius, which is not inside, so toTarget is 1.0 −
// 0.5; at 0.51 the distance 0.49 is inside and the cursor moves on.
TEST_F(PathCursorTest, ArrivalIsStrictlyInsideTheRadius)
{
    chain();
    cursor.start(&layer, 0, 0, 0, kScale);
    const PathCursor::Step outside = cursor.follow({0.5f, 0.0f}, 0.5f, true);
    EXPECT_FALSE(outside.halt);
    EXPECT_FLOAT_EQ(outside.toTarget.x, 0.5f);
    expectAt(0, 1);
    cursor.follow({0.51f, 0.0f}, 0.5f, true);
    expectAt(1, 2);
}

// Every node is within a radius of 5, yet each follow moves just one link: first to (1, 2), then
// the ping-pong turn at N2 to (2, 1).
TEST_F(PathCursorTest, ARadiusWiderThanTheNodesAdvancesOneNodePerStep)
{
    chain();
    cursor.start(&layer, 0, 0, 0, kScale);
    cursor.follow({0.0f, 0.0f}, 5.0f, true);
    expectAt(1, 2);
    cursor.follow({0.0f, 0.0f}, 5.0f, true);
    expectAt(2, 1);
}

TEST_F(PathCursorTest, AStopNodeStopsUntilAKeyChoosesTheWayOn)
{
    chain();
    markStop(1);
    cursor.start(&layer, 0, 0, kStop, kScale);
    EXPECT_TRUE(cursor.follow({1.0f, 0.0f}, 0.5f, true).halt);
    EXPECT_FALSE(cursor.moving());
    EXPECT_TRUE(cursor.follow({1.0f, 0.0f}, 0.5f, true).halt);
    // Only a held key along a link moves it.
    EXPECT_FALSE(cursor.chooseByKeys(VIEW_UP | VIEW_DOWN, true));
    // Right matches N1's link toward N2; up and down match no link of this horizontal chain.
    EXPECT_TRUE(cursor.chooseByKeys(VIEW_RIGHT, true));
    EXPECT_TRUE(cursor.moving());
    expectAt(1, 2);
    EXPECT_FALSE(cursor.arrived());
    // A moving cursor ignores the keys.
    EXPECT_FALSE(cursor.chooseByKeys(VIEW_LEFT, true));
}

// Y grows downward, so N1 at (100, 0) lies up from N0 and N2 at (0, 100) lies left. With both keys
// held both links match, and N1, linked first, wins.
TEST_F(PathCursorTest, KeysPickTheFirstMatchingLinkInLinkOrder)
{
    // N0 in the middle, linked up (N1) first and left (N2) second.
    build({{100, 100}, {100, 0}, {0, 100}}, {{0, 1}, {0, 2}});
    markStop(0);
    cursor.start(&layer, 100, 100, kStop, kScale);
    cursor.follow({1.0f, 1.0f}, 0.5f, true);
    ASSERT_FALSE(cursor.moving());
    EXPECT_TRUE(cursor.chooseByKeys(VIEW_LEFT | VIEW_UP, true));
    expectAt(0, 1);

    // A fresh start settles on N0 again, so left alone can now pick N2.
    cursor.start(&layer, 100, 100, kStop, kScale);
    cursor.follow({1.0f, 1.0f}, 0.5f, true);
    EXPECT_TRUE(cursor.chooseByKeys(VIEW_LEFT, true));
    expectAt(0, 2);
}

TEST_F(PathCursorTest, ReverseHeadsBackToWhereItCameFrom)
{
    chain();
    cursor.start(&layer, 0, 0, 0, kScale);
    cursor.advance(-1, true); // N1 -> N2
    // reverse swaps (1, 2) to (2, 1) and aims back at N1, moving again and not arrived.
    EXPECT_TRUE(cursor.reverse());
    expectAt(2, 1);
    EXPECT_FALSE(cursor.arrived());
    EXPECT_FLOAT_EQ(cursor.target().x, 1.0f);
    EXPECT_TRUE(cursor.moving());

    // A cursor that was never started has no link to turn, so reverse refuses.
    PathCursor fresh;
    EXPECT_FALSE(fresh.reverse());
}

} // namespace

// The escape trees toward the stairs down, the graphs without them, and the pit trap's edge.
#include <gtest/gtest.h>

#include "GraphFixture.h"
#include "ai/WallWalkGraph.h"

namespace {

struct StepCase {
    int x, y;
    const char* step; // "" for no step
};

// Stairs down at the lower floor's right end: every node leads there along rows and columns,
// the upper floor down its edge's drop (never the diagonal fall).
TEST(EscapeTree, EveryNodeStepsTowardTheStairsDown) {
    MapGraph g(fromRows(layouts::CLIFF), Pixel(7, 4));
    const StepCase cases[] = {
        {7, 4, ""},    {6, 4, "7,4"}, {5, 4, "6,4"}, {4, 4, "5,4"}, {3, 4, "4,4"}, {2, 4, "3,4"},
        {1, 4, "2,4"}, {3, 2, "3,4"}, {4, 2, "3,2"}, {5, 2, "4,2"}, {6, 2, "5,2"}, {7, 2, "6,2"},
    };
    for (const StepCase& c : cases) {
        Node* e = g.escapeNodeAt(c.x, c.y);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(links(e), c.step) << c.x << "," << c.y;
        Node* next = MapGraph::getEscapeNode(e);
        EXPECT_EQ(next != nullptr, *c.step != 0);
        if (next) {
            EXPECT_EQ(next, e->connections[0]);
        }
    }
    // The tree's costs are the walk to the stairs: 4 along the floor from the foot of the
    // drop, 2 for the drop, then the upper floor.
    EXPECT_EQ(g.escapeNodeAt(3, 4)->g, 4);
    EXPECT_EQ(g.escapeNodeAt(3, 2)->g, 6);
    EXPECT_EQ(g.escapeNodeAt(7, 2)->g, 10);
    // The walk graph itself is untouched by the tree.
    EXPECT_EQ(links(g.nodeAt(3, 2)), "3,4 1,4");
}

// Stairs down on the upper floor: the lower floor cannot climb back, nor can the cell over the
// edge, which only falls; none of them gets a step.
TEST(EscapeTree, NodesThatCannotReachTheStairsHaveNoStep) {
    MapGraph g(fromRows(layouts::CLIFF), Pixel(5, 2));
    EXPECT_EQ(links(g.escapeNodeAt(4, 2)), "5,2");
    EXPECT_EQ(links(g.escapeNodeAt(6, 2)), "5,2");
    EXPECT_EQ(links(g.escapeNodeAt(7, 2)), "6,2");
    for (Pixel p : {Pixel(5, 2), Pixel(3, 2), Pixel(1, 4), Pixel(3, 4), Pixel(7, 4)}) {
        EXPECT_EQ(links(g.escapeNodeAt(p.x, p.y)), "") << p.toString();
        EXPECT_EQ(MapGraph::getEscapeNode(g.escapeNodeAt(p.x, p.y)), nullptr);
    }
}

// The flood takes the cheapest node first but never re-parents: the left end of the top floor
// is met first from the foot of its long drop (cost 2 + 4) although the ladder beside it would
// cost 3 + 1.
TEST(EscapeTree, ANodeKeepsTheFirstParentThatReachesIt) {
    MapGraph g(fromRows(layouts::TWO_ROUTES_DOWN), Pixel(3, 4));
    EXPECT_EQ(links(g.nodeAt(2, 1)), "1,1 3,1 2,5");
    EXPECT_EQ(links(g.escapeNodeAt(2, 1)), "2,5");
    EXPECT_EQ(g.escapeNodeAt(2, 1)->g, 6);
    EXPECT_EQ(links(g.escapeNodeAt(3, 1)), "3,2");
    EXPECT_EQ(g.escapeNodeAt(3, 1)->g, 3);
    EXPECT_EQ(links(g.escapeNodeAt(2, 5)), "3,5");
    EXPECT_EQ(links(g.escapeNodeAt(1, 1)), "2,1");
    EXPECT_EQ(links(g.escapeNodeAt(3, 4)), "");
}

// Without stairs down, or with stairs on a tile that holds no node or lies off the grid, no
// tree grows: each escape node keeps the walk graph's edges into its tile, reversed, in the
// order they were made, and diagonal falls have none.
TEST(EscapeTree, WithoutATreeEscapeNodesHoldTheReversedEdges) {
    const Rows& rows = layouts::CLIFF;
    for (std::optional<Pixel> exit :
         {std::optional<Pixel>(), std::optional<Pixel>(Pixel(1, 1)),
          std::optional<Pixel>(Pixel(4, 3)), std::optional<Pixel>(Pixel(20, 4)),
          std::optional<Pixel>(Pixel(-1, -1))}) {
        MapGraph g(fromRows(rows), exit);
        EXPECT_EQ(links(g.escapeNodeAt(3, 4)), "3,2 2,4 4,4");
        EXPECT_EQ(links(g.escapeNodeAt(1, 4)), "2,4");
        EXPECT_EQ(links(g.escapeNodeAt(3, 2)), "4,2");
        EXPECT_EQ(links(g.escapeNodeAt(4, 2)), "5,2");
        // The escape step on such a level is the first reversed edge, not a step of a tree.
        EXPECT_EQ(MapGraph::getEscapeNode(g.escapeNodeAt(3, 4)), g.escapeNodeAt(3, 2));
    }
    EXPECT_EQ(MapGraph::getEscapeNode(nullptr), nullptr);
}

TEST(EscapeTree, TheWallWalkGraphGrowsItsOwnTree) {
    WallWalkGraph g(fromRows(layouts::THICK_ROCK), Pixel(1, 4));
    // From inside the rock: along the row to its left end, down its drop, along the floor.
    EXPECT_EQ(links(g.escapeNodeAt(5, 2)), "4,2");
    EXPECT_EQ(links(g.escapeNodeAt(3, 2)), "2,2");
    EXPECT_EQ(links(g.escapeNodeAt(2, 2)), "2,4");
    EXPECT_EQ(links(g.escapeNodeAt(2, 4)), "1,4");
    // The drop from the rock's right end is the cheaper way down from there.
    EXPECT_EQ(links(g.escapeNodeAt(6, 2)), "6,4");
    EXPECT_EQ(links(g.escapeNodeAt(6, 1)), "6,4");
}

// A pit trap opening adds, on each graph, an edge from the node above it to that graph's first
// node at or below the pit; the escape trees stay as they were.
TEST(PitTrap, OpeningAddsTheDropOnBothGraphs) {
    BitmapData shaft = fromRows(layouts::PIT_SHAFT);
    MapGraph walk(shaft, Pixel(1, 3));
    WallWalkGraph wall(shaft, Pixel(1, 3));
    for (MapGraph* g : {static_cast<MapGraph*>(&walk), static_cast<MapGraph*>(&wall)}) {
        const std::string tree = links(g->escapeNodeAt(2, 1));
        g->openPit(Pixel(2, 2));
        EXPECT_EQ(links(g->nodeAt(2, 1)), "1,1 3,1 2,3");
        EXPECT_EQ(links(g->escapeNodeAt(2, 1)), tree);
        EXPECT_EQ(links(g->escapeNodeAt(2, 3)), "1,3");
    }
    // Over rock: the walk graph's first node is on the floor below the rock; the wall-walk
    // graph has put a node of its own on the pit cell itself.
    BitmapData rock = fromRows(layouts::PIT_ON_ROCK);
    MapGraph walkOnRock(rock, std::nullopt);
    WallWalkGraph wallOnRock(rock, std::nullopt);
    walkOnRock.openPit(Pixel(2, 2));
    wallOnRock.openPit(Pixel(2, 2));
    EXPECT_EQ(links(walkOnRock.nodeAt(2, 1)), "1,1 3,1 2,4");
    ASSERT_NE(wallOnRock.nodeAt(2, 2), nullptr);
    EXPECT_EQ(links(wallOnRock.nodeAt(2, 1)), "1,1 3,1 2,2");
}

TEST(PitTrap, NoNodeAboveOrBelowAddsNothing) {
    MapGraph g(fromRows(layouts::PIT_SHAFT), std::nullopt);
    const std::string before = links(g.nodeAt(1, 1));
    // Nothing stands above these, or they lie off the grid.
    for (Pixel p : {Pixel(1, 1), Pixel(0, 0), Pixel(-3, 2), Pixel(2, 40), Pixel(40, 2)})
        g.openPit(p);
    EXPECT_EQ(links(g.nodeAt(1, 1)), before);
    EXPECT_EQ(links(g.nodeAt(2, 1)), "1,1 3,1");
    // A pit with nothing below it in its column.
    MapGraph last(fromRows({"#####", "#...#", "##P##"}), std::nullopt);
    last.openPit(Pixel(2, 2));
    EXPECT_EQ(links(last.nodeAt(2, 1)), "1,1 3,1");
}

} // namespace

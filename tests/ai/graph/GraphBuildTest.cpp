// Where the walk graph puts its nodes and which edges it makes, on small drawn layouts, and
// what it makes of layouts no generator would draw.
#include <gtest/gtest.h>

#include "GraphFixture.h"

namespace {

struct LinkCase {
    const char* what;
    const Rows* rows;
    int x, y;
    const char* links;
};

// One table over the edge cases: each row names a node and the edges it must have, in order.
TEST(WalkGraphEdges, EachNodeHasItsEdgesInOrder) {
    using namespace layouts;
    const LinkCase cases[] = {
        // A cell over empty air beside the end of a floor only falls: straight down, and
        // diagonally over free cells.
        {"edge over air: drop, then diagonal fall", &CLIFF, 3, 2, "3,4 1,4"},
        {"floor beside the edge steps onto it", &CLIFF, 4, 2, "3,2 5,2"},
        {"floor end against rock", &CLIFF, 7, 2, "6,2"},
        {"lower floor links both ways", &CLIFF, 3, 4, "2,4 4,4"},
        {"lower floor end", &CLIFF, 1, 4, "2,4"},
        // Over a ledge: side steps, and the drop through it to the first node below.
        {"over a ledge: steps and drop through", &LEDGES, 2, 1, "1,1 3,1 2,4"},
        {"floor end over air beside a ledge", &LEDGES, 1, 1, "1,4"},
        {"ledge end steps off, the other way only falls", &LEDGES, 4, 1, "3,1 5,1 4,4"},
        {"over a ledge on rock: drop onto the ledge cell", &LEDGE_ON_ROCK, 2, 1, "1,1 3,1 2,2"},
        {"ledge cell on rock is floor", &LEDGE_ON_ROCK, 2, 2, "1,2 3,2"},
        // Ladders: cell by cell both ways; the cell over the ladder ledge keeps its steps.
        {"over a ladder ledge: side steps and down", &LADDER, 2, 1, "1,1 3,1 2,2"},
        {"ladder ledge: up and down", &LADDER, 2, 2, "2,1 2,3"},
        {"ladder over ladder: up, down, diagonal falls", &LADDER, 2, 3, "2,2 2,4 3,4 1,4"},
        {"ladder foot on the floor", &LADDER, 2, 4, "2,3 1,4 3,4"},
        {"open cell beside a ladder holds nothing", &LADDER, 1, 3, "-"},
        // Diagonal falls, down-right before down-left, after every straight edge.
        {"onto a ledge: one-tile falls both ways", &STEP, 3, 2, "2,2 4,2 3,3 4,3 2,3"},
        {"left of the ledge", &STEP, 2, 2, "2,3 3,3 1,3"},
        {"right of the ledge", &STEP, 4, 2, "4,3 5,3 3,3"},
        // A secret wall, a reserved cell or a code no layout uses is open space: floor when
        // rock lies below, no footing above, and no way down through it.
        {"over a secret wall: steps, no way down", nullptr, 2, 1, "3,1"},
        {"secret wall on rock is floor", nullptr, 2, 2, "1,2"},
        {"a pit trap is footing", &PIT_SHAFT, 2, 1, "1,1 3,1"},
    };
    const Rows secret = layouts::between('S');
    for (const LinkCase& c : cases) {
        const Rows& rows = c.rows ? *c.rows : secret;
        MapGraph g(fromRows(rows), std::nullopt);
        EXPECT_EQ(links(g.nodeAt(c.x, c.y)), c.links) << c.what;
    }
}

TEST(WalkGraphNodes, StandOnFootingHangOnLaddersAndStepOffEdges) {
    MapGraph cliff(fromRows(layouts::CLIFF), std::nullopt);
    EXPECT_EQ(nodeMap(cliff.nodes, layouts::CLIFF), (Rows{
                                                        "#########", //
                                                        "#.......#", //
                                                        "#..ooooo#", //
                                                        "#...#####", //
                                                        "#ooooooo#", //
                                                        "#########", //
                                                    }));
    MapGraph ladder(fromRows(layouts::LADDER), std::nullopt);
    EXPECT_EQ(nodeMap(ladder.nodes, layouts::LADDER), (Rows{
                                                          "######", //
                                                          "#oooo#", //
                                                          "##o###", //
                                                          "#.o..#", //
                                                          "#oooo#", //
                                                          "######", //
                                                      }));
    // Every node has a distinct escape node on its tile, and nothing else does.
    for (int y = 0; y < ladder.height; ++y)
        for (int x = 0; x < ladder.width; ++x) {
            EXPECT_EQ(ladder.nodeAt(x, y) != nullptr, ladder.escapeNodeAt(x, y) != nullptr);
            if (Node* n = ladder.nodeAt(x, y)) {
                EXPECT_NE(n, ladder.escapeNodeAt(x, y));
                EXPECT_EQ(ladder.escapeNodeAt(x, y)->x, x);
                EXPECT_EQ(ladder.escapeNodeAt(x, y)->y, y);
            }
        }
}

// Secret walls, reserved cells and unknown codes behave alike; an open cell differs.
TEST(WalkGraphNodes, SecretGateAndUnknownCodesAreOpenSpaceWithoutFooting) {
    const Rows expected = {
        "######", //
        "#.ooo#", //
        "#oo#o#", //
        "######", //
    };
    for (char middle : {'S', 'G', '?'}) {
        Rows rows = layouts::between(middle);
        MapGraph g(fromRows(rows), std::nullopt);
        Rows seen = nodeMap(g.nodes, rows);
        EXPECT_EQ(seen, expected) << middle;
        EXPECT_EQ(links(g.nodeAt(2, 1)), "3,1") << middle;
        EXPECT_EQ(links(g.nodeAt(3, 1)), "2,1 4,1") << middle;
    }
    // The same cell left open is air: the cell above falls into it and has no side step.
    MapGraph open(fromRows(layouts::between('.')), std::nullopt);
    EXPECT_EQ(links(open.nodeAt(2, 1)), "2,2");
    EXPECT_EQ(links(open.nodeAt(3, 1)), "2,1 4,1");
}

// Left and right are neighbours in row-major order, so the last column looks at the first
// column of the next row.
TEST(WalkGraphNodes, RowMajorNeighboursWrapAtTheEdges) {
    const Rows rows = {
        "####", //
        "....", //
        "....", //
        "#...", //
    };
    MapGraph g(fromRows(rows), std::nullopt);
    EXPECT_EQ(nodeMap(g.nodes, rows), (Rows{
                                          "####", //
                                          "...o", //
                                          "oo..", //
                                          "#...", //
                                      }));
}

TEST(WalkGraphBadInput, UnderThreeByThreeIsEmptyAndOffGridHasNoNode) {
    for (const Rows& rows :
         {Rows{"HH", "HH"}, Rows{"HHHHH", "HHHHH"}, Rows{"HH", "HH", "HH", "HH"}, Rows{"H"}}) {
        MapGraph g(fromRows(rows), Pixel(0, 0));
        EXPECT_EQ(g.width, static_cast<int>(rows[0].size()));
        EXPECT_EQ(g.height, static_cast<int>(rows.size()));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                EXPECT_EQ(g.nodeAt(x, y), nullptr);
                EXPECT_EQ(g.escapeNodeAt(x, y), nullptr);
            }
    }
    MapGraph smallest(fromRows({"###", "#H#", "###"}), Pixel(1, 1));
    ASSERT_NE(smallest.nodeAt(1, 1), nullptr);
    EXPECT_EQ(smallest.nodeAt(1, 1)->connections.size(), 0u);
    for (Pixel off : {Pixel(-1, 1), Pixel(3, 1), Pixel(1, -1), Pixel(1, 3), Pixel(-5, -5)}) {
        EXPECT_EQ(smallest.nodeAt(off.x, off.y), nullptr);
        EXPECT_EQ(smallest.escapeNodeAt(off.x, off.y), nullptr);
    }
}

// A layout with no ring of rock, ladders in its outer columns and rows: nodes stand in the
// outer columns, edges are made only inside them, and nothing reads past the bitmap.
TEST(WalkGraphBadInput, NoOuterRingStillBuilds) {
    const Rows rows = {
        "H...H", //
        "H...H", //
        "H.-.H", //
        "H...H", //
    };
    MapGraph g(fromRows(rows), Pixel(0, 3));
    EXPECT_NE(g.nodeAt(0, 1), nullptr);
    EXPECT_NE(g.nodeAt(4, 2), nullptr);
    EXPECT_EQ(g.nodeAt(0, 0), nullptr);
    EXPECT_EQ(g.nodeAt(0, 3), nullptr);
    EXPECT_EQ(links(g.nodeAt(0, 1)), "");
    EXPECT_EQ(links(g.nodeAt(2, 1)), "1,1 3,1");
    EXPECT_EQ(links(g.nodeAt(4, 1)), "3,1");
}

} // namespace

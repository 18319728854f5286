// The wall walker's graph: the walk graph with rows of nodes in the rock over every footing.
#include <gtest/gtest.h>

#include "GraphFixture.h"
#include "ai/WallWalkGraph.h"

namespace {

TEST(WallWalkGraph, RockOverFootingHoldsARowOfNodesWithOneBesideEachEnd) {
    const Rows& rows = layouts::THICK_ROCK;
    WallWalkGraph g(fromRows(rows), std::nullopt);
    EXPECT_EQ(nodeMap(g.nodes, rows), (Rows{
                                          "########", //
                                          "#.ooooo#", //
                                          "#.ooooo#", //
                                          "#..###.#", //
                                          "#oooooo#", //
                                          "########", //
                                      }));
    // The rock over open cells below it (row 3) and the outer ring hold nothing.
}

TEST(WallWalkGraph, RockNodesStepSideToSideAndDropWhereTheyStandOverOpenCells) {
    WallWalkGraph g(fromRows(layouts::THICK_ROCK), std::nullopt);
    const struct {
        int x, y;
        const char* links;
    } cases[] = {
        // Over open air beside the rock: only the drop; the rock steps onto it.
        {2, 2, "2,4"},
        {3, 2, "2,2 4,2"},
        {4, 2, "3,2 5,2"},
        {5, 2, "4,2 6,2"},
        {6, 2, "6,4"},
        // The walk graph's own edges were made before the rock nodes stood: the floor's end
        // still drops past the node beside the rock.
        {2, 1, "2,4"},
        {3, 1, "2,1 4,1"},
        {6, 1, "6,4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(links(g.nodeAt(c.x, c.y)), c.links) << c.x << "," << c.y;
    // Their reversed escape edges: the floor below gains one from each drop out of the rock.
    EXPECT_EQ(links(g.escapeNodeAt(2, 4)), "2,1 1,4 3,4 2,2");
    EXPECT_EQ(links(g.escapeNodeAt(2, 2)), "3,2");
}

// The walk graph is the first part of the wall-walk graph: the same nodes with the same edges
// first, in the same order.
TEST(WallWalkGraph, StartsWithTheWalkGraph) {
    using namespace layouts;
    for (const Rows* rows : {&CLIFF, &LEDGES, &LADDER, &STEP, &THICK_ROCK, &PIT_ON_ROCK}) {
        BitmapData b = fromRows(*rows);
        MapGraph walk(b, std::nullopt);
        WallWalkGraph wall(b, std::nullopt);
        for (int y = 0; y < walk.height; ++y)
            for (int x = 0; x < walk.width; ++x) {
                Node* n = walk.nodeAt(x, y);
                if (!n) continue;
                ASSERT_NE(wall.nodeAt(x, y), nullptr);
                std::string mine = links(n), theirs = links(wall.nodeAt(x, y));
                EXPECT_EQ(theirs.substr(0, mine.size()), mine) << x << "," << y;
            }
    }
}

// A wall with footing in the outer columns, or beside them, places nothing there.
TEST(WallWalkGraph, KeepsOutOfTheOuterColumns) {
    const Rows rows = {
        "#####", //
        "#####", //
        "#####", //
    };
    WallWalkGraph g(fromRows(rows), std::nullopt);
    EXPECT_EQ(nodeMap(g.nodes, rows), (Rows{
                                          "#####", //
                                          "#ooo#", //
                                          "#####", //
                                      }));
    EXPECT_EQ(links(g.nodeAt(1, 1)), "2,1");
    EXPECT_EQ(links(g.nodeAt(2, 1)), "1,1 3,1");
    WallWalkGraph tiny(fromRows({"HH", "HH"}), std::nullopt);
    EXPECT_EQ(tiny.nodeAt(0, 0), nullptr);
}

} // namespace

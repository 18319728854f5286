// A brain's searches take nothing from the heap once its path and the graph's open list have
// grown: chases and flights between many pairs of nodes of a generated level.
#include <gtest/gtest.h>

#include "CountingHeap.h"
#include "ai/WallWalkGraph.h"
#include "level/MapBitmap.h"

namespace {

TEST(GraphSearchMemory, SearchesAllocateNothingOnceWarmed) {
    Rng random(424242);
    MapBitmap layout(12, MapBitmap::MAIN_DUNGEON, MapBitmap::CAVES, random);
    MapGraph walk(layout.bitmapData, std::nullopt);
    WallWalkGraph wall(layout.bitmapData, std::nullopt);
    for (MapGraph* g : {static_cast<MapGraph*>(&walk), static_cast<MapGraph*>(&wall)}) {
        std::vector<Node*> all;
        for (auto& row : g->nodes)
            for (Node* n : row)
                if (n) all.push_back(n);
        ASSERT_GT(all.size(), 20u);
        MapGraph::Path path;
        Rng pick(7);
        auto frame = [&] {
            for (int i = 0; i < 40; ++i) {
                Node* a = all[static_cast<size_t>(pick.rangeInt(static_cast<double>(all.size())))];
                Node* b = all[static_cast<size_t>(pick.rangeInt(static_cast<double>(all.size())))];
                g->getPathTo(a, b, path, 20);
                g->getPathAway(a, b, path, 20, false);
                MapGraph::getRandomNode(a, pick);
                MapGraph::getEscapeNode(g->escapeNodeAt(a->x, a->y));
            }
        };
        for (int i = 0; i < 20; ++i)
            frame(); // the path and the open list grow to what such searches need
        CountingHeap::Watch watch;
        for (int i = 0; i < 50; ++i)
            frame();
        EXPECT_EQ(watch.allocations(), 0u);
    }
}

} // namespace

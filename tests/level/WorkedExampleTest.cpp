#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/MapBitmap.h"

namespace {
int indexOf(const MapBitmap& layout, const std::shared_ptr<Room>& room) {
    for (size_t j = 0; j < layout.rooms.size(); ++j)
        if (layout.rooms[j] == room) return static_cast<int>(j);
    return -1;
}
} // namespace

// Seed state 1, level 1 in the dungeons: the first dig, draw by draw.
TEST(MapBitmapWorkedExample, SeedOneLevelOneFirstDig) {
    Rng random(1);
    MapBitmap layout(MapBitmap::OVERWORLD, MapBitmap::AREA, MapBitmap::DUNGEONS, random);
    ASSERT_EQ(random.r, 1u) << "the overworld draws nothing";
    layout.level = 1;
    layout.type = MapBitmap::MAIN_DUNGEON;
    layout.size = 1;
    layout.horizPace = 3;
    layout.vertPace = 2;
    layout.createRoomsAndTunnels();

    ASSERT_EQ(layout.rooms.size(), 5u);
    const int siblings[5] = {3, 2, 1, 0, 3};
    const int widths[5] = {6, 5, 6, 4, 6};
    const int heights[5] = {4, 4, 3, 4, 3};
    const int cells[5] = {0, 3, 4, 2, 5};
    for (int i = 0; i < 5; ++i) {
        const Room& r = *layout.rooms[i];
        ASSERT_EQ(r.siblings.size(), 1u) << "room " << i;
        EXPECT_EQ(indexOf(layout, r.siblings[0].lock()), siblings[i]) << "room " << i;
        EXPECT_EQ(r.width, widths[i]) << "room " << i;
        EXPECT_EQ(r.height, heights[i]) << "room " << i;
        EXPECT_EQ(r.gridNum, cells[i]) << "room " << i;
    }
}

// The whole constructor on the same seed: level 1 makes no size draw and always has
// five rooms on a grid of two rows by three columns.
TEST(MapBitmapWorkedExample, SeedOneLevelOneWholeLayout) {
    std::vector<std::string> traces;
    MapBitmap::trace = [&](const std::string& t) { traces.push_back(t); };
    Rng random(1);
    MapBitmap layout(1, MapBitmap::MAIN_DUNGEON, MapBitmap::DUNGEONS, random);
    MapBitmap::trace = nullptr;
    EXPECT_EQ(layout.size, 1);
    ASSERT_EQ(layout.rooms.size(), 5u);
    for (const auto& r : layout.rooms) {
        EXPECT_GE(r->width, 4);
        EXPECT_LE(r->width, 6);
        EXPECT_GE(r->height, 3);
        EXPECT_LE(r->height, 4);
        EXPECT_LT(r->gridNum, 6);
    }
    EXPECT_TRUE(layout.gates.empty()) << "level 1 has no gate sites";
    // Every failed attempt left its trace, and the count of attempts agrees.
    size_t failedRooms = 0, failedRoutes = 0;
    for (auto& t : traces) {
        if (t == "failed route planning")
            ++failedRoutes;
        else if (t == "failed room connection")
            ++failedRooms;
    }
    EXPECT_EQ(failedRoutes, static_cast<size_t>(layout.routeAttempts - 1));
    EXPECT_GE(failedRooms, static_cast<size_t>(layout.roomAttempts - 1));
}

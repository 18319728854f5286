// The debug drawing of graphs and paths, and a way to look at a level's graphs: with
// VESSAMINE_GRAPH_PNG_DIR set, a few generated levels are written there as PNG files
// (<name>_graph.png): the layout dimmed, the walk graph in green, the escape tree in blue
// and a chase path across the level in red.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GraphFixture.h"
#include "level/LevelCases.h"
#include "runtime/PngFile.h"
#include "runtime/Shape.h"

namespace {

constexpr double SCALE = 32;

BitmapData drawn(const Shape& shape, int w, int h) {
    BitmapData out(w, h, true, 0);
    out.draw(shape);
    return out;
}

// Anything drawn within one pixel of (x, y).
bool lit(const BitmapData& b, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (b.getPixel32(x + dx, y + dy) >> 24) return true;
    return false;
}

// The middle of a chevron's first arm in a tile, pointing (dx, dy).
Pixel chevronArm(int tx, int ty, int dx, int dy) {
    const double tip = dx + dy > 0 ? 0.8 : 0.2, along = (0.5 + tip) / 2, across = 0.4;
    double u = dx ? along : across, v = dx ? across : along;
    return Pixel(static_cast<int>((tx + u) * SCALE), static_cast<int>((ty + v) * SCALE));
}

TEST(GraphDrawing, DotsLinesAndChevronsTowardEachStraightConnection) {
    MapGraph g(fromRows(layouts::CLIFF), std::nullopt);
    Shape shape;
    shape.graphics.lineStyle(0, 0xFFFFFF);
    MapGraph::drawGraph(g.nodes, shape.graphics, SCALE, Pixel(0, 0), Pixel(8, 5));
    BitmapData b = drawn(shape, 9 * 32, 6 * 32);
    auto at = [&](Pixel p) { return lit(b, p.x, p.y); };
    // The floor's inner nodes point both ways; its right end only back left.
    EXPECT_TRUE(at(chevronArm(5, 2, 1, 0)));
    EXPECT_TRUE(at(chevronArm(5, 2, -1, 0)));
    EXPECT_TRUE(at(chevronArm(7, 2, -1, 0)));
    EXPECT_FALSE(at(chevronArm(7, 2, 1, 0)));
    // Over the edge: a chevron down the drop, none sideways, none for the diagonal fall.
    EXPECT_TRUE(at(chevronArm(3, 2, 0, 1)));
    EXPECT_FALSE(at(chevronArm(3, 2, -1, 0)));
    EXPECT_FALSE(at(chevronArm(3, 2, 1, 0)));
    // Dot rims at the centres, the line along the floor, the diagonal fall's line.
    EXPECT_TRUE(lit(b, static_cast<int>(5.5 * 32 + 3.2), static_cast<int>(2.5 * 32)));
    EXPECT_TRUE(lit(b, static_cast<int>(6 * 32), static_cast<int>(2.5 * 32)));
    EXPECT_TRUE(lit(b, static_cast<int>(2.5 * 32), static_cast<int>(3.5 * 32)));
    // Nothing where no node stands or leads.
    EXPECT_FALSE(lit(b, static_cast<int>(4.5 * 32), static_cast<int>(1.5 * 32)));
    EXPECT_FALSE(lit(b, static_cast<int>(6.5 * 32), static_cast<int>(3.5 * 32)));
}

TEST(GraphDrawing, OnlyTheTilesBetweenTheCornersAndInsideTheGrid) {
    MapGraph g(fromRows(layouts::CORRIDOR), std::nullopt);
    Shape part;
    part.graphics.lineStyle(0, 0xFFFFFF);
    MapGraph::drawGraph(g.nodes, part.graphics, SCALE, Pixel(2, 1), Pixel(3, 1));
    BitmapData b = drawn(part, 10 * 32, 3 * 32);
    EXPECT_TRUE(lit(b, chevronArm(2, 1, -1, 0).x, chevronArm(2, 1, -1, 0).y));
    EXPECT_TRUE(lit(b, chevronArm(3, 1, 1, 0).x, chevronArm(3, 1, 1, 0).y));
    EXPECT_FALSE(lit(b, chevronArm(4, 1, 1, 0).x, chevronArm(4, 1, 1, 0).y));
    EXPECT_FALSE(lit(b, chevronArm(1, 1, 1, 0).x, chevronArm(1, 1, 1, 0).y));
    // Corners far outside the grid draw the whole graph and nothing more.
    Shape all;
    all.graphics.lineStyle(0, 0xFFFFFF);
    MapGraph::drawGraph(g.nodes, all.graphics, SCALE, Pixel(-50, -50), Pixel(500, 500));
    BitmapData whole = drawn(all, 10 * 32, 3 * 32);
    EXPECT_TRUE(lit(whole, chevronArm(8, 1, -1, 0).x, chevronArm(8, 1, -1, 0).y));
    Shape none;
    none.graphics.lineStyle(0, 0xFFFFFF);
    MapGraph::drawGraph(g.nodes, none.graphics, SCALE, Pixel(5, 1), Pixel(4, 1));
    EXPECT_TRUE(none.graphics.empty());
}

// A path is drawn toward its goal end: a chevron in every tile but the goal's.
TEST(GraphDrawing, APathPointsTowardItsGoalEnd) {
    MapGraph g(fromRows(layouts::CORRIDOR), std::nullopt);
    MapGraph::Path path;
    ASSERT_TRUE(g.getPathTo(g.nodeAt(3, 1), g.nodeAt(6, 1), path));
    Shape shape;
    shape.graphics.lineStyle(0, 0xFFFFFF);
    MapGraph::drawPath(path, shape.graphics, SCALE);
    BitmapData b = drawn(shape, 10 * 32, 3 * 32);
    auto at = [&](Pixel p) { return lit(b, p.x, p.y); };
    EXPECT_TRUE(at(chevronArm(5, 1, 1, 0)));
    EXPECT_TRUE(at(chevronArm(4, 1, 1, 0)));
    EXPECT_FALSE(at(chevronArm(6, 1, 1, 0)));
    EXPECT_FALSE(at(chevronArm(6, 1, -1, 0)));
    EXPECT_FALSE(at(chevronArm(4, 1, -1, 0)));
    // The start is not on the path: nothing in its tile.
    EXPECT_FALSE(lit(b, static_cast<int>(3.5 * 32), static_cast<int>(1.5 * 32)));
    Shape empty;
    MapGraph::drawPath({}, empty.graphics, SCALE);
    EXPECT_TRUE(empty.graphics.empty());
}

uint32_t dimmed(uint32_t code) {
    switch (code) {
    case MapBitmap::WALL:
        return 0xFF402020;
    case MapBitmap::LADDER:
    case MapBitmap::LADDER_LEDGE:
        return 0xFF303060;
    case MapBitmap::LEDGE:
        return 0xFF306030;
    case MapBitmap::PIT:
        return 0xFF808080;
    case MapBitmap::SECRET:
        return 0xFF605050;
    default:
        return 0xFF101010;
    }
}

TEST(GraphPictures, WrittenWhenAskedFor) {
    const char* dir = std::getenv("VESSAMINE_GRAPH_PNG_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set VESSAMINE_GRAPH_PNG_DIR to write the pictures";
    std::vector<LevelCase> all = sweepCases();
    // A few zones, a pocket dungeon and the overworld.
    const LevelCase picks[] = {all[2], all[28], all[58], all[90], all[all.size() - 2]};
    Rng random(1);
    for (const LevelCase& c : picks) {
        MapBitmap layout = buildCase(c, random);
        const BitmapData& bits = layout.bitmapData;
        const int k = 16;
        BitmapData out(bits.width() * k, bits.height() * k, true, 0);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                out.setPixel32(x, y, dimmed(bits.getPixel32(x / k, y / k)));
        // The stairs down at the lowest floor node, the chase from the highest node to it.
        MapGraph probe(bits, std::nullopt);
        Node *low = nullptr, *high = nullptr;
        for (auto& row : probe.nodes)
            for (Node* n : row)
                if (n) {
                    if (!high) high = n;
                    low = n;
                }
        ASSERT_TRUE(low && high) << c.name();
        MapGraph g(bits, Pixel(low->x, low->y));
        MapGraph::Path path;
        g.getPathTo(g.nodeAt(high->x, high->y), g.nodeAt(low->x, low->y), path, 400);
        Shape shape;
        shape.graphics.lineStyle(0, 0x00CC00, 0.8);
        MapGraph::drawGraph(g.nodes, shape.graphics, k, Pixel(0, 0),
                            Pixel(g.width - 1, g.height - 1));
        shape.graphics.lineStyle(0, 0x4080FF);
        MapGraph::drawGraph(g.escapeNodes, shape.graphics, k, Pixel(0, 0),
                            Pixel(g.width - 1, g.height - 1));
        shape.graphics.lineStyle(0, 0xFF2020);
        MapGraph::drawPath(path, shape.graphics, k);
        out.draw(shape);
        std::string name = std::string(dir) + "/seed" + std::to_string(c.seed) + "_level" +
                           std::to_string(c.level) + "_type" + std::to_string(c.type) +
                           "_graph.png";
        std::string error;
        EXPECT_TRUE(PngFile::write(out, name, error)) << error;
    }
}

} // namespace

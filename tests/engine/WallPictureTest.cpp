#include <gtest/gtest.h>

#include <algorithm>

#include "engine/MapTileConverter.h"
#include "runtime/BitmapData.h"

namespace {

using M = MapTileConverter;

// A wall is copied straight in where it lies wholly inside the picture; it must come out as
// the general copy would, inside, at every edge and cut to any band of rows.
TEST(TileGraphics, AWallDrawsAsTheGeneralCopyWouldAnywhereAndInAnyBand) {
    M::preProcessed = false;
    M::GraphicSource none;
    none.picture = [](const std::string&, int, M::Graphic&) { return false; };
    none.frameCount = [](const std::string&) { return 1; };
    M::init(none);
    auto wall = std::make_shared<BitmapData>(16, 16, true, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            wall->setPixel32(x, y, (x * 17 + y * 5) % 3 ? 0xFF000000u | uint32_t(x * 16 + y) : 0);
    M::ID_TO_GRAPHIC[M::WALL].bitmap = wall;
    // Not whole tiles across or down, so walls at the right and bottom lie partly outside.
    BitmapData start(72, 44, true, 0);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 72; ++x)
            start.setPixel32(x, y, 0x80000000u | uint32_t(x * 48 + y));
    struct Case {
        int mapX, mapY, top, bottom;
    } cases[] = {{1, 1, 0, 48},  {0, 0, 0, 48},  {4, 2, 0, 48},  {2, 1, 20, 28},
                 {2, 1, 0, 17},  {2, 1, 31, 48}, {-1, 1, 0, 48}, {5, 1, 0, 48},
                 {2, -1, 0, 48}, {2, 3, 0, 48},  {3, 0, 40, 48}};
    for (const Case& c : cases) {
        BitmapData drawn = start, expected = start;
        M::drawPicture(drawn, M::WALL, c.mapX, c.mapY, c.top, c.bottom);
        const int y = c.mapY * 16, from = std::max(0, c.top - y);
        const int to = std::min(16, c.bottom - y);
        if (to > from)
            expected.copyPixels(*wall, Rectangle(0, from, 16, to - from),
                                Point(c.mapX * 16, y + from), false);
        EXPECT_TRUE(drawn.equals(expected))
            << c.mapX << "," << c.mapY << " rows " << c.top << "-" << c.bottom;
    }
    BitmapData opaque(72, 44, false, 0xFF123456);
    BitmapData expected = opaque;
    M::drawPicture(opaque, M::WALL, 1, 1);
    expected.copyPixels(*wall, wall->rect(), Point(16, 16), false);
    EXPECT_TRUE(opaque.equals(expected)) << "an opaque picture keeps its pixels opaque";
    M::preProcessed = false;
}

} // namespace

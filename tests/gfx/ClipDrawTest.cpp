// Clips drawn at whole pixels take fast paths: mirrored rows copied backwards, and clear or
// solid pixels laid without blending. Each must give exactly what the general draw gives.
#include <gtest/gtest.h>

#include "runtime/BitmapData.h"
#include "runtime/Matrix.h"

namespace {

BitmapData picture() {
    BitmapData p(7, 5, true, 0);
    const uint32_t cols[] = {0, 0xFF3366CC, 0x80FF2010, 0x01FFFFFF, 0xFE102030, 0xFFFFFFFF};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            p.setPixel32(x, y, cols[(x * 3 + y * 5) % 6]);
    return p;
}

BitmapData target(bool transparent) {
    BitmapData t(12, 9, transparent, 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            t.setPixel32(x, y, 0x80000000u * (x % 2) + 0x7F000000u + uint32_t(x * 20 + y * 7));
    return t;
}

TEST(ClipDraw, MirroredAtWholePixelsMatchesTheGeneralDraw) {
    const BitmapData pic = picture();
    for (const bool transparent : {false, true})
        for (int tx = -3; tx <= 16; tx += 1)
            for (int ty = -4; ty <= 10; ty += 2) {
                BitmapData fast = target(transparent), general = target(transparent);
                fast.draw(pic, Matrix(-1, 0, 0, 1, tx, ty));
                // a hair off the whole pixel picks the same source pixels the general way
                general.draw(pic, Matrix(-1, 0, 0, 1, tx + 1e-9, ty));
                ASSERT_EQ(fast.compare(general), 0) << tx << "," << ty << " " << transparent;
            }
}

TEST(ClipDraw, ClearAndSolidPixelsOverAnOpaqueTargetMatchTheBlend) {
    const BitmapData pic = picture();
    for (int tx = -2; tx <= 8; tx += 2) {
        BitmapData fast = target(false), general = target(false);
        fast.draw(pic, Matrix(1, 0, 0, 1, tx, 1));
        general.draw(pic, Matrix(1, 0, 0, 1.0000000001, tx, 1)); // the scaled path
        ASSERT_EQ(fast.compare(general), 0) << tx;
    }
}

} // namespace

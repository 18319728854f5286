#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

// The guide arrow as the menu uses it: four turned copies around the selection window, which
// must stand just outside each edge, centred on it, in every frame of the bob.
namespace {

// The selection window of a 320-wide menu.
const int WX = 110, WY = 112, WW = 100, WH = 11;

struct Copy {
    const char* edge;
    double x, y, rotation;
};
// Anchors as the menu places them: edge centres, the turned ones nudged by a pixel so that
// all four cover the same columns or rows.
const Copy COPIES[] = {
    {"up", WX + WW / 2, WY, 0},
    {"right", WX + WW, WY + WH / 2, 90},
    {"down", WX + WW / 2 + 1, WY + WH, 180},
    {"left", WX, WY + WH / 2 + 1, -90},
};

struct Drawn {
    BitmapData canvas{320, 240, true, 0};
    Rectangle box;
};

Drawn drawCopy(const std::shared_ptr<MovieClip>& arrow, const Copy& c) {
    Sprite holder;
    arrow->x = c.x;
    arrow->y = c.y;
    arrow->rotation = c.rotation;
    holder.addChild(arrow);
    Drawn d;
    d.canvas.draw(holder);
    holder.removeChild(arrow.get());
    d.box = d.canvas.getColorBoundsRect(0xFF000000, 0, false);
    return d;
}

int luma(uint32_t p) {
    return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
}

class MenuArrowArt : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
        arrow = lib.newClip("MenuArrowMC");
        ASSERT_TRUE(arrow);
    }
    AssetLibrary lib;
    std::shared_ptr<MovieClip> arrow;
};

TEST_F(MenuArrowArt, IsDrawnAndBobsOutwardFromRest) {
    EXPECT_FALSE(lib.isPlaceholder("MenuArrowMC"));
    ASSERT_GT(arrow->totalFrames(), 1);
    std::set<int> tops;
    for (int f = 1; f <= arrow->totalFrames(); ++f) {
        arrow->gotoAndStop(f);
        tops.insert(int(drawCopy(arrow, COPIES[0]).box.y));
    }
    EXPECT_GE(tops.size(), 2u) << "the arrow should move";
}

TEST_F(MenuArrowArt, TurnedCopiesStandOnTheWindowEdgesInEveryFrame) {
    for (int f = 1; f <= arrow->totalFrames(); ++f) {
        arrow->gotoAndStop(f);
        SCOPED_TRACE(testing::Message() << "frame " << f);
        Rectangle box[4];
        for (int i = 0; i < 4; ++i) {
            Drawn d = drawCopy(arrow, COPIES[i]);
            box[i] = d.box;
            ASSERT_GT(box[i].width, 0) << COPIES[i].edge;
            for (int y = WY; y < WY + WH; ++y)
                for (int x = WX; x < WX + WW; ++x)
                    ASSERT_EQ(d.canvas.getPixel32(x, y) >> 24, 0u)
                        << COPIES[i].edge << " inside the window at " << x << "," << y;
        }
        const Rectangle &up = box[0], &right = box[1], &down = box[2], &left = box[3];
        // Pointing away from the window, each no nearer than its edge.
        EXPECT_LE(up.bottom(), WY);
        EXPECT_GE(right.x, WX + WW);
        EXPECT_GE(down.y, WY + WH);
        EXPECT_LE(left.right(), WX);
        // Centred on the edges: on the window's middle row, and on the right one of its two
        // middle columns.
        EXPECT_EQ(up.x + up.right(), 2 * (WX + WW / 2) + 1);
        EXPECT_EQ(right.y + right.bottom(), 2 * (WY + WH / 2) + 1);
        EXPECT_EQ(down.x, up.x);
        EXPECT_EQ(down.width, up.width);
        EXPECT_EQ(left.y, right.y);
        EXPECT_EQ(left.height, right.height);
        // At rest each touches its edge.
        if (f == 1) {
            EXPECT_EQ(up.bottom(), WY);
            EXPECT_EQ(right.x, WX + WW);
            EXPECT_EQ(down.y, WY + WH);
            EXPECT_EQ(left.right(), WX);
        }
    }
}

TEST_F(MenuArrowArt, IsLightInsideADarkOutlineOnClear) {
    for (int f = 1; f <= arrow->totalFrames(); ++f) {
        arrow->gotoAndStop(f);
        SCOPED_TRACE(testing::Message() << "frame " << f);
        Drawn d = drawCopy(arrow, COPIES[0]);
        int light = 0;
        for (int y = int(d.box.y); y < int(d.box.bottom()); ++y)
            for (int x = int(d.box.x); x < int(d.box.right()); ++x) {
                uint32_t p = d.canvas.getPixel32(x, y);
                uint32_t a = p >> 24;
                ASSERT_TRUE(a == 0 || a == 0xFF) << x << "," << y;
                if (a == 0) continue;
                bool edge = !(d.canvas.getPixel32(x - 1, y) >> 24) ||
                            !(d.canvas.getPixel32(x + 1, y) >> 24) ||
                            !(d.canvas.getPixel32(x, y - 1) >> 24) ||
                            !(d.canvas.getPixel32(x, y + 1) >> 24);
                if (edge) {
                    EXPECT_LT(luma(p), 64) << "outline at " << x << "," << y;
                }
                if (luma(p) > 200) ++light;
            }
        EXPECT_GE(light, 5);
    }
}

} // namespace

#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The effect clips as the characters and the renderer place them: every game frame drawn, and
// drawn on the side of its registration point that its placement expects (stars above a head,
// a ward over the body standing on the feet, the tent a tile high standing on the floor).
namespace {

struct Case {
    const char* name;
    int frames;
    // Where every frame's pixels must lie, relative to the registration point.
    Rectangle area;
};

const std::vector<Case> CASES = {
    {"TentMC", 1, Rectangle(0, 0, 24, 16)},
    {"StunMC", 12, Rectangle(-6, -5, 12, 5)},
    {"ProtectionMC", 12, Rectangle(-7, -18, 14, 18)},
    {"ThornsMC", 8, Rectangle(-7, -18, 14, 18)},
    {"TwinkleMC", 10, Rectangle(-2, -2, 5, 5)},
    {"StunShockMC", 8, Rectangle(-8, -6, 16, 6)},
    {"SmiteLeftMC", 8, Rectangle(-8, -8, 16, 16)},
    {"SmiteRightMC", 8, Rectangle(-8, -8, 16, 16)},
    {"SlashMC", 6, Rectangle(-8, -8, 16, 16)},
};

const int AT = 32;

Rectangle drawnBox(const std::shared_ptr<MovieClip>& clip, int frame, BitmapData& canvas) {
    canvas.fillRect(Rectangle(0, 0, canvas.width(), canvas.height()), 0);
    clip->gotoAndStop(frame);
    Sprite holder;
    clip->x = AT;
    clip->y = AT;
    holder.addChild(clip);
    canvas.draw(holder);
    holder.removeChild(clip.get());
    return canvas.getColorBoundsRect(0xFF000000, 0, false);
}

class EffectClipArt : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
    }
    AssetLibrary lib;
};

TEST_F(EffectClipArt, EveryFrameIsDrawnWhereItsPlacementExpects) {
    BitmapData canvas(64, 64, true, 0);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(lib.isPlaceholder(c.name));
        auto clip = lib.newClip(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->totalFrames(), c.frames);
        for (int f = 1; f <= clip->totalFrames(); ++f) {
            const Rectangle box = drawnBox(clip, f, canvas);
            ASSERT_GT(box.width, 0) << "frame " << f;
            EXPECT_GE(box.x - AT, c.area.x) << "frame " << f;
            EXPECT_GE(box.y - AT, c.area.y) << "frame " << f;
            EXPECT_LE(box.x + box.width - AT, c.area.x + c.area.width) << "frame " << f;
            EXPECT_LE(box.y + box.height - AT, c.area.y + c.area.height) << "frame " << f;
        }
    }
}

// The tent replaces the sleeping rogue: it reaches her floor and spans at least her body.
TEST_F(EffectClipArt, TheTentStandsOnTheFloorATileHigh) {
    BitmapData canvas(64, 64, true, 0);
    const Rectangle box = drawnBox(lib.newClip("TentMC"), 1, canvas);
    EXPECT_EQ(box.y + box.height - AT, 16);
    EXPECT_GE(box.width, 12);
}

// Each smite is the other turned round its registration point, frame by frame.
TEST_F(EffectClipArt, TheSmitesMirrorEachOther) {
    auto left = lib.newClip("SmiteLeftMC"), right = lib.newClip("SmiteRightMC");
    BitmapData a(64, 64, true, 0), b(64, 64, true, 0);
    for (int f = 1; f <= right->totalFrames(); ++f) {
        drawnBox(left, f, a);
        drawnBox(right, f, b);
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing += a.getPixel32(x, y) != b.getPixel32(2 * AT - 1 - x, y);
        EXPECT_EQ(differing, 0) << "frame " << f;
    }
}

} // namespace

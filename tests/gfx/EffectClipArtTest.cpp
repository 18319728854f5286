#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The effect clips as the characters and the renderer place them: every game frame drawn, and
// drawn on the side of its registration point that its placement expects (stars above a head,
// a ward over the body standing on the feet, the tent a tile high standing on the floor, a
// blast's arm in the half of its tile that faces its neighbour, a wall's glint beside it).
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
    // A blast tile draws the burst at its frame counter, 0 to 11, and each arm while the
    // counter is below the up arm's frame count, moving it outward 2 px a frame.
    {"ExplosionMC", 12, Rectangle(-8, -8, 16, 16)},
    {"ExplosionUpMC", 8, Rectangle(-8, -8, 16, 8)},
    {"ExplosionRightMC", 8, Rectangle(0, -8, 8, 16)},
    {"ExplosionDownMC", 8, Rectangle(-8, 0, 16, 8)},
    {"ExplosionLeftMC", 8, Rectangle(-8, -8, 8, 16)},
    {"TrapRevealMC", 13, Rectangle(-4, -4, 9, 9)},
    {"RedRingMC", 16, Rectangle(-8, -8, 16, 16)},
    {"SecretRevealLeftMC", 12, Rectangle(0, 0, 8, 16)},
    {"SecretRevealRightMC", 12, Rectangle(0, 0, 8, 16)},
    {"NovaMC", 21, Rectangle(-2, -2, 5, 5)},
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

// Canvas pixels of `a` unlike the pixel of `b` that `to` carries them to (off the canvas is
// clear); with `outlineOnly` only whether each is drawn counts, not its colour.
template <class Map>
int unlike(const BitmapData& a, const BitmapData& b, Map to, bool outlineOnly) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto [bx, by] = to(x, y);
            const bool inside = bx >= 0 && bx < b.width() && by >= 0 && by < b.height();
            uint32_t p = a.getPixel32(x, y), q = inside ? b.getPixel32(bx, by) : 0;
            if (outlineOnly) {
                p = (p >> 24) != 0;
                q = (q >> 24) != 0;
            }
            count += p != q;
        }
    return count;
}

// Pairs drawn for the two sides: each is the other mirrored, frame by frame, about a vertical
// line (the smites about their registration point, the wall glints about their middle).
TEST_F(EffectClipArt, TheTwoSidedClipsMirrorEachOther) {
    struct Pair {
        const char* left;
        const char* right;
        int axis; // canvas x doubled of the mirror line
    };
    for (const Pair& pair : {Pair{"SmiteLeftMC", "SmiteRightMC", 2 * AT},
                             Pair{"SecretRevealLeftMC", "SecretRevealRightMC", 2 * AT + 8}}) {
        SCOPED_TRACE(pair.left);
        auto left = lib.newClip(pair.left), right = lib.newClip(pair.right);
        ASSERT_EQ(left->totalFrames(), right->totalFrames());
        BitmapData a(64, 64, true, 0), b(64, 64, true, 0);
        const auto mirrored = [&](int x, int y) { return std::pair(pair.axis - 1 - x, y); };
        for (int f = 1; f <= right->totalFrames(); ++f) {
            drawnBox(left, f, a);
            drawnBox(right, f, b);
            EXPECT_EQ(unlike(a, b, mirrored, false), 0) << "frame " << f;
        }
    }
}

// The four arms of a blast are one tongue of fire turned a quarter at a time round the tile's
// middle: the outline of each frame is the up arm's, rotated.
TEST_F(EffectClipArt, TheBlastArmsAreOneShapeTurned) {
    const char* arms[] = {"ExplosionUpMC", "ExplosionRightMC", "ExplosionDownMC",
                          "ExplosionLeftMC"};
    auto up = lib.newClip(arms[0]);
    BitmapData a(64, 64, true, 0), b(64, 64, true, 0);
    for (int turn = 1; turn < 4; ++turn) {
        SCOPED_TRACE(arms[turn]);
        auto arm = lib.newClip(arms[turn]);
        ASSERT_EQ(arm->totalFrames(), up->totalFrames());
        // a quarter turn clockwise about the point between the middle pixels at (AT, AT)
        const auto turned = [turn](int x, int y) {
            for (int k = 0; k < turn; ++k) {
                const int nx = 2 * AT - 1 - y;
                y = x;
                x = nx;
            }
            return std::pair(x, y);
        };
        for (int f = 1; f <= up->totalFrames(); ++f) {
            drawnBox(up, f, a);
            drawnBox(arm, f, b);
            EXPECT_EQ(unlike(a, b, turned, true), 0) << "frame " << f;
        }
    }
}

} // namespace

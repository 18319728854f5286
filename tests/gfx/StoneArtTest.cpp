// The stones' sheets as the game places them: each clip drawn where its placement expects,
// the found wall's crack lying on its tile from the top-right origin and opening on the room's
// side, the heal stone's flare ending on its resting picture, the grind wheel turning a new
// notch each frame, and Death a full character clip with its hands for the scythe. Also the
// chest's waking mimic, which ends on the mimic's own standing picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/Rectangle.h"
#include "runtime/Sprite.h"

namespace {

const int AT = 32;

// The pixels of one frame drawn with the clip's origin at (AT, AT).
BitmapData drawn(const std::shared_ptr<MovieClip>& clip, int frame) {
    BitmapData canvas(64, 64, true, 0);
    clip->gotoAndStop(frame);
    Sprite holder;
    clip->x = AT;
    clip->y = AT;
    holder.addChild(clip);
    canvas.draw(holder);
    holder.removeChild(clip.get());
    return canvas;
}

Rectangle box(const BitmapData& canvas) {
    Rectangle r = canvas.getColorBoundsRect(0xFF000000, 0, false);
    r.x -= AT;
    r.y -= AT;
    return r;
}

class StoneArt : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
    }
    std::shared_ptr<MovieClip> clip(const char* name) {
        EXPECT_FALSE(lib.isPlaceholder(name)) << name;
        auto c = lib.newClip(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    AssetLibrary lib;
};

TEST_F(StoneArt, EachStoneIsDrawnWithinItsTile) {
    struct Case {
        const char* name;
        Rectangle area; // clip coordinates every frame stays within
    };
    const Case cases[] = {
        {"SecretMC", Rectangle(-16, 0, 16, 16)},
        {"HeartFadeMC", Rectangle(0, 0, 16, 16)},
        {"GrindWheelMC", Rectangle(0, 0, 16, 16)},
    };
    for (const Case& c : cases) {
        auto mc = clip(c.name);
        ASSERT_TRUE(mc);
        for (int f = 1; f <= mc->totalFrames(); ++f) {
            const Rectangle b = box(drawn(mc, f));
            ASSERT_GT(b.width, 0) << c.name << " frame " << f;
            EXPECT_TRUE(c.area.containsRect(b)) << c.name << " frame " << f;
        }
    }
}

// Drawn for a left-side wall: the seam runs down the tile's left edge, towards the room, and
// the rest of the tile stays clear so the zone's wall shows through.
TEST_F(StoneArt, TheCrackOpensTowardsTheRoomAndLeavesTheWallShowing) {
    auto mc = clip("SecretMC");
    ASSERT_TRUE(mc);
    const BitmapData c = drawn(mc, 1);
    int inked = 0, edgeRows = 0;
    for (int y = 0; y < 16; ++y) {
        bool nearEdge = false;
        for (int x = 0; x < 16; ++x) {
            const bool ink = (c.getPixel32(AT - 16 + x, AT + y) >> 24) != 0;
            inked += ink;
            nearEdge |= ink && x < 3;
        }
        edgeRows += nearEdge;
    }
    EXPECT_EQ(edgeRows, 16) << "the seam runs the tile's height at its room side";
    EXPECT_LT(inked, 16 * 16 / 3) << "mostly clear";
}

TEST_F(StoneArt, TheHeartFlaresAndEndsAtRest) {
    auto mc = clip("HeartFadeMC");
    ASSERT_TRUE(mc);
    const int hit = mc->frameOfLabel("hit");
    ASSERT_EQ(mc->frameOfLabel("idle"), 1);
    ASSERT_GT(hit, 1);
    const BitmapData rest = drawn(mc, 1);
    EXPECT_NE(drawn(mc, hit).compare(rest), 0) << "the hit flares";
    EXPECT_EQ(drawn(mc, mc->totalFrames()).compare(rest), 0) << "the run ends on the rest";
}

TEST_F(StoneArt, TheWheelTurnsANotchAFrameAndWraps) {
    auto mc = clip("GrindWheelMC");
    ASSERT_TRUE(mc);
    ASSERT_GE(mc->totalFrames(), 3);
    std::vector<BitmapData> frames;
    for (int f = 1; f <= mc->totalFrames(); ++f)
        frames.push_back(drawn(mc, f));
    for (size_t i = 0; i < frames.size(); ++i) {
        const BitmapData& next = frames[(i + 1) % frames.size()];
        EXPECT_NE(frames[i].compare(next), 0) << "frame " << i + 1 << " to the next";
        // the stand stays; only the wheel turns
        EXPECT_EQ(box(frames[i]), box(frames[0])) << "frame " << i + 1;
    }
}

TEST_F(StoneArt, DeathIsACharacterClipWithItsHandsForTheScythe) {
    auto mc = clip("DeathMC");
    ASSERT_TRUE(mc);
    for (const char* label :
         {"idle", "move0", "move1", "climb0", "climb1", "lunge", "quicken", "stun", "smited"}) {
        ASSERT_TRUE(mc->gotoAndStop(label)) << label;
        const BitmapData pic = drawn(mc, mc->currentFrame());
        const Rectangle b = box(pic);
        EXPECT_EQ(b.bottom(), 0) << label << " stands on its origin";
        for (const char* point : {"weapon", "throwable", "armour"}) {
            const Point* p = mc->namedPoint(point);
            ASSERT_TRUE(p) << label << " " << point;
            EXPECT_NE(pic.getPixel32(AT + int(p->x), AT + int(p->y)) >> 24, 0u)
                << label << " " << point << " lies on the figure";
        }
    }
    mc->gotoAndStop("idle");
    const Rectangle idle = box(drawn(mc, mc->currentFrame()));
    EXPECT_GT(idle.height, 15) << "taller than the corridor races";
    EXPECT_LE(idle.height, 20);
}

TEST_F(StoneArt, TheChestsMimicRiseEndsAsTheMimicStands) {
    auto mimic = clip("MimicMC");
    ASSERT_TRUE(mimic);
    const BitmapData stands = drawn(mimic, 1);
    for (const char* name : {"ChestMC", "ChestColMC"}) {
        auto chest = clip(name);
        ASSERT_TRUE(chest);
        const int rise = chest->frameOfLabel("mimic");
        ASSERT_GT(rise, chest->frameOfLabel("open")) << name;
        const BitmapData last = drawn(chest, chest->totalFrames());
        EXPECT_EQ(box(last), box(stands)) << name << " ends in the mimic's place and size";
        EXPECT_EQ(box(drawn(chest, rise)).bottom(), box(drawn(chest, 1)).bottom())
            << name << " rises from the floor it stood on";
    }
    EXPECT_EQ(drawn(clip("ChestMC"), clip("ChestMC")->totalFrames()).compare(stands), 0)
        << "the dungeon chest becomes the mimic itself";
}

} // namespace

// The clip of the special weapons and armour: which editor clip it holds, the invisibility
// armour's capture pictures, and the look it takes on the floor.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Item.h"
#include "gfx/ItemClip.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"

namespace {

TEST(ItemClip, HoldsTheChildClipOfItsKind) {
    // The curse state is part of the case because one kind can hold different clips: the leech
    // weapon stays "LeechMC" at 0 and at CURSE_REVEALED, but becomes "PlatedLeechMC" when BLESSED.
    struct Case {
        int name, type, curse;
        std::string child;
    };
    const Case cases[] = {
        {Item::GAUNTLET, Item::WEAPON, 0, "GauntletMC"},
        {Item::SHORT_BOW, Item::WEAPON, 0, "ShortBowMC"},
        {Item::WHIP, Item::WEAPON, 0, "WhipMC"},
        {Item::CHAKRAM, Item::WEAPON, 0, "ChakramMC"},
        {Item::LONG_BOW, Item::WEAPON, 0, "LongBowMC"},
        {Item::LEECH_WEAPON, Item::WEAPON, 0, "LeechMC"},
        {Item::LEECH_WEAPON, Item::WEAPON, Item::CURSE_REVEALED, "LeechMC"},
        {Item::LEECH_WEAPON, Item::WEAPON, Item::BLESSED, "PlatedLeechMC"},
        {Item::CORVALE, Item::WEAPON, 0, "ChakramMC"},
        {Item::TIARA, Item::ARMOUR, 0, "TiaraMC"},
        {Item::HALO, Item::ARMOUR, 0, "HaloMC"},
        {Item::SKULL, Item::ARMOUR, 0, "SkullMC"},
        {Item::CROWN, Item::ARMOUR, 0, "CrownMC"},
        {Item::BLOOD, Item::ARMOUR, 0, "BloodMC"},
        {Item::GOGGLES, Item::ARMOUR, 0, "GogglesMC"},
        {Item::HELMET, Item::ARMOUR, 0, "HelmetMC"},
        {Item::INDIFFERENCE, Item::ARMOUR, 0, "IndifferenceMC"},
        {Item::CHAOS_HELM, Item::ARMOUR, 0, "ChaosHelmMC"},
        {Item::YENDOR, Item::ARMOUR, 0, "YendorMC"},
        {Item::FEZ, Item::ARMOUR, 0, "FezMC"},
    };
    // The first ASSERT guards the gfx dereference after it, and the child count guards
    // getChildAt(0). A failed ASSERT ends the whole test, so later cases are not tried.
    for (const auto& c : cases) {
        ItemClip clip(c.name, c.type, c.curse);
        ASSERT_TRUE(clip.gfx) << c.child;
        EXPECT_EQ(clip.gfx->name, c.child);
        ASSERT_EQ(clip.numChildren(), 1) << c.child;
        // Compares pointers, not names: the displayed child must be the very object gfx holds, or
        // moving gfx to another frame would not change what is drawn.
        EXPECT_EQ(clip.getChildAt(0), clip.gfx) << c.child;
        EXPECT_FALSE(clip.buffer) << c.child;
    }
    ItemClip spin(Item::CHAKRAM, Item::WEAPON);
    EXPECT_FALSE(spin.gfx->isPlaying()) << "the chakram waits to be thrown";
}

TEST(ItemClip, InvisibilityHoldsTwoEmptyCapturePictures) {
    ItemClip clip(Item::INVISIBILITY, Item::ARMOUR);
    EXPECT_FALSE(clip.gfx);
    EXPECT_EQ(clip.numChildren(), 0);
    // Both pictures must exist from construction, before anything is captured; bufferLoaded below
    // still has to be false at that point.
    for (const auto& b : {clip.buffer, clip.bitmapData}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width(), ItemClip::CAPTURE_WIDTH);
        EXPECT_EQ(b->height(), ItemClip::CAPTURE_HEIGHT);
        // One sampled pixel stands for the whole picture; 0 means zero alpha too, so opaque black
        // (0xFF000000) would fail.
        EXPECT_EQ(b->getPixel32(9, 9), 0u);
    }
    EXPECT_FALSE(clip.bufferLoaded);
    // With gfx null, this covers the path where there is no child clip to move to a frame.
    clip.setDropRender(); // shows nothing, and nothing breaks
}

// A clip of five frames with the poses' labels, playing: what the floor look does with it.
std::shared_ptr<MovieClip> posedClip() {
    std::vector<MovieClip::Frame> frames(5);
    // Frame numbers count from 1, so "idle" is the third of the five frames.
    auto clip = std::make_shared<MovieClip>(
        frames, std::vector<FrameLabel>{{"move0", 1}, {"idle", 3}, {"lunge", 4}});
    // Frame 5 is neither the first frame nor a labelled one, so a clip still on it was not moved
    // to either resting frame. Starting it playing gives the later isPlaying check something to
    // detect.
    clip->gotoAndPlay(5);
    return clip;
}

TEST(ItemClip, OnTheFloorFollowersRestOnIdleAndSpinnersOnTheirFirstFrame) {
    struct Case {
        int name, type, frame;
    };
    // Expected frames: 3 is "idle", 1 the first frame, 5 the untouched start. TIARA therefore goes
    // from 5 to 3, CHAKRAM from 5 to 1, and FEZ stays.
    const Case cases[] = {{Item::TIARA, Item::ARMOUR, 3},        {Item::YENDOR, Item::ARMOUR, 3},
                          {Item::LEECH_WEAPON, Item::WEAPON, 3}, {Item::WHIP, Item::WEAPON, 3},
                          {Item::CHAKRAM, Item::WEAPON, 1},      {Item::CORVALE, Item::WEAPON, 1},
                          {Item::FEZ, Item::ARMOUR, 5},          {Item::BLOOD, Item::ARMOUR, 5}};
    for (const auto& c : cases) {
        ItemClip clip(c.name, c.type);
        // Replaces the clip made by the constructor, so the result depends on the item's kind and
        // these known labels, not on real art.
        clip.gfx = posedClip();
        clip.setDropRender();
        EXPECT_EQ(clip.gfx->currentFrame(), c.frame) << c.name << " of type " << c.type;
        // Kinds left on frame 5 are not checked for stopping.
        if (c.frame != 5) {
            EXPECT_FALSE(clip.gfx->isPlaying()) << c.name;
        }
    }
}

} // namespace

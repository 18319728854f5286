// The pools of shot and character clips: a clip comes back only once nobody holds it, and then
// looks as a new one would, whatever the flight or the wearer before did to it.
#include "gfx/ClipPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/AssetLibrary.h"
#include "runtime/Bitmap.h"
#include "runtime/BlendMode.h"
#include "runtime/GlowFilter.h"
#include "runtime/MovieClip.h"

namespace {

class ClipPoolTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
    }
    AssetLibrary lib;
    ClipPool pool{16};
};

TEST_F(ClipPoolTest, AHeldClipIsNeverGivenOutAgain) {
    auto first = pool.take(lib, "ThrownRuneMC");
    auto second = pool.take(lib, "ThrownRuneMC");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    auto other = pool.take(lib, "ShortBowArrowMC");
    EXPECT_NE(other, first);
    // Run dry, a class gets a few spares at once, then as many again as it has.
    EXPECT_EQ(pool.size(), 32u);
    std::vector<std::shared_ptr<MovieClip>> volley{first, second};
    for (int i = 0; i < 15; ++i)
        volley.push_back(pool.take(lib, "ThrownRuneMC"));
    EXPECT_EQ(std::set<std::shared_ptr<MovieClip>>(volley.begin(), volley.end()).size(), 17u);
    EXPECT_EQ(pool.size(), 48u);
}

TEST_F(ClipPoolTest, AFreedClipComesBackLookingNew) {
    const auto fresh = lib.newClipOrPlaceholder("ThrownRuneMC");
    auto clip = pool.take(lib, "ThrownRuneMC");
    MovieClip* was = clip.get();
    clip->x = 40;
    clip->y = -7;
    clip->scaleX = -1;
    clip->alpha = 0.5;
    clip->visible = false;
    clip->colorTransform = ColorTransform(0, 0, 0, 1, 255, 255, 255, 0);
    clip->gotoAndStop(clip->totalFrames());
    clip.reset();

    auto again = pool.take(lib, "ThrownRuneMC");
    ASSERT_EQ(again.get(), was) << "the free clip is reused";
    EXPECT_EQ(pool.size(), 16u);
    EXPECT_EQ(again->x, fresh->x);
    EXPECT_EQ(again->y, fresh->y);
    EXPECT_EQ(again->scaleX, fresh->scaleX);
    EXPECT_EQ(again->alpha, fresh->alpha);
    EXPECT_EQ(again->visible, fresh->visible);
    EXPECT_EQ(again->colorTransform.redMultiplier, fresh->colorTransform.redMultiplier);
    EXPECT_EQ(again->colorTransform.redOffset, fresh->colorTransform.redOffset);
    EXPECT_EQ(again->currentFrame(), fresh->currentFrame());
    EXPECT_EQ(again->isPlaying(), fresh->isPlaying());
    EXPECT_EQ(again->name, fresh->name);
}

// A character's clip carries what its wearer put on it: worn items' pictures, the scripts
// that restack them, a quest victim's glow. None of it may reach the next wearer.
TEST_F(ClipPoolTest, AWornClipComesBackWithNothingItsWearerAdded) {
    ClipPool characters;
    const auto fresh = lib.newClipOrPlaceholder("OrcMC");
    ASSERT_GT(fresh->totalFrames(), 1);
    auto clip = characters.take(lib, "OrcMC");
    MovieClip* was = clip.get();
    const int timelineChildren = clip->numChildren();
    auto sword = std::make_shared<Sprite>();
    clip->addChild(sword);
    clip->addChildAt(std::make_shared<Sprite>(), 0);
    int scriptRuns = 0;
    for (int f = 1; f <= clip->totalFrames(); ++f)
        clip->addFrameScript(f, [&scriptRuns](MovieClip&) { ++scriptRuns; });
    clip->filters = {std::make_shared<GlowFilter>()};
    clip->mask = std::make_shared<Sprite>();
    clip->blendMode = BlendMode::ADD;
    clip->gotoAndStop(5);
    clip.reset();

    auto again = characters.take(lib, "OrcMC");
    ASSERT_EQ(again.get(), was);
    EXPECT_EQ(characters.size(), 1u) << "characters' clips are made one at a time";
    EXPECT_EQ(again->numChildren(), timelineChildren);
    EXPECT_EQ(sword->parent(), nullptr);
    EXPECT_TRUE(again->filters.empty());
    EXPECT_EQ(again->mask, nullptr);
    EXPECT_EQ(again->blendMode, BlendMode::NORMAL);
    EXPECT_EQ(again->currentFrame(), 1);
    EXPECT_TRUE(again->isPlaying());
    scriptRuns = 0;
    for (int f = 0; f < again->totalFrames(); ++f)
        again->advanceFrame();
    EXPECT_EQ(scriptRuns, 0) << "the last wearer's scripts are gone";
    // Its first frame's own drawing is what a new clip shows.
    again->gotoAndStop(1);
    fresh->gotoAndStop(1);
    ASSERT_EQ(again->numChildren(), fresh->numChildren());
    for (int i = 0; i < fresh->numChildren(); ++i) {
        auto* a = dynamic_cast<Bitmap*>(again->children()[size_t(i)].get());
        auto* b = dynamic_cast<Bitmap*>(fresh->children()[size_t(i)].get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->bitmapData, b->bitmapData);
        EXPECT_EQ(a->x, b->x);
        EXPECT_EQ(a->y, b->y);
    }
}

// Once a level has taken what it needs, the clips left free go; those worn stay.
TEST_F(ClipPoolTest, FreeClipsAreLetGoAndWornOnesKept) {
    ClipPool characters;
    auto worn = characters.take(lib, "OrcMC");
    characters.take(lib, "OrcMC");
    characters.take(lib, "KoboldMC");
    EXPECT_EQ(characters.size(), 3u);
    EXPECT_EQ(characters.freeCount(), 2u);
    characters.releaseFree();
    EXPECT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters.freeCount(), 0u);
    EXPECT_NE(characters.take(lib, "OrcMC"), worn);
}

} // namespace

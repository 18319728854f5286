// The pool of shot clips: a clip comes back only once nobody holds it, and then looks as a new
// one would, whatever the flight before did to it.
#include "gfx/ClipPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/AssetLibrary.h"
#include "runtime/MovieClip.h"

namespace {

class ClipPoolTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
    }
    AssetLibrary lib;
    ClipPool pool;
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

} // namespace

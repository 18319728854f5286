/*
 * Checks the labels, named points and bounds of seven race clips through one parameterized
 * fixture. Every test gets a freshly loaded library and clip, so it may leave the clip on any
 * frame. Bounds and points belong to the current frame, so the tests move the clip with
 * gotoAndStop before reading them. Coordinates are the clip's own, with y growing downward and the
 * floor at 0.
 */
#include "runtime/AssetLibrary.h"
#include "runtime/MovieClip.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The race sheets of the drow, cactuar, nymph, vampire, werewolf, mimic and naga: every pose a
// character asks for, the points its items hang on, and a first frame that fits a corridor.
namespace {

struct Race {
    const char* clip;
    int width; // the collider width of the race table
};
const Race RACES[] = {
    {"DrowMC", 6},     {"CactuarMC", 6}, {"NymphMC", 6}, {"VampireMC", 6},
    {"WerewolfMC", 8}, {"MimicMC", 6},   {"NagaMC", 6},
};
const char* const POSES[] = {"idle",    "move0", "move1",  "climb0",  "climb1", "lunge",
                             "quicken", "stun",  "smited", "corpse0", "corpse1"};
const char* const ITEM_POINTS[] = {"weapon", "throwable", "armour"};

class RaceSheet : public testing::TestWithParam<Race> {
  protected:
    // A fatal failure here makes gtest skip the test body, so the tests use clip without checking
    // it again.
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
        clip = lib.newClip(GetParam().clip);
        ASSERT_TRUE(clip);
    }
    // All four edges count as inside, so a point at y = 0 passes on a body whose bottom is 0.
    bool inside(const Point& p, const Rectangle& r) const {
        return p.x >= r.x && p.x <= r.right() && p.y >= r.y && p.y <= r.bottom();
    }
    AssetLibrary lib;
    std::shared_ptr<MovieClip> clip;
};

TEST_P(RaceSheet, IsDrawnWithEveryPose) {
    EXPECT_FALSE(lib.isPlaceholder(GetParam().clip));
    for (const char* pose : POSES)
        EXPECT_GT(clip->frameOfLabel(pose), 0) << pose;
    EXPECT_EQ(clip->frameOfLabel("idle"), 1) << "the first frame sets the collider";
}

TEST_P(RaceSheet, HoldsItemPointsOnTheBodyInEveryFrame) {
    for (int f = 1; f <= clip->totalFrames(); ++f) {
        clip->gotoAndStop(f);
        SCOPED_TRACE(testing::Message() << "frame " << f << " " << clip->currentLabel());
        // Passing the clip itself gives bounds in its own space, where the points can be compared
        // with them.
        Rectangle body = clip->getBounds(clip.get());
        for (const char* name : ITEM_POINTS) {
            const Point* p = clip->namedPoint(name);
            ASSERT_TRUE(p) << name;
            EXPECT_TRUE(inside(*p, body)) << name << " at " << p->x << "," << p->y;
        }
    }
}

TEST_P(RaceSheet, CorpsesLieDownAndBleedFromTheNeck) {
    for (const char* pose : {"corpse0", "corpse1"}) {
        SCOPED_TRACE(pose);
        ASSERT_TRUE(clip->gotoAndStop(pose));
        Rectangle body = clip->getBounds(clip.get());
        EXPECT_GT(body.width, body.height) << "lying down";
        EXPECT_NEAR(body.bottom(), 0, 0.01) << "on the floor";
        const Point* blood = clip->namedPoint("blood");
        ASSERT_TRUE(blood);
        EXPECT_TRUE(inside(*blood, body));
    }
    // Leaves the corpse frame, so that the point must be gone and not merely unset from the start.
    clip->gotoAndStop("idle");
    EXPECT_FALSE(clip->namedPoint("blood")) << "only a corpse bleeds";
}

TEST_P(RaceSheet, FirstFrameStandsInACorridorOnItsColliderWidth) {
    clip->gotoAndStop(1);
    Rectangle body = clip->getBounds(clip.get());
    EXPECT_LT(body.height, 16);
    EXPECT_NEAR(body.bottom(), 0, 0.01) << "feet on the registration point";
    // A collider width of 6 accepts drawings 2 to 10 wide.
    EXPECT_NEAR(body.width, GetParam().width, 4);
    // A body from -4 to 3 has its middle at -0.5 and passes.
    EXPECT_LE(std::abs(body.x + body.width / 2), 1.5) << "centred over the collider";
}

INSTANTIATE_TEST_SUITE_P(Races, RaceSheet, testing::ValuesIn(RACES),
                         [](const testing::TestParamInfo<Race>& i) {
                             // Ends each test's name with the clip's name instead of an index;
                             // gtest needs these unique and free of punctuation.
                             return std::string(i.param.clip);
                         });

} // namespace

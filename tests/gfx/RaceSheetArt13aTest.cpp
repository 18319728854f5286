#include "engine/Character.h"
#include "runtime/AssetLibrary.h"
#include <gtest/gtest.h>
#include <string>

// The drawn race sheets of the rogue, her skeleton and the goblinoids: every pose the
// character code asks for, the hand and hat points on every frame, the corpse's neck, and
// a first frame that fits a corridor and matches the race's collider width.
namespace {

struct RaceSheet {
    const char* clip;
    int race;
};
const RaceSheet SHEETS[] = {
    {"RogueMC", Character::ROGUE},   {"SkeletonMC", Character::SKELETON},
    {"KoboldMC", Character::KOBOLD}, {"GoblinMC", Character::GOBLIN},
    {"OrcMC", Character::ORC},       {"TrollMC", Character::TROLL},
    {"GnollMC", Character::GNOLL},
};
const char* const POSES[] = {"idle",  "move0",   "move1", "climb0", "climb1",
                             "lunge", "quicken", "stun",  "smited"};
const char* const CORPSES[] = {"corpse0", "corpse1"};
const char* const HELD_POINTS[] = {"weapon", "throwable", "armour"};

class RaceSheetArt13a : public testing::TestWithParam<RaceSheet> {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
        ASSERT_TRUE(Character::decodeStats());
    }
    static AssetLibrary lib;
};
AssetLibrary RaceSheetArt13a::lib;

bool inside(const Rectangle& r, const Point& p) {
    return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

TEST_P(RaceSheetArt13a, HoldsEveryPoseAndTheCorpses) {
    auto c = lib.find(GetParam().clip);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->placeholder);
    EXPECT_EQ(c->frameOfLabel("idle"), 1);
    for (const char* label : POSES)
        EXPECT_GT(c->frameOfLabel(label), 0) << label;
    for (const char* label : CORPSES)
        EXPECT_GT(c->frameOfLabel(label), 0) << label;
}

TEST_P(RaceSheetArt13a, EveryFrameHasTheHeldPointsOnItsPicture) {
    auto c = lib.find(GetParam().clip);
    ASSERT_TRUE(c);
    for (int f = 1; f <= c->totalFrames(); ++f)
        for (const char* name : HELD_POINTS) {
            const Point* p = c->point(f, name);
            ASSERT_TRUE(p) << name << " on frame " << f;
            EXPECT_TRUE(inside(c->bounds(f), *p)) << name << " on frame " << f;
        }
}

TEST_P(RaceSheetArt13a, CorpsesBleedAtTheNeckLyingOnTheFloor) {
    auto c = lib.find(GetParam().clip);
    ASSERT_TRUE(c);
    const Rectangle standing = c->bounds(1);
    for (const char* label : CORPSES) {
        int f = c->frameOfLabel(label);
        ASSERT_GT(f, 0) << label;
        Rectangle body = c->bounds(f);
        const Point* blood = c->point(f, "blood");
        ASSERT_TRUE(blood) << label;
        EXPECT_TRUE(inside(body, *blood)) << label;
        // Lying down: wider than tall, resting on the same floor as the standing body.
        EXPECT_GT(body.width, body.height) << label;
        EXPECT_LT(body.height, standing.height) << label;
        EXPECT_EQ(body.bottom(), 0) << label;
    }
}

TEST_P(RaceSheetArt13a, FirstFrameFitsACorridorAndTheColliderWidth) {
    auto c = lib.find(GetParam().clip);
    ASSERT_TRUE(c);
    Rectangle idle = c->bounds(1);
    int width = Character::stats["widths"][GetParam().race].get<int>();
    EXPECT_LT(idle.height, 16);
    EXPECT_GE(idle.height, 10);
    // The drawn body is the collider's width within a pixel or two of outline and limbs.
    EXPECT_GE(idle.width, width);
    EXPECT_LE(idle.width, width + 4);
    // Standing on its bottom centre, as the collider is placed.
    EXPECT_EQ(idle.bottom(), 0);
    EXPECT_LE(std::abs(idle.x + idle.right()), 2);
}

INSTANTIATE_TEST_SUITE_P(Races, RaceSheetArt13a, testing::ValuesIn(SHEETS),
                         [](const testing::TestParamInfo<RaceSheet>& i) {
                             return std::string(i.param.clip);
                         });

} // namespace

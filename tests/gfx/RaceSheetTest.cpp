#include "engine/Character.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The race sheets as the characters use them: every pose a label finds, the hand and head
// points on every frame, a neck to bleed from on the corpses, and a standing frame that fits a
// corridor on the race's collider width.
namespace {

struct Race {
    const char* clip;
    int race;
    // The collider width of the race table, which the body is drawn to.
    int width() const {
        Character::decodeStats();
        return Character::stats["widths"][race].get<int>();
    }
};
void PrintTo(const Race& r, std::ostream* os) {
    *os << r.clip;
}
const Race RACES[] = {
    {"RogueMC", Character::ROGUE},       {"SkeletonMC", Character::SKELETON},
    {"KoboldMC", Character::KOBOLD},     {"GoblinMC", Character::GOBLIN},
    {"OrcMC", Character::ORC},           {"TrollMC", Character::TROLL},
    {"GnollMC", Character::GNOLL},       {"DrowMC", Character::DROW},
    {"CactuarMC", Character::CACTUAR},   {"NymphMC", Character::NYMPH},
    {"VampireMC", Character::VAMPIRE},   {"WerewolfMC", Character::WEREWOLF},
    {"MimicMC", Character::MIMIC},       {"NagaMC", Character::NAGA},
    {"GorgonMC", Character::GORGON},     {"UmberHulkMC", Character::UMBER_HULK},
    {"GolemMC", Character::GOLEM},       {"BansheeMC", Character::BANSHEE},
    {"WraithMC", Character::WRAITH},     {"MindFlayerMC", Character::MIND_FLAYER},
    {"RakshasaMC", Character::RAKSHASA}, {"BalrogMC", Character::BALROG},
    {"AtMC", Character::HUSBAND},
};

const char* const POSES[] = {"idle",    "move0", "move1",  "climb0",  "climb1", "lunge",
                             "quicken", "stun",  "smited", "corpse0", "corpse1"};
const char* const POINTS[] = {"weapon", "throwable", "armour"};

// Corridors are one tile high; the first frame sets the collider's height.
const int TILE = 16;
// Arms and claws may reach past the collider, by this much at most.
const int REACH = 4;

class RaceSheet : public testing::TestWithParam<Race> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
        clip = lib.newClip(GetParam().clip);
        ASSERT_TRUE(clip);
        ASSERT_FALSE(lib.isPlaceholder(GetParam().clip));
    }
    AssetLibrary lib;
    std::shared_ptr<MovieClip> clip;
};

std::string raceName(const testing::TestParamInfo<Race>& info) {
    return info.param.clip;
}

TEST_P(RaceSheet, EveryPoseHasItsOwnLabelledFrame) {
    std::vector<int> seen;
    for (const char* pose : POSES) {
        int f = clip->frameOfLabel(pose);
        ASSERT_GT(f, 0) << pose;
        for (int other : seen)
            EXPECT_NE(f, other) << pose << " shares a frame";
        seen.push_back(f);
    }
}

TEST_P(RaceSheet, EveryFrameHoldsTheItemPointsInsideTheDrawing) {
    for (int f = 1; f <= clip->totalFrames(); ++f) {
        clip->gotoAndStop(f);
        SCOPED_TRACE(testing::Message() << "frame " << f << " (" << clip->currentLabel() << ")");
        const Rectangle b = clip->getBounds(clip.get());
        for (const char* name : POINTS) {
            const Point* p = clip->namedPoint(name);
            ASSERT_TRUE(p) << name;
            EXPECT_GE(p->x, b.x) << name;
            EXPECT_LT(p->x, b.right()) << name;
            EXPECT_GE(p->y, b.y) << name;
            EXPECT_LT(p->y, b.bottom()) << name;
        }
    }
}

TEST_P(RaceSheet, CorpsesLieDownAndBleedFromTheNeck) {
    clip->gotoAndStop("idle");
    const Rectangle standing = clip->getBounds(clip.get());
    for (const char* pose : {"corpse0", "corpse1"}) {
        ASSERT_TRUE(clip->gotoAndStop(pose));
        const Rectangle b = clip->getBounds(clip.get());
        const Point* blood = clip->namedPoint("blood");
        ASSERT_TRUE(blood) << pose;
        EXPECT_GE(blood->x, b.x) << pose;
        EXPECT_LT(blood->x, b.right()) << pose;
        EXPECT_GE(blood->y, b.y) << pose;
        EXPECT_LT(blood->y, b.bottom()) << pose;
        // Headless and flat: lower than the standing body, and longer than it is high.
        EXPECT_LT(b.height, standing.height) << pose;
        EXPECT_GT(b.width, b.height) << pose;
        EXPECT_EQ(b.bottom(), 0) << pose << " should rest on the floor";
    }
}

TEST_P(RaceSheet, StandsInACorridorOnItsColliderWidth) {
    clip->gotoAndStop(1);
    EXPECT_EQ(clip->currentFrameLabel(), "idle");
    const Rectangle b = clip->getBounds(clip.get());
    EXPECT_LT(b.height, TILE);
    EXPECT_GE(b.width, GetParam().width());
    EXPECT_LE(b.width, GetParam().width() + REACH);
    // Standing on the origin, centred on it within a pixel or two of reach.
    EXPECT_EQ(b.bottom(), 0);
    EXPECT_LE(-b.x, GetParam().width() / 2 + REACH);
    EXPECT_LE(b.right(), GetParam().width() / 2 + REACH);
}

INSTANTIATE_TEST_SUITE_P(Races, RaceSheet, testing::ValuesIn(RACES), raceName);

// The standing figures drawn into a strip must not be colour swaps of one another: each
// race's opaque mask differs from every other's.
TEST(RaceSheetSilhouettes, NoTwoRacesShareAnOutline) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets")) << lib.errorReport();
    std::vector<std::vector<bool>> masks;
    for (const Race& r : RACES) {
        auto clip = lib.newClip(r.clip);
        ASSERT_TRUE(clip) << r.clip;
        clip->gotoAndStop("idle");
        clip->x = TILE;
        clip->y = TILE;
        BitmapData canvas(2 * TILE, TILE + 1, true, 0);
        canvas.draw(*clip, Matrix(1, 0, 0, 1, clip->x, clip->y));
        std::vector<bool> mask;
        for (int y = 0; y <= TILE; ++y)
            for (int x = 0; x < 2 * TILE; ++x)
                mask.push_back((canvas.getPixel32(x, y) >> 24) != 0);
        for (size_t i = 0; i < masks.size(); ++i)
            EXPECT_NE(mask, masks[i]) << r.clip << " against " << RACES[i].clip;
        masks.push_back(mask);
    }
}

// The areas draw the rogue and the husband with coloured clips in place of their plain ones:
// the same figure in every pose (outline, frames, labels and points), only its colours differ.
TEST(RaceSheetColoured, EachColouredClipIsItsPlainFigureRecoloured) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets")) << lib.errorReport();
    const std::pair<const char*, const char*> pairs[] = {{"RogueMC", "RogueColMC"},
                                                         {"AtMC", "AtColMC"}};
    for (const auto& [plainName, colouredName] : pairs) {
        SCOPED_TRACE(colouredName);
        ASSERT_FALSE(lib.isPlaceholder(colouredName));
        auto plain = lib.newClip(plainName), coloured = lib.newClip(colouredName);
        ASSERT_TRUE(plain && coloured);
        ASSERT_EQ(coloured->totalFrames(), plain->totalFrames());
        for (const char* pose : POSES)
            EXPECT_EQ(coloured->frameOfLabel(pose), plain->frameOfLabel(pose)) << pose;
        int recoloured = 0;
        for (int f = 1; f <= plain->totalFrames(); ++f) {
            SCOPED_TRACE(testing::Message() << "frame " << f);
            plain->gotoAndStop(f);
            coloured->gotoAndStop(f);
            EXPECT_EQ(coloured->getBounds(coloured.get()), plain->getBounds(plain.get()));
            for (const char* name : {"weapon", "throwable", "armour", "blood"}) {
                const Point* a = plain->namedPoint(name);
                const Point* b = coloured->namedPoint(name);
                ASSERT_EQ(a == nullptr, b == nullptr) << name;
                if (a) {
                    EXPECT_EQ(a->x, b->x) << name;
                    EXPECT_EQ(a->y, b->y) << name;
                }
            }
            BitmapData pa(2 * TILE, 2 * TILE, true, 0), pb(2 * TILE, 2 * TILE, true, 0);
            pa.draw(*plain, Matrix(1, 0, 0, 1, TILE, TILE + 8));
            pb.draw(*coloured, Matrix(1, 0, 0, 1, TILE, TILE + 8));
            for (int y = 0; y < 2 * TILE; ++y)
                for (int x = 0; x < 2 * TILE; ++x) {
                    const uint32_t a = pa.getPixel32(x, y), b = pb.getPixel32(x, y);
                    EXPECT_EQ(a >> 24, b >> 24) << x << "," << y;
                    recoloured += a != b;
                }
        }
        EXPECT_GT(recoloured, 0) << "no colour differs";
    }
}

} // namespace

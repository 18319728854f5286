// Wall writings on a text level: reading on presses of up, the elbereth ward and its first
// reading's fright, drawing into the backdrop; torches'
// lights and leaving their list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/Torch.h"
#include "engine/Writing.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "runtime/BitmapData.h"

namespace {

using namespace features;

class Writings : public LevelFeatures {
  protected:
    void SetUp() override {
        LevelFeatures::SetUp();
        level(SMALL_ROOM);
        Writing::writings.clear();
        Writing::storyCharCodes = {{"15,3,9,14,6,12,10", "5,5,5,5,5,5,5"}};
        Brain::monsterCharacters.clear();
        EffectReach::raiseHorror = [this](Character& c, int) { frightened.push_back(&c); };
    }
    void TearDown() override {
        EffectReach::raiseHorror = nullptr;
        Writing::writings.clear();
        Brain::monsterCharacters.clear();
        LevelFeatures::TearDown();
    }
    std::shared_ptr<Writing> writingAt(int x, int y, const std::string& text, int index = 0) {
        auto w = Writing::create(x, y, text, 0, index);
        goLive(w);
        return w;
    }
    // A monster of the level's list, attacking the rogue.
    std::shared_ptr<Character> attacker(int x) {
        auto m = add(Character::ORC, Character::MONSTER, x, 4);
        brainFor(m, Brain::MONSTER)->attack(rogue);
        Brain::monsterCharacters.push_back(m);
        return m;
    }
    // Fear shows as the horror it raises.
    std::vector<const Character*> frightened;
    bool afraid(const Character& c) const {
        return std::find(frightened.begin(), frightened.end(), &c) != frightened.end();
    }
};

TEST_F(Writings, UpReadsTheLineOncePerPressAndOnlyWhenOverlappingItsThreeTiles) {
    struct Case {
        std::string what;
        double offsetX;       // of the rogue's centre from tile 5's centre
        std::vector<bool> up; // per frame
        int prints;
    };
    // The writing covers tiles 4 to 6; the rogue's body is 8 wide.
    const std::vector<Case> cases = {
        {"holding up reads once", 0, {true, true, true, true}, 1},
        {"each new press reads again", 0, {true, false, true, true, false, true}, 3},
        {"no press reads nothing", 0, {false, false}, 0},
        {"inside the left tile", -20, {true}, 1},
        {"touching the left end only", -28, {true}, 0},
        {"beside the right end", 32, {true, false, true}, 0},
    };
    for (const Case& c : cases) {
        game->entities.clear();
        Writing::writings.clear();
        const int before = countLines("\"HE WENT DOWN BEFORE ME\"");
        writingAt(5, 4, "he went down before me");
        placeRogue(5, 4, c.offsetX);
        for (const bool up : c.up) {
            rogue->actions = up ? Collider::UP : 0;
            frame();
        }
        EXPECT_EQ(countLines("\"HE WENT DOWN BEFORE ME\"") - before, c.prints) << c.what;
    }
}

TEST_F(Writings, ElberethWardsAgainstEveryAttackerAndItsFirstReadingFrightensOne) {
    placeRogue(2, 4);
    auto ward = writingAt(8, 4, "elbereth", 1);
    EXPECT_EQ(ward->name, Writing::ELBERETH);
    std::vector<std::shared_ptr<Character>> monsters = {attacker(5), attacker(11), attacker(12)};

    // off the writing nobody flees
    frame();
    for (const auto& m : monsters)
        EXPECT_EQ(m->brain->state, Brain::ATTACK);

    // on it, without reading: all attackers flee, however far, and nobody is frightened
    placeRogue(8, 4);
    frame();
    for (const auto& m : monsters) {
        EXPECT_EQ(m->brain->state, Brain::FLEE);
        EXPECT_FALSE(afraid(*m));
    }

    // the first reading frightens the monster the play generator picks
    script({Draw::whole(2, 3)});
    rogue->actions = Collider::UP;
    frame();
    EXPECT_TRUE(ward->firstReading);
    EXPECT_FALSE(afraid(*monsters[0]));
    EXPECT_FALSE(afraid(*monsters[1]));
    EXPECT_TRUE(afraid(*monsters[2]));

    // a second reading of the visit frightens nobody else
    rogue->actions = 0;
    frame();
    script({Draw::whole(0, 3)});
    rogue->actions = Collider::UP;
    frame();
    EXPECT_FALSE(afraid(*monsters[0]));
    EXPECT_EQ(countLines("\"ELBERETH\""), 2);
}

TEST_F(Writings, AFirstElberethReadingOnALevelWithoutMonstersFrightensNobody) {
    auto ward = writingAt(5, 4, "elbereth", 1);
    placeRogue(5, 4);
    rogue->actions = Collider::UP;
    frame();
    EXPECT_TRUE(ward->firstReading);
    EXPECT_FALSE(afraid(*rogue));
    EXPECT_EQ(countLines("\"ELBERETH\""), 1);
}

TEST_F(Writings, APlainLineWardsNothing) {
    placeRogue(5, 4);
    writingAt(5, 4, "not a ward");
    auto m = attacker(10);
    frames(3);
    EXPECT_EQ(m->brain->state, Brain::ATTACK);
}

TEST_F(Writings, TheBackdropShowsEachWritingsGlyphsAndNothingForAMissingCode) {
    auto back = std::make_shared<BitmapData>(14 * 16, 6 * 16, true, BACK_COL);
    Game::renderer->backBitmapData = back;
    Writing::create(3, 2, "first", 0, 0);
    Writing::create(9, 4, "second", 0, 1);
    Writing::create(6, 1, "no code at this index", 0, 5);
    Writing::create(6, 3, "no code at this level", 4, 0);
    Writing::renderWritings();
    // every writing stays within its three tiles, one pixel in from the left end
    const BitmapData blank(14 * 16, 6 * 16, true, BACK_COL);
    for (int y = 0; y < back->height(); ++y)
        for (int x = 0; x < back->width(); ++x) {
            if (back->getPixel32(x, y) == BACK_COL) continue;
            const bool inFirst = x > 2 * 16 && x < 5 * 16 && y >= 2 * 16 && y < 3 * 16;
            const bool inSecond = x > 8 * 16 && x < 11 * 16 && y >= 4 * 16 && y < 5 * 16;
            ASSERT_TRUE(inFirst || inSecond) << x << ", " << y;
        }
    expectGoldenPicture(*back, VESSAMINE_TEST_DATA, "writings_backdrop");
}

TEST_F(Writings, ATorchLightsThreeOrFourTilesAtHalfStrengthAndLeavesItsListOnce) {
    game->lightMap =
        std::make_shared<LightMap>(std::make_shared<const LightMap::PropertyMap>(game->world->map));
    for (const auto& [draw, radius] : {std::pair{Draw::heads(), 3}, {Draw::tails(), 4}}) {
        game->torches.clear();
        auto torch = std::make_shared<Torch>(nullptr, 5, 2);
        game->mapTileManager->converter.convertIndicesToObjects(5, 2, torch);
        ASSERT_EQ(game->torches.size(), 1u);
        script({draw});
        torch->mapInit();
        EXPECT_EQ(torch->light, radius);
        EXPECT_EQ(torch->lightCols.front(), uint32_t(255 - Torch::BRIGHTNESS) << 24);
        torch->remove();
        EXPECT_TRUE(game->torches.empty());
        EXPECT_FALSE(torch->active);
        // out of a list it is not in: nothing changes
        auto other = std::make_shared<Torch>(nullptr, 7, 2);
        game->torches.push_back(other);
        torch->remove();
        EXPECT_EQ(game->torches.size(), 1u);
    }
    game->torches.clear();
}

} // namespace

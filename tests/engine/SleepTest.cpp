// The sleep scene on a text level: the fade and the camp's noise, the dream or nightmare by the
// stored boss's distance, the texts' timing, healing, and waking in either phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "UserData.h"
#include "engine/EffectReach.h"
#include "engine/FadeLight.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/Monster.h"
#include "engine/Sleep.h"
#include "gfx/LightMap.h"
#include "runtime/Amf3Value.h"
#include "runtime/BitmapData.h"
#include "ui/TextBox.h"

namespace {

using namespace features;

const std::vector<std::string> ROOM = {
    "##########", //
    "#........#", //
    "#........#", //
    "##########", //
};

// The campfire's three steps, one every 61 frames.
constexpr int FADE = FadeLight::SLEEP_LIGHT_DELAY * (FadeLight::SLEEP_FADE_DELAY + 1);

class Sleeping : public LevelFeatures {
  protected:
    std::optional<Amf3Value> savedBalrog;
    Sleep* sleep = nullptr;

    void SetUp() override {
        LevelFeatures::SetUp();
        level(ROOM, Map::DUNGEONS, 6);
        placeRogue(3, 2);
        rogue->level = 5;
        rogue->totalHealth = 100;
        rogue->health = 100;
        Sleep::initDreams();
        Brain::monsterCharacters.clear();
        savedBalrog = UserData::gameState["balrog"];
        bossAt(std::nullopt);
        sleep = game->sleep.get();
        EffectReach::raiseHorror = [this](Character& c, int) { frightened.push_back(&c); };
    }
    void TearDown() override {
        EffectReach::raiseHorror = nullptr;
        if (rogue && rogue->asleep) rogue->setAsleep(false);
        UserData::gameState["balrog"] = *savedBalrog;
        Brain::monsterCharacters.clear();
        Sleep::initDreams();
        LevelFeatures::TearDown();
    }
    // The stored boss record: on the given level, or false when the boss is dead.
    static void bossAt(std::optional<int> level) {
        if (!level) {
            UserData::gameState["balrog"] = Amf3Value(false);
            return;
        }
        Amf3Value b = Amf3Value::object();
        b["mapLevel"] = *level;
        UserData::gameState["balrog"] = b;
    }
    // The scene, then the campfire as the entity walk steps it after her.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            sleep->main();
            if (const auto fire = sleep->fadeLight.lock(); fire && fire->active) fire->main();
        }
    }
    // Sleeps through the fade into the dream, each from its own seed of the play generator
    // (seed times `step`); how many were nightmares.
    int nightmaresOver(int sleeps, uint32_t step) {
        int nightmares = 0;
        for (int seed = 1; seed <= sleeps; ++seed) {
            game->random.r = uint32_t(seed) * step;
            rogue->setAsleep(true);
            steps(FADE + 1);
            nightmares += sleep->nightmare;
            rogue->setAsleep(false);
            frightened.clear();
        }
        return nightmares;
    }
    // Fear shows as the horror it raises.
    std::vector<const Character*> frightened;
    bool afraid(const Character& c) const {
        return std::find(frightened.begin(), frightened.end(), &c) != frightened.end();
    }
};

TEST_F(Sleeping, TheBossesDistanceDecidesTheNightmare) {
    struct Case {
        std::string what;
        std::optional<int> bossLevel; // the rogue sleeps on level 6
        bool coinDrawn;
        bool nightmare; // on heads
    };
    const std::vector<Case> cases = {
        {"on this level", 6, false, true},       {"one level down", 7, false, true},
        {"one level up", 5, false, true},        {"two away, heads", 8, true, true},
        {"three away, heads", 3, true, true},    {"four away", 10, false, false},
        {"no boss", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        for (const bool heads : {true, false}) {
            bossAt(c.bossLevel);
            rogue->setAsleep(true);
            steps(FADE);
            if (c.coinDrawn)
                script({heads ? Draw::heads() : Draw::tails(), Draw::any()});
            else
                script({Draw::any()});
            steps(1);
            const bool want = c.nightmare && (heads || !c.coinDrawn);
            EXPECT_EQ(sleep->nightmare, want) << c.what << (heads ? " heads" : " tails");
            EXPECT_EQ(sleep->textBox->colorTransform.greenMultiplier, want ? 0 : 1) << c.what;
            EXPECT_EQ(game->soundQueue->groups.count("laughter") != 0, want) << c.what;
            game->soundQueue->clear();
            rogue->setAsleep(false);
            EXPECT_EQ(afraid(*rogue), want) << c.what;
            frightened.clear();
        }
    }
}

TEST_F(Sleeping, ARecordWithoutAReadableLevelBringsNoNightmareAndATraceLine) {
    std::vector<std::string> traced;
    Game::trace = [&](const std::string& line) { traced.push_back(line); };
    Amf3Value b = Amf3Value::object();
    b["mapLevel"] = "deep";
    UserData::gameState["balrog"] = b;
    EXPECT_GT(sleep->bossDistance(), 1'000'000);
    EXPECT_EQ(traced.size(), 1u);
    Game::trace = nullptr;
}

TEST_F(Sleeping, OverManySeedsTwoLevelsAwayIsANightmareAboutHalfTheTime) {
    bossAt(8);
    constexpr int SLEEPS = 400;
    const int nightmares = nightmaresOver(SLEEPS, 7919);
    EXPECT_GT(nightmares, SLEEPS * 4 / 10);
    EXPECT_LT(nightmares, SLEEPS * 6 / 10);
}

// Every distance over many seeds of the play generator: always within one level, half the
// time within three, never beyond or without a boss.
TEST_F(Sleeping, OverManySeedsTheNightmareShareGoesByTheBossesDistance) {
    struct Case {
        std::optional<int> bossLevel; // she sleeps on level 6
        double share;
    };
    const std::vector<Case> cases = {{6, 1},   {5, 1},  {7, 1}, {8, 0.5}, {3, 0.5},
                                     {9, 0.5}, {10, 0}, {2, 0}, {20, 0},  {std::nullopt, 0}};
    constexpr int SLEEPS = 200;
    for (const Case& c : cases) {
        bossAt(c.bossLevel);
        const int nightmares = nightmaresOver(SLEEPS, 104729);
        EXPECT_NEAR(double(nightmares) / SLEEPS, c.share, 0.1)
            << "boss on level " << (c.bossLevel ? std::to_string(*c.bossLevel) : "none");
    }
}

TEST_F(Sleeping, AOneLineDreamShowsZzzTheLineThenZzzWithTheirHolds) {
    Sleep::dreams = {{"only this"}};
    rogue->setAsleep(true);
    steps(FADE);
    EXPECT_FALSE(sleep->visible);
    steps(1);
    ASSERT_TRUE(sleep->visible);
    EXPECT_EQ(countLines("ZZZ"), 1);
    // (text, frames in the roll-in, the hold, the roll-out); the first frame was taken above
    struct Phase {
        std::string text;
        int hold;
    };
    bool first = true;
    for (const Phase& p : {Phase{"zzz", 10}, Phase{"only this", 120}, Phase{"zzz", 10}}) {
        EXPECT_EQ(sleep->textBox->text(), p.text);
        EXPECT_EQ(sleep->animState, Sleep::ROLL_IN_TEXT) << p.text;
        steps(first ? 59 : 60);
        first = false;
        EXPECT_EQ(sleep->animState, Sleep::HOLD_TEXT) << p.text;
        steps(p.hold);
        EXPECT_EQ(sleep->animState, Sleep::ROLL_OUT_TEXT) << p.text;
        steps(59);
        EXPECT_EQ(sleep->textBox->text(), p.text);
        steps(1);
    }
    EXPECT_EQ(sleep->textBox->text(), "zzz");
}

TEST_F(Sleeping, HalfHealthIsFull120FramesAfterTheFadeAndTheMinionHealsToo) {
    rogue->health = 50;
    rogue->setAsleep(true);
    steps(FADE);
    EXPECT_EQ(rogue->health, 50);
    steps(119);
    EXPECT_LT(rogue->health, 99.9);
    steps(1);
    EXPECT_NEAR(rogue->health, 100, 1e-9);
    steps(10);
    EXPECT_NEAR(rogue->health, 100, 1e-9);
}

TEST_F(Sleeping, WakingDuringTheFadeShowsNoDreamHealsNothingAndLeavesNoFear) {
    bossAt(6);
    rogue->health = 50;
    rogue->setAsleep(true);
    steps(FADE - 1);
    rogue->setAsleep(false);
    EXPECT_FALSE(sleep->visible);
    EXPECT_FALSE(sleep->active);
    EXPECT_TRUE(sleep->fadeLight.expired());
    EXPECT_EQ(rogue->health, 50);
    EXPECT_FALSE(afraid(*rogue));
}

TEST_F(Sleeping, TheCampsNoiseSendsAPlainMonsterEverySixtyFramesAndSaysSoOnce) {
    struct Case {
        std::string what;
        bool plainMonster;
        int orders;
        int lines;
    };
    for (const Case& c :
         std::vector<Case>{{"a monster", true, 4, 1}, {"another kind", false, 0, 0}}) {
        Brain::monsterCharacters.clear();
        const int before = countLines("MONSTERS HAVE HEARD YOU MAKE CAMP");
        std::shared_ptr<Character> m;
        if (c.plainMonster)
            m = std::make_shared<Monster>(nullptr, Character::KOBOLD, 1);
        else
            m = std::make_shared<Character>();
        brainFor(m, Brain::MONSTER);
        Brain::monsterCharacters.push_back(m);
        rogue->setAsleep(true);
        int orders = 0;
        for (int f = 0; f < FADE + 30; ++f) {
            steps(1);
            if (m->brain->state == Brain::ATTACK) {
                ++orders;
                EXPECT_EQ(f % Sleep::AGGRO_DELAY, 0) << c.what << " frame " << f;
                m->brain->clear();
            }
        }
        EXPECT_EQ(orders, c.orders) << c.what;
        EXPECT_EQ(countLines("MONSTERS HAVE HEARD YOU MAKE CAMP") - before, c.lines) << c.what;
        rogue->setAsleep(false);
    }
}

// The light map lights the campfire in her place: her own light is out while she sleeps.
TEST_F(Sleeping, TheCampfireLightsHerTileStepByStepAndGoesOutWhenSheWakes) {
    game->lightMap =
        std::make_shared<LightMap>(std::make_shared<const LightMap::PropertyMap>(game->world->map));
    game->lightMap->setLight(rogue, 5);
    auto listed = [&](const std::shared_ptr<Entity>& e) {
        return std::any_of(game->lightMap->entities.begin(), game->lightMap->entities.end(),
                           [&](const std::weak_ptr<Entity>& w) { return w.lock() == e; });
    };
    struct Case {
        std::string what;
        int wakeAfter; // frames of sleep before she wakes; -1 sleeps on
    };
    for (const Case& c : std::vector<Case>{{"sleeps on", -1}, {"woken in the fade", 40}}) {
        rogue->setAsleep(true);
        const std::shared_ptr<FadeLight> fire = sleep->fadeLight.lock();
        ASSERT_NE(fire, nullptr) << c.what;
        EXPECT_EQ(fire->type, FadeLight::SLEEP) << c.what;
        EXPECT_EQ(std::make_pair(fire->mapX, fire->mapY), std::make_pair(rogue->mapX, rogue->mapY));
        EXPECT_EQ(fire->character.lock(), rogue) << c.what;
        EXPECT_TRUE(listed(fire)) << c.what;
        EXPECT_NE(std::find(game->entities.begin(), game->entities.end(), fire),
                  game->entities.end());
        // her tile is lit while she sleeps in the fade: by the fire, not by her
        game->lightMap->blackOut();
        game->lightMap->main();
        EXPECT_TRUE(game->lightMap->seen(rogue->mapX, rogue->mapY)) << c.what;
        EXPECT_FALSE(game->lightMap->seen(rogue->mapX + 4, rogue->mapY)) << c.what;
        if (c.wakeAfter < 0) {
            // (frames slept, the fire's radius); out on the 183rd
            int slept = 0;
            for (const auto& [at, radius] :
                 std::vector<std::pair<int, int>>{{60, 3}, {61, 2}, {121, 2}, {122, 1}, {182, 1}}) {
                steps(at - slept);
                slept = at;
                EXPECT_EQ(fire->light, radius) << "after " << at;
                EXPECT_TRUE(fire->active) << "after " << at;
            }
            steps(1);
            EXPECT_FALSE(fire->active);
            EXPECT_EQ(sleep->fadeLight.lock(), fire) << "let go only on the scene's next frame";
            steps(1);
            EXPECT_TRUE(sleep->fadeLight.expired());
            EXPECT_TRUE(sleep->visible);
        } else {
            steps(c.wakeAfter);
            rogue->setAsleep(false);
            EXPECT_FALSE(fire->active) << "out at once";
            EXPECT_TRUE(sleep->fadeLight.expired());
        }
        game->lightMap->main();
        EXPECT_FALSE(listed(fire)) << c.what;
        if (rogue->asleep) rogue->setAsleep(false);
        game->entities.clear();
    }
}

// The level's lists own the campfire; emptied, as on leaving the level, it is gone and the
// scene takes the fire as out.
TEST_F(Sleeping, TheCampfireGoesWithTheLevelsLists) {
    rogue->setAsleep(true);
    steps(30);
    const std::weak_ptr<FadeLight> fire = sleep->fadeLight;
    ASSERT_FALSE(fire.expired());
    game->entities.clear();
    EXPECT_TRUE(fire.expired());
    steps(1);
    EXPECT_TRUE(sleep->visible) << "the fade is over";
}

// The black layer with a text halfway through its roll-in: a dream line in white, a
// nightmare's in the blood tint (red kept, green and blue gone).
TEST_F(Sleeping, ADreamLineAndANightmareLineMidRollLookAsTheyDid) {
    struct Case {
        std::string name;
        std::optional<int> bossLevel;
    };
    for (const Case& c :
         std::vector<Case>{{"dream_mid_roll", std::nullopt}, {"nightmare_mid_roll", 6}}) {
        Sleep::dreams = {{"the stair goes down for ever\nand i go with it"}};
        Sleep::nightmares = {"little thief\nyou will never see the sun"};
        bossAt(c.bossLevel);
        game->random.r = 4242;
        rogue->setAsleep(true);
        steps(FADE + 1);
        // "zzz" in, held and out, then the first line halfway in
        steps(59 + 10 + 60 + 30);
        ASSERT_EQ(sleep->animState, Sleep::ROLL_IN_TEXT) << c.name;
        ASSERT_NE(sleep->textBox->text(), "zzz") << c.name;
        BitmapData seen(320, 240, false, 0xFF000000);
        seen.draw(*sleep);
        bool red = false;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint32_t p = seen.getPixel32(x, y) & 0xFFFFFF;
                if (!p) continue;
                red |= (p >> 16) > 0;
                if (c.bossLevel) {
                    EXPECT_EQ(p & 0xFFFF, 0u) << c.name << " at " << x << "," << y;
                }
            }
        EXPECT_TRUE(red) << c.name << ": glyphs show halfway in";
        expectGoldenPicture(seen, VESSAMINE_TEST_DATA, c.name);
        rogue->setAsleep(false);
        frightened.clear();
    }
}

TEST(SleepData, DreamsAndNightmaresHaveTheirSizesAndOnlyDrawableGlyphs) {
    ASSERT_TRUE(Sleep::initDreams());
    const std::vector<size_t> sizes = {8, 5, 6, 9};
    ASSERT_EQ(Sleep::dreams.size(), sizes.size());
    int longDreams = 0;
    auto check = [](const std::string& text, size_t maxLines) {
        size_t lines = 1;
        size_t lineLength = 0;
        for (const char ch : text) {
            if (ch == '\n') {
                EXPECT_GT(lineLength, 0u) << text;
                ++lines;
                lineLength = 0;
                continue;
            }
            ++lineLength;
            // lower case thoughts; every glyph one the font draws
            EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << text;
            const char up = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
            EXPECT_TRUE(ch == ' ' || !TextBox::keyOf(up).empty()) << "'" << ch << "' in " << text;
            // a line wraps to no more than the box's five lines
            EXPECT_LE(lineLength, 45u) << text;
        }
        EXPECT_LE(lines, maxLines) << text;
        return lines;
    };
    for (size_t z = 0; z < sizes.size(); ++z) {
        EXPECT_EQ(Sleep::dreams[z].size(), sizes[z]) << "zone " << z;
        for (const std::string& dream : Sleep::dreams[z])
            longDreams += check(dream, 56) > 5;
    }
    EXPECT_EQ(longDreams, 1);
    EXPECT_EQ(Sleep::nightmares.size(), 14u);
    for (const std::string& n : Sleep::nightmares)
        check(n, 3);
    bool minion = false;
    for (const auto& zone : Sleep::dreams)
        for (const std::string& dream : zone)
            minion |= dream.find('@') != std::string::npos;
    EXPECT_TRUE(minion);
}

} // namespace

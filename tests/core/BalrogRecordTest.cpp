// The boss on a real level: what a damaged stored record gives, and how long a boss that
// died or went down the stairs is kept alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "ai/BalrogBrain.h"
#include "engine/Balrog.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"

namespace {

class BossRecord : public CoreFixture {
  protected:
    static constexpr int BOSS_LEVEL = 2;
    std::vector<std::string> traced;

    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 2024.0;
        store();
    }
    void TearDown() override {
        Game::trace = nullptr;
        Player::previousLevel = Map::OVERWORLD;
        Player::previousPortalType = Portal::STAIRS;
        Player::previousMapType = Map::AREA;
        CoreFixture::TearDown();
    }
    Amf3Value record() { return game->content->gameState["balrog"]; }
    // The boss's level entered with the record's character given as text (none when empty).
    void enterWith(const std::string& xml) {
        Amf3Value r = record();
        r["mapLevel"] = BOSS_LEVEL;
        if (xml == "none")
            r["xml"] = nullptr;
        else if (xml.rfind('<', 0) == 0)
            r["xml"] = Amf3Value::parseXml(xml);
        else
            r["xml"] = xml;
        traced.clear();
        Game::trace = [this](const std::string& line) { traced.push_back(line); };
        game->setLevel(BOSS_LEVEL, Map::MAIN_DUNGEON);
        Game::trace = nullptr;
    }
    bool tracedPlannedBoss() const {
        return std::any_of(traced.begin(), traced.end(), [](const std::string& l) {
            return l.find("planned boss") != std::string::npos;
        });
    }
    static bool carriesTheAmulet(const Balrog& b) {
        return std::any_of(b.loot.begin(), b.loot.end(), [](const auto& item) {
            return item && item->type == Item::ARMOUR && item->name == Item::YENDOR;
        });
    }
};

// A record naming the level whose character is missing, not a character, or not the boss
// gives the plan's boss, elite and carrying the amulet, with a trace line; a sound record is
// used as it stands.
TEST_F(BossRecord, ADamagedCharacterGivesThePlannedBoss) {
    struct Case {
        std::string xml;
        bool planned;
    };
    const std::vector<Case> cases = {
        {"none", true},
        {"not xml at all", true},
        {"<junk/>", true},
        {"<character name=\"3\" type=\"2\" level=\"4\"/>", true},
        {"<character characterNum=\"-1\" name=\"20\" type=\"2\" level=\"1\" rank=\"2\" "
         "levelState=\"2\"/>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        enterWith(c.xml);
        ASSERT_TRUE(game->balrog);
        EXPECT_EQ(game->balrog->name, Character::BALROG);
        EXPECT_EQ(game->balrog->rank, Character::ELITE);
        EXPECT_EQ(carriesTheAmulet(*game->balrog), c.planned);
        EXPECT_EQ(tracedPlannedBoss(), c.planned);
        game->content->recycleLevel(BOSS_LEVEL, Map::MAIN_DUNGEON);
    }
}

// A level state missing or out of range reads as waiting on the stairs.
TEST_F(BossRecord, AnUnusableLevelStateReadsAsTheTaunt) {
    struct Case {
        std::string attribute;
        int reads;
    };
    const std::vector<Case> cases = {
        {"", Balrog::STAIRS_DOWN_TAUNT},
        {" levelState=\"-1\"", Balrog::STAIRS_DOWN_TAUNT},
        {" levelState=\"4\"", Balrog::STAIRS_DOWN_TAUNT},
        {" levelState=\"up\"", Balrog::STAIRS_DOWN_TAUNT},
        {" levelState=\"2\"", Balrog::WANDER_LEVEL},
        {" levelState=\"3\"", Balrog::RESURRECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        enterWith("<character characterNum=\"-1\" name=\"20\" type=\"2\" level=\"1\" rank=\"2\"" +
                  c.attribute + "/>");
        ASSERT_TRUE(game->balrog);
        EXPECT_EQ(game->balrog->levelState, c.reads);
        game->content->recycleLevel(BOSS_LEVEL, Map::MAIN_DUNGEON);
    }
}

// The stored health is taken on the first frame only when it is a real share of the total.
TEST_F(BossRecord, AnUnusableHealthReadsAsNoneStored) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (const double stored : {20.0, 0.0, -3.0, nan, inf, 1e12}) {
        SCOPED_TRACE(stored);
        enterWith("<character characterNum=\"-1\" name=\"20\" type=\"2\" level=\"1\" rank=\"2\" "
                  "levelState=\"2\"/>");
        record()["health"] = stored;
        ASSERT_TRUE(game->balrog);
        game->balrog->mapInit();
        const Balrog& b = *game->balrog;
        EXPECT_TRUE(std::isfinite(b.health));
        ASSERT_GT(b.totalHealth, 20);
        EXPECT_EQ(b.health, stored == 20.0 ? 20.0 : b.totalHealth);
        game->content->recycleLevel(BOSS_LEVEL, Map::MAIN_DUNGEON);
    }
}

// Stored as walking in, but she did not come down after it: its first frame is a wanderer's,
// moved away from the start with its body in the world, reachable by blows and blasts.
TEST_F(BossRecord, AWalkInThatNeverStartsWanders) {
    // she comes up from the level below
    Player::previousLevel = BOSS_LEVEL + 1;
    Player::previousPortalType = Portal::STAIRS;
    Player::previousMapType = Map::MAIN_DUNGEON;
    enterWith("<character characterNum=\"-1\" name=\"20\" type=\"2\" level=\"1\" rank=\"2\" "
              "levelState=\"1\"/>");
    ASSERT_TRUE(game->balrog);
    ASSERT_NE(game->balrog->state, Character::ENTERING);
    const Pixel start = *game->map->start;
    game->state = Game::GAME;
    frames(1);
    ASSERT_TRUE(game->balrog);
    const Balrog& b = *game->balrog;
    EXPECT_EQ(b.levelState, Balrog::WANDER_LEVEL);
    EXPECT_EQ(b.collider->world, game->world.get());
    EXPECT_NE(Pixel(b.mapX, b.mapY), start);
    frames(10);
    EXPECT_TRUE(game->balrog && game->balrog->state == Character::WALKING);
}

// Killed on its level, the boss is kept by the root until its world step ends, and nothing
// of it outlives the next level change.
TEST_F(BossRecord, AKilledBossIsHeldUntilTheStepEndsAndGoesWithTheLevel) {
    enterWith("<character characterNum=\"-1\" name=\"20\" type=\"2\" level=\"1\" rank=\"2\" "
              "levelState=\"2\"/>");
    game->state = Game::GAME;
    frames(3);
    ASSERT_TRUE(game->balrog);
    std::weak_ptr<Balrog> boss = game->balrog;
    game->balrog->death("rogue", false, game->player.get());
    EXPECT_FALSE(game->balrog);
    ASSERT_FALSE(boss.expired());
    EXPECT_FALSE(boss.lock()->active);
    frames(2);
    game->setLevel(BOSS_LEVEL + 1, Map::MAIN_DUNGEON);
    EXPECT_TRUE(boss.expired());
    EXPECT_FALSE(game->departedBalrog);
}

} // namespace

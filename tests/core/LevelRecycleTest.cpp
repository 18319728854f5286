// What is left on a level goes back into its stored records when the level is left, and a
// level built again from them gives back the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>

#include "CoreFixture.h"
#include "ai/BalrogBrain.h"
#include "engine/Balrog.h"
#include "engine/Chest.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Monster.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"

namespace {

std::string text(const Amf3Value& v) {
    if (v.isXml()) {
        std::ostringstream out;
        v.xml().print(out, "", pugi::format_raw);
        return out.str();
    }
    std::string out;
    for (size_t i = 0; i < v.size(); ++i)
        out += text(v[i]) + "\n";
    return out;
}

class LevelRecycle : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 2024.0;
        store();
    }
    Content& content() { return *game->content; }
    Amf3Value stored(const char* key, int level) { return content().gameState[key][level]; }
    // The level's lists and counts after recycling, as text: each list in sorted order and
    // without the cells things stood in, which the live window's order decides.
    std::string records(int level) {
        std::string out;
        for (const char* key : {"monstersByLevel", "chestsByLevel", "portalsByLevel"}) {
            std::vector<std::string> lines;
            const Amf3Value list = stored(key, level);
            for (size_t i = 0; i < list.size(); ++i) {
                Amf3Value copy = list[i].deepCopy();
                for (pugi::xml_node n : copy.xml().select_nodes("descendant-or-self::*") |
                                            std::views::transform([](const pugi::xpath_node& x) {
                                                return x.node();
                                            })) {
                    n.remove_attribute("mapX");
                    n.remove_attribute("mapY");
                    // whether a monster wore its loot when it was stored: it arms itself
                    // again when it wakes
                    n.remove_attribute("location");
                    n.remove_attribute("user");
                }
                lines.push_back(text(copy));
            }
            std::sort(lines.begin(), lines.end());
            for (const std::string& l : lines)
                out += l + "\n";
            out += "|";
        }
        return out + std::to_string(stored("questGemsByLevel", level).toInt());
    }
    // Nothing live and nothing parked: recycling sees only what a test puts there.
    void emptyLevel() {
        game->entities.clear();
        game->items.clear();
        game->portals.clear();
        game->balrog.reset();
        game->mapTileManager->mapLayers = std::make_shared<Entity::StoredLayers>();
    }
    static std::shared_ptr<Portal> portal(int type, int state) {
        return std::make_shared<Portal>(nullptr, Rectangle(0, 0, 16, 16), type, 3,
                                        Map::MAIN_DUNGEON, state, false);
    }
};

// A chest holding k items takes one more while k is less than 1 + range(3).
TEST_F(LevelRecycle, PackingChancesOverManyDraws) {
    Content& c = content();
    const double expected[] = {1, 1, 2.0 / 3, 1.0 / 3, 0};
    for (int k = 0; k <= 4; ++k) {
        int joined = 0;
        const int trials = 3000;
        for (int t = 0; t < trials; ++t) {
            std::string chest = "<chest>";
            for (int i = 0; i < k; ++i)
                chest += "<item name=\"0\" type=\"2\" level=\"0\"/>";
            Amf3Value list = Amf3Value::array();
            list.push(Amf3Value::parseXml(chest + "</chest>"));
            c.gameState["chestsByLevel"][2] = list;
            c.recycleEntity(std::make_shared<Item>(Item::KNIFE, Item::WEAPON, 1), 2,
                            Map::MAIN_DUNGEON);
            joined += stored("chestsByLevel", 2).size() == 1;
        }
        EXPECT_NEAR(joined / 3000.0, expected[k], 0.03) << k;
    }
    // Into no chest at all: a chest of its own, and nothing drawn.
    c.gameState["chestsByLevel"][2] = Amf3Value::array();
    const uint32_t before = Map::random.r;
    c.recycleEntity(std::make_shared<Item>(Item::KNIFE, Item::WEAPON, 1), 2, Map::MAIN_DUNGEON);
    EXPECT_EQ(Map::random.r, before);
    EXPECT_EQ(stored("chestsByLevel", 2).size(), 1u);
    // Keys are made again with the level; gems are counted, not kept in an area.
    c.recycleEntity(std::make_shared<Item>(0, Item::KEY, 0), 2, Map::MAIN_DUNGEON);
    c.recycleEntity(std::make_shared<Item>(0, Item::QUEST_GEM, 0), 2, Map::MAIN_DUNGEON);
    EXPECT_EQ(stored("chestsByLevel", 2).size(), 1u);
    EXPECT_EQ(stored("questGemsByLevel", 2).toInt(), 1);
}

TEST_F(LevelRecycle, OpenedChestsLeaveNoRecordButTheSpecialChestStays) {
    Content& c = content();
    struct Row {
        int level, type;
        bool opened;
        const char* special;
    };
    const Row rows[] = {{2, Map::MAIN_DUNGEON, false, nullptr},
                        {2, Map::MAIN_DUNGEON, true, nullptr},
                        {Map::OVERWORLD, Map::AREA, false, "<chest><item"},
                        {Map::OVERWORLD, Map::AREA, true, "<chest/>"}};
    for (const Row& r : rows) {
        c.gameState["chestsByLevel"][2] = Amf3Value::array();
        std::vector<std::shared_ptr<Item>> items;
        if (!r.opened) items.push_back(std::make_shared<Item>(Item::DAGGER, Item::WEAPON, 2));
        auto chest = std::make_shared<Chest>(nullptr, 40, 48, items, r.opened);
        c.recycleEntity(chest, r.level, r.type);
        if (r.special) {
            EXPECT_EQ(text(UserData::settings["specialItemChest"]).rfind(r.special, 0), 0u)
                << text(UserData::settings["specialItemChest"]);
        } else {
            EXPECT_EQ(stored("chestsByLevel", 2).size(), r.opened ? 0u : 1u);
        }
    }
}

// Open portals other than stairs are stored, closing ones and stairs never.
TEST_F(LevelRecycle, AMonsterPortalIsStoredStairsNever) {
    emptyLevel();
    game->portals = {portal(Portal::STAIRS, Portal::OPEN), portal(Portal::MONSTER, Portal::OPEN),
                     portal(Portal::PORTAL, Portal::OPENING), portal(Portal::PORTAL, 2)};
    content().recycleLevel(4, Map::MAIN_DUNGEON);
    const Amf3Value portals = stored("portalsByLevel", 4);
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_EQ(portals[0].xml().attribute("type").as_int(), Portal::MONSTER);
    EXPECT_EQ(portals[1].xml().attribute("type").as_int(), Portal::PORTAL);
}

// Recycling past the stored lists extends every list up to the level.
TEST_F(LevelRecycle, ALevelPastTheListsExtendsEveryList) {
    emptyLevel();
    game->portals = {portal(Portal::MONSTER, Portal::OPEN)};
    content().recycleLevel(30, Map::MAIN_DUNGEON);
    for (const char* key : {"monstersByLevel", "chestsByLevel", "portalsByLevel",
                            "questGemsByLevel", "monsterXpByLevel"})
        EXPECT_EQ(content().gameState[key].size(), 31u) << key;
    EXPECT_EQ(stored("portalsByLevel", 30).size(), 1u);
    EXPECT_TRUE(stored("chestsByLevel", 25).isArray());
}

// The first record to the pocket dungeon goes, whatever its level; the areas keep theirs.
TEST_F(LevelRecycle, RemovePortalToThePocket) {
    Content& c = content();
    Amf3Value three = Amf3Value::array(), four = Amf3Value::array(), area = Amf3Value::array();
    three.push(Content::portalXML(Portal::PORTAL, 5, Map::MAIN_DUNGEON));
    three.push(Content::portalXML(Portal::PORTAL, 2, Map::ITEM_DUNGEON));
    four.push(Content::portalXML(Portal::PORTAL, 7, Map::ITEM_DUNGEON));
    area.push(Content::portalXML(Portal::PORTAL, 1, Map::ITEM_DUNGEON));
    c.gameState["portalsByLevel"][3] = three;
    c.gameState["portalsByLevel"][4] = four;
    UserData::settings["areaContent"][Map::OVERWORLD]["portals"] = area;
    c.removePortal(99, Map::ITEM_DUNGEON);
    EXPECT_EQ(stored("portalsByLevel", 3).size(), 1u);
    EXPECT_EQ(stored("portalsByLevel", 4).size(), 1u);
    EXPECT_EQ(UserData::settings["areaContent"][Map::OVERWORLD]["portals"].size(), 1u);
}

// A monster gives its XP back to the pool; only a numbered one leaves a record, written as it
// writes itself. In an area the pool keeps nothing.
TEST_F(LevelRecycle, AnUnnumberedMonsterReturnsOnlyItsXp) {
    Content& c = content();
    for (int num : {-1, 8}) {
        c.gameState["monstersByLevel"][5] = Amf3Value::array();
        c.gameState["monsterXpByLevel"][5] = 1.5;
        auto monster = std::make_shared<Monster>(nullptr, Character::ORC, 2);
        monster->characterNum = num;
        monster->xpReward = 7;
        c.recycleEntity(monster, 5, Map::MAIN_DUNGEON);
        EXPECT_DOUBLE_EQ(stored("monsterXpByLevel", 5).toNumber(), 8.5);
        const bool record = num >= 0 && monster->toXML().isXml();
        EXPECT_EQ(stored("monstersByLevel", 5).size(), record ? 1u : 0u) << num;
        if (record) {
            EXPECT_EQ(text(stored("monstersByLevel", 5)), text(monster->toXML()) + "\n");
        }
    }
    const Amf3Value before = content().gameState["monsterXpByLevel"].deepCopy();
    auto monster = std::make_shared<Monster>(nullptr, Character::ORC, 2);
    monster->xpReward = 3;
    c.recycleEntity(monster, Map::OVERWORLD, Map::AREA);
    EXPECT_TRUE(content().gameState["monsterXpByLevel"].equals(before));
}

// Recycled while taunting, the boss waits at the stairs down next time; otherwise it wanders.
TEST_F(LevelRecycle, TheTauntingBossStaysAtTheStairs) {
    Content& c = content();
    for (bool taunting : {true, false}) {
        auto boss = std::make_shared<Balrog>(nullptr, std::vector<std::shared_ptr<Item>>{},
                                             Balrog::WANDER_LEVEL);
        boss->brain->state = taunting ? BalrogBrain::TAUNT : BalrogBrain::ESCAPE;
        boss->health = 33;
        c.recycleEntity(boss, 9, Map::MAIN_DUNGEON);
        EXPECT_EQ(boss->levelState, taunting ? Balrog::STAIRS_DOWN_TAUNT : Balrog::WANDER_LEVEL);
        EXPECT_DOUBLE_EQ(c.gameState["balrog"]["health"].toNumber(), 33);
        EXPECT_EQ(text(c.gameState["balrog"]["xml"]), text(boss->toXML()));
        EXPECT_EQ(c.gameState["balrog"]["xml"].xml().attribute("levelState").as_int(),
                  boss->levelState);
    }
}

TEST_F(LevelRecycle, TheBossWaitingOnItsLevelBecomesTheGamesBoss) {
    content().gameState["balrog"]["mapLevel"] = 2;
    game->setLevel(2, Map::MAIN_DUNGEON);
    ASSERT_TRUE(game->balrog);
    EXPECT_EQ(game->balrog->name, Character::BALROG);
    content().recycleLevel(2, Map::MAIN_DUNGEON);
    EXPECT_FALSE(game->balrog);
    // The boss is kept in its own record, not among the level's monsters.
    for (size_t i = 0; i < stored("monstersByLevel", 2).size(); ++i)
        EXPECT_NE(stored("monstersByLevel", 2)[i].xml().attribute("name").as_int(),
                  Character::BALROG);
}

// Populate, recycle, populate again: the same records come back, and the recycling test bed
// changes nothing.
TEST_F(LevelRecycle, ARoundTripGivesBackTheSameRecords) {
    Content& c = content();
    const std::string plan = text(c.gameState["chestsByLevel"]);
    c.recycleLevel(-1, Map::MAIN_DUNGEON);
    EXPECT_EQ(text(c.gameState["chestsByLevel"]), plan);

    game->portals.push_back(portal(Portal::MONSTER, Portal::OPEN));
    c.recycleLevel(1, Map::MAIN_DUNGEON);
    c.gameState["questGemsByLevel"][1] = 2;
    const std::string first = records(1);
    const double xp = stored("monsterXpByLevel", 1).toNumber();
    EXPECT_FALSE(text(stored("chestsByLevel", 1)).empty());
    for (int visit = 0; visit < 2; ++visit) {
        emptyLevel();
        auto map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
        game->mapTileManager->mapLayers = std::shared_ptr<Entity::StoredLayers>(map, &map->layers);
        c.recycleLevel(1, Map::MAIN_DUNGEON);
        EXPECT_EQ(records(1), first) << visit;
        if (stored("monstersByLevel", 1).size() > 0) {
            EXPECT_NEAR(stored("monsterXpByLevel", 1).toNumber(), xp, 1e-9) << visit;
        }
    }
}

} // namespace

// A damaged record naming the level still gives the run its amulet carrier.
TEST_F(LevelRecycle, ABossRecordWithoutItsCharacterGetsThePlannedBoss) {
    content().gameState["balrog"]["mapLevel"] = 2;
    content().gameState["balrog"]["xml"] = nullptr;
    std::vector<std::string> traced;
    Game::trace = [&traced](const std::string& line) { traced.push_back(line); };
    game->setLevel(2, Map::MAIN_DUNGEON);
    Game::trace = nullptr;
    ASSERT_TRUE(game->balrog);
    EXPECT_EQ(game->balrog->rank, Character::ELITE);
    bool amulet = false;
    for (const auto& item : game->balrog->loot)
        amulet = amulet || (item && item->type == Item::ARMOUR && item->name == Item::YENDOR);
    EXPECT_TRUE(amulet);
    EXPECT_NE(std::find_if(
                  traced.begin(), traced.end(),
                  [](const std::string& l) { return l.find("planned boss") != std::string::npos; }),
              traced.end());
    content().recycleLevel(2, Map::MAIN_DUNGEON);
}

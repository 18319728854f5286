// A level's stored content placed on its build: the stored lists of a planned run, the
// batches of monsters by family, the chests off ladders, the areas' loose items, and records
// read back into objects.
#include <gtest/gtest.h>

#include "RunContentFixture.h"
#include "engine/Chest.h"
#include "engine/Face.h"
#include "engine/Monster.h"
#include "level/Room.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "util/randomiseArray.h"

namespace {

Amf3Value parse(const std::string& text) {
    return Amf3Value::parseXml(text);
}

std::string characterText(int race, int num = 5) {
    return "<character characterNum=\"" + std::to_string(num) + "\" name=\"" +
           std::to_string(race) + "\" type=\"2\" level=\"1\"/>";
}

// Every object of a kind in the entity layer, with its cell.
template <class T> std::vector<std::pair<Pixel, std::shared_ptr<T>>> found(const Map::TileGrid& g) {
    std::vector<std::pair<Pixel, std::shared_ptr<T>>> out;
    for (size_t y = 0; y < g.size(); ++y)
        for (size_t x = 0; x < g[y].size(); ++x)
            for (const MapCell::Thing& t : g[y][x].things())
                if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&t))
                    if (auto k = std::dynamic_pointer_cast<T>(*e))
                        out.push_back({Pixel(static_cast<int>(x), static_cast<int>(y)), k});
    return out;
}

class Populate : public RunContentTest {
  protected:
    // A level of hand-made rooms over one row of surfaces each; cells of `ladders` stand on
    // a ladder.
    struct Fixture {
        std::shared_ptr<MapBitmap> bitmap;
        std::vector<Map::TileGrid> layers;
    };
    Fixture rooms(const std::vector<int>& sizes, int ladderRooms = 0) {
        const int width = 40, height = 4 * static_cast<int>(sizes.size()) + 2;
        Fixture f;
        f.bitmap = std::make_shared<MapBitmap>(1, Map::AREA, Map::DUNGEONS, Map::random);
        Surface::initMap(width, height);
        f.bitmap->rooms.clear();
        f.bitmap->leftSecretRoom.reset();
        f.bitmap->rightSecretRoom.reset();
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto room = std::make_shared<Room>(1, 1 + 4 * static_cast<int>(i), 30, 3);
            const int y = room->y + 2;
            for (int x = 1; x <= sizes[i]; ++x) {
                const bool ladder = static_cast<int>(i) < ladderRooms;
                auto s = std::make_shared<Surface>(
                    x, y, ladder ? Collider::LADDER : Collider::SOLID | Collider::WALL);
                s->room = room;
                room->surfaces.push_back(s);
                Surface::surfaces.push_back(s);
                Surface::map[static_cast<size_t>(y)][static_cast<size_t>(x)] = s;
            }
            f.bitmap->rooms.push_back(room);
        }
        f.layers = {Map::createGrid(0, width, height),
                    Map::createGrid(MapTileConverter::WALL, width, height),
                    Map::createGrid(0, width, height)};
        return f;
    }
    static Content::LevelRecords monsters(int n, int race) {
        Content::LevelRecords r;
        for (int i = 0; i < n; ++i)
            r.monsters.push_back(parse(characterText(race, i + 1)));
        return r;
    }
};

TEST_F(Populate, AClearedIsStillPopulatedWithEveryStoredRecord) {
    Content& c = planRun(321);
    for (bool cleared : {false, true}) {
        const int level = cleared ? 3 : 2;
        if (cleared) c.clearLevel(level, Map::MAIN_DUNGEON);
        const size_t monstersStored = c.gameState["monstersByLevel"][level].size();
        const size_t chestsStored = c.gameState["chestsByLevel"][level].size();
        ASSERT_GT(monstersStored, 0u);
        Map m(level, Map::MAIN_DUNGEON);
        EXPECT_EQ(found<Monster>(m.layers[Map::ENTITIES]).size(), monstersStored) << level;
        EXPECT_EQ(found<Chest>(m.layers[Map::ENTITIES]).size(), chestsStored) << level;
        if (cleared)
            EXPECT_EQ(m.completionTotal, 0);
        else
            EXPECT_GE(m.completionTotal, static_cast<int>(monstersStored + chestsStored));
        // The pool is on the level now; the stored one waits for recycling.
        EXPECT_EQ(c.gameState["monsterXpByLevel"][level].toNumber(), 0.0);
    }
}

// The boss's record is counted and divides the pool, but takes no share itself.
TEST_F(Populate, TheBossCountsInTheShareAndTheCount) {
    Content& c = planRun(77);
    c.gameState["balrog"]["mapLevel"] = 2;
    Map m(2, Map::MAIN_DUNGEON);
    const size_t stored = c.gameState["monstersByLevel"][2].size();
    Amf3Value xp = c.gameState["monsterXpByLevel"];
    xp[2] = 90.0;
    Fixture f = rooms({30, 30, 30});
    const int count = c.populateLevel(Map::MAIN_DUNGEON, 2, *f.bitmap, f.layers, Map::random);
    const auto placed = found<Monster>(f.layers[Map::ENTITIES]);
    ASSERT_EQ(placed.size(), stored);
    EXPECT_EQ(count, static_cast<int>(stored + 1 + c.gameState["chestsByLevel"][2].size()));
    for (const auto& [cell, monster] : placed)
        EXPECT_DOUBLE_EQ(monster->xpReward, 90.0 / static_cast<double>(stored + 1));
    // The stored list does not keep the boss: building twice holds one boss.
    EXPECT_EQ(c.gameState["monstersByLevel"][2].size(), stored);
}

// Ten goblinoids, a mean of eight and a first room of five surfaces: a draw of six is more
// than the room holds, so it takes three and the cursor moves on.
TEST_F(Populate, TheBatchRuleOfTheWorkedExample) {
    uint32_t seed = 1;
    for (; seed < 100000; ++seed) {
        Rng r(seed);
        std::vector<int> order = {0, 1};
        randomiseArray(order, r);
        if (order[0] != 0 || static_cast<int>(8 * 0.5 + r.range(8 * 1.5)) != 6) continue;
        // The first room's three surface draws, then a batch that takes the other seven.
        for (int i = 0; i < 3; ++i)
            r.value();
        if (static_cast<int>(8 * 0.5 + r.range(8 * 1.5)) >= 7) break;
    }
    ASSERT_LT(seed, 100000u);
    Fixture f = rooms({5, 25});
    Content::LevelRecords records = monsters(10, Character::GOBLIN);
    for (int i = 0; i < 6; ++i)
        records.monsters.push_back(parse(characterText(Character::DROW, 20 + i)));
    Map::random = Rng(seed);
    const auto placedCount =
        Content::placeLevelRecords(records, Map::MAIN_DUNGEON, 4, *f.bitmap, f.layers, Map::random);
    EXPECT_EQ(placedCount.count, 16);
    int goblinoidsInFirst = 0;
    for (const auto& [cell, monster] : found<Monster>(f.layers[Map::ENTITIES]))
        if (cell.y == f.bitmap->rooms[0]->y + 2 && monster->name == Character::GOBLIN)
            ++goblinoidsInFirst;
    EXPECT_EQ(goblinoidsInFirst, 3);
    EXPECT_EQ(found<Monster>(f.layers[Map::ENTITIES]).size(), 16u);
}

// Rooms too small for a batch still take one each in room order, and with no surface left
// the rest share cells already taken; chests stay off ladders while another surface is free.
TEST_F(Populate, BoundedSearchesLoseNothing) {
    Fixture f = rooms({1, 2, 2, 3}, 1);
    Content::LevelRecords records = monsters(12, Character::KOBOLD);
    for (int i = 0; i < 3; ++i)
        records.chests.push_back(parse("<chest><item name=\"1\" type=\"2\" level=\"0\"/></chest>"));
    Map::random = Rng(5);
    const auto placed =
        Content::placeLevelRecords(records, Map::MAIN_DUNGEON, 4, *f.bitmap, f.layers, Map::random);
    EXPECT_EQ(placed.count, 15);
    const auto chests = found<Chest>(f.layers[Map::ENTITIES]);
    ASSERT_EQ(chests.size(), 3u);
    for (const auto& [cell, chest] : chests)
        EXPECT_NE(cell.y, 3) << "a chest on the ladder room";
    EXPECT_EQ(found<Monster>(f.layers[Map::ENTITIES]).size(), 12u);
    EXPECT_TRUE(Surface::surfaces.empty());
    bool shared = false;
    for (const std::string& line : traces)
        shared = shared || line.find("no free surface left") != std::string::npos;
    EXPECT_TRUE(shared);
}

// Stored loose items of an area return to their stored column, the others to a random column
// of the area's row; the overworld's special chest comes back open when it was opened.
TEST_F(Populate, AreaItemsByColumnAndTheSpecialChest) {
    planRun(9);
    Amf3Value chests = Amf3Value::array();
    chests.push(parse("<chest><item name=\"2\" type=\"0\" level=\"1\" mapX=\"7\"/>"
                      "<item name=\"0\" type=\"2\" level=\"0\"/></chest>"));
    UserData::settings["areaContent"][Map::OVERWORLD]["chests"] = chests;
    for (const char* special :
         {"<chest/>", "<chest><item name=\"1\" type=\"1\" level=\"1\"/></chest>"}) {
        UserData::settings["specialItemChest"] = parse(special);
        Map m(Map::OVERWORLD, Map::AREA);
        const auto items = found<Item>(m.layers[Map::ENTITIES]);
        ASSERT_EQ(items.size(), 2u);
        for (const auto& [cell, item] : items) {
            EXPECT_EQ(cell.y, m.height - 2);
            if (item->type == Item::WEAPON)
                EXPECT_EQ(cell.x, 7);
            else
                EXPECT_TRUE(cell.x >= 2 && cell.x < m.width - 2) << cell.x;
        }
        const auto chest = found<Chest>(m.layers[Map::ENTITIES]);
        ASSERT_EQ(chest.size(), 1u);
        EXPECT_EQ(chest[0].first, Pixel(m.width - 2, m.height - 3));
        const bool opened = std::string(special) == "<chest/>";
        EXPECT_EQ(chest[0].second->opened, opened);
        EXPECT_EQ(chest[0].second->contents.size(), opened ? 0u : 1u);
        EXPECT_EQ(m.completionCount, 0);
    }
}

TEST_F(Populate, RecordsReadBackIntoObjects) {
    planRun(3);
    auto face = std::dynamic_pointer_cast<Face>(
        Content::XMLToEntity(2, 3, parse("<item name=\"18\" type=\"1\" level=\"13\"/>")));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->level, 13);
    auto plain = std::dynamic_pointer_cast<Item>(Content::XMLToEntity(
        2, 3, parse("<item name=\"1\" type=\"0\" level=\"2\" uniqueNameStr=\"null\"/>")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->uniqueNameStr, "");
    auto victim = std::dynamic_pointer_cast<Monster>(Content::XMLToEntity(
        4, 5,
        parse("<character characterNum=\"12\" name=\"3\" type=\"2\" level=\"2\" rank=\"1\" "
              "questVictim=\"true\" uniqueNameStr=\"Grub\"><item name=\"0\" type=\"0\" "
              "level=\"1\"/><effect name=\"1\" level=\"1\"/></character>")));
    ASSERT_TRUE(victim);
    EXPECT_TRUE(victim->questVictim);
    EXPECT_EQ(victim->uniqueNameStr, "Grub");
    EXPECT_EQ(victim->characterNum, 12);
    EXPECT_EQ(victim->rank, Character::CHAMPION);
    EXPECT_EQ(victim->loot.size(), 1u);
    EXPECT_TRUE(victim->effects.empty());
    EXPECT_EQ(victim->mapZ, Map::ENTITIES);
    auto opened = std::dynamic_pointer_cast<Chest>(Content::XMLToEntity(3, 4, parse("<chest/>")));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->opened);
    EXPECT_EQ(opened->mapX, 3);
    EXPECT_EQ(opened->mapY, 4);
    EXPECT_FALSE(opened->toXML().isXml());
}

// Bad records build nothing and leave one trace line each; no table is read with them.
TEST_F(Populate, BadRecordsAreSkippedWithOneTraceLine) {
    planRun(3);
    const char* bad[] = {
        "<character name=\"99\" type=\"2\" level=\"1\"/>",
        "<character name=\"x\" type=\"2\" level=\"1\"/>",
        "<character name=\"-1\" type=\"2\" level=\"1\"/>",
        "<chest><item name=\"300\" type=\"0\" level=\"1\"/></chest>",
        "<chest><monster/></chest>",
    };
    for (const char* text : bad) {
        traces.clear();
        std::shared_ptr<Entity> e = Content::XMLToEntity(1, 1, parse(text));
        if (auto chest = std::dynamic_pointer_cast<Chest>(e))
            EXPECT_TRUE(chest->contents.empty()) << text;
        else
            EXPECT_FALSE(e) << text;
        EXPECT_EQ(traces.size(), 1u) << text;
    }
    // Stored lists: the bad records leave the build and the count, with the level named.
    Fixture f = rooms({10, 10});
    Content::LevelRecords records = monsters(2, Character::KOBOLD);
    records.monsters.push_back(parse(bad[0]));
    records.monsters.push_back(parse("<portal type=\"1\"/>"));
    records.chests.push_back(parse("<item name=\"1\" type=\"0\" level=\"1\"/>"));
    traces.clear();
    const auto placed =
        Content::placeLevelRecords(records, Map::MAIN_DUNGEON, 4, *f.bitmap, f.layers, Map::random);
    EXPECT_EQ(placed.count, 2);
    ASSERT_EQ(traces.size(), 3u);
    for (const std::string& line : traces)
        EXPECT_NE(line.find(" 4"), std::string::npos) << line;
}

} // namespace

// Monsters put into an entity cell from a character record, as the debug menus will.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "engine/Balrog.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "level/Content.h"

namespace {

class MapCharacter : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        Character::decodeStats();
        Item::decodeStats();
        use(plan);
    }
    RecordingPlan plan;
};

TEST_F(MapCharacter, MonsterWaitsParkedInItsCell) {
    Map m(Map::OVERWORLD, Map::AREA);
    const MapCell before = m.getValue(4, 5, Map::ENTITIES);
    ASSERT_TRUE(before.empty());
    m.createCharacter(4, 5, Character::ORC, 3);
    auto monster = std::dynamic_pointer_cast<Monster>(m.getValue(4, 5, Map::ENTITIES).object());
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->name, Character::ORC);
    EXPECT_EQ(monster->level, 3);
    EXPECT_EQ(monster->rank, Character::NORMAL);
    EXPECT_EQ(monster->characterNum, -1);
    EXPECT_FALSE(monster->active);
    EXPECT_EQ(monster->mapX, 4);
    EXPECT_EQ(monster->mapY, 5);
    EXPECT_EQ(monster->mapZ, Map::ENTITIES);
    // A second one joins the first rather than replacing it.
    // (a goblin: a kobold's stats draw from the running game's generator, and there is none)
    m.createCharacter(4, 5, Character::GOBLIN, 1);
    const MapCell& cell = m.getValue(4, 5, Map::ENTITIES);
    ASSERT_TRUE(cell.isList());
    EXPECT_EQ(cell.list().size(), 2u);
    // The demon boss's record makes the boss.
    m.createCharacter(7, 5, Character::BALROG, 20);
    EXPECT_TRUE(std::dynamic_pointer_cast<Balrog>(m.getValue(7, 5, Map::ENTITIES).object()));
}

// Only monster records give an object; a monster keeps its record's rank, number and loot.
TEST_F(MapCharacter, RecordsBecomeMonstersWithTheirLoot) {
    struct Row {
        int type, rank, items;
        bool made;
    };
    const Row rows[] = {{Character::MONSTER, Character::NORMAL, 0, true},
                        {Character::MONSTER, Character::ELITE, 2, true},
                        {Character::MINION, Character::NORMAL, 0, false},
                        {Character::PLAYER, Character::NORMAL, 1, false}};
    for (const Row& r : rows) {
        Amf3Value record = Content::characterXML(17, Character::ORC, r.type, 6);
        pugi::xml_node c = record.xml();
        c.append_attribute("rank") = r.rank;
        c.append_attribute("uniqueNameStr") = "Grimble";
        for (int i = 0; i < r.items; ++i) {
            pugi::xml_node item = c.append_child("item");
            item.append_attribute("name") = i;
            item.append_attribute("type") = Item::WEAPON;
            item.append_attribute("level") = 2 + i;
        }
        auto made = std::dynamic_pointer_cast<Monster>(Content::XMLToEntity(2, 3, record));
        ASSERT_EQ(made != nullptr, r.made) << r.type;
        if (!made) continue;
        EXPECT_EQ(made->rank, r.rank);
        EXPECT_EQ(made->characterNum, 17);
        EXPECT_EQ(made->uniqueNameStr, "Grimble");
        EXPECT_EQ(made->mapZ, Map::ENTITIES);
        ASSERT_EQ(made->loot.size(), static_cast<size_t>(r.items));
        for (int i = 0; i < r.items; ++i) {
            EXPECT_EQ(made->loot[static_cast<size_t>(i)]->level, 2 + i);
        }
    }
}

} // namespace

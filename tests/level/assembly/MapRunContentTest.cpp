// Levels built from a planned run: zones, names, seeds and counters come from the run's
// content plan, made the way the start of play makes it, from a seeded run generator.
#include <gtest/gtest.h>

#include "LevelText.h"
#include "RunContentFixture.h"
#include "engine/Item.h"

namespace {

class MapRunContent : public RunContentTest {};

TEST_F(MapRunContent, NamesAndZonesFollowThePlan) {
    // Find a run that puts level 5 in the sewers.
    uint32_t seed = 1;
    for (; seed < 200; ++seed)
        if (planRun(seed).getLevelZone(5) == Map::SEWERS) break;
    ASSERT_LT(seed, 200u);
    Content& c = *content;
    EXPECT_EQ(Map::getName(5, Map::MAIN_DUNGEON), "sewers");
    EXPECT_EQ(Map::getName(1, Map::MAIN_DUNGEON), "dungeons");
    for (int level = 1; level <= Content::TOTAL_LEVELS; ++level)
        EXPECT_EQ(Map::getName(level, Map::MAIN_DUNGEON), Map::ZONE_NAMES[c.getLevelZone(level)])
            << level;
    for (int level : {1, 2, 5, 8, 9, 14}) {
        Map m(level, Map::MAIN_DUNGEON);
        EXPECT_EQ(m.zone, c.getLevelZone(level)) << level;
        EXPECT_EQ(m.bitmap->zone, c.getLevelZone(level)) << level;
    }
}

// Each visit regenerates the level from its stored seed and counts, whatever the run's
// generator has drawn since.
TEST_F(MapRunContent, LevelsComeFromTheirStoredSeeds) {
    Content& c = planRun(4711);
    for (int level = 1; level <= 6; ++level) {
        const std::vector<uint32_t> expected = storedLayout(c, level, Map::MAIN_DUNGEON, level);
        Map first(level, Map::MAIN_DUNGEON);
        for (int i = 0; i < 17; ++i)
            Map::random.value();
        Map again(level, Map::MAIN_DUNGEON);
        EXPECT_EQ(pixelsOf(first.bitmap->bitmapData), expected) << level;
        EXPECT_EQ(pixelsOf(again.bitmap->bitmapData), expected) << level;
        EXPECT_EQ(layersText(again), layersText(first)) << level;
        EXPECT_EQ(first.completionCount, countHazards(first)) << level;
        EXPECT_GE(first.completionCount, countCode(first.bitmap->bitmapData, MapBitmap::PIT) +
                                             countCode(first.bitmap->bitmapData, MapBitmap::SECRET))
            << level;
    }
}

// Play that changes the stored counts changes the level: found secret walls are not made
// again, and a cleared level has nothing left to count.
TEST_F(MapRunContent, StoredCountsSteerTheLevel) {
    Content& c = planRun(90210);
    int secretsBefore = 0, secretsAfter = 0;
    for (int level = 2; level <= 9; ++level) {
        Map before(level, Map::MAIN_DUNGEON);
        secretsBefore += countCode(before.bitmap->bitmapData, MapBitmap::SECRET);
        c.removeSecret(level, Map::MAIN_DUNGEON);
        c.removeSecret(level, Map::MAIN_DUNGEON);
        ASSERT_EQ(c.getSecrets(level, Map::MAIN_DUNGEON), 0);
        Map after(level, Map::MAIN_DUNGEON);
        secretsAfter += countCode(after.bitmap->bitmapData, MapBitmap::SECRET);
        // The boss counts on its level, kept aside from the layer.
        const bool boss = c.gameState["balrog"]["mapLevel"].toInt() == level;
        EXPECT_EQ(after.completionCount, countHazards(after) + (boss ? 1 : 0)) << level;
        EXPECT_LE(countHazards(after, false), c.getTraps(level, Map::MAIN_DUNGEON)) << level;

        c.clearLevel(level, Map::MAIN_DUNGEON);
        Map cleared(level, Map::MAIN_DUNGEON);
        EXPECT_TRUE(cleared.cleared) << level;
        EXPECT_EQ(cleared.completionCount, 0) << level;
        EXPECT_EQ(cleared.completionTotal, 0) << level;
    }
    EXPECT_GT(secretsBefore, 0);
    EXPECT_EQ(secretsAfter, 0);
}

// The pocket dungeon: its own stored seed, its size from the level it was opened in, and
// the dungeons zone when opened in an area.
TEST_F(MapRunContent, PocketDungeonFromItsStoredContent) {
    Content& c = planRun(777);
    struct Row {
        int level, openedType, size;
    };
    const Row rows[] = {{Map::OVERWORLD, Map::AREA, 1},
                        {Map::UNDERWORLD, Map::AREA, 1},
                        {9, Map::MAIN_DUNGEON, 1},
                        {10, Map::MAIN_DUNGEON, 2},
                        {20, Map::MAIN_DUNGEON, 3}};
    for (const Row& r : rows) {
        c.setItemDungeonContent(Content::createItemXML(r.level, Item::WEAPON), r.level,
                                r.openedType);
        Amf3Value pocket = c.gameState["itemDungeonContent"];
        pocket["seed"] = 123457u + static_cast<uint32_t>(r.level);
        Map m(r.level, Map::ITEM_DUNGEON);
        const std::string what = "opened at " + std::to_string(r.level);
        EXPECT_EQ(m.bitmap->level, r.size) << what;
        EXPECT_EQ(m.zone, r.level <= 1 ? Map::DUNGEONS : c.getLevelZone(r.level)) << what;
        EXPECT_EQ(pixelsOf(m.bitmap->bitmapData),
                  storedLayout(c, r.level, Map::ITEM_DUNGEON, r.size))
            << what;
        EXPECT_EQ(Map::getName(r.level, Map::ITEM_DUNGEON), "pocket");
    }
}

} // namespace

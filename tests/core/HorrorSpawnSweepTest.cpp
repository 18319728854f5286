// Where horrors rise on generated levels of many seeds: every zone of the main dungeon, the
// pocket dungeon and both areas, victims on random tiles. Each accepted tile keeps all five
// rules, and one state of the generator gives one tile.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Character.h"
#include "engine/Horror.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "util/Rng.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Samples where Horror::getSpawnLocation() places a horror on generated levels. For each seed the
// sweep enters every kind of level, puts victims on random tiles and asks for a location twice
// from the same generator state. Both answers must agree, and checkRules() then tests each
// accepted tile against the live map.
constexpr uint32_t SEEDS = 2;
#else
// Sanitized builds run much slower, so they sweep 2 seeds, or 2 * 23 * 40 = 1840 victims, against
// 5520 here.
constexpr uint32_t SEEDS = 6;
#endif
constexpr int VICTIMS = 40;

class HorrorSpawnSweep : public SeededCoreFixture {
  protected:
    struct Where {
        int level;
        int type;
    };
    // Levels 1 to 20 (every zone), the pocket dungeon, the overworld and the underworld.
    static std::vector<Where> everyKind() {
        std::vector<Where> all;
        for (int level = 1; level <= 20; ++level)
            all.push_back({level, Map::MAIN_DUNGEON});
        all.push_back({20, Map::ITEM_DUNGEON});
        all.push_back({Map::OVERWORLD, Map::AREA});
        all.push_back({Map::UNDERWORLD, Map::AREA});
        return all;
    }
    void enter(const Where& w) {
        // The item dungeon is built around an item, so its content has to be in place before
        // setLevel() goes there.
        if (w.type == Map::ITEM_DUNGEON)
            game->content->setItemDungeonContent(Content::createItemXML(20, Item::WEAPON), 20,
                                                 Map::MAIN_DUNGEON);
        game->setLevel(w.level, w.type);
    }
    // The five rules, each checked against the map as it stands.
    static void checkRules(const Pixel& tile, const Pixel& victim,
                           const std::vector<std::vector<int32_t>>& map, const Rectangle& rect,
                           const std::string& where) {
        const int h = int(map.size()), w = int(map[0].size());
        EXPECT_GE(tile.mDist(victim), Horror::MIN_SPAWN_DIST) << where;
        // Has to hold before the map is indexed: the margin of one tile also keeps the row below
        // inside. A failure leaves this function only, and the sweep goes on.
        ASSERT_TRUE(tile.x >= 1 && tile.x <= w - 2 && tile.y >= 1 && tile.y <= h - 2) << where;
        EXPECT_FALSE(map[size_t(tile.y)][size_t(tile.x)] & Collider::WALL) << where;
        const int32_t below = map[size_t(tile.y + 1)][size_t(tile.x)];
        EXPECT_TRUE(below & Collider::UP) << where;
        EXPECT_FALSE(below & Collider::CHAOS) << where;
        // The rectangle is in pixels, so the tile's centre is tested: tile 3 gives 3.5 * 16 = 56.
        EXPECT_TRUE(rect.contains((tile.x + 0.5) * 16, (tile.y + 0.5) * 16)) << where;
    }
};

TEST_F(HorrorSpawnSweep, EveryAcceptedTileKeepsTheRules) {
    int accepted = 0, refused = 0;
    for (uint32_t s = 1; s <= SEEDS; ++s) {
        reseed(s);
        // Victims come from a generator of their own, so placing them does not disturb the state
        // of game->random under test.
        Rng pick(s);
        for (const Where& w : everyKind()) {
            enter(w);
            // Taken after enter(), since each level brings its own map.
            const auto& map = game->world->map;
            ASSERT_TRUE(game->mapTileManager && game->mapTileManager->mapRect);
            const Rectangle rect = *game->mapTileManager->mapRect;
            const int width = int(map[0].size()), height = int(map.size());
            for (int v = 0; v < VICTIMS; ++v) {
                Character victim;
                victim.mapX = pick.rangeInt(width);
                victim.mapY = pick.rangeInt(height);
                const Pixel at(victim.mapX, victim.mapY);
                const std::string where = "seed " + std::to_string(s) + " level " +
                                          std::to_string(w.level) + " type " +
                                          std::to_string(w.type) + " victim " + at.toString();
                const uint32_t state = game->random.r;
                const auto tile = Horror::getSpawnLocation(victim, map, rect);
                const uint32_t after = game->random.r;
                // Put back so that the second call starts exactly where the first did.
                game->random.r = state;
                const auto again = Horror::getSpawnLocation(victim, map, rect);
                ASSERT_EQ(tile.has_value(), again.has_value()) << where;
                // Holds for refusals too: both calls must leave the generator in the same state.
                EXPECT_EQ(game->random.r, after) << where;
                // Finding no tile is a valid answer, so it is counted and not failed.
                if (!tile) {
                    ++refused;
                    continue;
                }
                ++accepted;
                EXPECT_EQ(*tile, *again) << where;
                checkRules(*tile, at, map, rect, where);
            }
        }
    }
    // 23 is the 20 main levels plus 3 others. At least half of the victims must get a tile, here
    // more than 2760 of 5520; otherwise a sweep that refused nearly everything would pass with
    // hardly a rule checked.
    EXPECT_GT(accepted, int(SEEDS) * 23 * VICTIMS / 2);
    std::cout << "accepted " << accepted << ", refused " << refused << "\n";
}

} // namespace

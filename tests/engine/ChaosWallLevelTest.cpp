// Chaos walls on generated levels of every zone, played through the root loop: invasion
// chains started from walls around the rogue end, never set a wall near her or over the top of
// a ladder, and leaving and re-entering a level brings back every wall the builder placed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Game.h"
#include "core/CoreFixture.h"
#include "engine/ChaosWall.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"

namespace {

using Tiles = std::set<std::pair<int, int>>;

class ChaosWallLevels : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 2323.0;
        store();
    }
    void enter(int level) {
        game->random.r = 2323 + uint32_t(level);
        game->setLevel(level, Map::MAIN_DUNGEON);
        game->onFocus();
        game->state = Game::GAME;
    }
    // The builder's walls still part of the wall, by tile.
    static Tiles builderWalls() {
        Tiles out;
        for (size_t y = 0; y < ChaosWall::chaosWalls.size(); ++y)
            for (size_t x = 0; x < ChaosWall::chaosWalls[y].size(); ++x)
                if (ChaosWall::chaosWalls[y][x].lock()) out.insert({int(x), int(y)});
        return out;
    }
    int32_t cell(int x, int y) const { return game->world->map[size_t(y)][size_t(x)]; }
    int rogueDistance(int x, int y) const {
        return std::abs(game->player->mapX - x) + std::abs(game->player->mapY - y);
    }
    bool busy() const {
        for (const auto& w : game->chaosWalls)
            if (w->active && w->state != ChaosWall::IDLE) return true;
        return false;
    }
};

TEST_F(ChaosWallLevels, ChainsEndAwayFromTheRogueAndReEntryRestoresEveryWall) {
    std::set<int> zones;
    int invaded = 0;
    for (int level = 1; level <= 20 && zones.size() < Map::ZONE_TOTAL; ++level) {
        enter(level);
        const int zone = game->map->zone;
        if (!zones.insert(zone).second) continue;
        const Tiles placed = builderWalls();
        for (int i = 0; i < 90; ++i)
            game->main(); // she walks in and stands
        const BitmapData& layout = game->map->bitmap->bitmapData;

        // wake every live builder's wall and start chains from walls around her
        for (const auto& w : std::vector<std::shared_ptr<ChaosWall>>(game->chaosWalls))
            if (w->state == ChaosWall::IDLE) w->ready();
        const int rx = game->player->mapX, ry = game->player->mapY;
        for (int y = ry - 8; y <= ry + 8; y += 2)
            for (int x = rx - 10; x <= rx + 10; x += 3)
                if (y > 0 && x > 0 && y < game->map->height - 1 && x < game->map->width - 1 &&
                    (cell(x, y) & Collider::WALL))
                    ChaosWall::initInvasionSite(x, y);
        // Checked as each one comes to rest: monsters may knock her about afterwards, and a
        // wall she comes near later wakes again.
        Tiles rested;
        for (int frame = 0; busy() && frame < 6000; ++frame) {
            game->main();
            for (const auto& w : game->chaosWalls) {
                const int x = w->mapX, y = w->mapY;
                if (!w->active || w->state != ChaosWall::IDLE || placed.count({x, y}) ||
                    !rested.insert({x, y}).second)
                    continue;
                EXPECT_GE(rogueDistance(x, y), ChaosWall::READY_DIST) << "zone " << zone;
                EXPECT_NE(layout.getPixel32(x, y + 1), MapBitmap::LADDER_LEDGE) << "zone " << zone;
                EXPECT_TRUE(cell(x, y) & Collider::WALL) << "zone " << zone;
            }
        }
        EXPECT_FALSE(busy()) << "zone " << zone << ": a chain never ended";
        invaded += int(rested.size());

        // away and back: the builder's walls stand as first made
        enter(level + 1);
        enter(level);
        EXPECT_EQ(builderWalls(), placed) << "zone " << zone;
        for (auto [x, y] : placed)
            EXPECT_TRUE(cell(x, y) & Collider::WALL) << "zone " << zone << " at " << x << "," << y;
        for (auto [x, y] : rested) {
            if (!placed.count({x, y})) {
                EXPECT_FALSE(ChaosWall::gridAt(x, y)) << "an invader left at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(zones.size(), size_t(Map::ZONE_TOTAL)) << "every zone visited";
    EXPECT_GT(invaded, 0) << "the chains went somewhere";
}

} // namespace

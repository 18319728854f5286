// Generated main-dungeon levels 2 to 20 of several runs, entered through the root: with the
// lock gate closed, a flood from the entrance that never passes the lock gate reaches the key
// and not the far side; once her key opens the gate it retires, the key-side map is gone and
// the flood reaches both sides. And every secret wall broken in play is one wall fewer when
// the level is built again from its seed.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Game.h"
#include "core/CoreFixture.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "level/Surface.h"

namespace {

class KeySideAndSecrets : public CoreFixture, public testing::WithParamInterface<double> {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = GetParam();
        store();
    }
    void enter(int level) {
        game->random.r = uint32_t(GetParam()) + uint32_t(level);
        game->setLevel(level, Map::MAIN_DUNGEON);
        game->onFocus();
        game->state = Game::GAME;
    }
    // Every object of the entity layer, live or parked.
    template <typename T> std::vector<std::shared_ptr<T>> objects() const {
        std::vector<std::shared_ptr<T>> out;
        auto& tiles = *game->mapTileManager;
        for (int y = 0; y < game->map->height; ++y)
            for (int x = 0; x < game->map->width; ++x)
                for (const auto& thing : tiles.getTile(x, y, MapTileManager::ENTITY_LAYER).things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&thing))
                        if (auto t = std::dynamic_pointer_cast<T>(*e)) out.push_back(t);
        return out;
    }
    int secretWalls() const {
        int n = 0;
        for (const auto& s : objects<Stone>())
            n += s->name == Stone::SECRET_WALL; // live or parked
        return n;
    }
    // Moves her beside a wall on its room's far side and lets the live window reach it.
    void comeTo(const Stone& wall) {
        Collider& b = *game->player->collider;
        const int col = wall.side == Collider::LEFT ? wall.mapX + 1 : wall.mapX - 1;
        b.divorce();
        b.x = (col + 0.5) * 16 - b.width / 2;
        b.y = (wall.mapY + 1) * 16 - b.height;
        b.vx = b.vy = 0;
        game->player->mapX = col;
        game->player->mapY = wall.mapY;
        for (int i = 0; i < 30; ++i)
            game->main();
    }
    // The cells a flood from the entrance reaches through every cell that is not rock, but
    // never through `blocked`.
    std::set<std::pair<int, int>> flood(std::optional<Pixel> blocked) const {
        const BitmapData& layout = game->map->bitmap->bitmapData;
        std::set<std::pair<int, int>> seen;
        std::deque<std::pair<int, int>> todo{{game->map->start->x, game->map->start->y}};
        while (!todo.empty()) {
            auto [x, y] = todo.front();
            todo.pop_front();
            if (x < 0 || y < 0 || x >= layout.width() || y >= layout.height()) continue;
            if (layout.getPixel32(x, y) == MapBitmap::WALL) continue;
            if (blocked && blocked->x == x && blocked->y == y) continue;
            if (!seen.insert({x, y}).second) continue;
            todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        return seen;
    }
};

TEST_P(KeySideAndSecrets, TheKeyStaysOnTheEntranceSideUntilTheLockGateOpens) {
    int lockGates = 0;
    for (int level = 2; level <= 20; ++level) {
        enter(level);
        std::shared_ptr<Gate> lock;
        for (const auto& g : objects<Gate>())
            if (g->name == Gate::LOCK) lock = g;
        std::shared_ptr<Item> key;
        for (const auto& i : objects<Item>())
            if (i->type == Item::KEY) key = i;
        for (const auto& i : game->items) // a live item leaves its cell
            if (auto k = std::dynamic_pointer_cast<Item>(i); k && k->type == Item::KEY) key = k;
        if (!lock) {
            EXPECT_FALSE(key) << "level " << level << ": a key without a lock gate";
            EXPECT_FALSE(Surface::fragmentationMap) << "level " << level;
            continue;
        }
        ++lockGates;
        ASSERT_TRUE(key) << "level " << level;
        ASSERT_TRUE(game->map->start) << "level " << level;
        ASSERT_TRUE(Surface::fragmentationMap) << "level " << level;
        const Pixel site(lock->mapX, lock->mapY);
        const auto closed = flood(site);
        EXPECT_TRUE(closed.count({key->mapX, key->mapY})) << "level " << level;
        const bool left = closed.count({site.x - 1, site.y}) != 0;
        const bool right = closed.count({site.x + 1, site.y}) != 0;
        EXPECT_NE(left, right) << "level " << level << ": the gate splits the level";
        EXPECT_EQ(Surface::fragmentationMap->getPixel32(key->mapX, key->mapY), Surface::entranceCol)
            << "level " << level;

        // Her key opens it; it rises, retires and is gone with the map.
        for (int i = 0; i < 60; ++i)
            game->main();
        game->player->keyItem = true;
        lock->applyDamage(1, "melee", 0, false, game->player.get());
        bool retired = false;
        for (int i = 0; i < 120 && lock->active; ++i) {
            game->main();
            retired |= lock->gateState == Gate::RETIRING;
        }
        EXPECT_FALSE(lock->active) << "level " << level;
        if (!retired) {
            // Destroyed on the way up (the demon boss's touch): the map stays, as decided.
            EXPECT_TRUE(Surface::fragmentationMap) << "level " << level;
            continue;
        }
        EXPECT_FALSE(Surface::fragmentationMap) << "level " << level;
        const auto open = flood(std::nullopt);
        EXPECT_TRUE(open.count({site.x - 1, site.y}) && open.count({site.x + 1, site.y}))
            << "level " << level;
    }
    EXPECT_GT(lockGates, 0);
}

// The stored count comes down to the walls still standing (the layout often makes fewer than
// the count allows), so the level built again from its seed has one wall fewer for each one
// broken, never the broken one back in place of nothing.
TEST_P(KeySideAndSecrets, ABrokenSecretWallIsOneWallFewerWhenTheLevelIsBuiltAgain) {
    int broken = 0, countAbove = 0;
    for (int level = 2; level <= 20; ++level) {
        enter(level);
        auto walls = objects<Stone>();
        std::erase_if(walls, [](const auto& s) { return s->name != Stone::SECRET_WALL; });
        const int before = int(walls.size());
        if (before == 0) continue;
        const int stored = game->content->getSecrets(level, Map::MAIN_DUNGEON);
        comeTo(*walls.front());
        ASSERT_TRUE(walls.front()->active) << "level " << level << ": live beside her";
        walls.front()->applyDamage(Stone::NAME_HEALTHS[Stone::SECRET_WALL], "melee", 0, false,
                                   game->player.get());
        ASSERT_FALSE(walls.front()->active) << "level " << level;
        ++broken;
        EXPECT_EQ(game->content->getSecrets(level, Map::MAIN_DUNGEON), before - 1)
            << "level " << level << ", stored " << stored;
        enter(level);
        EXPECT_EQ(secretWalls(), before - 1) << "level " << level << ", stored " << stored;
        countAbove += stored > before;
    }
    EXPECT_GT(broken, 0);
    EXPECT_GT(countAbove, 0) << "the case where the count allowed more walls than were made";
}

INSTANTIATE_TEST_SUITE_P(Runs, KeySideAndSecrets, testing::Values(2626.0, 4711.0, 90210.0));

} // namespace

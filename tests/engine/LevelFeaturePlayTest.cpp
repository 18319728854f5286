// The rogue hops about generated levels of every zone through the root loop, landing on
// traps, waking chaos walls and meeting critters: counts stay whole and every body stays on
// its level.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Game.h"
#include "core/CoreFixture.h"
#include "engine/ChaosWall.h"
#include "engine/Critter.h"
#include "engine/Player.h"
#include "engine/Trap.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

class LevelFeaturePlay : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 77.0;
        store();
    }
    int32_t cell(int x, int y) const {
        const auto& map = game->world->map;
        if (y < 0 || x < 0 || y >= int(map.size()) || x >= int(map[0].size()))
            return Collider::SOLID;
        return map[size_t(y)][size_t(x)];
    }
    // Open tiles over a floor, traps' surfaces first so that she lands on them.
    std::vector<std::pair<int, int>> landings() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : game->entities)
            if (auto t = std::dynamic_pointer_cast<Trap>(e); t && t->active)
                out.push_back({t->mapX, t->mapY - 1});
        for (int y = 1; y + 1 < game->map->height; ++y)
            for (int x = 1; x + 1 < game->map->width; ++x)
                if (cell(x, y) == 0 && (cell(x, y + 1) & Collider::UP)) out.push_back({x, y});
        return out;
    }
    void hop(int x, int y) {
        Collider& b = *game->player->collider;
        b.divorce();
        b.x = (x + 0.5) * 16 - b.width / 2;
        b.y = (y + 1) * 16 - b.height;
        b.vx = b.vy = 0;
    }
};

TEST_F(LevelFeaturePlay, HoppingOntoTrapsAndPastWallsAndVermin) {
    std::mt19937 rng(9);
    for (int level = 1; level <= 12; ++level) {
        if (!game->player || !game->player->active) {
            // the monsters won: a new run goes on from the next level
            game.reset();
            game = std::make_unique<Game>();
            game->addedToStage();
        }
        game->setLevel(level, Map::MAIN_DUNGEON);
        game->onFocus();
        game->state = Game::GAME;
        const Rectangle bounds = game->world->bounds;
        for (int frame = 0; frame < 400 && game->player && game->player->active; ++frame) {
            if (frame % 25 == 24) {
                const auto spots = landings();
                if (!spots.empty()) {
                    // a trap's surface half the time
                    const auto [x, y] = spots[frame % 50 == 24 ? 0 : rng() % spots.size()];
                    hop(x, y);
                }
            }
            // the monsters are not what is tried here
            game->player->health = game->player->totalHealth;
            game->main();
            if (game->state != Game::GAME) break;
            ASSERT_GE(game->map->completionCount, 0) << "level " << level;
            for (const auto& e : game->entities) {
                auto c = std::dynamic_pointer_cast<Critter>(e);
                if (!c || !c->active) continue;
                const Collider& body = *c->collider;
                EXPECT_TRUE(body.x >= bounds.x && body.y >= bounds.y &&
                            body.x + body.width <= bounds.x + bounds.width &&
                            body.y + body.height <= bounds.y + bounds.height)
                    << "level " << level;
            }
        }
    }
}

} // namespace

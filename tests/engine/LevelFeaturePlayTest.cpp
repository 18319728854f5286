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
#include "engine/PlayedLevel.h"
#include "engine/Player.h"
#include "engine/Trap.h"
#include "level/Content.h"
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
    // Open tiles over a floor, traps' surfaces first so that she lands on them.
    std::vector<std::pair<int, int>> landings() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : game->entities)
            if (auto t = std::dynamic_pointer_cast<Trap>(e); t && t->active)
                out.push_back({t->mapX, t->mapY - 1});
        for (int y = 1; y + 1 < game->map->height; ++y)
            for (int x = 1; x + 1 < game->map->width; ++x)
                if (played::cellAt(*game, x, y) == 0 &&
                    (played::cellAt(*game, x, y + 1) & Collider::UP))
                    out.push_back({x, y});
        return out;
    }
};

TEST_F(LevelFeaturePlay, AFiredPitIsBackNextVisitAndADisarmedTrapIsNot) {
    std::shared_ptr<Trap> pit;
    int level = 2;
    for (; level <= 12 && !pit; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        for (const auto& t : played::entitiesOf<Trap>(*game))
            if (t->name == Trap::PIT) pit = t;
    }
    --level;
    ASSERT_TRUE(pit) << "a level with a pit";
    game->onFocus();
    game->state = Game::GAME;
    const int px = pit->mapX, py = pit->mapY;
    const int stored = game->content->getTraps(level, Map::MAIN_DUNGEON);
    const int traps = int(played::entitiesOf<Trap>(*game).size());
    played::setRogueOn(*game, px, py - 1);
    for (int i = 0; i < 20; ++i)
        game->main();
    EXPECT_EQ(played::cellAt(*game, px, py), Collider::UP | Collider::LEDGE)
        << "the pit fired and holds";

    game->setLevel(level + 1, Map::MAIN_DUNGEON);
    game->setLevel(level, Map::MAIN_DUNGEON);
    EXPECT_TRUE(played::cellAt(*game, px, py) & Collider::WALL) << "the pit is closed again";
    bool back = false;
    for (const auto& t : played::entitiesOf<Trap>(*game))
        back = back || (t->name == Trap::PIT && t->mapX == px && t->mapY == py);
    EXPECT_TRUE(back);
    EXPECT_EQ(int(played::entitiesOf<Trap>(*game).size()), traps);

    // a trap she stands beside and disarms stays gone: the level holds one fewer
    game->onFocus();
    game->state = Game::GAME;
    std::shared_ptr<Trap> other;
    for (const auto& t : played::entitiesOf<Trap>(*game))
        if (t->name != Trap::PIT && t->name != Trap::MONSTER_PORTAL) other = t;
    ASSERT_TRUE(other);
    played::setRogueOn(*game, other->mapX + 1, other->mapY - 1);
    // The view follows her there, so the trap comes back into play from its cell first.
    game->player->snapCamera();
    for (int i = 0; i < 60 && !other->active; ++i)
        game->main();
    ASSERT_TRUE(other->active) << "the trap beside her is in play";
    for (int i = 0; i < 3; ++i)
        game->main();
    game->player->disarmTraps();
    EXPECT_FALSE(other->active);
    EXPECT_EQ(game->content->getTraps(level, Map::MAIN_DUNGEON), stored - 1);
    game->setLevel(level + 1, Map::MAIN_DUNGEON);
    game->setLevel(level, Map::MAIN_DUNGEON);
    EXPECT_LT(int(played::entitiesOf<Trap>(*game).size()), traps);
}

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
                    played::setRogueOn(*game, x, y);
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

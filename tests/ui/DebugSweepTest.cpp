// Over many runs, every zone, the pocket dungeon, both areas and the test bed are reached by
// the debug commands, the rogue is sent about by the teleport list, and the world runs: no
// collider leaves its level and no character stands off the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugFixture.h"
#include "engine/Character.h"
#include "engine/Entity.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/menu/EditorMenuList.h"
#include "util/Rng.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t RUNS = 2;
constexpr int STEPS = 60;
#else
constexpr uint32_t RUNS = 8;
constexpr int STEPS = 240;
#endif

const std::vector<std::string> TELEPORTS = {"stairs down", "stairs up", "overworld", "underworld"};

class DebugSweep : public DebugFixture {
  protected:
    uint32_t run = 1;
    void configure() override {
        DebugFixture::configure();
        UserData::settings["randomSeed"] = double(run * 7919u);
        UserData::push();
    }

    // Everything with a place on the level stands on it.
    void expectOnTheGrid(const std::string& where) {
        SCOPED_TRACE(where);
        const Map& map = *game->map;
        const CollisionWorld& world = *game->world;
        const double w = map.width * 16.0, h = map.height * 16.0;
        for (const auto& c : world.colliders) {
            EXPECT_GE(c->x, 0);
            EXPECT_GE(c->y, 0);
            EXPECT_LE(c->x + c->width, w);
            EXPECT_LE(c->y + c->height, h);
        }
        std::vector<Character*> cast = {game->player.get()};
        for (const auto& e : game->entities)
            if (auto* c = dynamic_cast<Character*>(e.get()); c && c->active) cast.push_back(c);
        for (const Character* c : cast) {
            EXPECT_GE(c->mapX, 0);
            EXPECT_GE(c->mapY, 0);
            EXPECT_LT(c->mapX, map.width);
            EXPECT_LT(c->mapY, map.height);
        }
    }

    // Teleports in a drawn order between stretches of world steps.
    void roam(Rng& draws, const std::string& where) {
        for (int stretch = 0; stretch < 4; ++stretch) {
            walk({"debug", "teleport", TELEPORTS[size_t(draws.rangeInt(int(TELEPORTS.size())))]});
            game->state = Game::GAME;
            const int before = game->frameCount;
            frames(STEPS / 4);
            EXPECT_EQ(game->frameCount - before, STEPS / 4) << where << ": the world ran";
            expectOnTheGrid(where + " after stretch " + std::to_string(stretch));
        }
    }
};

} // namespace

TEST_F(DebugSweep, EveryPlaceTheDebugCommandsReachKeepsItsCastOnTheGrid) {
    for (run = 1; run <= RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TearDown();
        SetUp();
        Rng draws(run);
        // A level of every zone through the palette's command.
        for (int selection : {0, 4, 8, 12, 16, 19}) {
            menu->enterDungeonLevel(selection);
            roam(draws, "level " + std::to_string(selection + 1));
        }
        game->setLevel(Game::MAX_LEVEL, Map::ITEM_DUNGEON);
        roam(draws, "pocket");
        game->setLevel(Map::UNDERWORLD, Map::AREA);
        roam(draws, "underworld");
        game->setLevel(Map::OVERWORLD, Map::AREA);
        roam(draws, "overworld");
        // The bed takes its zone from the palette's cursor.
        menu->editorList->dungeonLevelList->selection = int(draws.rangeInt(Game::MAX_LEVEL));
        game->launchTestBed();
        roam(draws, "test bed");
        menu->enterDungeonLevel(int(draws.rangeInt(Game::MAX_LEVEL)));
        ASSERT_EQ(game->map->level, -1);
        roam(draws, "test bed entered again");
    }
}

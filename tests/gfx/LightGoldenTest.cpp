// The darkness and the minimap after the same scripted walk of her light, with a torch near
// the start and the level's own torches lit, on three generated levels of one run seed, through the
// renderer's frames. A change that moves a hash must be deliberate. To regenerate the fixture on
// purpose:
//
//   VESSAMINE_REGEN_GOLDEN=1 build/release/tests/test_gfx --gtest_filter='LightGolden.*'
//
// which rewrites tests/gfx/data/golden_light.txt; review the diff before committing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LightMapFixture.h"
#include "ai/Brain.h"
#include "engine/Minion.h"
#include "gfx/CanvasCamera.h"
#include "level/GoldenHash.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"

namespace {

const std::string PATH = std::string(VESSAMINE_TEST_DATA) + "/golden_light.txt";
const char* HEADER = "# level steps darkness minimap\n"
                     "# regenerate: VESSAMINE_REGEN_GOLDEN=1 test_gfx "
                     "--gtest_filter='LightGolden.*'\n";

// Runs of steps; a step into a wall is not taken.
struct Leg {
    int dx, dy, steps;
};
const std::vector<Leg> WALK = {{1, 0, 14}, {0, -1, 6}, {-1, 0, 24}, {0, 1, 9}, {1, 0, 8}};

class LightGolden : public LightMapFixture {
  protected:
    void configure() override {
        LightMapFixture::configure();
        UserData::settings["randomSeed"] = 4242.0;
        store();
    }

    bool open(int x, int y) const {
        const auto& m = game->world->map;
        return y >= 0 && x >= 0 && y < int(m.size()) && x < int(m[0].size()) &&
               (m[size_t(y)][size_t(x)] & LightMap::WALL) == 0;
    }

    // One drawn frame with the camera on her tile.
    void frameAt(const Player& rogue) {
        renderer->camera->setTarget(rogue.mapX * 16 + 8, rogue.mapY * 16);
        renderer->camera->skipPan();
        renderer->main();
    }

    std::string walk(int level) {
        // The torches' reach comes from the play generator.
        game->random.r = 4242;
        game->setLevel(level, Map::MAIN_DUNGEON);
        // Only the scripted light: the rogue the entry made and her minion leave.
        Brain::playerCharacters.clear();
        std::erase(game->entities, std::shared_ptr<Entity>(game->minion));
        game->minion.reset();
        game->miniMap = std::make_shared<MiniMap>(game->world->map, game.get(), renderer);
        const Pixel start = *game->map->start;
        game->player = std::make_shared<Player>();
        game->player->mapX = start.x;
        game->player->mapY = start.y;
        game->lightMap->setLight(game->player, 5);
        auto torch = std::make_shared<Entity>();
        torch->mapX = start.x + 3;
        torch->mapY = start.y - 1;
        game->lightMap->setLight(torch, 3, 127);
        Player& rogue = *game->player;
        int steps = 0;
        for (const Leg& leg : WALK)
            for (int i = 0; i < leg.steps; ++i) {
                if (open(rogue.mapX + leg.dx, rogue.mapY + leg.dy)) {
                    rogue.mapX += leg.dx;
                    rogue.mapY += leg.dy;
                    ++steps;
                }
                frameAt(rogue);
            }
        return std::to_string(level) + " " + std::to_string(steps) + " " +
               hashLayout(*game->lightMap->darkImage) + " " +
               hashLayout(*game->miniMap->bitmapData);
    }
};

TEST_F(LightGolden, DarknessAndMinimapAfterTheWalk) {
    game->state = Game::GAME;
    std::vector<std::string> now;
    for (int level : {1, 7, 13})
        now.push_back(walk(level));
    compareWithFixture(PATH, HEADER, now);
}

} // namespace

// A headless look at the stones in play, through the root loop with the rogue moved by hand:
// the overworld's heal stone and grind wheel struck, a secret wall on a generated level found
// and broken open onto its room, and Death's scene on the underworld's boat taking the amulet
// and raising the husband. Each scene is saved as PNG frames. Runs only when
// VESSAMINE_STONE_PNG_DIR names the folder to fill:
//   VESSAMINE_STONE_PNG_DIR=/tmp/stones ./build/release/tests/test_engine
//   --gtest_filter='StoneShots.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "ScratchDataDir.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "gfx/BusyLevel.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

class StoneShots : public testing::Test {
  protected:
    std::string dir;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::optional<ScratchDataDir> scratch;
    std::unique_ptr<Game> game;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};

    void SetUp() override {
        const char* env = std::getenv("VESSAMINE_STONE_PNG_DIR");
        if (!env || !*env) GTEST_SKIP() << "set VESSAMINE_STONE_PNG_DIR to capture";
        dir = env;
        scratch.emplace("stones");
        game = busy::playOn(*stage, 1);
        game->random.r = 1155;
    }
    void TearDown() override {
        game.reset();
        Key::resetForTests();
        scratch.reset();
    }
    void go(int level, int type) {
        game->setLevel(level, type);
        for (int i = 0; i < 60; ++i)
            game->main();
    }
    std::vector<std::shared_ptr<Stone>> stones(int kind) const {
        std::vector<std::shared_ptr<Stone>> out;
        auto& tiles = *game->mapTileManager;
        for (int y = 0; y < game->map->height; ++y)
            for (int x = 0; x < game->map->width; ++x)
                for (const auto& thing : tiles.getTile(x, y, MapTileManager::ENTITY_LAYER).things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&thing))
                        if (auto s = std::dynamic_pointer_cast<Stone>(*e); s && s->name == kind)
                            out.push_back(s);
        for (const auto& e : game->entities)
            if (auto s = std::dynamic_pointer_cast<Stone>(e); s && s->name == kind) {
                bool known = false;
                for (const auto& o : out)
                    known |= o == s;
                if (!known) out.push_back(s);
            }
        return out;
    }
    // Moves her bodily to stand on tile (col, row), and the view with her.
    void moveRogue(int col, int row, double offset = 0) {
        Collider& b = *game->player->collider;
        b.divorce();
        b.x = (col + 0.5) * 16 - b.width / 2 + offset;
        b.y = (row + 1) * 16 - b.height;
        b.vx = b.vy = 0;
        game->player->mapX = col;
        game->player->mapY = row;
        if (game->lightMap) game->lightMap->setLight(game->player, 5);
        Game::renderer->camera->setTarget(b.x, b.y);
        Game::renderer->camera->skipPan();
    }
    // Frames of the root loop, each saved as scene/frameNNN.png; `each` runs before a frame.
    void shoot(const std::string& scene, int frames, const std::function<void(int)>& each = {}) {
        const std::string folder = dir + "/" + scene;
        std::filesystem::create_directories(folder);
        for (int i = 0; i < frames; ++i) {
            if (each) each(i);
            game->main();
            stage->render(view);
            char name[32];
            std::snprintf(name, sizeof name, "/frame%03d.png", i);
            std::string error;
            ASSERT_TRUE(PngFile::write(view, folder + name, error)) << error;
        }
    }
};

TEST_F(StoneShots, TheOverworldsStonesAreStruck) {
    go(Map::OVERWORLD, Map::AREA);
    for (int kind : {Stone::HEAL, Stone::GRIND}) {
        auto found = stones(kind);
        ASSERT_FALSE(found.empty()) << "kind " << kind;
        const auto& s = found.front();
        moveRogue(s->mapX - 1, s->mapY);
        game->player->health = game->player->totalHealth * 0.5;
        shoot(kind == Stone::HEAL ? "heal_stone" : "grind_wheel", 40, [&](int i) {
            if (i % 12 == 4) s->applyDamage(2, "melee", 0, false, game->player.get());
        });
    }
}

TEST_F(StoneShots, ASecretWallIsFoundAndBrokenOpen) {
    std::shared_ptr<Stone> wall;
    for (int level = 2; level < 12 && !wall; ++level) {
        go(level, Map::MAIN_DUNGEON);
        for (const auto& s : stones(Stone::SECRET_WALL))
            if (s->side == Collider::LEFT) wall = s;
    }
    ASSERT_TRUE(wall) << "a level with a secret wall on its left side";
    moveRogue(wall->mapX + 1, wall->mapY);
    shoot("secret_wall", 60, [&](int i) {
        if (i % 10 == 5 && wall->active)
            wall->applyDamage(1, "melee", 0, false, game->player.get());
        if (i == 50) moveRogue(wall->mapX - 1, wall->mapY);
    });
}

TEST_F(StoneShots, DeathTakesTheAmuletAndRaisesTheHusband) {
    ASSERT_TRUE(game->minion) << "the run starts with her minion";
    auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
    amulet->location = Item::INVENTORY;
    game->gameMenu->inventoryList->addItem(amulet);
    go(Map::UNDERWORLD, Map::AREA);
    auto death = stones(Stone::DEATH);
    ASSERT_FALSE(death.empty());
    ASSERT_TRUE(death.front()->callMain) << "the scene is armed at entry";
    moveRogue(death.front()->mapX - 1, death.front()->mapY);
    shoot("death_scene", 220);
    EXPECT_EQ(game->minion->name, Character::HUSBAND);
}

} // namespace

// A headless look at the stones in play, through the root loop with the rogue moved by hand:
// the overworld's heal stone and grind wheel struck, a secret wall on a generated level found
// and broken open onto its room, and Death's scene on the underworld's boat taking the amulet
// and raising the husband. Each scene is saved as PNG frames. Runs only when
// VESSAMINE_STONE_PNG_DIR names the folder to fill:
//   VESSAMINE_STONE_PNG_DIR=/tmp/stones ./build/release/tests/test_engine
//   --gtest_filter='StoneShots.*'
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/PlayShots.h"
#include "engine/Stone.h"
#include "gfx/BusyLevel.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

class StoneShots : public PlayShots {
  protected:
    StoneShots() : PlayShots("VESSAMINE_STONE_PNG_DIR", "stones") {}
    void SetUp() override {
        PlayShots::SetUp();
        if (IsSkipped()) return;
        game = busy::playOn(*stage, 1);
        game->random.r = 1155;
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
    // touching its left side, where it looks for her first
    const Collider& body = *death.front()->collider;
    moveRogue(int(body.x / 16), int((body.y + body.height - 1) / 16));
    game->player->collider->x = body.x - game->player->collider->width;
    bool stepped = false;
    shoot("death_scene", 240, [&](int) {
        // once it has the amulet she steps out of its way back to its place
        const auto& e = death.front()->endGameEvent;
        if (stepped || !e || !e->amuletTaken) return;
        moveRogue(int(body.x / 16) - 6, int((body.y + body.height - 1) / 16));
        stepped = true;
    });
    EXPECT_EQ(game->minion->name, Character::HUSBAND);
}

} // namespace

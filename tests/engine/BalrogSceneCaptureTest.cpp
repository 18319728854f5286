// The boss's scenes played through the real frame loop on the run's own levels: it taunts on
// the stairs down with the rogue near, laughs and goes down when she comes close, walks in
// ahead of her on the next level, dies beside her leaving the amulet on the floor, and a
// horror rises after her. The scenes are set up by hand (no keys reach the boss's level yet).
// With VESSAMINE_BOSS_PNG_DIR set the frames are written there to be looked at:
//   VESSAMINE_BOSS_PNG_DIR=/tmp/boss ./build/release/tests/test_engine
//   --gtest_filter='BossScenes.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "ai/BalrogBrain.h"
#include "engine/Balrog.h"
#include "engine/Effect.h"
#include "engine/Horror.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/StagedScenes.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"

namespace {

class BossScenes : public StagedScenes {
  protected:
    BossScenes() : StagedScenes("VESSAMINE_BOSS_PNG_DIR", "boss", 1) {}

    void SetUp() override {
        StagedScenes::SetUp();
        UserData::disabled = true;
    }
    void TearDown() override {
        StagedScenes::TearDown();
        UserData::disabled = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage->enterFrame();
    }
    // Down the stairs from the level above, as the rogue's own exit brings her.
    void comeDownTo(int level) {
        Player::previousLevel = level - 1;
        Player::previousPortalType = Portal::STAIRS;
        Player::previousMapType = Map::MAIN_DUNGEON;
        game->setLevel(level, Map::MAIN_DUNGEON);
    }
    Player& rogue() { return *game->player; }
    // The rogue's body moved onto the tile's floor and the camera with her.
    void putRogueAt(const Pixel& tile) {
        Collider& b = *rogue().collider;
        b.x = (tile.x + 0.5) * 16 - b.width / 2;
        b.y = (tile.y + 1) * 16 - b.height;
        b.vx = b.vy = 0;
        rogue().snapCamera();
    }
    bool floorAt(int x, int y) const {
        const auto& map = game->world->map;
        return !(map[size_t(y)][size_t(x)] & Collider::WALL) &&
               (map[size_t(y + 1)][size_t(x)] & Collider::UP);
    }
};

TEST_F(BossScenes, TauntWalkInDeathAndARisingHorror) {
    const int bossLevel = UserData::gameState["balrog"]["mapLevel"].toInt();
    game->random = Rng(27);
    comeDownTo(bossLevel);
    ASSERT_TRUE(game->balrog);
    std::weak_ptr<Balrog> first = game->balrog;
    for (int i = 0; i < 200 && rogue().state != Character::WALKING; ++i)
        frames(1);
    ASSERT_TRUE(game->map->stairsDown);
    const Pixel stairs = *game->map->stairsDown;
    ASSERT_EQ(Pixel(game->balrog->mapX, game->balrog->mapY), stairs) << "on the stairs down";

    // Taunting: she stands three tiles off on the stairs' floor.
    int side = floorAt(stairs.x - 3, stairs.y) ? -3 : 3;
    if (!floorAt(stairs.x + side, stairs.y)) side = floorAt(stairs.x - 2, stairs.y) ? -2 : 2;
    putRogueAt(Pixel(stairs.x + side, stairs.y));
    frames(20);
    ASSERT_TRUE(game->balrog);
    EXPECT_EQ(static_cast<BalrogBrain&>(*game->balrog->brain).state, BalrogBrain::TAUNT);
    EXPECT_EQ(game->balrog->looking, side < 0 ? Character::LEFT : Character::RIGHT);
    shoot("taunt");

    // She steps up: it laughs and goes down the stairs.
    putRogueAt(Pixel(stairs.x + (side < 0 ? -1 : 1), stairs.y));
    for (int i = 0; i < 20 && game->balrog && game->balrog->state != Character::EXITING; ++i)
        frames(1);
    ASSERT_TRUE(game->balrog);
    ASSERT_EQ(game->balrog->state, Character::EXITING);
    frames(6);
    shoot("leaving");
    for (int i = 0; i < 60 && game->balrog; ++i)
        frames(1);
    EXPECT_FALSE(game->balrog);
    EXPECT_EQ(UserData::gameState["balrog"]["mapLevel"].toInt(), bossLevel + 1);

    // She follows: it walks in ahead of her.
    comeDownTo(bossLevel + 1);
    ASSERT_TRUE(game->balrog);
    EXPECT_EQ(game->balrog->state, Character::ENTERING);
    EXPECT_EQ(rogue().enterCount, Player::ENTER_DELAY);
    frames(12);
    shoot("walk_in");
    for (int i = 0; i < 200 && rogue().state != Character::WALKING; ++i)
        frames(1);
    shoot("both_in");

    // It dies beside her and leaves the amulet on its tile.
    ASSERT_TRUE(game->balrog);
    Balrog& boss = *game->balrog;
    Collider& body = *boss.collider;
    const Collider& her = *rogue().collider;
    body.x = her.x + 24;
    body.y = her.y + her.height - body.height;
    frames(1);
    ASSERT_TRUE(game->balrog);
    boss.death("rogue", false, &rogue());
    EXPECT_TRUE(rogue().active);
    frames(3);
    shoot("death");
    frames(40);
    bool amulet = false;
    for (const auto& e : game->items) {
        const auto* item = dynamic_cast<const Item*>(e.get());
        amulet = amulet || (item && item->name == Item::YENDOR && item->type == Item::ARMOUR);
    }
    EXPECT_TRUE(amulet);
    shoot("amulet_on_the_floor");

    // A horror after her: rising, then risen.
    auto horror = Horror::raise(rogue(), 300);
    ASSERT_TRUE(horror);
    putRogueAt(
        Pixel(horror->mapX + (floorAt(horror->mapX - 2, horror->mapY) ? -2 : 2), horror->mapY));
    frames(10);
    shoot("horror_rising");
    frames(30);
    EXPECT_EQ(horror->state, Character::WALKING);
    shoot("horror_risen");
}

} // namespace

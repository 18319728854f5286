#pragma once
// The demon boss on a small hall with stairs down at its right end, the rogue beside it,
// draws of the play generator scripted ahead.
#include <memory>
#include <vector>

#include "UserData.h"
#include "ai/BalrogBrain.h"
#include "ai/BrainFixture.h"
#include "engine/Balrog.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Map.h"

inline constexpr int STAIRS_X = 16;
inline constexpr int FLOOR_ROW = 3;

class BossFixture : public BrainFixture {
  public:
    std::shared_ptr<Balrog> boss;
    std::shared_ptr<Player> rogue;
    BalrogBrain* brain = nullptr;

    void SetUp() override {
        BrainFixture::SetUp();
        UserData::initGameState();
        game->map = std::make_shared<Map>(12, Map::MAIN_DUNGEON);
        game->map->stairsDown = Pixel(STAIRS_X, FLOOR_ROW);
        level(HALL, Pixel(STAIRS_X, FLOOR_ROW));
    }
    void TearDown() override {
        game->player.reset();
        game->balrog.reset();
        game->departedBalrog.reset();
        game->portals.clear();
        game->map.reset();
        BrainFixture::TearDown();
    }

    // A boss in the level state standing with its centre at x on row 3's floor, before its
    // first frame: its body not yet in the world.
    void newBossAt(double centreX, int levelState) {
        boss = std::make_shared<Balrog>(nullptr, std::vector<std::shared_ptr<Item>>{}, levelState);
        boss->collider->height = 14;
        boss->ownCollider();
        place(*boss, centreX, (FLOOR_ROW + 1) * 16);
        refresh(*boss);
        brain = static_cast<BalrogBrain*>(boss->brain.get());
        game->balrog = boss;
    }
    // A boss on tile (x, row 3), its body in the world, its first frame taken.
    void bossAt(int x, int brainState) {
        newBossAt((x + 0.5) * 16, Balrog::WANDER_LEVEL);
        game->world->restoreCollider(boss->collider);
        boss->mapInitialised = true;
        boss->state = Character::WALKING;
        Brain::join(Brain::monsterCharacters, boss);
        brain->state = brainState;
        refresh(*boss);
    }
    // The rogue standing with her centre dx pixels right of the boss's.
    void rogueBeside(double dx) {
        rogue = std::make_shared<Player>();
        rogue->name = Character::ROGUE;
        rogue->type = Character::PLAYER;
        rogue->setStats();
        rogue->active = true;
        const double cx = boss->collider->x + boss->collider->width / 2 + dx;
        rogue->collider = std::make_shared<Collider>(cx - 4, (FLOOR_ROW + 1) * 16 - 14, 8, 14, 16,
                                                     Collider::CHARACTER | Collider::PLAYER,
                                                     Collider::CORPSE | Collider::ITEM);
        rogue->collider->userData = std::weak_ptr<Entity>(rogue);
        refresh(*rogue);
        game->player = rogue;
        Brain::join(Brain::playerCharacters, rogue);
    }
    void thinkBoss() {
        refresh(*boss);
        brain->main();
    }
    // The stairs down on their tile, leading to the next level, in the level's portal list.
    std::shared_ptr<Portal> stairsDown() {
        auto stairs =
            std::make_shared<Portal>(nullptr, Rectangle(STAIRS_X * 16, FLOOR_ROW * 16, 16, 16),
                                     Portal::STAIRS, 13, Map::MAIN_DUNGEON);
        stairs->mapX = STAIRS_X;
        stairs->mapY = FLOOR_ROW;
        game->portals.push_back(stairs);
        return stairs;
    }
    // One frame of the boss as the root steps it: physics, tiles, the boss, the frame count.
    void bossFrame() {
        game->world->main();
        if (rogue) refresh(*rogue);
        if (boss->collider) refresh(*boss);
        boss->main();
        ++game->frameCount;
    }
};

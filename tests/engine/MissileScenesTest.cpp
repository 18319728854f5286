// Headless scenes of play on a generated level, run through the game's own frame and saved as
// PNG frames: the rogue throws a bomb into a row of orcs and it blows up among them, then
// throws a chakram down a corridor that bounces off the far wall and comes back to her hand.
// Runs only when VESSAMINE_MISSILE_PNG_DIR names the folder to fill:
//   VESSAMINE_MISSILE_PNG_DIR=/tmp/missiles ./build/release/tests/test_engine
//   --gtest_filter='MissileScenes.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "Library.h"
#include "ScratchDataDir.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Missile.h"
#include "engine/PlayCapture.h"
#include "engine/Player.h"
#include "gfx/BusyLevel.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

namespace {

class MissileScenes : public PlayCapture {
  protected:
    MissileScenes() : PlayCapture("VESSAMINE_MISSILE_PNG_DIR", "missile-scenes") {}

    void SetUp() override {
        PlayCapture::SetUp();
        if (IsSkipped()) return;
        game = busy::playOn(*stage, 2);
    }

    bool open(int c, int r) const {
        const auto& m = game->world->map;
        if (r < 1 || c < 1 || r + 2 > int(m.size()) || c + 2 > int(m[0].size())) return false;
        return !(m[size_t(r)][size_t(c)] &
                 (Collider::SOLID | Collider::LADDER | Collider::LEDGE)) &&
               (m[size_t(r) + 1][size_t(c)] & Collider::UP);
    }
    // The first stretch of floor that long, ending at a wall on its right.
    std::optional<std::pair<int, int>> corridor(int length) const {
        const auto& m = game->world->map;
        for (int r = 1; r + 1 < int(m.size()); ++r)
            for (int c = 1; c + length < int(m[0].size()); ++c) {
                bool ok = true;
                for (int i = 0; i < length && ok; ++i)
                    ok = open(c + i, r);
                if (ok && (m[size_t(r)][size_t(c + length)] & Collider::LEFT))
                    return std::pair{c, r};
            }
        return std::nullopt;
    }
    void placeRogue(int c, int r) {
        Collider& b = *game->player->collider;
        b.divorce();
        b.x = (c + 0.5) * 16 - b.width / 2;
        b.y = (r + 1) * 16 - b.height;
        b.vx = b.vy = 0;
        game->player->looking = Character::RIGHT;
        Game::renderer->camera->setTarget(b.x, b.y);
        Game::renderer->camera->skipPan();
    }
    std::shared_ptr<Character> orc(int c, int r) {
        auto o = std::make_shared<Character>(game->library->getCharacterGfx(Character::ORC),
                                             (c + 0.5) * 16, (r + 1) * 16, Character::ORC,
                                             Character::MONSTER, 3, false);
        o->ownCollider();
        game->world->restoreCollider(o->collider);
        game->entities.push_back(o);
        o->looking = Character::LEFT;
        return o;
    }
    std::shared_ptr<Item> inHand(int id, int level) {
        auto item = std::make_shared<Item>(game->library->getItemGfx(id, Item::WEAPON), id,
                                           Item::WEAPON, level);
        if (game->player->throwable) game->player->unequip(game->player->throwable);
        if (game->player->weapon) game->player->unequip(game->player->weapon);
        game->player->equip(item, true);
        game->player->attackCount = 1;
        return item;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            game->main();
            saveView(dir);
        }
    }
};

TEST_F(MissileScenes, ABombAmongOrcsThenAChakramComingBack) {
    auto hall = corridor(9);
    for (int level = 3; level <= 12 && !hall; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        hall = corridor(9);
    }
    ASSERT_TRUE(hall) << "a level with a corridor";
    game->minion.reset();
    const auto [c, r] = *hall;
    for (int i = 0; i < 40 && game->player->state != Character::WALKING; ++i)
        game->main();
    placeRogue(c, r);
    game->lightMap->setLight(game->player, 8);
    std::vector<std::shared_ptr<Character>> orcs = {orc(c + 5, r), orc(c + 6, r), orc(c + 7, r)};
    frames(4);

    // the bomb flies into the first orc and goes off among them
    inHand(Item::BOMB, 12);
    ASSERT_TRUE(game->player->shoot(Missile::ITEM));
    frames(70);
    EXPECT_FALSE(game->explosions.empty() && orcs[0]->active && orcs[1]->active)
        << "the blast reached them";

    // a chakram down the emptied corridor, off the wall and back into her hand
    for (auto& o : orcs)
        if (o->active) o->death("explosion");
    placeRogue(c, r);
    auto chakram = inHand(Item::CHAKRAM, 5);
    ASSERT_TRUE(game->player->shoot(Missile::ITEM));
    frames(60);
    EXPECT_NE(chakram->location, Item::FLIGHT) << "it came back";
    EXPECT_EQ(saved, 134);
}

} // namespace

// A headless look at characters on a generated level: a walker, a climber, a jumper, a stunned
// orc, a quickening rogue and a fight to the death, scripted frame by frame, each scene followed by
// the camera and saved as PNG frames. Runs only when VESSAMINE_CHARACTER_PNG_DIR names the folder
// to fill:
//   VESSAMINE_CHARACTER_PNG_DIR=/tmp/characters ./build/release/tests/test_engine
//   --gtest_filter='CharacterCapture.*'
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
#include "Library.h"
#include "ScratchDataDir.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Minion.h"
#include "engine/PlayCapture.h"
#include "gfx/BusyLevel.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

namespace {

struct Spot {
    int col, row;
};

class CharacterCapture : public PlayCapture {
  protected:
    CharacterCapture() : PlayCapture("VESSAMINE_CHARACTER_PNG_DIR", "capture") {}
    std::vector<std::shared_ptr<Character>> cast;

    void SetUp() override {
        PlayCapture::SetUp();
        if (IsSkipped()) return;
        game = busy::playOn(*stage, 2);
    }
    void TearDown() override {
        cast.clear();
        PlayCapture::TearDown();
    }

    bool open(int col, int row) const {
        return !(cell(col, row) & (Collider::SOLID | Collider::LADDER | Collider::LEDGE));
    }
    bool floorUnder(int col, int row) const {
        return (cell(col, row + 1) & Collider::UP) && !(cell(col, row + 1) & Collider::LADDER);
    }
    // The first cell, in reading order, that the test accepts.
    std::optional<Spot> find(const std::function<bool(int, int)>& ok) const {
        const auto& map = game->world->map;
        for (int r = 1; r + 1 < int(map.size()); ++r)
            for (int c = 1; c + 1 < int(map[0].size()); ++c)
                if (ok(c, r)) return Spot{c, r};
        return std::nullopt;
    }
    // A stretch of floor `length` tiles long.
    std::optional<Spot> floorRun(int length, int skip = 0) const {
        return find([=, this](int c, int r) mutable {
            for (int i = 0; i < length; ++i)
                if (!open(c + i, r) || !floorUnder(c + i, r)) return false;
            return skip-- <= 0;
        });
    }
    // The foot of a ladder at least three tiles tall.
    std::optional<Spot> ladderFoot() const {
        return find([this](int c, int r) {
            return (cell(c, r) & Collider::LADDER) && (cell(c, r - 1) & Collider::LADDER) &&
                   (cell(c, r - 2) & Collider::LADDER) && floorUnder(c, r);
        });
    }

    std::shared_ptr<Character> spawn(int race, int type, const Spot& at) {
        auto c =
            std::make_shared<Character>(game->library->getCharacterGfx(race), (at.col + 0.5) * 16,
                                        (at.row + 1) * 16, race, type, 5, false);
        c->ownCollider();
        game->world->restoreCollider(c->collider);
        game->entities.push_back(c);
        cast.push_back(c);
        // Each carries a light, so the darkness shows them.
        if (game->lightMap) game->lightMap->setLight(c, type == Character::PLAYER ? 5 : 3);
        return c;
    }

    // One world step as the frame loop runs it, then the picture, followed by the camera.
    void frame(const Character& followed, const std::function<void()>& script) {
        Renderer& r = *Game::renderer;
        r.clearLightning();
        game->world->main();
        for (auto& c : cast) {
            if (!c->collider->world) continue;
            const Collider& b = *c->collider;
            c->mapX = static_cast<int>((b.x + b.width * 0.5) / 16);
            c->mapY = static_cast<int>((b.y + b.height * 0.5) / 16);
            c->mapProperties = cell(c->mapX, c->mapY);
            c->tileCenter = (c->mapX + 0.5) * 16;
        }
        script();
        for (auto& c : cast)
            if (c->active) c->main();
        const Collider& b = *followed.collider;
        r.camera->setTarget(b.x + b.width * 0.5, b.y);
        r.main();
        ++game->frameCount;
        saveView(dir);
    }
    void snapTo(const Character& c) {
        Game::renderer->camera->setTarget(c.collider->x, c.collider->y);
        Game::renderer->camera->skipPan();
    }
};

TEST_F(CharacterCapture, WalkClimbJumpStunAndQuicken) {
    // the run's seed comes from the clock: the first level with a corridor and a ladder
    auto walk = floorRun(8);
    auto foot = ladderFoot();
    for (int level = 3; level <= 12 && !(walk && foot); ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        walk = floorRun(8);
        foot = ladderFoot();
    }
    ASSERT_TRUE(walk && foot) << "a level with a corridor and a ladder";
    // The level entry's own rogue and minion leave the stage to the cast (and the camera
    // to the scene).
    Brain::playerCharacters.clear();
    game->entities.clear();
    game->minion.reset();
    game->player.reset();

    // a rogue walks along a corridor and back, past a stunned orc
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, *walk);
    rogue->stepNoise = true;
    auto orc = spawn(Character::ORC, Character::MONSTER, Spot{walk->col + 6, walk->row});
    orc->state = Character::STUNNED;
    orc->stunCount = 3;
    snapTo(*rogue);
    for (int i = 0; i < 60; ++i)
        frame(*rogue,
              [&] { rogue->dir = rogue->looking = i < 30 ? Character::RIGHT : Character::LEFT; });

    // a kobold climbs a ladder to its top and lets go
    auto kobold = spawn(Character::KOBOLD, Character::MONSTER, *foot);
    snapTo(*kobold);
    for (int i = 0; i < 60; ++i)
        frame(*kobold, [&] { kobold->dir = i < 45 ? Character::UP : Character::RIGHT; });

    // the rogue jumps along the corridor
    for (int i = 0; i < 60; ++i)
        frame(*rogue, [&] {
            rogue->dir = rogue->looking = Character::RIGHT;
            if (i % 20 == 0) rogue->jump();
        });

    // and quickens: she floats, whitens and throws bolts from both hands
    rogue->state = Character::QUICKENING;
    rogue->quickeningCount = Character::QUICKENING_DELAY;
    rogue->collider->divorce();
    for (int i = 0; i < 30; ++i)
        frame(*rogue, [&] { rogue->dir = 0; });

    // then fights a goblin to its death: blows, blood and its prints, the death line
    rogue->finishQuicken();
    rogue->collider->x = walk->col * 16.0 + 4;
    rogue->collider->y = (walk->row + 1) * 16.0 - rogue->collider->height;
    auto goblin = spawn(Character::GOBLIN, Character::MONSTER, Spot{walk->col + 2, walk->row});
    snapTo(*rogue);
    for (int i = 0; i < 90; ++i)
        frame(*rogue, [&] {
            rogue->dir = rogue->looking = Character::RIGHT;
            if (goblin->active) goblin->dir = goblin->looking = Character::LEFT;
        });
    EXPECT_FALSE(goblin->active) << "the goblin fell";
    EXPECT_EQ(saved, 300);
}

} // namespace

// A headless look at the live features of generated levels, played through the root loop
// with the rogue moved by hand: a chaos wall waking and drawing back, a clump of mushrooms
// gassing, a pit opening under her, and critters going about. Each scene is saved as PNG
// frames. Runs only when VESSAMINE_FEATURE_PNG_DIR names the folder to fill:
//   VESSAMINE_FEATURE_PNG_DIR=/tmp/features ./build/release/tests/test_engine
//   --gtest_filter='LevelFeatureShots.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "ScratchDataDir.h"
#include "engine/ChaosWall.h"
#include "engine/Critter.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/PlayShots.h"
#include "engine/Player.h"
#include "engine/Trap.h"
#include "gfx/BusyLevel.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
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

class LevelFeatureShots : public PlayShots {
  protected:
    LevelFeatureShots() : PlayShots("VESSAMINE_FEATURE_PNG_DIR", "features") {}
    // In play, once she has walked in from the stairs.
    void enter(int level) {
        game = busy::playOn(*stage, level);
        for (int i = 0; i < 90; ++i)
            game->main();
    }

    // The first level from `first` on (the run's seed comes from the clock) with a spot the
    // scene wants.
    std::optional<Spot> enterFirst(int first, const std::function<bool(int, int)>& ok) {
        for (int level = first; level < first + 10; ++level) {
            enter(level);
            if (auto spot = find(ok)) return spot;
        }
        return std::nullopt;
    }
    bool standable(int col, int row) const {
        return cell(col, row) == 0 && (cell(col, row + 1) & Collider::UP) &&
               !(cell(col, row + 1) & Collider::LADDER);
    }
    std::optional<Spot> find(const std::function<bool(int, int)>& ok) const {
        // away from the sides, so the view is centred on the scene
        for (int r = 1; r + 1 < game->map->height; ++r)
            for (int c = 10; c + 10 < game->map->width; ++c)
                if (ok(c, r)) return Spot{c, r};
        return std::nullopt;
    }
    void moveRogue(const Spot& t) { PlayShots::moveRogue(t.col, t.row); }
    std::shared_ptr<Trap> layTrap(int kind, const Spot& floor) {
        auto holder = std::make_shared<Sprite>();
        holder->x = floor.col * 16;
        holder->y = floor.row * 16;
        std::optional<Pixel> gun;
        for (int r = floor.row - 1; r > 0; --r)
            if (cell(floor.col, r) & Collider::WALL) {
                gun = Pixel(floor.col, r);
                break;
            }
        auto trap = std::make_shared<Trap>(holder, floor.col, floor.row, kind, gun);
        game->mapTileManager->addTile(trap, floor.col, floor.row, MapTileManager::ENTITY_LAYER);
        game->entities.push_back(trap);
        return trap;
    }
};

TEST_F(LevelFeatureShots, AChaosWallWakesAndDrawsBack) {
    auto spot = enterFirst(2, [&](int c, int r) {
        if (!standable(c, r)) return false;
        for (int dx = -3; dx <= 3; ++dx)
            if (ChaosWall::gridAt(c + dx, r)) return std::abs(dx) == 3;
        return false;
    });
    ASSERT_TRUE(spot) << "a level with a chaos wall beside a floor";
    moveRogue(*spot);
    shoot("chaos_wall", 50);
}

TEST_F(LevelFeatureShots, MushroomsGasTheRogue) {
    auto floor = enterFirst(6, [&](int c, int r) {
        return standable(c - 1, r) && standable(c, r) && standable(c + 1, r) &&
               (cell(c, r - 2) & Collider::WALL) == 0;
    });
    ASSERT_TRUE(floor);
    layTrap(Trap::CONFUSION_MUSHROOM, Spot{floor->col, floor->row + 1});
    moveRogue(Spot{floor->col - 3, floor->row});
    shoot("gas_before", 5);
    moveRogue(*floor);
    shoot("gas", 45);
}

TEST_F(LevelFeatureShots, APitOpensUnderHer) {
    auto floor = enterFirst(4, [&](int c, int r) {
        return standable(c, r) && (cell(c, r + 1) & Collider::WALL) && cell(c, r + 2) == 0;
    });
    ASSERT_TRUE(floor) << "a floor one tile thick over open space";
    layTrap(Trap::PIT, Spot{floor->col, floor->row + 1});
    moveRogue(Spot{floor->col - 2, floor->row});
    shoot("pit_before", 5);
    moveRogue(*floor);
    shoot("pit", 40);
}

TEST_F(LevelFeatureShots, CrittersGoAboutTheirBusiness) {
    auto floor = enterFirst(2, [&](int c, int r) {
        for (int i = -3; i <= 3; ++i)
            if (!standable(c + i, r) || (cell(c + i, r - 3) & Collider::WALL) == 0) return false;
        return true;
    });
    ASSERT_TRUE(floor) << "a corridor under a low ceiling";
    moveRogue(Spot{floor->col - 3, floor->row});
    auto& converter = game->mapTileManager->converter;
    converter.convertIndicesToObjects(floor->col - 1, floor->row, MapTileConverter::RAT);
    converter.convertIndicesToObjects(floor->col + 1, floor->row - 1, MapTileConverter::SPIDER);
    converter.convertIndicesToObjects(floor->col + 2, floor->row - 2, MapTileConverter::BAT);
    converter.convertIndicesToObjects(floor->col + 3, floor->row, MapTileConverter::COG_RAT);
    converter.convertIndicesToObjects(floor->col, floor->row - 2, MapTileConverter::COG);
    shoot("critters", 90);
}

} // namespace

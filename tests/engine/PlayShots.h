#pragma once
// Headless captures of play: the root object on a stage in play on a generated level, the
// rogue moved bodily with the view, and frames of the root loop saved as PNG into a folder
// named by an environment variable. Without the variable the test is skipped.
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
#include "engine/Player.h"
#include "gfx/BusyLevel.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

class PlayShots : public testing::Test {
  protected:
    std::string dir;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::optional<ScratchDataDir> scratch;
    std::unique_ptr<Game> game;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};

    // Whether `variable` names the folder to fill; the caller skips the test when not.
    bool capture(const char* variable, const char* scratchName) {
        const char* env = std::getenv(variable);
        if (!env || !*env) return false;
        dir = env;
        scratch.emplace(scratchName);
        return true;
    }
    void TearDown() override {
        game.reset();
        Key::resetForTests();
        scratch.reset();
    }
    // Moves her bodily to stand on tile (col, row), and the view with her; the live window
    // follows in the next frames.
    void moveRogue(int col, int row) {
        Collider& b = *game->player->collider;
        b.divorce();
        b.x = (col + 0.5) * 16 - b.width / 2;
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

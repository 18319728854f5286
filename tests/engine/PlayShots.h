#pragma once
// Captures of scenes in play: on top of the capture fixture, the rogue moved bodily with the
// view, and frames of the root loop saved as PNG into a folder of their own per scene.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/PlayCapture.h"
#include "engine/Player.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"

class PlayShots : public PlayCapture {
  protected:
    using PlayCapture::PlayCapture;

    // Moves her bodily to stand on tile (col, row), and the view with her; the live window
    // follows in the next frames.
    void moveRogue(int col, int row) {
        played::setRogueOn(*game, col, row);
        const Collider& b = *game->player->collider;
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
            saveView(folder, i);
        }
    }
};

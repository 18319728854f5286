#pragma once
// A generated level in play past the opening fade, on a fixed run seed: the ground the
// benchmarks of world objects stand on.
#include <memory>
#include <utility>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "UserData.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Key.h"
#include "ui/Transition.h"

struct PlayScene {
    ScratchDataDir scratch{"bench"};
    std::unique_ptr<Game> game;

    PlayScene() {
        Game::ONLINE = false;
        Game::trace = nullptr;
        Key::resetForTests();
        UserData::disabled = false;
        UserData::initSettings();
        UserData::initGameState();
        UserData::settings["randomSeed"] = 4242.0;
        UserData::push();
        game = std::make_unique<Game>();
        game->addedToStage();
        game->onFocus();
        game->state = Game::GAME;
        for (int i = 0; i < 200 && game->transition->active; ++i)
            game->main();
    }
    ~PlayScene() {
        game.reset();
        Key::resetForTests();
    }
    PlayScene(const PlayScene&) = delete;
    PlayScene& operator=(const PlayScene&) = delete;

    // Open tiles on a floor, in view.
    std::vector<std::pair<int, int>> floorsInView() const {
        const auto& m = game->world->map;
        const double left = -Game::renderer->canvas->x, top = -Game::renderer->canvas->y;
        std::vector<std::pair<int, int>> floors;
        for (int y = 1; y + 1 < int(m.size()); ++y)
            for (int x = 1; x + 1 < int(m[0].size()); ++x)
                if (m[y][x] == 0 && (m[y + 1][x] & Collider::WALL) && x * 16 >= left &&
                    x * 16 < left + Game::WIDTH && y * 16 >= top && y * 16 < top + Game::CONSOLE_Y)
                    floors.emplace_back(x, y);
        return floors;
    }
};

#pragma once
// A generated level in play past the opening fade, on a fixed run seed: the ground the
// benchmarks of world objects stand on.
#include <memory>
#include <utility>
#include <vector>

#include "../tests/FloorsInView.h"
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
};

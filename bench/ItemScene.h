#pragma once
// Fifty items of every kind dropped on the floors in view of a generated level, in play past
// the opening fade, left to come to rest: the scene of the item and world-object benchmarks.
#include <memory>
#include <vector>

#include "../tests/FloorsInView.h"
#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Item.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Key.h"
#include "ui/Transition.h"

constexpr int ITEMS = 50;

// In play on a level, past the opening fade, with fifty items of every kind dropped on the
// floors in view and left to come to rest.
struct ItemScene {
    ScratchDataDir scratch{"bench"};
    std::unique_ptr<Game> game;
    std::vector<std::shared_ptr<Item>> items;

    ItemScene() {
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
        dropItems();
        for (int i = 0; i < 90; ++i)
            game->main();
    }
    ~ItemScene() {
        game.reset();
        Key::resetForTests();
    }

    void dropItems() {
        const auto floors = floorsInView(*game);
        if (floors.empty()) return;
        for (int i = 0; i < ITEMS; ++i) {
            const int type = i % 4; // weapons, armour, runes, hearts
            const int id = type == Item::HEART ? i % 23 : i % (type == Item::RUNE ? 21 : 18);
            auto it = std::make_shared<Item>(game->library->getItemGfx(id, type), id, type,
                                             type < Item::RUNE ? 5 : 0);
            const auto [x, y] = floors[size_t(i) % floors.size()];
            it->dropToMap(x, y);
            items.push_back(it);
        }
    }
};

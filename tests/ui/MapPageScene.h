#pragma once
// A run in play on the dungeon level nearest 70 x 50 tiles, the game menu open on the lore
// list's map page: for the page's memory test, its benchmark and its picture.
#include <cstdlib>
#include <memory>
#include <optional>

#include "../ScratchDataDir.h"
#include "FreshGame.h"
#include "Game.h"
#include "UserData.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/MiniMap.h"
#include "ui/menu/GameMenu.h"

class MapPageScene {
  public:
    ScratchDataDir scratch{"mappage"};
    std::shared_ptr<Stage> stage;
    std::unique_ptr<Game> game;
    int level = 1;
    static constexpr uint32_t SEED = 1000;

    MapPageScene() {
        startFromDefaults();
        Game::MOBILE = false;
        Game::ONLINE = false; // straight into play
        stage = std::make_shared<Stage>();
        game = std::make_unique<Game>();
        stage->addChild(game->root);
        game->addedToStage();
        stage->activate();
        // One run every time, as the seed of the options makes it, so the level stays the same.
        Map::seed = SEED;
        game->reset(true);
        enterNearestLevel();
        makeMiniMap();
        openMapPage();
    }
    ~MapPageScene() {
        Map::seed = 0;
        Game::dialog = nullptr;
        game.reset();
        stage.reset();
        Key::resetForTests();
        UserData::random = nullptr;
    }
    MapPageScene(const MapPageScene&) = delete;
    MapPageScene& operator=(const MapPageScene&) = delete;

    // The menu's frame step; its idle work draws the page again.
    void frame() { game->gameMenu->main(); }

  private:
    void enterNearestLevel() {
        int best = -1;
        for (int l = 1; l <= 12; ++l) {
            game->setLevel(l, Map::MAIN_DUNGEON);
            const int off = std::abs(game->map->width - 70) + std::abs(game->map->height - 50);
            if (best < 0 || off < best) best = off, level = l;
        }
        game->setLevel(level, Map::MAIN_DUNGEON);
    }
    // Level entry does not make the minimap yet: the scene makes the level's own, wholly
    // revealed (as identifying reveals it), so that the page has all of it to draw.
    void makeMiniMap() {
        if (!game->miniMap && game->world)
            game->miniMap =
                std::make_shared<MiniMap>(game->world->map, game.get(), Game::renderer.get());
        if (!game->miniMap) return;
        if (game->miniMapHolder && !game->miniMap->parent())
            game->miniMapHolder->addChild(game->miniMap);
        game->miniMap->reveal();
    }
    void openMapPage() {
        game->menuToggle();
        GameMenu& menu = *game->gameMenu;
        menu.setTrunk(menu.trunk);
        menu.select(2);
        menu.stepRight();
        menu.select(0);
        for (int i = 0; i < 30; ++i)
            frame();
    }
};

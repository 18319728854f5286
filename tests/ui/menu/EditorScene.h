#pragma once
// The level editor switched on with every debug view over a generated level of a fixed
// seed, 40 monsters of the first races placed in view through the palette and left to their
// brains for a while: the scene of the editor's benchmark and its allocation test.
#include <memory>

#include "../../FloorsInView.h"
#include "../../ScratchDataDir.h"
#include "../../gfx/BusyLevel.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/menu/Editor.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/GameMenu.h"

struct EditorScene {
    static constexpr int MONSTERS = 40;

    ScratchDataDir scratch{"editor"};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::unique_ptr<Game> game;

    EditorScene() {
        // Fixed seeds, or the level (and how many of the monsters find a floor) would follow
        // the clock.
        busy::Scene::storeSeeds(busy::RUN_SEED);
        game = busy::playOn(*stage, 8);
        game->random = Rng(99);
        placeMonsters();
        // A palette item that does nothing under the cursor; the button stays up.
        GameMenu& menu = *game->gameMenu;
        menu.setTrunk(menu.editorList->renderList);
        everyViewOn(*menu.editorList);
        for (int i = 0; i < 60; ++i)
            game->main(); // the brains pick their patrols and targets
        editor().activate();
        game->mouseX = Game::WIDTH / 2;
        game->mouseY = Game::CONSOLE_Y / 2;
    }
    ~EditorScene() {
        game.reset();
        Game::PLAY_SEED = 0;
        Key::resetForTests();
    }
    Editor& editor() { return *game->editor; }
    void frame() {
        editor().main();
        editor().render();
    }
    // The game's own frame without the editor's part.
    void worldStep() {
        editor().active = false;
        game->main();
        editor().active = true;
    }

    void placeMonsters() {
        GameMenu& menu = *game->gameMenu;
        EditorMenuList& palette = *menu.editorList;
        const auto floors = floorsInView(*game);
        menu.setTrunk(palette.raceList);
        for (int i = 0; i < MONSTERS && !floors.empty(); ++i) {
            menu.select(Character::KOBOLD + i % 5);
            const auto [x, y] = floors[size_t(i) % floors.size()];
            palette.applySelection(x, y, EditorMenuList::MOUSE_CLICK);
        }
    }
    static void everyViewOn(EditorMenuList& palette) {
        for (MenuList* view :
             {palette.renderCollisionList.get(), palette.renderAIGraphList.get(),
              palette.renderAIEscapeGraphList.get(), palette.renderAIWallWalkGraphList.get(),
              palette.renderAIWallWalkEscapeGraphList.get(), palette.renderAIPathsList.get(),
              palette.renderSurfacesList.get(), palette.lightList.get()})
            view->selection = EditorMenuList::ON;
    }
};

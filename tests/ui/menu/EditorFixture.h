#pragma once
// The editor on the test bed (an empty hall walled at its rim) entered from a fixed play
// generator, with the palette reached by walking the game menu as a player does and the
// mouse pressed, moved and released over tiles between frames.
#include <string>
#include <vector>

#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "runtime/Sprite.h"
#include "ui/UiGameFixture.h"
#include "ui/menu/Editor.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/GameMenu.h"

class EditorFixture : public UiGameFixture {
  protected:
    int savedTestBedSelection = 0;

    void configure() override {
        Game::MOBILE = false;
        Game::ONLINE = false; // straight into play
    }
    void SetUp() override {
        UiGameFixture::SetUp();
        game->root->scaleX = game->root->scaleY = 1;
        stage->activate();
        game->random = Rng(1234);
        savedTestBedSelection = Map::testBedSelection;
        Map::testBedSelection = 0; // the dungeons' test bed, whatever ran before
        game->setLevel(-1, Map::MAIN_DUNGEON);
        game->state = Game::GAME;
        frames(40); // the camera settles on her
    }

    void TearDown() override {
        UiGameFixture::TearDown();
        Map::testBedSelection = savedTestBedSelection;
    }

    GameMenu& menu() { return *game->gameMenu; }
    EditorMenuList& palette() { return *menu().editorList; }
    Editor& editor() { return *game->editor; }

    // The menu walked from its trunk: every label but the last is entered, the last is left
    // under the cursor. Debugging is switched on first.
    void choose(const std::vector<std::string>& path) {
        menu().addDebugOption();
        menu().setTrunk(menu().trunk);
        size_t step = 0;
        for (const std::string& label : path) {
            select(label);
            if (++step < path.size()) menu().stepRight();
        }
    }
    void select(const std::string& label) {
        const auto& options = menu().currentMenuList->options;
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i]->name == label) {
                menu().select(static_cast<int>(i));
                return;
            }
        ADD_FAILURE() << "no entry \"" << label << "\" in the current list";
    }

    // The root's pixel over the centre of a tile, as the canvas stands now.
    double rootX(int tileX) const { return tileX * 16 + 8 + Game::renderer->canvas->x; }
    double rootY(int tileY) const { return tileY * 16 + 8 + Game::renderer->canvas->y; }
    void mouseDownOn(int x, int y) { game->mouseDown(rootX(x), rootY(y)); }
    void mouseMoveTo(int x, int y) { game->mouseMove(rootX(x), rootY(y)); }
    void mouseUp() { game->mouseUp(game->mouseX, game->mouseY); }
    // A press and release on the tile, one frame each.
    void clickOn(int x, int y) {
        mouseDownOn(x, y);
        frames(1);
        mouseUp();
        frames(1);
    }

    // The graphs rebuilt from the layout as "remap ai graph" does, every brain cleared of the
    // old graphs' nodes.
    void remap() {
        Brain::initMapGraph(game->map->bitmap->bitmapData, game->map->stairsDown);
        for (const auto* side : {&Brain::monsterCharacters, &Brain::playerCharacters})
            for (const auto& c : *side)
                if (c->brain) c->brain->clear();
    }

    int floorRow() const { return game->map->height - 2; }
    int32_t cell(int x, int y) const {
        return game->world->map[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    uint32_t layout(int x, int y) const { return game->map->bitmap->bitmapData.getPixel32(x, y); }
    const MapCell& entityCell(int x, int y) {
        return game->mapTileManager->getTile(x, y, MapTileManager::ENTITY_LAYER);
    }
};

#pragma once
// Play on a seeded run with the renderer's scenery in reach: levels entered by number, the
// amulet carried or the husband rescued on demand, the crawlers' source seeded.
#include "core/CoreFixture.h"

#include <memory>

#include "engine/Item.h"
#include "gfx/ChaosAutomata.h"
#include "gfx/FX.h"
#include "gfx/Renderer.h"
#include "gfx/SceneManager.h"
#include "level/Map.h"
#include "runtime/RuntimeRandom.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "util/Rng.h"

class SceneFixture : public SeededCoreFixture {
  protected:
    Rng crawlSource{4242};
    int savedSelection = Map::testBedSelection;

    void SetUp() override {
        SeededCoreFixture::SetUp();
        ChaosAutomata::uniform = [this] { return crawlSource.value(); };
        game->state = Game::GAME;
    }
    void TearDown() override {
        ChaosAutomata::uniform = RuntimeRandom::random;
        Map::testBedSelection = savedSelection;
        UserData::gameState["husband"] = false;
        SeededCoreFixture::TearDown();
    }

    Renderer& renderer() { return *Game::renderer; }
    SceneManager* scene() { return renderer().sceneManager.get(); }

    // The first main-dungeon level of the run's plan in the zone, 0 when none.
    static int levelInZone(int zone) {
        for (int level = 2; level <= Game::MAX_LEVEL; ++level)
            if (Map::currentPlan().getLevelZone(level) == zone) return level;
        return 0;
    }
    std::shared_ptr<Item> carryAmulet() {
        return game->gameMenu->inventoryList->addItem(
            std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1));
    }
    void enter(int level, int type) {
        // Monsters of a generated level draw from the play generator: fixed here.
        game->random.r = 99;
        game->setLevel(level, type);
        game->state = Game::GAME;
    }
};

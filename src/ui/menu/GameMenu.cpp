#include "ui/menu/GameMenu.h"

#include "Game.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/PlayerConsumedMenu.h"

namespace {
constexpr int SEED_DIGITS = 10;
}

GameMenu::GameMenu(double width, double height) : Menu(width, height) {
    trunk = std::make_shared<MenuList>();
    seedInputList = std::make_shared<MenuInputList>("rng seed", "0-9", SEED_DIGITS, nullptr);
    debugOption = std::make_shared<MenuOption>("debug", nullptr, false);
    saveSettingsOption = std::make_shared<MenuOption>("save settings", nullptr, false);
    summonOption = std::make_shared<MenuOption>("summon", nullptr, false);
    missileOption = std::make_shared<MenuOption>("shoot", nullptr, false);
    initChangeKeysMenuOption();
    setTrunk(trunk);
}

void GameMenu::addDebugOption() {
    if (debugOption->active) return;
    debugOption->active = true;
    std::vector<Menu*> menus = {this};
    if (game && game->deathMenu) menus.push_back(game->deathMenu.get());
    if (game && game->playerConsumedMenu) menus.push_back(game->playerConsumedMenu.get());
    for (Menu* menu : menus) {
        if (menu->branch.empty()) continue;
        menu->branch[0]->options.push_back(debugOption);
        menu->update();
    }
}

void GameMenu::reset(bool, bool newGame) {
    if (!game) return;
    game->trackEvent("reset game");
    game->reset(newGame);
}

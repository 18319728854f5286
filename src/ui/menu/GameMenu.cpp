#include "ui/menu/GameMenu.h"

#include "Game.h"

GameMenu::GameMenu(double width, double height) : Menu(width, height) {}

void GameMenu::addDebugOption() {
    if (debugOption.active) return;
    debugOption.active = true;
}

void GameMenu::reset(bool, bool newGame) {
    if (!game) return;
    game->trackEvent("reset game");
    game->reset(newGame);
}

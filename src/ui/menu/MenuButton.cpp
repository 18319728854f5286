#include "ui/menu/MenuButton.h"

#include "Game.h"

Game* MenuButton::game = nullptr;
TouchButton::Hook MenuButton::addListeners;
TouchButton::Hook MenuButton::removeListeners;

void MenuButton::pressed_() {
    alerting = false;
    frame = "over";
    if (!game) return;
    // The tap must not count as a drag.
    game->mousePressed = false;
    if (!Game::dialog) game->menuToggle();
}

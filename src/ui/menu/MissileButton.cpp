#include "ui/menu/MissileButton.h"

#include "Game.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/Menu.h"

Game* MissileButton::game = nullptr;
TouchButton::Hook MissileButton::addListeners;
TouchButton::Hook MissileButton::removeListeners;

void MissileButton::initHotKey(const std::shared_ptr<Menu>& menu) {
    path = HotKeyMap::fixed(menu.get(), {{0, "actions", "null"}, {3, "shoot", "missile"}});
}

void MissileButton::setDisabled(bool value) {
    disabled = value;
    alpha = value ? 0.5 : 1;
}

void MissileButton::pressed_() {
    if (disabled) return;
    frame = "over";
    if (!Game::dialog && path) path->execute();
}

void MissileButton::released_() {
    if (frame == "over") frame = "up";
}

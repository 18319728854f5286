/*
 * Replays a fixed menu path when the button is touched. initHotKey() has to supply the path before
 * a press can execute anything, and dress() supplies the clip whose frames setFrame() switches.
 */
#include "ui/menu/MissileButton.h"

#include "Game.h"
#include "Library.h"
#include "runtime/MovieClip.h"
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
    setFrame("over");
    // With a dialog open the button still shows the press but executes nothing.
    if (!Game::dialog && path) path->execute();
}

void MissileButton::released_() {
    if (frame == "over") setFrame("up");
}

void MissileButton::dress(const Library& library) {
    clip = std::dynamic_pointer_cast<MovieClip>(library.newClip("MissileButtonMC"));
    if (!clip) return;
    TouchButton::dress(clip);
    // Brings the new clip to the frame already remembered.
    setFrame(frame);
}

void MissileButton::setFrame(const std::string& label) {
    frame = label;
    showLabel(clip, label);
}

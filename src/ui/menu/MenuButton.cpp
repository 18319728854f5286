#include "ui/menu/MenuButton.h"

#include "Game.h"
#include "Library.h"
#include "runtime/MovieClip.h"

Game* MenuButton::game = nullptr;
TouchButton::Hook MenuButton::addListeners;
TouchButton::Hook MenuButton::removeListeners;

void MenuButton::pressed_() {
    alerting = false;
    setFrame("over");
    if (!game) return;
    // The tap must not count as a drag.
    game->mousePressed = false;
    if (!Game::dialog) game->menuToggle();
}

void MenuButton::dress(const Library& library) {
    clip = std::dynamic_pointer_cast<MovieClip>(library.newClip("MenuButtonMC"));
    if (!clip) return;
    // The playing loop wraps round onto "up"; from there it goes straight back into the loop.
    clip->addFrameScript(clip->frameOfLabel("up"), [](MovieClip& c) {
        if (c.isPlaying()) c.gotoAndPlay("loop");
    });
    TouchButton::dress(clip);
    setFrame(frame);
}

void MenuButton::setFrame(const std::string& label) {
    frame = label;
    if (!clip) return;
    if (label == "loop")
        clip->gotoAndPlay(label);
    else
        showLabel(clip, label);
}

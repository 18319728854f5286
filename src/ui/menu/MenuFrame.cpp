// The menu's frame step: slides in, text entry and key binding, reading and queueing the
// four directions, the idle touches, then playing the queued moves.
#include "ui/menu/Menu.h"

#include <algorithm>

#include "Game.h"
#include "runtime/MovieClip.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/MenuInfo.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

namespace {

// Expects exactly one direction bit; RIGHT is handled by the default case.
int opposite(int bit) {
    switch (bit) {
    case Menu::UP:
        return Menu::DOWN;
    case Menu::DOWN:
        return Menu::UP;
    case Menu::LEFT:
        return Menu::RIGHT;
    default:
        return Menu::LEFT;
    }
}

} // namespace

// The order matters: hot keys are polled before the directions because a replay sets keyLock, and
// readDirections then ignores the key still held. Directions are queued before playMoves, so a new
// press can start moving in the same frame.
void Menu::main() {
    slideHelpAndFadeIn();
    typeIntoInputList();
    bindKey();
    // A closed menu polls even while locked, as readDirections locks it whenever a key is held.
    if ((active && !keyLock) || !active) pollHotKeys();
    readDirections();
    queueDirections();
    if (active) idleWork();
    playMoves();
}

void Menu::slideHelpAndFadeIn() {
    if (help->y < 0) help->y = std::min(0.0, help->y + help->height / (2.0 * speed()));
    if (alpha < 1) alpha = std::min(1.0, alpha + 1.0 / speed());
}

void Menu::readDirections() {
    previousKeys = keysDown;
    keysDown = 0;
    const bool pointer = game && game->mousePressed;
    // Only a frame with no key and no pointer down lifts the lock and restores the full repeat
    // delay; swapping one held key for another does not.
    if (Key::keysPressed <= 0 && !pointer) {
        keyLock = false;
        keysLocked = 0;
        previousKeys = 0;
        moveReset = speed();
        keysHeldCount = KEYS_HELD_DELAY;
        return;
    }
    if (!active) {
        // A key held while the menu is closed stays ignored after it opens, until everything is
        // released.
        keyLock = true;
    } else if (!keyLock) {
        const int swipe = pointer ? game->getMouseSwipe() : 0;
        int pressed = 0;
        if (readDirection(UP, Key::UP, Game::UP_KEY, swipe)) pressed |= UP;
        if (readDirection(DOWN, Key::DOWN, Game::DOWN_KEY, swipe)) pressed |= DOWN;
        if (readDirection(LEFT, Key::LEFT, Game::LEFT_KEY, swipe)) pressed |= LEFT;
        if (readDirection(RIGHT, Key::RIGHT, Game::RIGHT_KEY, swipe)) pressed |= RIGHT;
        // Opposite directions cancel each other: UP with DOWN yields neither. A bit that is not
        // accepted also loses its lock, so its next press counts as a new one.
        for (int bit : {UP, RIGHT, DOWN, LEFT}) {
            if ((pressed & bit) && !(pressed & opposite(bit)))
                keysDown |= bit;
            else
                keysLocked &= ~bit;
        }
    }
    // Counts the frames in which a direction is held over from the frame before; after five of
    // them queueDirections may repeat it.
    if ((keysDown & previousKeys) && keysHeldCount > 0) --keysHeldCount;
}

// In the two-player mode the arrow keys steer the minion.
bool Menu::readDirection(int bit, int arrowKey, int slot, int swipe) {
    const bool arrows = !(game && game->multiplayer);
    return (arrows && Key::isDown(arrowKey)) || Key::customDown(slot) || (swipe & bit);
}

// A fresh press is queued at once, even during a move, so quick taps are not lost. A held
// direction is queued again only after the delay and with moveCount at 0, which keeps repeats from
// piling up and running on after release.
void Menu::queueDirections() {
    if (!keysDown) return;
    if (!(keysDown & keysLocked)) {
        dirStack.push_back(keysDown);
        keysLocked |= keysDown;
    } else if (keysHeldCount == 0 && moveCount == 0) {
        dirStack.push_back(keysDown);
    }
}

void Menu::idleWork() {
    // A running move or a waiting one ends idling, so the guides and the caption vanish before the
    // columns slide.
    if (dir || moveCount || !dirStack.empty()) {
        hideIdleParts();
        return;
    }
    stepMarquees();
    pulseFrame = (pulseFrame + 1) % PULSE_FRAMES;
    showMovementGuides();
    auto option = selectedOption();
    const bool input = dynamic_cast<MenuInputList*>(currentMenuList.get()) != nullptr;
    // The caption belongs to a leaf: left up when a bound key or a recording lands the
    // cursor elsewhere without a move, the next column's text would be drawn over it.
    if (option && option->active && !option->target && !input)
        selectText->alpha = std::min(1.0, selectText->alpha + 0.1);
    else
        selectText->alpha = 0;
}

void Menu::stepMarquees() {
    if (previousTextBox->visible && previousMenuList) {
        previousTextBox->updateMarquee();
        setLineCols(*previousMenuList, *previousTextBox);
    }
    if (currentTextBox->visible) {
        currentTextBox->updateMarquee();
        setLineCols(*currentMenuList, *currentTextBox);
    }
    if (nextTextBox->visible && nextMenuList) {
        nextTextBox->updateMarquee();
        setLineCols(*nextMenuList, *nextTextBox);
    }
    if (!infoTextBox->visible) return;
    // A page in the next column is preferred; the current list is tried when the page itself has
    // been entered. Live pages are redrawn by their callback, others only scroll.
    auto page = dynamic_cast<MenuInfo*>(nextMenuList.get());
    if (!page) page = dynamic_cast<MenuInfo*>(currentMenuList.get());
    if (page && page->update && page->renderCallback)
        page->renderCallback();
    else
        infoTextBox->updateMarquee();
}

void Menu::showMovementGuides() {
    // Lists that wait for a typed character or a key to bind show no arrows, and their countdown
    // stands still.
    const bool quiet = currentMenuList == keyChanger ||
                       dynamic_cast<MenuInputList*>(currentMenuList.get()) != nullptr;
    if (movementGuideCount > 0 && !quiet) {
        // All four clips restart on the frame the delay runs out, so the arrows move in step.
        if (--movementGuideCount == 0)
            for (auto& guide : movementGuides)
                if (auto clip = std::dynamic_pointer_cast<MovieClip>(guide)) clip->gotoAndPlay(1);
    }
    if (movementGuideCount > 0 || quiet) return;
    const int n = currentMenuList ? int(currentMenuList->options.size()) : 0;
    auto option = selectedOption();
    movementGuides[UP_MOVE]->visible = selection > 0;
    // With an empty list n - 1 is -1, so the down arrow stays hidden.
    movementGuides[DOWN_MOVE]->visible = selection < n - 1;
    movementGuides[RIGHT_MOVE]->visible = n > 0 && option && option->active;
    movementGuides[LEFT_MOVE]->visible = previousMenuList != nullptr;
}

void Menu::hideIdleParts() {
    // The full 30 idle frames have to pass again before the arrows return.
    movementGuideCount = MOVEMENT_GUIDE_DELAY;
    for (auto& guide : movementGuides)
        guide->visible = false;
    selectText->alpha = 0;
}

void Menu::playMoves() {
    if (!dir) {
        // Sets that cannot move are discarded until one starts; the rest wait in the queue while
        // dir is nonzero. The option is marked visited even when nothing started.
        while (!dirStack.empty()) {
            const int set = dirStack.front();
            dirStack.pop_front();
            const bool started = startMove(set);
            if (auto option = selectedOption()) option->visited = true;
            if (started) {
                moveCount = moveReset;
                break;
            }
        }
    }
    if (!dir) return;
    if (animatingSelection)
        runLeafSlide();
    else
        runMove();
}

// One set starts one move at most, tried up, down, right, left.
bool Menu::startMove(int set) {
    const int n = currentMenuList ? int(currentMenuList->options.size()) : 0;
    auto option = selectedOption();
    // A set with two directions falls through to the one that is possible: UP with RIGHT on the
    // first option goes right.
    if ((set & UP) && selection > 0) {
        startVertical(-1);
        dir = UP;
    } else if ((set & DOWN) && selection < n - 1) {
        startVertical(1);
        dir = DOWN;
    } else if ((set & RIGHT) && option && enterable(*option)) {
        dir = RIGHT;
        if (option->target)
            startRightIntoList();
        else
            startLeaf();
    } else if ((set & LEFT) && previousMenuList) {
        dir = LEFT;
        startLeft();
    } else {
        return false;
    }
    return true;
}

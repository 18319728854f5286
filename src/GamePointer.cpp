// Pointer and touch input of the root object: presses, drags as swipes, pointer hiding.
#include <cmath>

#include "Game.h"
#include "GameSeams.h"
#include "runtime/HostServices.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"

void Game::mouseDown(double x, double y) {
    mouseX = x;
    mouseY = y;
    mouseSwipeSent = 0;
    mousePressed = true;
    mouseDownX = x;
    mouseDownY = y;
    mousePressedCount = actualFrameCount;
}

void Game::mouseUp(double x, double y) {
    mouseX = x;
    mouseY = y;
    mousePressed = false;
}

void Game::mouseMove(double x, double y) {
    mouseX = x;
    mouseY = y;
    if (hideMouseFrames >= HIDE_MOUSE_FRAMES || mouseHidden) {
        mouseHidden = false;
        HostServices::showPointer();
    }
    hideMouseFrames = 0;
}

int Game::getMouseSwipe(bool diagonals) {
    const double vx = mouseX - mouseDownX;
    const double vy = mouseY - mouseDownY;
    if (std::sqrt(vx * vx + vy * vy) <= 5) return 0;
    int result;
    if (!diagonals) {
        if (std::fabs(vy) > std::fabs(vx))
            result = vy > 0 ? DOWN : UP;
        else
            result = vx > 0 ? RIGHT : LEFT;
    } else {
        const int n = static_cast<int>((std::atan2(vy, vx) + M_PI) * MOUSE_SWIPE_SEGMENT);
        if (n >= 29 || n <= 2)
            result = LEFT;
        else if (n <= 4)
            result = UP | LEFT;
        else if (n <= 10)
            result = UP;
        else if (n <= 12)
            result = RIGHT | UP;
        else if (n <= 18)
            result = RIGHT;
        else if (n <= 20)
            result = DOWN | RIGHT;
        else if (n <= 26)
            result = DOWN;
        else
            result = LEFT | DOWN;
    }
    mouseSwipeSent = result;
    return result;
}

// Pointer and touch input of the root object: presses, drags as swipes, pointer hiding.
#include <cmath>

#include "Game.h"
#include "GameSeams.h"
#include "phys/Collider.h"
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
    // Kept in actualFrameCount, which also runs on in menus, and not in frameCount, which counts
    // world steps.
    mousePressedCount = actualFrameCount;
}

void Game::mouseUp(double x, double y) {
    mouseX = x;
    mouseY = y;
    mousePressed = false;
}

// Movement shows a hidden pointer and restarts the count that countDownPointerHide runs.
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
    // A drag of 5 pixels or less is no swipe: (3, 4) has length 5 and gives 0. The earlier
    // mouseSwipeSent is then left as it was.
    if (std::sqrt(vx * vx + vy * vy) <= 5) return 0;
    int result;
    if (!diagonals) {
        // The longer axis wins and a tie goes to the horizontal: (10, 10) gives RIGHT. Positive y
        // points down the screen.
        if (std::fabs(vy) > std::fabs(vx))
            result = vy > 0 ? Collider::DOWN : Collider::UP;
        else
            result = vx > 0 ? Collider::RIGHT : Collider::LEFT;
    } else {
        // The angle is shifted to run from 0 to a full turn, starting at the left and passing up,
        // right and down. With 32 segments to the turn, straight up falls in segment 8 and
        // straight right in 16. Left lies on the seam, so it takes both ends of the range. The
        // straight directions get wider bands than the diagonals.
        const int n = static_cast<int>((std::atan2(vy, vx) + M_PI) * MOUSE_SWIPE_SEGMENT);
        if (n >= 29 || n <= 2)
            result = Collider::LEFT;
        else if (n <= 4)
            result = Collider::UP | Collider::LEFT;
        else if (n <= 10)
            result = Collider::UP;
        else if (n <= 12)
            result = Collider::RIGHT | Collider::UP;
        else if (n <= 18)
            result = Collider::RIGHT;
        else if (n <= 20)
            result = Collider::DOWN | Collider::RIGHT;
        else if (n <= 26)
            result = Collider::DOWN;
        else
            result = Collider::LEFT | Collider::DOWN;
    }
    mouseSwipeSent = result;
    return result;
}

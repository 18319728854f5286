/*
 * Turns a map point into a clamped canvas position and moves the canvas there bit by bit.
 * setTarget or setDelayedTarget stores the goal, each main call closes part of the gap, and
 * skipPan jumps. mapRect must hold the level's rectangle before a target is set, since the
 * clamping happens only then.
 */
#include "gfx/CanvasCamera.h"

#include "gfx/Renderer.h"
#include "runtime/DisplayObject.h"

int CanvasCamera::INTERFACE_BORDER_SIDES = 0;

CanvasCamera::CanvasCamera(std::shared_ptr<DisplayObject> c, Renderer* r)
    : canvas(std::move(c)), renderer(r),
      mapRect(std::make_shared<Rectangle>(0, 0, VIEW_WIDTH, VIEW_HEIGHT)) {}

void CanvasCamera::setTarget(double x, double y) {
    const double side = INTERFACE_BORDER_SIDES;
    const Rectangle& m = *mapRect;
    // The left edge is tried first: on a narrow map it wins and the renderer centres.
    double tx = static_cast<int>(-x + VIEW_WIDTH / 2.0);
    // On a map 640 wide from 0 with no side border, x 10 asks for 150 and gets 0, and x 600 asks
    // for -440 and gets -320.
    if (tx > side - m.x)
        tx = side - m.x;
    else if (tx < VIEW_WIDTH - (m.x + m.width + side))
        tx = VIEW_WIDTH - (m.x + m.width + side);
    // The bottom test comes second, so on a short map the bottom border wins.
    double ty = static_cast<int>(-y + VIEW_HEIGHT / 2.0);
    if (ty > INTERFACE_BORDER_TOP) ty = INTERFACE_BORDER_TOP;
    if (ty < -(m.height - VIEW_HEIGHT + INTERFACE_BORDER_BOTTOM))
        ty = -(m.height - VIEW_HEIGHT + INTERFACE_BORDER_BOTTOM);
    targetPos.x = tx;
    targetPos.y = ty;
}

void CanvasCamera::skipPan() {
    canvasX = lastCanvasX = static_cast<int>(targetPos.x);
    canvasY = lastCanvasY = static_cast<int>(targetPos.y);
    vx = vy = 0;
    placeCanvas(canvasX, canvasY);
}

void CanvasCamera::main() {
    lastCanvasX = canvasX;
    lastCanvasY = canvasY;
    // A delay of 3 takes effect in the third call, before that call's easing step.
    if (count > 0 && --count == 0) setTarget(delayedTargetPos.x, delayedTargetPos.y);
    vx = (targetPos.x - canvasX) * interpolation;
    vy = (targetPos.y - canvasY) * interpolation;
    canvasX += vx;
    canvasY += vy;
    const Point shake = renderer ? renderer->shakeOffset : Point();
    // The fractions stay in canvasX and canvasY and the shake is not added to them, so neither
    // disturbs the easing.
    placeCanvas(static_cast<int>(canvasX) - shake.x, static_cast<int>(canvasY) - shake.y);
}

void CanvasCamera::placeCanvas(double x, double y) {
    if (!canvas) return;
    canvas->x = x;
    canvas->y = y;
}

void CanvasCamera::setDelayedTarget(double x, double y, int delay) {
    delayedTargetPos = Point(x, y);
    count = delay;
    if (count <= 0) {
        count = 0;
        setTarget(x, y);
    }
}

Point CanvasCamera::getTarget() const {
    // Undoes setTarget's formula, so a clamped target gives the clamped centre, not the point
    // asked for.
    return Point(-targetPos.x + VIEW_WIDTH / 2.0, -targetPos.y + VIEW_HEIGHT / 2.0);
}

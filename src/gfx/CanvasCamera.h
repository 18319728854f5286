#pragma once
#include <memory>

#include "runtime/Point.h"
#include "runtime/Rectangle.h"

class DisplayObject;
class Renderer;

// Eases the canvas toward a target each frame, keeping the view inside the level's map
// rectangle less the interface borders, and moves it by the renderer's shake offset.
class CanvasCamera {
  public:
    static constexpr double DEFAULT_INTERPOLATION = 0.2;
    static constexpr int INTERFACE_BORDER_TOP = 30;
    static constexpr int INTERFACE_BORDER_BOTTOM = 20;
    // Pixels the view may show beyond the map rectangle's sides, set by each game.
    static int INTERFACE_BORDER_SIDES;
    // The side border of a game with touch buttons at its edges; one without has none.
    static constexpr int TOUCH_BORDER_SIDES = 16;
    static constexpr int VIEW_WIDTH = 320;
    static constexpr int VIEW_HEIGHT = 205;

    std::shared_ptr<DisplayObject> canvas;
    Renderer* renderer;
    double canvasX = 0;
    double canvasY = 0;
    double lastCanvasX = 0;
    double lastCanvasY = 0;
    // The canvas position that puts the target at the view's centre, clamped.
    Point targetPos;
    double vx = 0;
    double vy = 0;
    // The part of the map the view may show: the very rectangle the tile manager holds.
    std::shared_ptr<Rectangle> mapRect;
    double interpolation = DEFAULT_INTERPOLATION;
    int count = 0;
    Point delayedTargetPos;

    CanvasCamera(std::shared_ptr<DisplayObject> canvas, Renderer* renderer);

    // Asks for the map point (x, y) at the view's centre, clamped to the map and borders.
    void setTarget(double x, double y);
    // Jumps to the target at once, shake left out.
    void skipPan();
    // One easing step; the canvas lands on whole pixels less the shake offset.
    void main();
    // The target is set after delay steps.
    void setDelayedTarget(double x, double y, int delay);
    // The map point at the centre of the current target.
    Point getTarget() const;

  private:
    void placeCanvas(double x, double y);
};

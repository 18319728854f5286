#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "runtime/Point.h"

class Game;
class Renderer;
class BlitRect;
class BitmapData;
class Bitmap;
class CollisionWorld;

// A short animation over the level: plays a shared blit's frames at a level position after a
// start delay, drifting, once or looped. The base of debris and drips.
class FX : public Point {
  public:
    static Game* game;
    static Renderer* renderer;
    // Whether the live window holds a level pixel: the tile manager's answer; tests put their
    // own window here.
    static std::function<bool(double, double)> liveWindow;

    std::shared_ptr<BlitRect> blit;
    int frame = 0;
    bool active = true;
    std::shared_ptr<BitmapData> bitmapData;
    std::shared_ptr<Bitmap> bitmap;
    std::optional<Point> dir;
    bool looped = false;

    FX(double x, double y, std::shared_ptr<BlitRect> blit, std::shared_ptr<BitmapData> bitmapData,
       std::shared_ptr<Bitmap> bitmap, std::optional<Point> dir = std::nullopt, int delay = 0,
       bool looped = false);
    virtual ~FX() = default;

    virtual void recycle(double x, double y, std::shared_ptr<BlitRect> blit,
                         std::shared_ptr<BitmapData> bitmapData, std::shared_ptr<Bitmap> bitmap,
                         std::optional<Point> dir = std::nullopt, int delay = 0,
                         bool looped = false);
    virtual void main();

  protected:
    // Inside the live window and the level's grid, the only places whose cells are read.
    static bool insideLevel(double px, double py, const CollisionWorld& world);
    // A fading print of the blit here, from the next walk of the effect list.
    void spawnPrint(const std::shared_ptr<BlitRect>& print) const;

  private:
    bool blitOnScreen() const;
};

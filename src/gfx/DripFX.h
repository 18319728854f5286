#pragma once
#include "gfx/FX.h"
#include "runtime/Rectangle.h"

class CollisionWorld;

// A drop of liquid: runs down a rectangle (following it as it moves), falls, lands on a floor,
// slides along it and dries into a fading print.
class DripFX : public FX {
  public:
    // Property bits drips fall through, set at start-up.
    static int IGNORE_PROPERTIES;
    static constexpr int DELAY = 30;

    std::shared_ptr<Rectangle> rect;
    std::shared_ptr<BlitRect> print;
    int mapX = 0;
    int mapY = 0;
    bool surface = false;
    double offsetX = 0;
    double offsetY = 0;
    double py = 0;
    int count = 0;
    int slideDir = 1;
    double speed = 0;

    DripFX(double x, double y, std::shared_ptr<BlitRect> blit,
           std::shared_ptr<BitmapData> bitmapData, std::shared_ptr<Bitmap> bitmap,
           std::shared_ptr<BlitRect> print, std::shared_ptr<Rectangle> rect = nullptr);

    virtual void recycleDrip(double x, double y, std::shared_ptr<BlitRect> blit,
                             std::shared_ptr<BitmapData> bitmapData, std::shared_ptr<Bitmap> bitmap,
                             std::shared_ptr<BlitRect> print,
                             std::shared_ptr<Rectangle> rect = nullptr);
    void main() override;
    virtual void printFade();

  private:
    void runDownRect();
    // False when the drip has dried at the grid's edge this frame.
    bool slide(const CollisionWorld& world);
    void countDown();
    // False when the drip has left the live window and is gone.
    bool fall(const CollisionWorld& world);
    void dry();
};

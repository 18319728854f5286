#pragma once
#include "gfx/FX.h"

class CollisionWorld;

// A particle of blood, bone or stone: flies under gravity by Verlet steps, strikes the level's
// tiles and leaves a fading print where it strikes; a smear carries on past walls and ceilings.
class DebrisFX : public FX {
  public:
    // Property bits debris passes through, set at start-up.
    static int IGNORE_PROPERTIES;

    int mapX = 0;
    int mapY = 0;
    // The previous position: the velocity is the difference.
    double px = 0;
    double py = 0;
    // The unit vector of the last move, worked out on meeting a tile.
    double dx = 0;
    double dy = 0;
    std::shared_ptr<BlitRect> print;
    bool smear = false;
    bool map = true;

    DebrisFX(double x, double y, std::shared_ptr<BlitRect> blit,
             std::shared_ptr<BitmapData> bitmapData, std::shared_ptr<Bitmap> bitmap,
             std::shared_ptr<BlitRect> print = nullptr, bool smear = false, bool map = true);

    virtual void recycleDebris(double x, double y, std::shared_ptr<BlitRect> blit,
                               std::shared_ptr<BitmapData> bitmapData,
                               std::shared_ptr<Bitmap> bitmap,
                               std::shared_ptr<BlitRect> print = nullptr, bool smear = false,
                               bool map = true);
    void main() override;
    virtual void getVector();
    virtual void kill();
    virtual void printFade();
    virtual void addVelocity(double vx, double vy);

  private:
    void verletStep();
    // False when the particle has left the live window and is gone.
    bool collide();
    void strike(const CollisionWorld& world);
};

#pragma once
#include "gfx/BlitClip.h"
#include "runtime/BitmapData.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include <memory>
#include <optional>
#include <vector>

// One animated marker on the minimap (stairs, portal, found trap, gate, minion, boss, the
// reveal flash): a tile position, an animation and where it is in it.
class MinimapFX {
  public:
    // An animation of frames of one size, offset to centre them on the marker's pixel.
    static std::shared_ptr<BlitClip> centred(std::vector<std::shared_ptr<BitmapData>> frames);

    double x = 0;
    double y = 0;
    std::shared_ptr<BlitClip> blit;
    int frame = 0;
    bool active = true;
    Rectangle* view = nullptr;
    BitmapData* bitmapData = nullptr;
    std::optional<Point> dir;
    bool looped = false;

    MinimapFX(double x, double y, std::shared_ptr<BlitClip> blit, BitmapData* bitmapData,
              Rectangle* view, std::optional<Point> dir = std::nullopt, int delay = 0,
              bool looped = false);

    void main();
};

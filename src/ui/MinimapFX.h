#pragma once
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
    // An animation: its frames, and the offset of their top-left corner from the marker.
    struct Blit {
        std::vector<std::shared_ptr<BitmapData>> frames;
        int dx = 0;
        int dy = 0;
        int width = 0;
        int height = 0;
        int totalFrames() const { return int(frames.size()); }
        // Frames of one size, the offset centring them on the marker's pixel.
        static std::shared_ptr<Blit> make(std::vector<std::shared_ptr<BitmapData>> frames);
    };

    double x = 0;
    double y = 0;
    std::shared_ptr<Blit> blit;
    int frame = 0;
    bool active = true;
    Rectangle* view = nullptr;
    BitmapData* bitmapData = nullptr;
    std::optional<Point> dir;
    bool looped = false;

    MinimapFX(double x, double y, std::shared_ptr<Blit> blit, BitmapData* bitmapData,
              Rectangle* view, std::optional<Point> dir = std::nullopt, int delay = 0,
              bool looped = false);

    void main();
};

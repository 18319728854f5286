#pragma once
#include "runtime/Bitmap.h"
#include "runtime/Sprite.h"
#include <cstdint>
#include <memory>
#include <vector>

// A small HUD gauge: a bar inside a one-pixel frame showing a value from 0 to 1, fading in
// and out on request; health gauges pulse a red glow behind their empty part when low.
// Make it with std::make_shared.
class ProgressBar : public Sprite {
  public:
    static constexpr double FADE_STEP = 0.1;
    static std::vector<double> glowTable;
    static int glowCount;
    static void initGlowTable();

    bool active = true;
    bool glowActive = false;
    uint32_t borderCol = 0xFFFFFFFF;
    uint32_t backCol = 0xFF000000;
    uint32_t barCol = 0xFFFFFFFF;
    uint32_t glowCol;
    double glowRatio;
    double value = 1;
    int barWidth;
    int barHeight;
    std::shared_ptr<Bitmap> bitmap;

    ProgressBar(double x, double y, int width, int height, double glowRatio = 0,
                uint32_t glowCol = 0xFFFFFF);
    ~ProgressBar() override;

    void setValue(double n, double total);
    void update();
    void activate();
    void deactivate();
    // One frame of fading and glowing (the bar's own frame handler while it listens).
    void onEnterFrame();
    bool listening() const { return frameListener != 0; }
    // The fill's width in pixels for the current value.
    int fillWidth() const { return int(value * (barWidth - 2)); }

  private:
    int frameListener = 0;
    void listen();
    void stopListening();
};

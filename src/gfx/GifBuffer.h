#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/BitmapData.h"
#include "runtime/Matrix.h"

class DisplayObject;
class Game;
class GifEncoder;

// The play screen's recorder: while on, every drawing adds a frame of the window around the
// rogue at twice its size, the last `duration` of them kept; on request they become the
// looping "anim.gif". The frames live in a ring made once, so recording takes no memory.
class GifBuffer {
  public:
    // The recording the renderer asks for: 160 x 120 frames, 90 deep, shown 35 ms apiece.
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 120;
    static constexpr int DURATION = 90;
    static constexpr int SCALE = 2;
    static constexpr int DELAY_MS = 35;
    // The window's corner against the rogue's graphic position (her centre, her feet).
    static constexpr double LEFT_OF_ROGUE = 40;
    static constexpr double ABOVE_ROGUE = 38;
    static constexpr uint32_t BLACK = 0xFF000000;

    const int width;
    const int height;
    const int duration;
    std::shared_ptr<DisplayObject> target;
    Game* game;
    bool active = false;
    // Makes the encoder each save uses; the giflib one unless replaced.
    std::function<std::unique_ptr<GifEncoder>()> makeEncoder;

    GifBuffer(int width, int height, int duration, std::shared_ptr<DisplayObject> target,
              Game* game);
    ~GifBuffer();

    void activate();
    // Recording off, and every held frame dropped.
    void deactivate();
    // One frame whose top-left corner is the map point (x, y).
    void record(double x, double y);
    // Encodes the held frames and offers them as "anim.gif"; true when a file was offered.
    // With nothing held, or when the encoder fails, the console says so and nothing is saved.
    bool save();

    // The file's bytes from the held frames, every step of the encoder checked; false on any
    // failure.
    bool encode(std::vector<uint8_t>& bytes) const;

    size_t frameCount() const { return count_; }
    // Oldest first.
    const BitmapData& frame(size_t i) const { return ring_[(first_ + i) % ring_.size()]; }

  private:
    std::vector<BitmapData> ring_;
    size_t first_ = 0;
    size_t count_ = 0;
    Matrix matrix_;

    BitmapData& nextSlot();
    void say(const std::string& line) const;
};

#pragma once
#include <cstdint>
#include <vector>

class BitmapData;

// One frame's colours brought down to at most 256: a picture with that few keeps them
// exactly; a richer one is reduced by median cut. The alpha of every pixel is ignored.
class GifPalette {
  public:
    static constexpr int MAX_COLOURS = 256;

    // Fills colours and indices for the frame; false when the reduction failed.
    bool reduce(const BitmapData& frame);

    // 0xRRGGBB, at most 256 of them.
    const std::vector<uint32_t>& colours() const { return colours_; }
    // One index into colours per pixel, row by row.
    const std::vector<uint8_t>& indices() const { return indices_; }

  private:
    std::vector<uint32_t> colours_;
    std::vector<uint8_t> indices_;
    std::vector<uint32_t> sorted_;
    std::vector<uint8_t> red_, green_, blue_;

    bool keepExact(const BitmapData& frame);
    bool medianCut(const BitmapData& frame);
};

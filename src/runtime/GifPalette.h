#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class BitmapData;

// One frame's colours brought down to at most 256: a picture with that few keeps them
// exactly; a richer one is reduced by median cut over its own colours, each box of colours
// shown as their mean weighted by how many pixels have them. Alpha is ignored.
class GifPalette {
  public:
    static constexpr int MAX_COLOURS = 256;

    // Fills colours and indices for the frame.
    void reduce(const BitmapData& frame);

    // 0xRRGGBB, at most 256 of them.
    const std::vector<uint32_t>& colours() const { return colours_; }
    // One index into colours per pixel, row by row.
    const std::vector<uint8_t>& indices() const { return indices_; }

  private:
    // A distinct colour of the frame, how many pixels have it, and the palette entry it gets.
    struct Shade {
        uint32_t rgb;
        uint32_t count;
        uint8_t entry;
    };
    // A run of shades that will share one palette entry, with the channel its colours spread
    // over most and how far.
    struct Box {
        size_t begin, end;
        int shift = 0, range = 0;
    };

    std::vector<uint32_t> colours_;
    std::vector<uint8_t> indices_;
    std::vector<uint32_t> sorted_;
    std::vector<Shade> shades_;
    std::vector<Box> boxes_;

    void countShades(const BitmapData& frame);
    void cutBoxes();
    bool splitWidest();
    Box measured(size_t begin, size_t end) const;
    void paintEntries();
};

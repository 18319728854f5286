#include "runtime/GifPalette.h"

#include <algorithm>
#include <gif_lib.h>

#include "runtime/BitmapData.h"

namespace {

constexpr uint32_t RGB = 0xFFFFFF;

} // namespace

bool GifPalette::reduce(const BitmapData& frame) {
    const size_t n = size_t(frame.width()) * size_t(frame.height());
    indices_.resize(n);
    if (n == 0) {
        colours_.assign(1, 0);
        return true;
    }
    return keepExact(frame) || medianCut(frame);
}

// The frame's distinct colours, sorted, become the palette when there are few enough.
bool GifPalette::keepExact(const BitmapData& frame) {
    const uint32_t* px = frame.data();
    const size_t n = indices_.size();
    sorted_.resize(n);
    for (size_t i = 0; i < n; ++i)
        sorted_[i] = px[i] & RGB;
    std::sort(sorted_.begin(), sorted_.end());
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
    if (sorted_.size() > size_t(MAX_COLOURS)) return false;
    colours_.assign(sorted_.begin(), sorted_.end());
    for (size_t i = 0; i < n; ++i)
        indices_[i] = uint8_t(std::lower_bound(colours_.begin(), colours_.end(), px[i] & RGB) -
                              colours_.begin());
    return true;
}

bool GifPalette::medianCut(const BitmapData& frame) {
    const uint32_t* px = frame.data();
    const size_t n = indices_.size();
    red_.resize(n);
    green_.resize(n);
    blue_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        red_[i] = uint8_t(px[i] >> 16);
        green_[i] = uint8_t(px[i] >> 8);
        blue_[i] = uint8_t(px[i]);
    }
    int size = MAX_COLOURS;
    GifColorType map[MAX_COLOURS] = {};
    if (GifQuantizeBuffer(unsigned(frame.width()), unsigned(frame.height()), &size, red_.data(),
                          green_.data(), blue_.data(), indices_.data(), map) != GIF_OK)
        return false;
    colours_.clear();
    for (int i = 0; i < size; ++i)
        colours_.push_back(uint32_t(map[i].Red) << 16 | uint32_t(map[i].Green) << 8 | map[i].Blue);
    return true;
}

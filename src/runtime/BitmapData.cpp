/*
 * Sizes, fills and searches a picture held as one block of pixels, row after row, with (x, y) at y
 * * w_ + x. Colours written here first pass through fix, which keeps an opaque bitmap's alpha at
 * 0xFF. reset and reshape both keep large enough storage, but only reset gives every pixel a known
 * value.
 */
#include "runtime/BitmapData.h"
#include <algorithm>

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : w_(0), h_(0), transparent_(transparent) {
    reset(width, height, fillColor);
}

void BitmapData::reset(int width, int height, uint32_t fillColor) {
    w_ = std::max(0, width);
    h_ = std::max(0, height);
    px_.assign(size_t(w_) * h_, fix(fillColor));
}

void BitmapData::reshape(int width, int height) {
    w_ = std::max(0, width);
    h_ = std::max(0, height);
    const size_t n = size_t(w_) * h_;
    // The doubling goes by the current size: growing from 100 pixels to 120 reserves 200.
    if (n > px_.capacity()) {
        // Nothing kept is wanted: the old storage goes before the new is taken, uncopied,
        // with room to grow as a vector would. The new takes over the old's pages, which are
        // mapped already.
        const size_t room = std::max(n, 2 * px_.size());
        PixelAllocator<uint32_t>::ReusePages reuse;
        // The swapped-out storage is freed at the end of this statement, before reserve asks for
        // more and while reuse is still alive.
        decltype(px_)().swap(px_);
        px_.reserve(room);
    }
    // fix is not applied here, so for an opaque bitmap the caller must write the full alpha
    // itself.
    px_.resize(n);
}

void BitmapData::fillRect(const Rectangle& r, uint32_t color) {
    // int conversion truncates toward zero, each field on its own.
    long x0 = long(r.x), y0 = long(r.y);
    // With x 1.7 and width 2.6 this covers columns 1 and 2. The far edge is set before clipping,
    // so x -2 with width 5 fills only columns 0 to 2.
    long x1 = x0 + long(r.width), y1 = y0 + long(r.height);
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, long(w_));
    y1 = std::min(y1, long(h_));
    if (x1 <= x0 || y1 <= y0) return;
    uint32_t c = fix(color);
    for (long y = y0; y < y1; ++y) {
        uint32_t* row = px_.data() + size_t(y) * w_;
        std::fill(row + x0, row + x1, c);
    }
}

void BitmapData::floodFill(int x, int y, uint32_t color) {
    if (!inside(x, y)) return;
    uint32_t target = px_[size_t(y) * w_ + x];
    uint32_t c = fix(color);
    // Without this, filled pixels would still match target and neighbouring rows would seed each
    // other forever.
    if (target == c) return;
    // Scanline fill: each stack entry is a seed; fill its run, then seed the rows above/below.
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        uint32_t* row = px_.data() + size_t(sy) * w_;
        // Another seed may have filled this pixel since it was pushed.
        if (row[sx] != target) continue;
        int l = sx, r = sx;
        while (l > 0 && row[l - 1] == target)
            --l;
        while (r < w_ - 1 && row[r + 1] == target)
            ++r;
        std::fill(row + l, row + r + 1, c);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h_) continue;
            const uint32_t* nrow = px_.data() + size_t(ny) * w_;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                if (nrow[i] == target) {
                    // One seed per run is enough, as the run is widened both ways when popped.
                    if (!inRun) stack.emplace_back(i, ny);
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
    }
}

Rectangle BitmapData::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
    int minX = w_, minY = h_, maxX = -1, maxY = -1;
    for (int y = 0; y < h_; ++y) {
        const uint32_t* row = px_.data() + size_t(y) * w_;
        for (int x = 0; x < w_; ++x) {
            // A color with bits outside mask equals no masked pixel.
            if (((row[x] & mask) == color) != findColor) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    if (maxX < 0) return Rectangle();
    return Rectangle(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

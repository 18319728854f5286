// Rectangle copies between bitmaps: copyPixels, copyChannel, merge, threshold and friends.
#include "runtime/Argb.h"
#include "runtime/BitmapData.h"
#include "runtime/BitmapDataChannel.h"
#include "runtime/PixelRows.h"
#include <algorithm>
#include <array>
#include <cstring>

// Clips a copy of r to point p against a source of sw x sh and a destination of dw x dh.
// Coordinates are truncated toward zero first. On success o holds the source corner, destination
// corner, size and the offset (ox, oy) of the kept part from the requested corner; on false o is
// untouched, so callers must return before reading it.
bool BitmapData::clipCopy(int sw, int sh, int dw, int dh, const Rectangle& r, const Point& p,
                          Span& o) {
    long sx = long(r.x), sy = long(r.y), w = long(r.width), h = long(r.height);
    long dx = long(p.x), dy = long(p.y);
    long ox = 0, oy = 0;
    // Cutting columns off the left moves the other side by the same amount, so pixels keep their
    // pairing. With r.x = -2, width 10 and p.x = -5, this step gives sx 0, dx -3, w 8, ox 2; the
    // dx step below then gives sx 3, dx 0, w 5, ox 5. The source goes first because it can bring a
    // negative dx back into range.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        ox -= sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        oy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        sx -= dx;
        w += dx;
        ox -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        oy -= dy;
        dy = 0;
    }
    // Runs after both corners are non-negative. A corner beyond its bitmap makes the remainder
    // zero or negative, which the next line rejects together with empty rectangles.
    w = std::min({w, long(sw) - sx, long(dw) - dx});
    h = std::min({h, long(sh) - sy, long(dh) - dy});
    if (w <= 0 || h <= 0) return false;
    o = Span{int(sx), int(sy), int(dx), int(dy), int(w), int(h), int(ox), int(oy)};
    return true;
}

// Describes the clipped span for the row kernels: destination start and stride, source start and
// stride, then width and height. Strides count pixels, not bytes. The pointers hold until either
// pixel vector is resized, and s must come from a successful clip.
PixelRows::Block BitmapData::blockOf(const BitmapData& src, const Span& s) {
    return {px_.data() + size_t(s.dy) * w_ + s.dx,
            size_t(w_),
            src.px_.data() + size_t(s.sy) * src.w_ + s.sx,
            size_t(src.w_),
            size_t(s.w),
            size_t(s.h)};
}

void BitmapData::dispose() {
    // A zero size makes clipCopy reject later copies to or from this bitmap, so the emptied vector
    // is not indexed by them.
    w_ = h_ = 0;
    px_.clear();
    px_.shrink_to_fit();
}

std::vector<uint32_t> BitmapData::getVector(const Rectangle& r) const {
    std::vector<uint32_t> out;
    Span s;
    // The bitmap acts as both source and destination, with the point truncated just like the
    // rectangle, so both corners clip alike. An area wholly outside yields an empty vector.
    if (!clipCopy(w_, h_, w_, h_, r, Point(long(r.x), long(r.y)), s)) return out;
    out.reserve(size_t(s.w) * s.h);
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* row = px_.data() + size_t(s.sy + y) * w_ + s.sx;
        out.insert(out.end(), row, row + s.w);
    }
    return out;
}

void BitmapData::setVector(const Rectangle& r, const std::vector<uint32_t>& pixels) {
    Span s;
    // Values fill the clipped area row by row, not r itself: if r hangs over the left edge, the
    // first value goes to column 0. A short vector leaves the remaining pixels unchanged and
    // surplus values are ignored.
    if (!clipCopy(w_, h_, w_, h_, r, Point(long(r.x), long(r.y)), s)) return;
    size_t i = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            if (i >= pixels.size()) return;
            px_[size_t(s.sy + y) * w_ + s.sx + x] = fix(pixels[i++]);
        }
}

void BitmapData::copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point& alphaPoint,
                            bool mergeAlpha) {
    if (&src == this || alphaBitmap == this) {
        // Copying within one bitmap: read from a snapshot so overlaps come out right.
        BitmapData snap = *this;
        // The nested call sees neither argument equal to this, so it recurses just once. If both
        // are this bitmap, they share the one snapshot.
        copyPixels(&src == this ? snap : src, srcRect, destPoint,
                   alphaBitmap == this ? &snap : alphaBitmap, alphaPoint, mergeAlpha);
        return;
    }
    Span s;
    if (!clipCopy(src.w_, src.h_, w_, h_, srcRect, destPoint, s)) return;
    const uint32_t opaque = transparent_ ? 0 : 0xFF000000u;
    // alphaPoint pairs with the requested corner of srcRect, so the clipped offset is added. If
    // clipping removed 5 columns on the left, reading the alpha starts 5 columns further right.
    int ax0 = int(long(alphaPoint.x)) + s.ox, ay0 = int(long(alphaPoint.y)) + s.oy;
    if (mergeAlpha && !alphaBitmap) {
        PixelRows::Block b = blockOf(src, s);
        if (opaque)
            PixelRows::active().overOpaque(b);
        else
            PixelRows::active().over(b, opaque);
        return;
    }
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* sp = src.px_.data() + size_t(s.sy + y) * src.w_ + s.sx;
        uint32_t* dp = px_.data() + size_t(s.dy + y) * w_ + s.dx;
        if (alphaBitmap) {
            for (int x = 0; x < s.w; ++x) {
                // The alpha bitmap scales the source pixel's alpha first; mergeAlpha then decides
                // whether the result is laid over the destination or replaces it.
                uint32_t a = alphaBitmap->getPixel32(ax0 + x, ay0 + y) >> 24;
                uint32_t p = Argb::scaleAlpha(sp[x], a);
                dp[x] = (mergeAlpha ? Argb::over(dp[x], p) : p) | opaque;
            }
        } else if (opaque) {
            for (int x = 0; x < s.w; ++x)
                dp[x] = sp[x] | opaque;
        } else {
            // memcpy requires separate buffers, which the snapshot branch above guarantees.
            std::memcpy(dp, sp, size_t(s.w) * 4);
        }
    }
}

// Bit position of a channel within an ARGB pixel. Combined flags such as RED | GREEN = 3 match no
// case and give -1.
static int channelShift(uint32_t channel) {
    switch (channel) {
    case BitmapDataChannel::RED:
        return 16;
    case BitmapDataChannel::GREEN:
        return 8;
    case BitmapDataChannel::BLUE:
        return 0;
    case BitmapDataChannel::ALPHA:
        return 24;
    default:
        return -1;
    }
}

void BitmapData::copyChannel(const BitmapData& src, const Rectangle& srcRect,
                             const Point& destPoint, uint32_t srcChannel, uint32_t destChannel) {
    int ss = channelShift(srcChannel), ds = channelShift(destChannel);
    // An unknown selector on either side makes the call a no-op. These tests come before the
    // snapshot, so a rejected call copies nothing.
    if (ss < 0 || ds < 0) return;
    if (ds == 24 && !transparent_) return;
    if (&src == this) {
        BitmapData snap = *this;
        copyChannel(snap, srcRect, destPoint, srcChannel, destChannel);
        return;
    }
    Span s;
    if (!clipCopy(src.w_, src.h_, w_, h_, srcRect, destPoint, s)) return;
    // Mask of the three channels to preserve: for GREEN, ds is 8 and keep is 0xFFFF00FF.
    uint32_t keep = ~(0xFFu << ds);
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* sp = src.px_.data() + size_t(s.sy + y) * src.w_ + s.sx;
        uint32_t* dp = px_.data() + size_t(s.dy + y) * w_ + s.dx;
        for (int x = 0; x < s.w; ++x)
            dp[x] = (dp[x] & keep) | (((sp[x] >> ss) & 0xFF) << ds);
    }
}

void BitmapData::merge(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                       uint32_t rm, uint32_t gm, uint32_t bm, uint32_t am) {
    if (&src == this) {
        BitmapData snap = *this;
        merge(snap, srcRect, destPoint, rm, gm, bm, am);
        return;
    }
    Span s;
    if (!clipCopy(src.w_, src.h_, w_, h_, srcRect, destPoint, s)) return;
    // Weights go in byte order from the lowest, blue first and alpha last, unlike the parameter
    // order. Larger values are capped at 256.
    const uint32_t m[4] = {std::min(bm, 256u), std::min(gm, 256u), std::min(rm, 256u),
                           std::min(am, 256u)};
    PixelRows::active().merge(blockOf(src, s), m, transparent_ ? 0 : 0xFF000000u);
}

int BitmapData::threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                          std::string_view op, uint32_t thresholdValue, uint32_t color,
                          uint32_t mask, bool copySource) {
    Span s;
    if (!clipCopy(src.w_, src.h_, w_, h_, srcRect, destPoint, s)) return 0;
    // An in-place threshold needs no snapshot, as a pixel is read before it is written and no
    // other pixel depends on it. A shifted one could read pixels already replaced.
    if (&src == this && (s.sx != s.dx || s.sy != s.dy)) {
        BitmapData snap = *this;
        return threshold(snap, srcRect, destPoint, op, thresholdValue, color, mask, copySource);
    }
    // The operator is resolved once, outside the pixel loop. An unknown one returns 0 and writes
    // nothing, even with copySource set.
    int kind;
    if (op == "<")
        kind = 0;
    else if (op == "<=")
        kind = 1;
    else if (op == ">")
        kind = 2;
    else if (op == ">=")
        kind = 3;
    else if (op == "==")
        kind = 4;
    else if (op == "!=")
        kind = 5;
    else
        return 0;
    // Both sides are masked, so just the selected bits count. With mask 0xFF000000 and threshold
    // 0x80FFFFFF, t is 0x80000000 and pixel 0x80123456 satisfies "==". Comparisons are unsigned.
    const uint32_t t = thresholdValue & mask;
    const uint32_t c = fix(color);
    int count = 0;
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* sp = src.px_.data() + size_t(s.sy + y) * src.w_ + s.sx;
        uint32_t* dp = px_.data() + size_t(s.dy + y) * w_ + s.dx;
        for (int x = 0; x < s.w; ++x) {
            uint32_t v = sp[x] & mask;
            bool hit = false;
            switch (kind) {
            case 0:
                hit = v < t;
                break;
            case 1:
                hit = v <= t;
                break;
            case 2:
                hit = v > t;
                break;
            case 3:
                hit = v >= t;
                break;
            case 4:
                hit = v == t;
                break;
            default:
                hit = v != t;
                break;
            }
            // A hit stores the whole colour, whatever the mask. A miss keeps the destination pixel
            // unless copySource is set. The count covers hits inside the clipped area.
            if (hit) {
                dp[x] = c;
                ++count;
            } else if (copySource) {
                dp[x] = fix(sp[x]);
            }
        }
    }
    return count;
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& ct) {
    Span s;
    if (!clipCopy(w_, h_, w_, h_, r, Point(long(r.x), long(r.y)), s)) return;
    if (ct.isIdentity()) return;
    // A small area (a glyph) costs less pixel by pixel than the tables would.
    if (size_t(s.w) * size_t(s.h) < 1024) {
        for (int y = 0; y < s.h; ++y) {
            uint32_t* dp = px_.data() + size_t(s.sy + y) * w_ + s.sx;
            for (int x = 0; x < s.w; ++x)
                dp[x] = fix(ct.apply(dp[x]));
        }
        return;
    }
    // Each channel depends only on itself, so four tables do the work.
    std::array<std::array<uint32_t, 256>, 4> lut;
    // Entries are stored already shifted into place, so a pixel is rebuilt by OR alone. This
    // relies on channel results staying within 0..255.
    for (uint32_t v = 0; v < 256; ++v) {
        lut[0][v] = ColorTransform::channel(v, ct.blueMultiplier, ct.blueOffset);
        lut[1][v] = ColorTransform::channel(v, ct.greenMultiplier, ct.greenOffset) << 8;
        lut[2][v] = ColorTransform::channel(v, ct.redMultiplier, ct.redOffset) << 16;
        lut[3][v] = ColorTransform::channel(v, ct.alphaMultiplier, ct.alphaOffset) << 24;
    }
    for (int y = 0; y < s.h; ++y) {
        uint32_t* dp = px_.data() + size_t(s.sy + y) * w_ + s.sx;
        for (int x = 0; x < s.w; ++x) {
            uint32_t p = dp[x];
            dp[x] = fix(lut[0][p & 0xFF] | lut[1][(p >> 8) & 0xFF] | lut[2][(p >> 16) & 0xFF] |
                        lut[3][p >> 24]);
        }
    }
}

void BitmapData::scroll(int dx, int dy) {
    // A shift by the full width or height leaves no overlap to move, so the bitmap stays as it is.
    if (std::abs(long(dx)) >= w_ || std::abs(long(dy)) >= h_ || (dx == 0 && dy == 0)) return;
    int w = w_ - std::abs(dx);
    // For width 10 and dx = -3, 7 pixels move from column 3 to column 0. The strip uncovered by a
    // scroll keeps its old pixels.
    int sx = dx < 0 ? -dx : 0, tx = dx < 0 ? 0 : dx;
    auto moveRow = [&](int from, int to) {
        // Source and target overlap within a row when dy is 0, so this must be memmove, not
        // memcpy.
        std::memmove(px_.data() + size_t(to) * w_ + tx, px_.data() + size_t(from) * w_ + sx,
                     size_t(w) * 4);
    };
    // Moving down runs from the bottom so that a row is read before it is overwritten; moving up,
    // or only sideways, runs from the top. With height 5 and dy = 2, rows 2, 1, 0 go to 4, 3, 2.
    if (dy > 0) {
        for (int y = h_ - 1; y >= dy; --y)
            moveRow(y - dy, y);
    } else {
        for (int y = 0; y < h_ + dy; ++y)
            moveRow(y - dy, y);
    }
}

bool BitmapData::equals(const BitmapData& o) const {
    // Compares size and stored pixels; the transparency flag plays no part.
    return w_ == o.w_ && h_ == o.h_ && px_ == o.px_;
}

// Returns -3 for different widths, -4 for different heights, 0 for equal pixels and 1 otherwise.
// diff is optional and written just in the last case. It must be neither this bitmap nor o,
// because it is replaced before their pixels are read.
int BitmapData::compare(const BitmapData& o, BitmapData* diff) const {
    if (w_ != o.w_) return -3;
    if (h_ != o.h_) return -4;
    if (px_ == o.px_) return 0;
    if (diff) {
        *diff = BitmapData(w_, h_, true, 0);
        for (size_t i = 0; i < px_.size(); ++i) {
            uint32_t a = px_[i], b = o.px_[i];
            if (a == b) continue;
            // A colour difference takes precedence, and any alpha difference in that pixel is then
            // not recorded. Differences wrap modulo 256: red 0x10 against 0x20 gives 0xF0.
            if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
                uint32_t r = (Argb::red(a) - Argb::red(b)) & 0xFF;
                uint32_t g = (Argb::green(a) - Argb::green(b)) & 0xFF;
                uint32_t bl = (Argb::blue(a) - Argb::blue(b)) & 0xFF;
                diff->px_[i] = Argb::make(0xFF, r, g, bl);
            } else {
                // Alpha alone differs: 0x80 against 0xFF gives 0x81FFFFFF. Equal pixels keep the
                // fill of 0.
                diff->px_[i] = (((Argb::alpha(a) - Argb::alpha(b)) & 0xFF) << 24) | 0xFFFFFF;
            }
        }
    }
    return 1;
}

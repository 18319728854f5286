// Drawing into a bitmap through a transform: bitmaps, display objects and filters.
#include "runtime/Argb.h"
#include "runtime/BitmapData.h"
#include "runtime/BitmapFilter.h"
#include "runtime/DisplayObject.h"
#include "runtime/PixelRows.h"
#include "runtime/RenderState.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Per-channel tables of a colour transform, applied to whole pixels.
struct ColorLut {
    std::array<std::array<uint32_t, 256>, 4> t;
    explicit ColorLut(const ColorTransform& ct) {
        for (uint32_t v = 0; v < 256; ++v) {
            t[0][v] = ColorTransform::channel(v, ct.blueMultiplier, ct.blueOffset);
            t[1][v] = ColorTransform::channel(v, ct.greenMultiplier, ct.greenOffset) << 8;
            t[2][v] = ColorTransform::channel(v, ct.redMultiplier, ct.redOffset) << 16;
            t[3][v] = ColorTransform::channel(v, ct.alphaMultiplier, ct.alphaOffset) << 24;
        }
    }
    uint32_t operator()(uint32_t p) const {
        return t[0][p & 0xFF] | t[1][(p >> 8) & 0xFF] | t[2][(p >> 16) & 0xFF] | t[3][p >> 24];
    }
};

// A colour transform for a draw: tables pay off only over many pixels. They live on the
// stack, so a draw allocates nothing.
class PixelTransform {
  public:
    PixelTransform(const ColorTransform& ct, long pixels) : ct_(ct) {
        if (pixels >= 1024) lut_.emplace(ct);
    }
    uint32_t operator()(uint32_t p) const { return lut_ ? (*lut_)(p) : ct_.apply(p); }

  private:
    const ColorTransform& ct_;
    std::optional<ColorLut> lut_;
};

// A draw scaled or mirrored along the axes, widened a source row at a time: the source column
// of each destination column, worked out once; a source row's coloured pixels; and that row
// spread over the destination columns, laid over every destination row it covers. Kept
// between draws (several are made every frame); never destroyed, as bitmaps in statics may
// draw at exit.
class AxisDraw {
  public:
    static AxisDraw& shared() {
        static auto* d = new AxisDraw();
        return *d;
    }

    // Columns [x0, x1) of the destination through the inverse matrix's x; false when none
    // of them falls inside the source.
    bool mapColumns(const Matrix& inv, long x0, long x1, int srcWidth) {
        cols_.resize(size_t(x1 - x0));
        long first = -1, last = -1;
        for (long x = x0; x < x1; ++x) {
            double fu = std::floor(inv.a * (x + 0.5) + inv.tx);
            if (fu < 0 || fu >= srcWidth) continue;
            cols_[size_t(x - x0)] = int(fu);
            if (first < 0) first = x - x0;
            last = x - x0;
        }
        // The mapping is monotonic, so the columns inside the source are one run.
        begin_ = size_t(first);
        end_ = size_t(last + 1);
        return first >= 0;
    }
    size_t begin() const { return begin_; }
    size_t width() const { return end_ - begin_; }

    // Source row sp spread over the mapped columns. A row magnified is coloured pixel by
    // pixel of the source; one shrunk, pixel by pixel of the spread row.
    const uint32_t* spread(const uint32_t* sp, const PixelTransform* color) {
        const size_t n = width();
        row_.resize(n);
        const int* cols = cols_.data() + begin_;
        if (!color) {
            for (size_t i = 0; i < n; ++i)
                row_[i] = sp[cols[i]];
            return row_.data();
        }
        const int lo = std::min(cols[0], cols[n - 1]), hi = std::max(cols[0], cols[n - 1]);
        if (size_t(hi - lo) + 1 < n) {
            tinted_.resize(size_t(hi - lo) + 1);
            for (int c = lo; c <= hi; ++c)
                tinted_[size_t(c - lo)] = (*color)(sp[c]);
            for (size_t i = 0; i < n; ++i)
                row_[i] = tinted_[size_t(cols[i] - lo)];
        } else {
            for (size_t i = 0; i < n; ++i)
                row_[i] = (*color)(sp[cols[i]]);
        }
        return row_.data();
    }
    // How many pixels spreading one source row colours.
    size_t colouredPerRow() const {
        const int* cols = cols_.data() + begin_;
        const int span = std::abs(cols[width() - 1] - cols[0]) + 1;
        return std::min(size_t(span), width());
    }

  private:
    std::vector<int> cols_;
    std::vector<uint32_t> row_, tinted_;
    size_t begin_ = 0, end_ = 0;
};

inline void putOver(uint32_t& d, uint32_t p, uint32_t opaque) {
    d = Argb::putOver(d, p, opaque);
}

// Scaled or mirrored along the axes (the darkness layer, a character facing left), inside the
// destination box [x0, x1) x [y0, y1): each source row in use is spread over the destination
// columns once and laid over all the destination rows it covers by the row kernels.
void drawAlongAxes(BitmapData& dst, const BitmapData& src, const Matrix& inv, long x0, long x1,
                   long y0, long y1, const ColorTransform& ct, int blend) {
    AxisDraw& axis = AxisDraw::shared();
    if (!axis.mapColumns(inv, x0, x1, src.width())) return;
    const bool normal = blend == BlendMode::NORMAL || blend == BlendMode::LAYER;
    const uint32_t opaque = dst.transparent() ? 0 : 0xFF000000u;
    const size_t n = axis.width(), stride = size_t(dst.width());
    const long left = x0 + long(axis.begin());
    // The source row of a destination row, or -1 outside the source.
    auto sourceRow = [&](long y) {
        double fv = std::floor(inv.d * (y + 0.5) + inv.ty);
        return fv < 0 || fv >= src.height() ? -1L : long(fv);
    };
    std::optional<PixelTransform> color;
    if (!ct.isIdentity()) {
        const double rowsUsed = std::min(double(y1 - y0), std::abs(inv.d) * double(y1 - y0) + 1);
        color.emplace(ct, long(double(axis.colouredPerRow()) * rowsUsed));
    }
    const PixelRows::Kernels& rows = PixelRows::active();
    for (long y = y0; y < y1;) {
        const long v = sourceRow(y);
        long next = y + 1;
        while (next < y1 && sourceRow(next) == v)
            ++next;
        if (v >= 0) {
            const uint32_t* spread = axis.spread(src.data() + size_t(v) * size_t(src.width()),
                                                 color ? &*color : nullptr);
            uint32_t* dp = dst.data() + size_t(y) * stride + size_t(left);
            if (normal) {
                if (opaque)
                    rows.overOpaque({dp, stride, spread, 0, n, size_t(next - y)});
                else
                    rows.over({dp, stride, spread, 0, n, size_t(next - y)}, opaque);
            } else {
                for (long r = y; r < next; ++r, dp += stride)
                    for (size_t i = 0; i < n; ++i)
                        dp[i] = Argb::blend(dp[i], spread[i], blend) | opaque;
            }
        }
        y = next;
    }
}

// Pixels are transformed (or a colour repeated) into a stack run of this many before a row
// kernel lays them.
constexpr long RUN = 64;

} // namespace

void BitmapData::renderBitmap(const BitmapData& src, const RenderState& st) {
    int cx0 = std::max(st.clipX0, 0), cy0 = std::max(st.clipY0, 0);
    int cx1 = std::min(st.clipX1, w_), cy1 = std::min(st.clipY1, h_);
    if (cx1 <= cx0 || cy1 <= cy0 || src.w_ == 0 || src.h_ == 0) return;
    if (&src == this) {
        BitmapData snap = *this;
        renderBitmap(snap, st);
        return;
    }
    const Matrix& m = st.matrix;
    const ColorTransform& ct = st.color;
    const int blend = st.blendMode;
    const bool plain = ct.isIdentity() && (blend == BlendMode::NORMAL || blend == BlendMode::LAYER);
    const uint32_t opaque = transparent_ ? 0 : 0xFF000000u;

    if (m.isTranslation()) {
        // Whole-pixel placement: a pixel's centre picks the source pixel under it.
        long ox = long(std::ceil(m.tx - 0.5)), oy = long(std::ceil(m.ty - 0.5));
        long x0 = std::max<long>(ox, cx0), x1 = std::min<long>(ox + src.w_, cx1);
        long y0 = std::max<long>(oy, cy0), y1 = std::min<long>(oy + src.h_, cy1);
        if (x1 <= x0 || y1 <= y0) return;
        const PixelRows::Kernels& rows = PixelRows::active();
        const size_t n = size_t(x1 - x0);
        if (plain) {
            Span s{int(x0 - ox), int(y0 - oy), int(x0), int(y0), int(n), int(y1 - y0), 0, 0};
            if (opaque)
                rows.overOpaque(blockOf(src, s));
            else
                rows.over(blockOf(src, s), opaque);
            return;
        }
        PixelTransform lut(ct, (x1 - x0) * (y1 - y0));
        const bool normal = blend == BlendMode::NORMAL || blend == BlendMode::LAYER;
        uint32_t run[RUN];
        for (long y = y0; y < y1; ++y) {
            const uint32_t* sp = src.px_.data() + size_t(y - oy) * src.w_ + (x0 - ox);
            uint32_t* dp = px_.data() + size_t(y) * w_ + x0;
            for (size_t i = 0; i < n; i += RUN) {
                size_t len = std::min(n - i, size_t(RUN));
                for (size_t j = 0; j < len; ++j)
                    run[j] = lut(sp[i + j]);
                if (normal)
                    rows.over(PixelRows::row(dp + i, run, len), opaque);
                else
                    for (size_t j = 0; j < len; ++j)
                        dp[i + j] = Argb::blend(dp[i + j], run[j], blend) | opaque;
            }
        }
        return;
    }

    // Any other transform: map each destination pixel centre back into the source.
    Matrix inv = m.inverted();
    if (m.a * m.d - m.b * m.c == 0) return;
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (double px : {0.0, double(src.w_)})
        for (double py : {0.0, double(src.h_)}) {
            Point p = m.transformPoint(Point(px, py));
            bx0 = std::min(bx0, p.x);
            by0 = std::min(by0, p.y);
            bx1 = std::max(bx1, p.x);
            by1 = std::max(by1, p.y);
        }
    long x0 = std::max<long>(long(std::floor(bx0)), cx0),
         x1 = std::min<long>(long(std::ceil(bx1)), cx1);
    long y0 = std::max<long>(long(std::floor(by0)), cy0),
         y1 = std::min<long>(long(std::ceil(by1)), cy1);
    if (x1 <= x0 || y1 <= y0) return;
    if (m.b == 0 && m.c == 0) {
        drawAlongAxes(*this, src, inv, x0, x1, y0, y1, ct, blend);
        return;
    }
    PixelTransform lut(ct, plain ? 0 : (x1 - x0) * (y1 - y0));
    auto put = [&](uint32_t& d, uint32_t p) {
        if (!plain) p = lut(p);
        if (blend == BlendMode::NORMAL || blend == BlendMode::LAYER)
            putOver(d, p, opaque);
        else
            d = Argb::blend(d, p, blend) | opaque;
    };
    for (long y = y0; y < y1; ++y) {
        double u = inv.a * (x0 + 0.5) + inv.c * (y + 0.5) + inv.tx;
        double v = inv.b * (x0 + 0.5) + inv.d * (y + 0.5) + inv.ty;
        uint32_t* dp = px_.data() + size_t(y) * w_;
        for (long x = x0; x < x1; ++x, u += inv.a, v += inv.b) {
            double fu = std::floor(u), fv = std::floor(v);
            if (fu < 0 || fv < 0 || fu >= src.w_ || fv >= src.h_) continue;
            put(dp[x], src.px_[size_t(fv) * src.w_ + size_t(fu)]);
        }
    }
}

static void clipState(RenderState& s, int w, int h, const Rectangle* clipRect) {
    s.clipX0 = 0;
    s.clipY0 = 0;
    s.clipX1 = w;
    s.clipY1 = h;
    if (!clipRect) return;
    long x0 = long(clipRect->x), y0 = long(clipRect->y);
    long x1 = x0 + long(clipRect->width), y1 = y0 + long(clipRect->height);
    s.clipX0 = int(std::clamp<long>(x0, 0, w));
    s.clipY0 = int(std::clamp<long>(y0, 0, h));
    s.clipX1 = int(std::clamp<long>(x1, 0, w));
    s.clipY1 = int(std::clamp<long>(y1, 0, h));
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform& ct,
                      int blendMode, const Rectangle* clipRect) {
    if (!source.visible) return;
    RenderState s;
    s.target = this;
    s.matrix = matrix;
    s.color = ct;
    s.blendMode = blendMode;
    clipState(s, w_, h_, clipRect);
    if (s.clipX1 <= s.clipX0 || s.clipY1 <= s.clipY0) return;
    source.renderContent(s);
}

void BitmapData::draw(const BitmapData& source, const Matrix& matrix, const ColorTransform& ct,
                      int blendMode, const Rectangle* clipRect) {
    RenderState s;
    s.target = this;
    s.matrix = matrix;
    s.color = ct;
    s.blendMode = blendMode;
    clipState(s, w_, h_, clipRect);
    renderBitmap(source, s);
}

void BitmapData::applyFilter(const BitmapData& src, const Rectangle& srcRect,
                             const Point& destPoint, const BitmapFilter& filter) {
    if (&src == this) {
        BitmapData snap = *this;
        filter.apply(snap, srcRect, *this, destPoint);
        return;
    }
    filter.apply(src, srcRect, *this, destPoint);
}

void BitmapData::blendPixel(int x, int y, uint32_t color, int blendMode) {
    if (!inside(x, y)) return;
    uint32_t& d = px_[size_t(y) * w_ + x];
    const uint32_t opaque = transparent_ ? 0 : 0xFF000000u;
    if (blendMode == BlendMode::NORMAL || blendMode == BlendMode::LAYER)
        putOver(d, color, opaque);
    else
        d = Argb::blend(d, color, blendMode) | opaque;
}

void BitmapData::blendSpan(int x0, int x1, int y, uint32_t color, int blendMode) {
    if (y < 0 || y >= h_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, w_);
    uint32_t* row = px_.data() + size_t(y) * w_;
    const uint32_t opaque = transparent_ ? 0 : 0xFF000000u;
    bool normal = blendMode == BlendMode::NORMAL || blendMode == BlendMode::LAYER;
    if (normal && (color >> 24) == 255) {
        std::fill(row + std::min(x0, x1), row + x1, color);
        return;
    }
    if (normal) {
        uint32_t run[RUN];
        std::fill(run, run + RUN, color);
        const PixelRows::Kernels& rows = PixelRows::active();
        for (int x = x0; x < x1; x += RUN)
            rows.over(PixelRows::row(row + x, run, size_t(std::min(x1 - x, int(RUN)))), opaque);
        return;
    }
    for (int x = x0; x < x1; ++x)
        row[x] = Argb::blend(row[x], color, blendMode) | opaque;
}

/*
 * Records drawing calls as fills and line segments and replays them in call order on every render.
 * Each entry of order_ points by index into fills_ or strokes_, which keeps the layering between
 * the two. Points stay in the drawing's own coordinates until render puts them through the state's
 * matrix; fills and thick lines then go to the scanline filler, while thin lines are stepped pixel
 * by pixel. The path calls share the pen, the open fill and the line style, so a style affects
 * only what is drawn after it.
 */
#include "runtime/Graphics.h"
#include "runtime/BitmapData.h"
#include <algorithm>
#include <array>
#include <numbers>

uint32_t Graphics::argbOf(uint32_t rgb, double alpha) {
    // Rounded to the nearest step: alpha 0.5 gives 127.5, stored as 128.
    uint32_t a = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    return (a << 24) | (rgb & 0xFFFFFF);
}

void Graphics::clear() {
    // The fills stay for their storage; only the bitmaps they hold are let go.
    for (size_t i = 0; i < fillCount_; ++i)
        fills_[i].bitmap.reset();
    // Only the count drops; newFill empties a kept entry's points before it is used again.
    fillCount_ = 0;
    strokes_.clear();
    order_.clear();
    filling_ = false;
    lineOn_ = false;
    pen_ = Point();
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    lineOn_ = !std::isnan(thickness);
    lineThickness_ = lineOn_ ? std::max(0.0, thickness) : 0;
    lineArgb_ = argbOf(color, alpha);
}

// The reference holds only until the next call, since growing fills_ may move its elements.
Graphics::Fill& Graphics::newFill() {
    endFill();
    if (fillCount_ == fills_.size()) fills_.emplace_back();
    Fill& f = fills_[fillCount_++];
    f.argb = 0;
    f.bitmap.reset();
    f.matrix = Matrix();
    f.repeat = true;
    f.points.clear();
    f.starts.clear();
    // The fill takes its place before it has any points, so lines drawn while it is open lie on
    // top of it.
    order_.push_back({true, fillCount_ - 1});
    filling_ = true;
    return f;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    newFill().argb = argbOf(color, alpha);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix,
                               bool repeat, bool) {
    Fill& f = newFill();
    f.bitmap = std::move(bitmap);
    f.matrix = matrix;
    f.repeat = repeat;
}

// Points already added stay, and fillPolygon joins each contour's last point to its first, so the
// path need not be closed by hand.
void Graphics::endFill() {
    filling_ = false;
}

void Graphics::contourPoint(const Point& p, bool start) {
    if (!filling_) return;
    Fill& f = fills_[fillCount_ - 1];
    if (start || f.starts.empty()) f.starts.push_back(f.points.size());
    // A contour opened by lineTo must also hold where the pen stood: from (0,0), lineTo(10,0)
    // stores both points. After a moveTo the start is already there and this is skipped.
    if (f.starts.back() == f.points.size() && !start) f.points.push_back(pen_);
    f.points.push_back(p);
}

void Graphics::strokeTo(const Point& p) {
    if (!lineOn_) return;
    // Joined segments share their corner pixel once.
    if (!order_.empty() && !order_.back().fill) {
        // Only an item recorded directly before can be joined. Drawing the shared pixel twice
        // would show with a translucent colour; thick lines ignore drawEnd.
        Stroke& last = strokes_[order_.back().index];
        if (last.b == pen_) last.drawEnd = false;
    }
    // The style is copied into the segment, so a later lineStyle leaves it alone.
    strokes_.push_back({pen_, p, lineThickness_, lineArgb_, true});
    order_.push_back({false, strokes_.size() - 1});
}

void Graphics::moveTo(double x, double y) {
    pen_ = Point(x, y);
    contourPoint(pen_, true);
}

void Graphics::lineTo(double x, double y) {
    Point p(x, y);
    // Both calls read the old pen_ as the segment's start, so it moves last.
    contourPoint(p, false);
    strokeTo(p);
    pen_ = p;
}

// A quadratic curve drawn as 12 straight pieces. From (0,0) with control (10,0) and anchor
// (10,10), step 6 has t = 0.5 and lands on (7.5, 2.5).
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    // Copied because lineTo moves pen_ at each step while the formula needs the original start.
    Point p0 = pen_;
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        lineTo(u * u * p0.x + 2 * u * t * cx + t * t * ax,
               u * u * p0.y + 2 * u * t * cy + t * t * ay);
    }
}

void Graphics::addOutline(std::span<const Point> pts) {
    if (pts.empty()) return;
    if (filling_) {
        Fill& f = fills_[fillCount_ - 1];
        // The outline is a contour of its own, so one drawn inside another cuts a hole by the
        // even-odd rule.
        f.starts.push_back(f.points.size());
        f.points.insert(f.points.end(), pts.begin(), pts.end());
    }
    pen_ = pts[0];
    for (size_t i = 1; i <= pts.size(); ++i) {
        // The last round wraps to pts[0] for the closing segment, so four corners give four
        // segments.
        const Point& p = pts[i % pts.size()];
        strokeTo(p);
        pen_ = p;
    }
    // The closing segment ends on the first corner, already drawn.
    if (lineOn_ && !order_.empty() && !order_.back().fill) strokes_.back().drawEnd = false;
    pen_ = pts[0];
}

void Graphics::drawRect(double x, double y, double w, double h) {
    const Point pts[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    addOutline(pts);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    constexpr int MAX_POINTS = 256;
    // Twice the larger radius in corners, held between 12 and 256: radius 5 gives 12, radius 20
    // gives 40, radius 200 gives 256.
    int n = std::clamp(int(std::ceil(std::max(std::abs(rx), std::abs(ry)) * 2)), 12, MAX_POINTS);
    std::array<Point, MAX_POINTS> pts;
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * i / n;
        pts[size_t(i)] = Point(cx + rx * std::cos(t), cy + ry * std::sin(t));
    }
    addOutline(std::span<const Point>(pts.data(), size_t(n)));
    pen_ = Point(cx + rx, cy);
}

void Graphics::drawCircle(double x, double y, double r) {
    drawEllipse(x - r, y - r, 2 * r, 2 * r);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (std::isnan(eh)) eh = ew;
    // ew and eh are full corner widths and heights, so they are halved, then limited to half the
    // side: w = 10 with ew = 30 gives rx = 5.
    double rx = std::min(std::abs(ew) / 2, w / 2), ry = std::min(std::abs(eh) / 2, h / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    // Each row is a corner's centre and starting angle. With y pointing down the walk goes top
    // right, bottom right, bottom left, top left, and addOutline supplies the straight sides
    // between them.
    const double cs[4][3] = {{x + w - rx, y + ry, -90},
                             {x + w - rx, y + h - ry, 0},
                             {x + rx, y + h - ry, 90},
                             {x + rx, y + ry, 180}};
    constexpr int STEPS = 7; // a quarter turn in 15 degree steps, both ends included
    std::array<Point, 4 * STEPS> pts;
    size_t k = 0;
    for (const auto& c : cs)
        for (int i = 0; i < STEPS; ++i) {
            double t = (c[2] + 15.0 * i) * std::numbers::pi / 180;
            pts[k++] = Point(c[0] + rx * std::cos(t), c[1] + ry * std::sin(t));
        }
    addOutline(pts);
}

size_t Graphics::contourEnd(std::span<const size_t> starts, size_t c, size_t points) {
    return c + 1 < starts.size() ? starts[c + 1] : points;
}

Graphics::Scratch& Graphics::scratch() {
    // A fill started while another is running on the same thread would overwrite its points.
    thread_local Scratch shared;
    return shared;
}

// Moves the contours into target pixels, finds for each row where edges cross its centre line, and
// paints between sorted crossings taken in pairs. The color argument is used only when there is no
// bitmap.
void Graphics::fillPolygon(std::span<const Point> points, std::span<const size_t> starts,
                           const RenderState& st, const Fill* fill, uint32_t color) const {
    BitmapData& dst = *st.target;
    Scratch& scratch = Graphics::scratch();
    std::vector<Point>& tp = scratch.points;
    std::vector<size_t>& ts = scratch.starts;
    tp.clear();
    ts.clear();
    double ymin = 1e300, ymax = -1e300;
    for (size_t c = 0; c < starts.size(); ++c) {
        size_t b = starts[c], e = contourEnd(starts, c, points.size());
        // Fewer than three points enclose no area.
        if (e - b < 3) continue;
        ts.push_back(tp.size());
        for (size_t i = b; i < e; ++i) {
            Point q = st.matrix.transformPoint(points[i]);
            ymin = std::min(ymin, q.y);
            ymax = std::max(ymax, q.y);
            tp.push_back(q);
        }
    }
    if (ts.empty()) return;
    // From the row holding the topmost point up to, but not including, cy1: ymin 2.3 and ymax 5.1
    // give rows 2 to 5, then cut to the clip and the target.
    int cy0 = std::max({st.clipY0, 0, int(std::max(-1e9, std::floor(ymin)))});
    int cy1 = std::min({st.clipY1, dst.height(), int(std::min(1e9, std::ceil(ymax)))});
    int cx0 = std::max(st.clipX0, 0), cx1 = std::min(st.clipX1, dst.width());
    Matrix inv;
    if (fill && fill->bitmap) {
        // Joins the bitmap's placement to the drawing's, then inverts it, to lead from a target
        // pixel back to a bitmap pixel.
        inv = fill->matrix;
        inv.concat(st.matrix);
        inv.invert();
    }
    std::vector<double>& xs = scratch.xs;
    for (int y = cy0; y < cy1; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (size_t c = 0; c < ts.size(); ++c) {
            size_t b = ts[c], e = contourEnd(ts, c, tp.size());
            for (size_t i = b; i < e; ++i) {
                const Point& p = tp[i];
                const Point& q = tp[i + 1 < e ? i + 1 : b];
                // One end of an edge counts and the other does not, so a corner exactly on the
                // centre line is not counted once too often. Level edges never match, which also
                // keeps the division from being by zero.
                if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
                    xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Crossings at 2.3 and 5.5 give ceil(1.8) = 2 and ceil(5.0) = 5, so pixels 2, 3 and 4
            // are painted. Pixel 5, centred on the right crossing, is left to a neighbouring
            // shape.
            int x0 = int(std::max(double(cx0), std::ceil(xs[k] - 0.5)));
            int x1 = int(std::min(double(cx1), std::ceil(xs[k + 1] - 0.5)));
            if (x1 <= x0) continue;
            if (!fill || !fill->bitmap) {
                dst.blendSpan(x0, x1, y, color, st.blendMode);
                continue;
            }
            const BitmapData& bmp = *fill->bitmap;
            int bw = bmp.width(), bh = bmp.height();
            if (bw == 0 || bh == 0) continue;
            for (int x = x0; x < x1; ++x) {
                Point s = inv.transformPoint(Point(x + 0.5, yc));
                long u = long(std::floor(s.x)), v = long(std::floor(s.y));
                if (fill->repeat) {
                    // The remainder keeps the sign of u, so the width is added and reduced again:
                    // u = -1 with bw = 8 gives 7.
                    u = ((u % bw) + bw) % bw;
                    v = ((v % bh) + bh) % bh;
                } else {
                    u = std::clamp<long>(u, 0, bw - 1);
                    v = std::clamp<long>(v, 0, bh - 1);
                }
                uint32_t px = bmp.getPixel32(int(u), int(v));
                dst.blendPixel(x, y, st.color.isIdentity() ? px : st.color.apply(px), st.blendMode);
            }
        }
    }
}

void Graphics::render(const RenderState& st) const {
    const bool ctId = st.color.isIdentity();
    // The mean scale of the matrix, used for lines in every direction: a = 2 and d = 8 without
    // skew give 4.
    const double scale = std::sqrt(std::abs(st.matrix.a * st.matrix.d - st.matrix.b * st.matrix.c));
    for (const Item& it : order_) {
        if (it.fill) {
            const Fill& f = fills_[it.index];
            fillPolygon(f.points, f.starts, st, &f, ctId ? f.argb : st.color.apply(f.argb));
            continue;
        }
        const Stroke& s = strokes_[it.index];
        uint32_t c = ctId ? s.argb : st.color.apply(s.argb);
        Point a = st.matrix.transformPoint(s.a), b = st.matrix.transformPoint(s.b);
        double t = s.thickness * scale;
        if (t <= 1.5) {
            drawThinLine(s, a, b, st, c);
            continue;
        }
        // A thick line is a rectangle along it, its ends squared off.
        double len = std::hypot(b.x - a.x, b.y - a.y);
        // A segment of no length gets the direction (1, 0), which avoids dividing by zero and
        // makes it a square of side t.
        double ux = len > 0 ? (b.x - a.x) / len : 1, uy = len > 0 ? (b.y - a.y) / len : 0;
        double h = t / 2;
        // Both ends reach half a thickness further: (0,0) to (10,0) with t = 4 gives the corners
        // (-2,2), (12,2), (12,-2) and (-2,-2).
        Point p0(a.x - ux * h - uy * h, a.y - uy * h + ux * h);
        Point p1(b.x + ux * h - uy * h, b.y + uy * h + ux * h);
        Point p2(b.x + ux * h + uy * h, b.y + uy * h - ux * h);
        Point p3(a.x - ux * h + uy * h, a.y - uy * h - ux * h);
        RenderState flat = st;
        // The corners are already in target pixels, so the state's matrix must not be applied
        // again.
        flat.matrix = Matrix();
        const Point quad[4] = {p0, p1, p2, p3};
        const size_t one[1] = {0};
        fillPolygon(quad, one, flat, nullptr, c);
    }
}

// Bresenham's line for any direction, with err balancing steps in x against steps in y. From (0,0)
// to (3,1) it visits (0,0), (1,0), (2,1) and (3,1). Pixels outside the clip are walked over but
// not painted.
void Graphics::drawThinLine(const Stroke& s, const Point& a, const Point& b, const RenderState& st,
                            uint32_t color) {
    long x0 = long(std::floor(a.x)), y0 = long(std::floor(a.y));
    long x1 = long(std::floor(b.x)), y1 = long(std::floor(b.y));
    long dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        bool last = x0 == x1 && y0 == y1;
        if ((!last || s.drawEnd) && x0 >= st.clipX0 && x0 < st.clipX1 && y0 >= st.clipY0 &&
            y0 < st.clipY1)
            st.target->blendPixel(int(x0), int(y0), color, st.blendMode);
        if (last) break;
        long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Only widens the box passed in, so the caller must set its starting values; false means there was
// nothing to measure and the box is unchanged.
bool Graphics::accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                                double& y1) const {
    bool any = false;
    auto grow = [&](const Point& p) {
        Point q = m.transformPoint(p);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
        any = true;
    };
    for (size_t i = 0; i < fillCount_; ++i)
        for (const auto& p : fills_[i].points)
            grow(p);
    for (const auto& s : strokes_) {
        // Without strokes the ends of lines still count, but with no width.
        double h = strokes ? s.thickness / 2 : 0;
        for (const Point& p : {s.a, s.b}) {
            grow(Point(p.x - h, p.y - h));
            grow(Point(p.x + h, p.y + h));
        }
    }
    return any;
}

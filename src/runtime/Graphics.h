#pragma once
#include "runtime/Matrix.h"
#include "runtime/Point.h"
#include "runtime/RenderState.h"
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class BitmapData;

// Vector drawing commands of a sprite or shape, kept and drawn on every render: lines of a
// colour and alpha, filled rectangles, circles and paths, and repeating bitmap fills.
// Fills use the even-odd rule; pixels are covered when their centre is inside.
// Drawing again after clear() and rendering reuse the storage already grown.
class Graphics {
  public:
    void clear();
    // A thickness of NaN (the default) turns lines off; 0 draws one-pixel lines.
    void lineStyle(double thickness = std::nan(""), uint32_t color = 0, double alpha = 1);
    void beginFill(uint32_t color, double alpha = 1);
    // The bitmap tiles the plane (or, without repeat, its edge pixels stretch outward),
    // placed by matrix in the drawing's coordinates.
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = Matrix(),
                         bool repeat = true, bool smooth = false);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::nan(""));

    bool empty() const { return order_.empty(); }
    // Room for n line segments, so drawing up to that many after a clear takes nothing from
    // the heap.
    void reserveStrokes(size_t n) {
        strokes_.reserve(n);
        order_.reserve(n);
    }
    void render(const RenderState& state) const;
    bool accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                          double& y1) const;

  private:
    struct Fill {
        uint32_t argb = 0;
        std::shared_ptr<BitmapData> bitmap;
        Matrix matrix;
        bool repeat = true;
        // The contours' points one after another; contour i begins at starts[i].
        std::vector<Point> points;
        std::vector<size_t> starts;
    };
    struct Stroke {
        Point a, b;
        double thickness;
        uint32_t argb;
        bool drawEnd;
    };
    struct Item {
        bool fill;
        size_t index;
    };
    // Contours in target pixels and one row's edge crossings, kept between renders and shared
    // by every drawing on the thread, so one first drawn in play takes nothing from the heap.
    struct Scratch {
        std::vector<Point> points;
        std::vector<size_t> starts;
        std::vector<double> xs;
    };
    // The first fillCount_ fills are drawn; those after keep their storage for the next ones.
    std::vector<Fill> fills_;
    size_t fillCount_ = 0;
    std::vector<Stroke> strokes_;
    std::vector<Item> order_;
    bool filling_ = false;
    bool lineOn_ = false;
    double lineThickness_ = 0;
    uint32_t lineArgb_ = 0;
    Point pen_;
    static Scratch& scratch();

    static uint32_t argbOf(uint32_t rgb, double alpha);
    // Starts a fill, reusing a kept one when there is one.
    Fill& newFill();
    void contourPoint(const Point& p, bool start);
    void strokeTo(const Point& p);
    // A closed outline of points: filled when a fill is on, stroked when lines are on.
    void addOutline(std::span<const Point> pts);
    // Where contour c of a fill of `points` points ends: at the next one's start.
    static size_t contourEnd(std::span<const size_t> starts, size_t c, size_t points);
    // Fills the contours (each from its start to the next one's) under the state's matrix.
    void fillPolygon(std::span<const Point> points, std::span<const size_t> starts,
                     const RenderState& st, const Fill* fill, uint32_t color) const;
    // A one-pixel line through the pixels holding its ends (a and b in target pixels).
    static void drawThinLine(const Stroke& s, const Point& a, const Point& b, const RenderState& st,
                             uint32_t color);
};

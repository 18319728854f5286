#pragma once
#include "runtime/Matrix.h"
#include "runtime/Point.h"
#include "runtime/RenderState.h"
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class BitmapData;

// Vector drawing commands of a sprite or shape, kept and drawn on every render: lines of a
// colour and alpha, filled rectangles, circles and paths, and repeating bitmap fills.
// Fills use the even-odd rule; pixels are covered when their centre is inside.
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
    void render(const RenderState& state) const;
    bool accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                          double& y1) const;

  private:
    struct Fill {
        uint32_t argb = 0;
        std::shared_ptr<BitmapData> bitmap;
        Matrix matrix;
        bool repeat = true;
        std::vector<std::vector<Point>> contours;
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
    std::vector<Fill> fills_;
    std::vector<Stroke> strokes_;
    std::vector<Item> order_;
    bool filling_ = false;
    bool lineOn_ = false;
    double lineThickness_ = 0;
    uint32_t lineArgb_ = 0;
    Point pen_;

    static uint32_t argbOf(uint32_t rgb, double alpha);
    void contourPoint(const Point& p, bool start);
    void strokeTo(const Point& p);
    // A closed outline of points: filled when a fill is on, stroked when lines are on.
    void addOutline(const std::vector<Point>& pts);
    static void fillPolygon(const std::vector<std::vector<Point>>& contours, const RenderState& st,
                            const Fill* fill, uint32_t color);
};

#pragma once

// A plain axis-aligned rectangle in level pixels; the body shape of every collider.
class Rect {
  public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect() = default;
    Rect(double x, double y, double width, double height)
        : x(x), y(y), width(width), height(height) {}

    double right() const { return x + width; }
    double bottom() const { return y + height; }

    Rect clone() const { return Rect(x, y, width, height); }

    // True when the two share an area; touching edges and empty rectangles do not count.
    bool intersects(const Rect& r) const {
        if (width <= 0 || height <= 0 || r.width <= 0 || r.height <= 0) return false;
        return x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height;
    }
};

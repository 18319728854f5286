/*
 * Keeps a rectangle as a corner and a size and derives its right and bottom edges when asked.
 * Containment, overlap and union are worked out on the edges, then turned back into a corner and a
 * size. Sizes are not checked when set, so a negative one can be stored, and the methods that care
 * ask isEmpty.
 */
#pragma once
#include "runtime/Point.h"
#include <algorithm>
#include <string>

// An axis-aligned rectangle by its top-left corner and size, in display coordinates.
class Rectangle {
  public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return Point(x, y); }
    Point bottomRight() const { return Point(x + width, y + height); }
    Point size() const { return Point(width, height); }

    // A negative size counts as empty too, which inflate with negative amounts can produce.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    void setEmpty() { x = y = width = height = 0; }
    void setTo(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    Rectangle clone() const { return *this; }

    bool contains(double px, double py) const {
        // Left and top edges are inside, right and bottom are not, so a point on the border of two
        // adjoining rectangles belongs to just one. With x = 0 and width = 10, px = 0 is in and px
        // = 10 is out.
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    // An empty rectangle is contained by nothing.
    bool containsRect(const Rectangle& r) const {
        if (r.isEmpty()) return false;
        // Edges may coincide here, so a rectangle that isn't empty contains itself.
        return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
    }
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }
    // The overlap, or an all-zero rectangle when there is none.
    Rectangle intersection(const Rectangle& r) const {
        double l = std::max(x, r.x), t = std::max(y, r.y);
        double rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
        // Rectangles that merely touch have rr equal to l and count as not overlapping. For x
        // spans 0 to 10 and 6 to 20, l is 6 and rr is 10, giving a width of 4.
        if (rr <= l || b <= t) return Rectangle();
        return Rectangle(l, t, rr - l, b - t);
    }
    // The smallest rectangle holding both; an empty side is ignored.
    Rectangle unionWith(const Rectangle& r) const {
        // Without these two tests an empty rectangle's corner would stretch the result towards it.
        // When both are empty, r comes back as it is.
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        double l = std::min(x, r.x), t = std::min(y, r.y);
        double rr = std::max(right(), r.right()), b = std::max(bottom(), r.bottom());
        return Rectangle(l, t, rr - l, b - t);
    }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    void offsetPoint(const Point& p) { offset(p.x, p.y); }
    void inflate(double dx, double dy) {
        // The centre stays put, as each side moves by dx or dy. A span at 10 of width 20 inflated
        // by 5 starts at 5 with width 30; inflated by -15 it has width -10 and is empty.
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }
    bool equals(const Rectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator==(const Rectangle& r) const { return equals(r); }
    std::string toString() const {
        return "(x=" + std::to_string(x) + ", y=" + std::to_string(y) +
               ", w=" + std::to_string(width) + ", h=" + std::to_string(height) + ")";
    }
};

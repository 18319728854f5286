/*
 * Plain value arithmetic on a pair of doubles: the const methods return new points, while offset,
 * setTo and normalize change the point in place.
 */
#pragma once
#include <cmath>
#include <string>

// A 2D point or vector in display coordinates.
class Point {
  public:
    double x = 0;
    double y = 0;

    Point(double x = 0, double y = 0) : x(x), y(y) {}

    double length() const { return std::sqrt(x * x + y * y); }
    Point add(const Point& p) const { return Point(x + p.x, y + p.y); }
    Point subtract(const Point& p) const { return Point(x - p.x, y - p.y); }
    Point clone() const { return *this; }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    void setTo(double nx, double ny) {
        x = nx;
        y = ny;
    }
    // Exact comparison without a tolerance, so results of rounding arithmetic may differ, and a
    // NaN coordinate equals nothing.
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    bool operator==(const Point& p) const { return equals(p); }
    // Scales the vector to the given length; a zero vector stays zero.
    void normalize(double thickness) {
        // The length is taken once, before x changes. (3, 4) normalized to 10 has length 5 and
        // becomes (6, 8); a negative thickness turns the vector round.
        double len = length();
        if (len == 0) return;
        x = x / len * thickness;
        y = y / len * thickness;
    }
    static double distance(const Point& a, const Point& b) { return a.subtract(b).length(); }
    // f = 1 gives a, f = 0 gives b.
    static Point interpolate(const Point& a, const Point& b, double f) {
        // Between x = 0 in a and x = 10 in b, f = 0.25 gives 10 + (0 - 10) * 0.25 = 7.5.
        return Point(b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f);
    }
    // The angle is in radians, measured from the positive x axis.
    static Point polar(double len, double angle) {
        return Point(len * std::cos(angle), len * std::sin(angle));
    }
    std::string toString() const {
        return "(x=" + std::to_string(x) + ", y=" + std::to_string(y) + ")";
    }
};

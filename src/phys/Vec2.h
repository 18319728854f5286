#pragma once

// A point or direction in level pixels, as the casts take them.
class Vec2 {
  public:
    double x = 0;
    double y = 0;

    Vec2() = default;
    Vec2(double x, double y) : x(x), y(y) {}
};

/*
 * Holds a pair of whole-number coordinates with distance, text and equality helpers.
 */
#pragma once
#include <cstdint>
#include <string>

// An integer tile point; the base of route, surface and path-graph nodes.
class Pixel {
public:
    int32_t x = 0;
    int32_t y = 0;

    Pixel(int32_t x = 0, int32_t y = 0) : x(x), y(y) {}
    virtual ~Pixel() = default;

    // Sums the horizontal and vertical gaps without diagonals: (1,2) to (4,0) gives 3 + 2 = 5.
    int32_t mDist(const Pixel& p) const {
        return (x > p.x ? x - p.x : p.x - x) + (y > p.y ? y - p.y : p.y - y);
    }
    std::string toString() const {
        std::string s = "(";
        s += std::to_string(x);
        s += ',';
        s += std::to_string(y);
        s += ')';
        return s;
    }
    Pixel copy() const { return Pixel(x, y); }
    bool operator==(const Pixel& o) const { return x == o.x && y == o.y; }
};

/*
 * Draws a node grid or a found path into a Graphics as dots, centre-to-centre lines and chevrons.
 * Node positions are in tiles, and every helper multiplies them by the scale, so one tile becomes
 * a square of that side. No line style or fill is set here; the marks take whatever the Graphics
 * has when it is passed in.
 */
#include "ai/MapGraph.h"

#include <algorithm>

#include "runtime/Graphics.h"

namespace {

double centre(int tile, double scale) {
    return (tile + 0.5) * scale;
}

// A chevron inside `from`'s tile pointing at a node in its row or column; none for a diagonal.
void chevron(Graphics& gfx, double scale, const Node& from, const Node& toward) {
    // The sign of the step on each axis: -1, 0 or 1, whatever the distance, so long drops get the
    // same chevron as single steps.
    const int dx = (toward.x > from.x) - (toward.x < from.x);
    const int dy = (toward.y > from.y) - (toward.y < from.y);
    // Equal truth values mean a diagonal or the same tile; past this line exactly one axis is
    // non-zero.
    if ((dx != 0) == (dy != 0)) return;
    auto point = [&](double along, double across, bool move) {
        double u = dx != 0 ? along : across, v = dx != 0 ? across : along;
        double px = (from.x + u) * scale, py = (from.y + v) * scale;
        if (move)
            gfx.moveTo(px, py);
        else
            gfx.lineTo(px, py);
    };
    // With one axis non-zero the sum is 1 or -1. From (2, 3) toward (5, 3) at scale 10 the stroke
    // runs (25, 33), (28, 35), (25, 37).
    const double tip = dx + dy > 0 ? 0.8 : 0.2;
    point(0.5, 0.3, true);
    point(tip, 0.5, false);
    point(0.5, 0.7, false);
}

void dot(Graphics& gfx, double scale, const Node& n) {
    gfx.drawCircle(centre(n.x, scale), centre(n.y, scale), 0.1 * scale);
}

void line(Graphics& gfx, double scale, const Node& a, const Node& b) {
    gfx.moveTo(centre(a.x, scale), centre(a.y, scale));
    gfx.lineTo(centre(b.x, scale), centre(b.y, scale));
}

} // namespace

void MapGraph::drawGraph(const NodeGrid& grid, Graphics& gfx, double scale, const Pixel& topLeft,
                         const Pixel& bottomRight) {
    const int rows = static_cast<int>(grid.size());
    // The corners are tiles and both are inclusive. An empty grid gives a last row of -1, so the
    // loop never starts.
    for (int y = std::max(topLeft.y, 0); y <= std::min(bottomRight.y, rows - 1); ++y) {
        const int cols = static_cast<int>(grid[y].size());
        for (int x = std::max(topLeft.x, 0); x <= std::min(bottomRight.x, cols - 1); ++x) {
            const Node* n = grid[y][x];
            if (!n) continue;
            dot(gfx, scale, *n);
            for (const Node* to : n->connections) {
                // Edges are one-way, so a pair joined both ways gets its line twice and a chevron
                // in each tile.
                line(gfx, scale, *n, *to);
                chevron(gfx, scale, *n, *to);
            }
        }
    }
}

void MapGraph::drawPath(const Path& path, Graphics& gfx, double scale) {
    for (size_t i = 0; i < path.size(); ++i) {
        dot(gfx, scale, *path[i]);
        if (i == 0) continue;
        line(gfx, scale, *path[i], *path[i - 1]);
        // The search stores a path from its end back to the start, so the entry before this one is
        // the next step to walk.
        chevron(gfx, scale, *path[i], *path[i - 1]);
    }
}

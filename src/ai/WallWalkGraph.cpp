#include "ai/WallWalkGraph.h"

#include "level/MapBitmap.h"

using M = MapBitmap;

WallWalkGraph::WallWalkGraph(const BitmapData& bitmap, std::optional<Pixel> exit)
    : MapGraph(bitmap, PlaceOnly{}) {
    build(exit);
}

void WallWalkGraph::connectNodes(std::span<const uint32_t> pixels) {
    MapGraph::connectNodes(pixels);
    isNew.assign(static_cast<size_t>(width) * height, 0);
    if (width < 3 || height < 3) return;
    placeRockNodes(pixels);
    connectRockNodes(pixels);
}

// A node on every rock cell over a footing, away from the outer columns, and one beside it
// on each side where nothing stands yet.
void WallWalkGraph::placeRockNodes(std::span<const uint32_t> pixels) {
    auto put = [&](int x, int y) {
        placeNode(x, y);
        isNew[static_cast<size_t>(y) * width + x] = 1;
    };
    for (int r = 1; r < height - 1; ++r) {
        for (int c = 1; c < width - 1; ++c) {
            if (code(pixels, c, r) != M::WALL || !footing(code(pixels, c, r + 1))) continue;
            put(c, r);
            if (c < width - 2 && !nodes[r][c + 1]) put(c + 1, r);
            if (c > 1 && !nodes[r][c - 1]) put(c - 1, r);
        }
    }
}

// Rock nodes join their row side to side and drop out wherever they stand over open cells;
// they get no ladder steps and no diagonal falls.
void WallWalkGraph::connectRockNodes(std::span<const uint32_t> pixels) {
    auto fresh = [&](const Node* n) { return isNew[static_cast<size_t>(n->y) * width + n->x]; };
    for (int r = 1; r < height - 1; ++r) {
        for (int c = 1; c < width - 1; ++c) {
            Node* n = nodes[r][c];
            if (!n) continue;
            Node* right = nodes[r][c + 1];
            if (right && (fresh(n) || fresh(right))) sideSteps(n, right, pixels);
            if (fresh(n) && code(pixels, c, r + 1) != M::WALL) {
                if (Node* landing = firstNodeFrom(c, r + 1)) connect(n, landing);
            }
        }
    }
}

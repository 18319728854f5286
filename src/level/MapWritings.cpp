// Wall writings: story lines on stretches of floor three cells wide with rock beneath.
#include "engine/Writing.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "util/randomiseArray.h"

namespace {
// Bounds are tested before the lookup because callers pass x - 1 and x + 1, which can fall off
// either end of a row.
bool hasSurface(int x, int y) {
    return y >= 0 && y < static_cast<int>(Surface::map.size()) && x >= 0 &&
           x < static_cast<int>(Surface::map[y].size()) && Surface::map[y][x];
}
} // namespace

void Map::createWritings() {
    // Cleared ahead of the early returns, so a level that gets no writing still drops the previous
    // list.
    Writing::writings.clear();
    if (Writing::story.empty()) Writing::decodeStory();
    // Levels count from 1 and the story from 0, so level 1 reads entry 0; a level outside the
    // story leaves before any random draw.
    const int storyLevel = level - 1;
    if (storyLevel < 0 || storyLevel >= static_cast<int>(Writing::story.size())) return;
    auto at = [this](int x, int y) { return pixels[static_cast<size_t>(x + y * width)]; };
    auto open = [&](int x, int y) {
        return at(x - 1, y) == MapBitmap::EMPTY && at(x, y) == MapBitmap::EMPTY &&
               at(x + 1, y) == MapBitmap::EMPTY;
    };
    auto standsOn = [&](uint32_t p) { return p == MapBitmap::WALL || p == MapBitmap::LEDGE; };
    std::vector<std::shared_ptr<Surface>> candidates;
    for (const std::shared_ptr<Surface>& s : Surface::surfaces) {
        const int index = s->x + s->y * width;
        if (s->properties != (Collider::SOLID | Collider::WALL)) continue;
        // Keeps the unchecked reads of at inside the array. With width 10 and height 8, indices 12
        // to 68 pass, and the furthest read from 68 is 68 + 10 + 1 = 79, the last cell. At column
        // 0 the left read wraps to the row above, but hasSurface then refuses column -1.
        if (index <= width + 1 || index >= (height - 1) * width - 1) continue;
        if (!standsOn(at(s->x - 1, s->y + 1)) || !standsOn(at(s->x, s->y + 1)) ||
            !standsOn(at(s->x + 1, s->y + 1)))
            continue;
        if (open(s->x, s->y) && hasSurface(s->x - 1, s->y) && hasSurface(s->x + 1, s->y))
            candidates.push_back(s);
    }
    if (candidates.empty()) return;
    int remaining = 1 + random.rangeInt(3);
    const std::vector<std::string>& lines = Writing::story[static_cast<size_t>(storyLevel)];
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        order.push_back(i);
    randomiseArray(order, random);
    // A spent site uses up one of the tries but no line, since the line is popped only after the
    // test; popping also keeps a line from appearing twice.
    while (remaining-- > 0 && !order.empty() && !candidates.empty()) {
        const size_t pick =
            static_cast<size_t>(random.rangeInt(static_cast<double>(candidates.size())));
        const int x = candidates[pick]->x, y = candidates[pick]->y;
        candidates.erase(candidates.begin() + static_cast<long>(pick));
        // A cell an earlier writing marked, or one something else already holds, is spent.
        if (!open(x, y) || !entityEmpty(x, y)) continue;
        const int line = order.back();
        order.pop_back();
        auto writing = Writing::create(x, y, lines[static_cast<size_t>(line)], storyLevel, line);
        writing->mapZ = ENTITIES;
        writing->active = false;
        addToEntityLayer(writing, x, y);
        Surface::removeSurface(x, y);
        // Marking all three cells makes open fail for overlapping candidates: a writing at x = 5
        // marks 4 to 6, so 3 to 7 on that row are refused and 8 is the nearest that can pass.
        for (int dx = -1; dx <= 1; ++dx)
            pixels[static_cast<size_t>(x + dx + y * width)] = MapBitmap::GATE;
    }
}

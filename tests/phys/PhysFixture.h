#pragma once
#include <memory>
#include <string>
#include <vector>

#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "phys/FilterCollider.h"

// Fixture maps drawn as text, one character a 16-pixel cell:
//   '.' empty   '#' wall   '-' one-way ledge   'H' ladder   '=' ledge on a ladder
// Cells of the outer ring also get MAP_EDGE, as the level builder does.
inline int32_t cellBits(char ch) {
    switch (ch) {
    case '#':
        return Collider::SOLID | Collider::WALL;
    case '-':
        return Collider::UP | Collider::LEDGE;
    case 'H':
        return Collider::LADDER;
    case '=':
        return Collider::LADDER | Collider::LEDGE | Collider::UP;
    default:
        return Collider::EMPTY;
    }
}

inline std::unique_ptr<CollisionWorld> makeWorld(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    auto world = std::make_unique<CollisionWorld>(w, h, 16);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            int32_t bits = cellBits(rows[r][c]);
            if (r == 0 || c == 0 || r == h - 1 || c == w - 1) bits |= Collider::MAP_EDGE;
            world->map[r][c] = bits;
        }
    }
    return world;
}

// A collider of the game's scale, already in the world.
inline std::shared_ptr<Collider> addBody(CollisionWorld& world, double x, double y, double w,
                                         double h, int32_t properties = Collider::SOLID,
                                         int32_t ignore = 0, int32_t state = Collider::FALL) {
    auto c = std::make_shared<Collider>(x, y, w, h, 16, properties, ignore, state);
    world.restoreCollider(c);
    return c;
}

inline std::shared_ptr<FilterCollider> addWallWalker(CollisionWorld& world, double x, double y,
                                                     double w, double h) {
    auto c = std::make_shared<FilterCollider>(x, y, w, h, 16);
    c->setFilter(Collider::WALL, Collider::WALL | Collider::UP | Collider::DOWN,
                 Collider::MAP_EDGE);
    world.restoreCollider(c);
    return c;
}

#pragma once
#include <memory>
#include <random>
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

// Cumulative chances of an inner cell of a random room being a wall, a ledge, a ladder or a
// ledge on a ladder; the rest are empty.
struct CellOdds {
    double wall, ledge, ladder, ladderLedge;
};

// A w x h room drawn for fixture maps: walled round, its inner cells drawn one by one.
inline std::vector<std::string> randomRoom(int w, int h, const CellOdds& odds, std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row;
        for (int c = 0; c < w; ++c) {
            if (r == 0 || c == 0 || r == h - 1 || c == w - 1) {
                row += '#';
                continue;
            }
            const double p = unit(rng);
            row += p < odds.wall          ? '#'
                   : p < odds.ledge       ? '-'
                   : p < odds.ladder      ? 'H'
                   : p < odds.ladderLedge ? '='
                                          : '.';
        }
        rows.push_back(row);
    }
    return rows;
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

// Steers a body as its owner might in a frame, for the chance p drawn for it: a new walking
// speed, a jump, a ledge drop toggled, a knockback or a climb. False when p asks for none.
inline bool steerLikeAnOwner(CollisionWorld& world, const std::shared_ptr<Collider>& c, double p,
                             std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1), speed(-7, 7);
    if (p < 0.3) {
        c->vx = speed(rng);
    } else if (p < 0.36) {
        c->vy = -2 - 6 * unit(rng);
    } else if (p < 0.38) {
        c->ignoreProperties ^= Collider::LEDGE;
    } else if (p < 0.39) {
        const double fy = speed(rng) * 0.3; // drawn first, as our rooms have always been
        const double fx = speed(rng);
        world.addForce(c, fx, fy, 0.6, 0.6);
        return true;
    } else if (p < 0.40 && c->state == Collider::HOVER) {
        c->vy = speed(rng);
    } else {
        return false;
    }
    c->awake = Collider::AWAKE_DELAY;
    return true;
}

#pragma once
// A level model around a hand-drawn layout ('#' rock, '.' open, '-' ledge, 'T' ladder
// ledge, 'H' ladder, 'S' secret, 'G' reserved): built as the test bed, then given the
// layout, empty layers of its size, its surfaces and gate sites, the working copy of its
// pixels, and no access points.
#include <memory>
#include <string>
#include <vector>

#include "engine/MapTileConverter.h"
#include "level/Fixture.h"
#include "level/Map.h"
#include "level/Room.h"

inline std::unique_ptr<Map> fixtureMap(const std::vector<std::string>& rows, int level = 2,
                                       std::vector<std::shared_ptr<Room>> rooms = {}) {
    auto m = std::make_unique<Map>(-1, Map::MAIN_DUNGEON);
    m->level = level;
    MapBitmap& b = *m->bitmap;
    b.bitmapData = fromRows(rows);
    b.level = level;
    b.rooms = std::move(rooms);
    m->width = b.width();
    m->height = b.height();
    b.adjustedMapRect = Rectangle(0, 0, m->width * 16, m->height * 16);
    m->layers = {Map::createGrid(0, m->width, m->height),
                 Map::createGrid(MapTileConverter::WALL, m->width, m->height),
                 Map::createGrid(0, m->width, m->height)};
    m->portals.clear();
    m->start.reset();
    b.createGates();
    b.createSurfaces();
    const BitmapData& d = b.bitmapData;
    m->pixels.assign(d.data(), d.data() + static_cast<size_t>(m->width) * m->height);
    return m;
}

// How many draws the generator made between two of its states (at most `limit`).
inline int drawsBetween(Rng before, const Rng& after, int limit = 100000) {
    for (int n = 0; n <= limit; ++n) {
        if (before.r == after.r) return n;
        before.value();
    }
    return -1;
}

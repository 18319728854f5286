#pragma once
// The rules every furnished level keeps, shared by the feature sweep and the assembly
// sweep: traps under a ceiling, critters with a hold, torches only in the dungeons, every
// object parked in its own cell, decor off the marked cells, a completion count that is
// exactly what was placed, pipes that join across the backdrop's edges, and areas that
// show their own picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Library.h"
#include "MapFixture.h"
#include "UserData.h"
#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Item.h"
#include "engine/Torch.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"

namespace featurechecks {

using M = MapTileConverter;

// How much each check found, so a sweep can tell that it had something to check.
struct Tally {
    int darts = 0, critters = 0, torches = 0, altars = 0, chaosWalls = 0, pipeCells = 0;
};

inline uint32_t pixel(const Map& m, int x, int y) {
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
    return m.pixels[static_cast<size_t>(x + y * m.width)];
}

template <class F> void eachObject(const Map& m, F f) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            for (const MapCell::Thing& v : m.getValue(x, y, Map::ENTITIES).things())
                if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&v)) f(**e, x, y);
}

// Traps stand on rock under open cells up to a ceiling, a dart gun in that ceiling; pits
// where the layout cut them.
inline void checkTraps(const Map& m, const std::string& what, Tally& t) {
    eachObject(m, [&](const Entity& e, int x, int y) {
        const Trap* trap = dynamic_cast<const Trap*>(&e);
        if (!trap) return;
        EXPECT_EQ(trap->mapX, x) << what;
        EXPECT_EQ(trap->mapY, y) << what;
        EXPECT_EQ(m.getValue(x, y, Map::BLOCKS), M::WALL) << what;
        if (trap->name == Trap::PIT) {
            EXPECT_EQ(m.bitmap->bitmapData.getPixel32(x, y), MapBitmap::PIT) << what;
            return;
        }
        // The floor above, then open cells and ledges up to the first rock.
        int r = y - 1;
        while (r > 0 && pixel(m, x, r) != MapBitmap::WALL) {
            const uint32_t p = pixel(m, x, r);
            EXPECT_TRUE(p == MapBitmap::EMPTY || p == MapBitmap::LEDGE || p == MapBitmap::GATE ||
                        p == MapBitmap::SECRET)
                << what << " trap " << x << "," << y;
            --r;
        }
        EXPECT_GT(r, 0) << what << " trap " << x << "," << y;
        if (trap->name == Trap::MONSTER_PORTAL) {
            EXPECT_FALSE(trap->dartPos) << what;
        } else {
            ASSERT_TRUE(trap->dartPos) << what;
            EXPECT_EQ(trap->dartPos->x, x);
            EXPECT_EQ(trap->dartPos->y, r) << what;
            ++t.darts;
        }
        const auto& kinds = Map::ZONE_TRAPS[static_cast<size_t>(m.zone)];
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), trap->name), kinds.end()) << what;
    });
}

inline void checkCrittersAndTorches(const Map& m, const std::string& what, Tally& t) {
    auto wall = [&](int x, int y) { return m.getValue(x, y, Map::BLOCKS) == M::WALL; };
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const int id = m.getValue(x, y, Map::ENTITIES).id();
            if (id < M::RAT || id > M::COG_BAT) continue;
            ++t.critters;
            const auto& kinds = Map::ZONE_CRITTERS[static_cast<size_t>(m.zone)];
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), id), kinds.end()) << what;
            EXPECT_FALSE(wall(x, y)) << what;
            EXPECT_TRUE(critterHasHold(m, x, y, id)) << what << " " << x << "," << y;
        }
    eachObject(m, [&](const Entity& e, int x, int y) {
        if (!dynamic_cast<const Torch*>(&e)) return;
        ++t.torches;
        EXPECT_EQ(m.zone, Map::DUNGEONS) << what;
        EXPECT_EQ(pixel(m, x, y), MapBitmap::EMPTY) << what;
    });
}

// Everything placed waits parked in the cell of its own tile, out of every list; the
// count to clear is the pits, secret walls, traps, monsters, chests and quest gems placed
// (the boss, kept aside, too), and nothing once cleared.
inline void checkParkedAndCounted(const Map& m, const std::string& what, Tally& t) {
    eachObject(m, [&](const Entity& o, int x, int y) {
        EXPECT_FALSE(o.active) << what;
        EXPECT_EQ(o.mapX, x) << what;
        EXPECT_EQ(o.mapY, y) << what;
        EXPECT_EQ(o.mapZ, Map::ENTITIES) << what;
        // Items (the key among them) and monsters park themselves.
        EXPECT_EQ(o.free,
                  dynamic_cast<const Item*>(&o) != nullptr || dynamic_cast<const Monster*>(&o))
            << what;
        if (dynamic_cast<const Altar*>(&o)) ++t.altars;
        const auto* w = dynamic_cast<const ChaosWall*>(&o);
        // Chaos walls alone leave the pool as it is; the areas place at fixed cells, not
        // from the pool.
        if (!w) {
            if (m.type != Map::AREA) {
                EXPECT_EQ(Surface::map[y][x], nullptr) << what << " " << x << "," << y;
            }
            return;
        }
        ++t.chaosWalls;
        EXPECT_EQ(m.getValue(x, y, Map::BLOCKS), M::WALL) << what;
        EXPECT_EQ(pixel(m, x, y), MapBitmap::EMPTY) << what;
        EXPECT_EQ(ChaosWall::chaosWalls[y][x].lock().get(), w) << what;
    });
    const Amf3Value& balrog = std::as_const(UserData::gameState)["balrog"];
    // The boss waits on its level of a run's plan; a stand-in plan has none.
    const bool boss = Map::currentPlan().populate && m.type == Map::MAIN_DUNGEON &&
                      balrog.isObject() && balrog["mapLevel"].toInt() == m.level &&
                      balrog["xml"].isXml();
    EXPECT_EQ(m.completionCount, m.cleared ? 0 : countHazards(m) + (boss ? 1 : 0)) << what;
    EXPECT_EQ(m.completionTotal, m.completionCount) << what;
}

// No decor lands on a cell marked for an access point or a writing, nor a recess on the
// cell above one; the stairs' pictures are laid last.
inline void checkDecor(const Map& m, const std::string& what) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const int id = m.getValue(x, y, Map::BACKGROUND).id();
            const bool stairs = (m.stairsUp && m.stairsUp->x == x && m.stairsUp->y == y) ||
                                (m.stairsDown && m.stairsDown->x == x && m.stairsDown->y == y);
            if (stairs) continue;
            if (pixel(m, x, y) == MapBitmap::GATE) {
                EXPECT_EQ(id, 0) << what;
            }
            if (id == M::RECESS) {
                EXPECT_NE(pixel(m, x, y + 1), MapBitmap::GATE) << what;
            }
            if (id) {
                EXPECT_EQ(pixel(m, x, y), MapBitmap::EMPTY) << what;
            }
            if (id == M::STAIRS_UP_GFX || id == M::STAIRS_DOWN_GFX) {
                ADD_FAILURE() << what;
            }
        }
    if (m.stairsUp) {
        EXPECT_EQ(m.getValue(m.stairsUp->x, m.stairsUp->y, Map::BACKGROUND), M::STAIRS_UP_GFX);
    }
}

// Every bit of a pipe cell is answered by the cell it points at, across the picture's
// edges too, so the repeated backdrop never shows a cut pipe; every piece joins two sides
// at least.
inline void checkPipes(const Map& m, const std::string& what, Tally& t) {
    constexpr int W = Map::BACKGROUND_WIDTH, H = Map::BACKGROUND_HEIGHT;
    auto at = [&](int cx, int cy) { return m.pipeMap[(cy + H) % H][(cx + W) % W]; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int bits = m.pipeMap[y][x];
            if (!bits) continue;
            ++t.pipeCells;
            EXPECT_GE(__builtin_popcount(static_cast<unsigned>(bits)), 2) << what;
            const struct {
                int bit, dx, dy, back;
            } sides[] = {{Collider::UP, 0, -1, Collider::DOWN},
                         {Collider::DOWN, 0, 1, Collider::UP},
                         {Collider::LEFT, -1, 0, Collider::RIGHT},
                         {Collider::RIGHT, 1, 0, Collider::LEFT}};
            for (const auto& s : sides)
                if (bits & s.bit) {
                    EXPECT_TRUE(at(x + s.dx, y + s.dy) & s.back) << what << " " << x << "," << y;
                }
        }
}

inline bool samePixels(const BitmapData& a, int ax, int ay, const BitmapData& piece) {
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x)
            if (a.getPixel32(ax + x, ay + y) != piece.getPixel32(x, y)) return false;
    return true;
}

// An area's backdrop is its own picture, with nothing drawn on it.
inline void checkAreaBackdrop(const Map& m, const std::string& what) {
    const char* name = m.level == Map::OVERWORLD ? "OverworldB" : "UnderworldB";
    ASSERT_TRUE(m.background) << what;
    auto picture = Library::sharedAssets()->newBitmapData(name);
    ASSERT_TRUE(picture) << what;
    EXPECT_EQ(m.background->width(), picture->width()) << what;
    EXPECT_EQ(m.background->height(), picture->height()) << what;
    EXPECT_TRUE(samePixels(*m.background, 0, 0, *picture)) << what;
    EXPECT_FALSE(Library::sharedAssets()->isPlaceholder(name)) << what;
}

} // namespace featurechecks

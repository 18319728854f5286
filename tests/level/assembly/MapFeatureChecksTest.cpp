// What the features of generated levels must always satisfy, over many seeds, levels of
// every zone and pocket dungeons: traps under a ceiling, critters with a hold, torches
// only in the dungeons, every object parked in its own cell, decor off the marked cells,
// and a completion count that is exactly what was placed.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Torch.h"
#include "level/Surface.h"

namespace {

using M = MapTileConverter;

struct Built {
    std::string name;
    int zone;
};

class MapFeatureChecks : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        use(plan);
    }
    RecordingPlan plan;

    // Each generated level of the sweep, built with a plan that asks for traps and altars.
    template <class F> void sweep(F check) {
        const uint32_t seeds[] = {1u, 42u, 2147483646u, 3000000000u, 123456789u};
        for (uint32_t seed : seeds) {
            for (int level = 1; level <= 20; ++level) {
                plan.seed = seed + static_cast<uint32_t>(level) * 977u;
                plan.traps = 2 + level / 2;
                plan.altars = level % 3;
                plan.zoneOf = [](int l) {
                    return std::min((l - 1) / 3, static_cast<int>(Map::CHAOS));
                };
                Map m(level, Map::MAIN_DUNGEON);
                check(m, "seed " + std::to_string(seed) + " level " + std::to_string(level));
            }
            for (int opened : {0, 12, 20}) {
                plan.seed = seed ^ 0x5bd1e995u;
                plan.traps = 4;
                plan.altars = 1;
                Map m(opened, Map::ITEM_DUNGEON);
                check(m, "seed " + std::to_string(seed) + " pocket " + std::to_string(opened));
            }
        }
    }
};

uint32_t pixel(const Map& m, int x, int y) {
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
    return m.pixels[static_cast<size_t>(x + y * m.width)];
}

TEST_F(MapFeatureChecks, TrapsStandUnderACeiling) {
    int darts = 0;
    sweep([&](const Map& m, const std::string& what) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                for (const TileCell::Value& v : m.getValue(x, y, Map::ENTITIES).values()) {
                    const auto* e = std::get_if<std::shared_ptr<Entity>>(&v);
                    const Trap* t = e ? dynamic_cast<const Trap*>(e->get()) : nullptr;
                    if (!t) continue;
                    EXPECT_EQ(t->mapX, x) << what;
                    EXPECT_EQ(t->mapY, y) << what;
                    EXPECT_EQ(m.getValue(x, y, Map::BLOCKS), M::WALL) << what;
                    if (t->name == Trap::PIT) {
                        EXPECT_EQ(m.bitmap->bitmapData.getPixel32(x, y), MapBitmap::PIT) << what;
                        continue;
                    }
                    // The floor above, then open cells and ledges up to the first rock.
                    int r = y - 1;
                    while (r > 0 && pixel(m, x, r) != MapBitmap::WALL) {
                        const uint32_t p = pixel(m, x, r);
                        EXPECT_TRUE(p == MapBitmap::EMPTY || p == MapBitmap::LEDGE ||
                                    p == MapBitmap::GATE || p == MapBitmap::SECRET)
                            << what << " trap " << x << "," << y;
                        --r;
                    }
                    EXPECT_GT(r, 0) << what << " trap " << x << "," << y;
                    if (t->name == Trap::MONSTER_PORTAL) {
                        EXPECT_FALSE(t->dartPos) << what;
                    } else {
                        ASSERT_TRUE(t->dartPos) << what;
                        EXPECT_EQ(t->dartPos->x, x);
                        EXPECT_EQ(t->dartPos->y, r) << what;
                        ++darts;
                    }
                    const auto& kinds = Map::ZONE_TRAPS[static_cast<size_t>(m.zone)];
                    EXPECT_NE(std::find(kinds.begin(), kinds.end(), t->name), kinds.end());
                }
    });
    EXPECT_GT(darts, 300);
}

TEST_F(MapFeatureChecks, CrittersHaveAHoldAndTorchesStayInTheDungeons) {
    int critters = 0, torches = 0;
    sweep([&](const Map& m, const std::string& what) {
        auto wall = [&](int x, int y) { return m.getValue(x, y, Map::BLOCKS) == M::WALL; };
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const TileCell& cell = m.getValue(x, y, Map::ENTITIES);
                const int id = cell.id();
                if (id >= M::RAT && id <= M::COG_BAT) {
                    ++critters;
                    const auto& kinds = Map::ZONE_CRITTERS[static_cast<size_t>(m.zone)];
                    EXPECT_NE(std::find(kinds.begin(), kinds.end(), id), kinds.end()) << what;
                    EXPECT_FALSE(wall(x, y)) << what;
                    EXPECT_TRUE(critterHasHold(m, x, y, id)) << what << " " << x << "," << y;
                }
                for (const TileCell::Value& v : cell.values()) {
                    const auto* e = std::get_if<std::shared_ptr<Entity>>(&v);
                    if (e && dynamic_cast<const Torch*>(e->get())) {
                        ++torches;
                        EXPECT_EQ(m.zone, Map::DUNGEONS) << what;
                        EXPECT_EQ(pixel(m, x, y), MapBitmap::EMPTY) << what;
                    }
                }
            }
    });
    EXPECT_GT(critters, 1000);
    EXPECT_GT(torches, 50);
}

// Everything placed waits parked in the cell of its own tile, out of every list; the
// count to clear is the pits, secret walls and traps placed, and nothing once cleared.
TEST_F(MapFeatureChecks, ObjectsAreParkedAndCounted) {
    int altars = 0, walls = 0;
    sweep([&](const Map& m, const std::string& what) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                for (const TileCell::Value& v : m.getValue(x, y, Map::ENTITIES).values()) {
                    const auto* e = std::get_if<std::shared_ptr<Entity>>(&v);
                    if (!e) continue;
                    const Entity& o = **e;
                    EXPECT_FALSE(o.active) << what;
                    EXPECT_EQ(o.mapX, x) << what;
                    EXPECT_EQ(o.mapY, y) << what;
                    EXPECT_EQ(o.mapZ, Map::ENTITIES) << what;
                    EXPECT_FALSE(o.free) << what;
                    if (dynamic_cast<const Altar*>(&o)) ++altars;
                    const auto* w = dynamic_cast<const ChaosWall*>(&o);
                    // Chaos walls alone leave the pool as it is.
                    if (!w) {
                        EXPECT_EQ(Surface::map[y][x], nullptr) << what << " " << x << "," << y;
                    }
                    if (w) {
                        ++walls;
                        EXPECT_EQ(m.getValue(x, y, Map::BLOCKS), M::WALL) << what;
                        EXPECT_EQ(pixel(m, x, y), MapBitmap::EMPTY) << what;
                        EXPECT_EQ(ChaosWall::chaosWalls[y][x].lock().get(), w) << what;
                    }
                }
        EXPECT_EQ(m.completionCount, countHazards(m)) << what;
        EXPECT_EQ(m.completionTotal, m.completionCount) << what;
        EXPECT_LE(m.completionCount, plan.traps + 2) << what;
    });
    EXPECT_GT(altars, 20);
    EXPECT_GT(walls, 100);

    plan.cleared = true;
    sweep([&](const Map& m, const std::string& what) {
        EXPECT_EQ(m.completionCount, 0) << what;
        EXPECT_EQ(m.completionTotal, 0) << what;
        EXPECT_GT(countHazards(m), 0) << what;
    });
}

// No decor lands on a cell marked for an access point or a writing, nor a recess on the
// cell above one; the stairs' pictures are laid last.
TEST_F(MapFeatureChecks, DecorKeepsOffMarkedCells) {
    sweep([&](const Map& m, const std::string& what) {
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
    });
}

} // namespace

// What the features of generated levels must always satisfy, over many seeds, levels of
// every zone and pocket dungeons: traps under a ceiling, critters with a hold, torches
// only in the dungeons, every object parked in its own cell, decor off the marked cells,
// and a completion count that is exactly what was placed.
#include <gtest/gtest.h>

#include "FeatureChecks.h"

namespace {

using namespace featurechecks;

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

TEST_F(MapFeatureChecks, TrapsStandUnderACeiling) {
    Tally t;
    sweep([&](const Map& m, const std::string& what) { checkTraps(m, what, t); });
    EXPECT_GT(t.darts, 300);
}

TEST_F(MapFeatureChecks, CrittersHaveAHoldAndTorchesStayInTheDungeons) {
    Tally t;
    sweep([&](const Map& m, const std::string& what) { checkCrittersAndTorches(m, what, t); });
    EXPECT_GT(t.critters, 1000);
    EXPECT_GT(t.torches, 50);
}

TEST_F(MapFeatureChecks, ObjectsAreParkedAndCounted) {
    Tally t;
    sweep([&](const Map& m, const std::string& what) {
        checkParkedAndCounted(m, what, t);
        EXPECT_LE(m.completionCount, plan.traps + 2) << what;
    });
    EXPECT_GT(t.altars, 20);
    EXPECT_GT(t.chaosWalls, 100);

    plan.cleared = true;
    sweep([&](const Map& m, const std::string& what) {
        EXPECT_EQ(m.completionCount, 0) << what;
        EXPECT_EQ(m.completionTotal, 0) << what;
        EXPECT_GT(countHazards(m), 0) << what;
    });
}

TEST_F(MapFeatureChecks, DecorKeepsOffMarkedCells) {
    sweep([&](const Map& m, const std::string& what) { checkDecor(m, what); });
}

} // namespace

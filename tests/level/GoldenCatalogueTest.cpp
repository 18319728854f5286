// The golden catalogue: for a table of levels, a hash of the layout bitmap and of the
// three tile layers made from it. A change to generation that moves a hash must be
// deliberate. To regenerate the fixture on purpose:
//
//   VESSAMINE_REGEN_GOLDEN=1 ./build/<dir>/tests/test_level --gtest_filter='GoldenCatalogue.*'
//
// which rewrites tests/level/data/golden_levels.txt; review the diff before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LevelCases.h"
#include "level/TileLayerBuilder.h"

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

std::string hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

std::string hashGrid(const TileLayerBuilder::TileGrid& g) {
    Fnv f;
    f.add(static_cast<uint32_t>(g.size()));
    for (auto& row : g) {
        f.add(static_cast<uint32_t>(row.size()));
        for (const MapCell& c : row)
            f.add(static_cast<uint32_t>(c.id()));
    }
    return hex(f.h);
}

std::vector<LevelCase> catalogue() {
    std::vector<LevelCase> cases;
    for (uint32_t seed : {1u, 2u, 42u, 2147483647u, 4294967294u, 123456789u, 3000000000u}) {
        for (int level = 1; level <= 20; ++level)
            cases.push_back({seed, level, MapBitmap::MAIN_DUNGEON, planZone(seed, level),
                             static_cast<int>((seed / 7 + level) % 7), 2});
        for (int size = 1; size <= 3; ++size)
            cases.push_back(
                {seed, size, MapBitmap::ITEM_DUNGEON, static_cast<int>(seed % 4), 2, 2});
    }
    cases.push_back({1, MapBitmap::OVERWORLD, MapBitmap::AREA, 0, 0, 0});
    cases.push_back({1, MapBitmap::UNDERWORLD, MapBitmap::AREA, 0, 0, 0});
    return cases;
}

std::string line(const LevelCase& c, Rng& random) {
    MapBitmap m = buildCase(c, random);
    Fnv f;
    f.add(static_cast<uint32_t>(m.width()));
    f.add(static_cast<uint32_t>(m.height()));
    for (int i = 0; i < m.width() * m.height(); ++i)
        f.add(m.bitmapData.data()[i]);
    auto layers = TileLayerBuilder::convertMapBitmap(m.bitmapData);
    std::ostringstream s;
    s << c.seed << ' ' << c.level << ' ' << c.type << ' ' << c.zone << ' ' << c.traps << ' '
      << c.secrets << ' ' << m.width() << 'x' << m.height() << ' ' << hex(f.h) << ' '
      << hashGrid(layers.background) << ' ' << hashGrid(layers.blocks) << ' '
      << hashGrid(layers.entities);
    return s.str();
}

const std::string PATH = std::string(VESSAMINE_TEST_DATA) + "/golden_levels.txt";
const char* HEADER = "# seed level type zone traps secrets size layout background blocks entities\n"
                     "# regenerate: VESSAMINE_REGEN_GOLDEN=1 test_level "
                     "--gtest_filter='GoldenCatalogue.*'\n";

} // namespace

TEST(GoldenCatalogue, HashesMatchTheFixture) {
    Rng random(1);
    std::vector<std::string> now;
    for (const LevelCase& c : catalogue())
        now.push_back(line(c, random));
    if (std::getenv("VESSAMINE_REGEN_GOLDEN")) {
        std::ofstream out(PATH);
        out << HEADER;
        for (auto& l : now)
            out << l << '\n';
        ASSERT_TRUE(out.good()) << "could not write " << PATH;
        GTEST_SKIP() << "rewrote " << PATH;
    }
    std::ifstream in(PATH);
    ASSERT_TRUE(in.good()) << "missing fixture " << PATH;
    std::vector<std::string> golden;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') golden.push_back(l);
    ASSERT_EQ(golden.size(), now.size());
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], golden[i]) << "catalogue line " << i;
}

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

#include "GoldenHash.h"
#include "LevelCases.h"
#include "level/TileLayerBuilder.h"

namespace {

std::string line(const LevelCase& c, Rng& random) {
    MapBitmap m = buildCase(c, random);
    auto layers = TileLayerBuilder::convertMapBitmap(m.bitmapData);
    std::ostringstream s;
    s << c.seed << ' ' << c.level << ' ' << c.type << ' ' << c.zone << ' ' << c.traps << ' '
      << c.secrets << ' ' << m.width() << 'x' << m.height() << ' ' << hashLayout(m.bitmapData)
      << ' ' << hashGrid(layers.background) << ' ' << hashGrid(layers.blocks) << ' '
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
    for (const LevelCase& c : goldenCases())
        now.push_back(line(c, random));
    compareWithFixture(PATH, HEADER, now);
}

// The assembled catalogue: the golden table's levels built whole by the level model, with
// a few stored portals, altars, monsters, chests and quest gems each and the player coming
// down the stairs, written as
// the layout's hash (which must equal the layout catalogue's), the tile layers, the
// backdrop, the access cells, the counts, where the run's generator ends and the entity
// layer as canonical text; the general generator is seeded per level. A
// change that moves a line must be deliberate. To regenerate the fixture on purpose:
//
//   VESSAMINE_REGEN_GOLDEN=1 ./build/<dir>/tests/test_level_assembly
//       --gtest_filter='AssembledCatalogue.*'
//
// which rewrites tests/level/assembly/data/golden_assembled.txt; review the diff.
#include <gtest/gtest.h>

#include <map>

#include "LevelText.h"
#include "MapFixture.h"
#include "core/CoreFixture.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/GoldenHash.h"
#include "level/LevelCases.h"

namespace {

const std::string PATH = std::string(VESSAMINE_TEST_DATA) + "/golden_assembled.txt";
const std::string LAYOUTS =
    std::string(VESSAMINE_SOURCE_DIR) + "/tests/level/data/golden_levels.txt";
const char* HEADER =
    "# seed level type zone traps secrets | layout background blocks backdrop | start up down "
    "portals "
    "| completion total | random after | entity layer\n"
    "# regenerate: VESSAMINE_REGEN_GOLDEN=1 test_level_assembly "
    "--gtest_filter='AssembledCatalogue.*'\n";

std::string cellText(const std::optional<Pixel>& p) {
    return p ? std::to_string(p->x) + "," + std::to_string(p->y) : "-";
}

// The layout hashes of the layout catalogue, by the case's first six fields.
std::map<std::string, std::string> layoutHashes() {
    std::map<std::string, std::string> out;
    std::ifstream in(LAYOUTS);
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream s(l);
        std::string f[8];
        for (std::string& x : f)
            s >> x;
        out[f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4] + " " + f[5]] = f[7];
    }
    return out;
}

// A few stored monsters of several families, chests and quest gems for each level.
Content::LevelRecords storedContent(const LevelCase& c) {
    const int races[] = {Character::KOBOLD, Character::DROW, Character::NAGA, Character::WRAITH,
                         Character::GOBLIN};
    Content::LevelRecords r;
    const int monsters = 2 + static_cast<int>(c.seed % 4) + c.level % 3;
    for (int i = 0; i < monsters; ++i)
        r.monsters.push_back(Content::characterXML(i + 1, races[i % 5], Character::MONSTER, 1));
    for (int i = 0; i <= static_cast<int>(c.seed % 2); ++i)
        r.chests.push_back(Amf3Value::parseXml("<chest><item name=\"" + std::to_string(i) +
                                               "\" type=\"2\" level=\"0\"/></chest>"));
    r.questGems = c.level % 2;
    r.xp = 10;
    return r;
}

class AssembledCatalogue : public CoreFixture {
  protected:
    void SetUp() override {
        savedPlan = Map::plan;
        CoreFixture::SetUp();
        game->content.reset();
    }
    void TearDown() override {
        Player::previousPortalType = saved[0];
        Player::previousLevel = saved[1];
        Player::previousMapType = saved[2];
        CoreFixture::TearDown();
        Map::plan = savedPlan;
    }
    Map::Plan savedPlan;
    int saved[3] = {Player::previousPortalType, Player::previousLevel, Player::previousMapType};

    std::string line(const LevelCase& c) {
        RecordingPlan plan;
        plan.seed = c.seed;
        plan.traps = c.traps;
        plan.secrets = c.secrets;
        plan.altars = static_cast<int>(c.seed % 3);
        plan.zoneOf = [z = c.zone](int) { return z; };
        const int portals = static_cast<int>((c.seed + static_cast<uint32_t>(c.level)) % 3);
        for (int i = 0; i < portals; ++i)
            plan.portals.push(Content::portalXML(Portal::PORTAL, 40 + i, Map::MAIN_DUNGEON));
        plan.records = storedContent(c);
        Map::plan = plan.plan();
        // The pocket dungeon's size comes from the level it was opened in.
        const int level = c.type == Map::ITEM_DUNGEON ? (c.level - 1) * 10 + 5 : c.level;
        Player::previousPortalType = Portal::STAIRS;
        Player::previousLevel = level - 1;
        Player::previousMapType = level == 1 ? Map::AREA : Map::MAIN_DUNGEON;
        game->random = Rng(c.seed ^ 0x5bd1e995u);
        game->portalHash.clear();
        Map m(level, c.type);
        std::string ports;
        for (const Pixel& p : m.portals)
            ports += (ports.empty() ? "" : ";") + cellText(p);
        std::ostringstream s;
        s << c.seed << ' ' << c.level << ' ' << c.type << ' ' << c.zone << ' ' << c.traps << ' '
          << c.secrets << " | " << hashLayout(m.bitmap->bitmapData) << ' '
          << hashGrid(m.layers[Map::BACKGROUND]) << ' ' << hashGrid(m.layers[Map::BLOCKS]) << ' '
          << (m.background ? hashLayout(*m.background) : "-") << " | " << cellText(m.start) << ' '
          << cellText(m.stairsUp) << ' ' << cellText(m.stairsDown) << ' '
          << (ports.empty() ? "-" : ports) << " | " << m.completionCount << ' ' << m.completionTotal
          << " | " << std::hex << Map::random.r << std::dec << " | "
          << leveltext::layer(m.layers[Map::ENTITIES]);
        return s.str();
    }
};

TEST_F(AssembledCatalogue, LevelsMatchTheFixtureAndLayoutsStayPut) {
    const std::map<std::string, std::string> layouts = layoutHashes();
    ASSERT_FALSE(layouts.empty()) << "missing " << LAYOUTS;
    std::vector<std::string> now;
    for (const LevelCase& c : goldenCases()) {
        now.push_back(line(c));
        std::istringstream s(now.back());
        std::string f[8];
        for (std::string& x : f)
            s >> x;
        const std::string key =
            f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4] + " " + f[5];
        ASSERT_TRUE(layouts.count(key)) << key;
        EXPECT_EQ(f[7], layouts.at(key)) << key << ": assembly moved the layout";
    }
    compareWithFixture(PATH, HEADER, now);
}

} // namespace

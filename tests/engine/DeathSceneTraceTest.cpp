// Death's scene written down frame by frame and compared with committed traces: its state,
// facing and counters, the minion's state, race and quickening, the console's new lines, the
// husband flag and the analytics events. Three runs: the amulet carried, the amulet on the
// floor out of reach, the minion dying midway. A change that moves a frame must be deliberate;
// to rewrite the traces after one (and read the diff):
//   VESSAMINE_REGEN_GOLDEN=1 build/release/tests/test_engine --gtest_filter='DeathSceneTrace*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/StoneFixture.h"

namespace {

using namespace stones;

// Builds a text trace of Death's scene and holds it against a stored file. The fixture takes its
// baselines once the inherited setup is done, each onFrame call turns the live game into one row,
// and expectTrace joins the rows under a header. It then compares them, or writes them out when
// asked. Rows hold offsets and news rather than totals, so what happened during setup stays out of
// the trace. A test must therefore play its frames before it calls expectTrace.
const std::string DATA = std::string(VESSAMINE_SOURCE_DIR) + "/tests/engine/data/";

// A state without a case here is written as its number, so a move into it still changes the row.
std::string stateName(int s) {
    switch (s) {
    case Character::WALKING:
        return "walking";
    case Character::LUNGING:
        return "lunging";
    case Character::QUICKENING:
        return "quickening";
    case Character::STUNNED:
        return "stunned";
    default:
        return std::to_string(s);
    }
}

std::string facing(int looking) {
    return (looking & Character::LEFT) ? "left" : (looking & Character::RIGHT) ? "right" : "-";
}

class DeathSceneTrace : public DeathScene {
  protected:
    std::vector<std::string> rows;
    int start = 0;
    int linesSeen = 0;
    std::vector<std::string> lastEvent;

    // The baselines are read after the base setup. Taken earlier, its frames, console lines and
    // last event would show up in the first row.
    void SetUp() override {
        DeathScene::SetUp();
        start = game->frameCount;
        linesSeen = game->console->logLines;
        lastEvent = game->lastTrackEvent;
    }
    void onFrame() override {
        std::ostringstream row;
        row << "+" << game->frameCount - start << " death " << stateName(death->state) << " "
            << facing(death->looking) << " dir " << death->dir << " hits " << death->hits;
        if (death->endGameEvent) {
            const auto& e = *death->endGameEvent;
            row << " count " << e.count << " pickUp " << e.pickUpCount << " taken "
                << e.amuletTaken;
        } else {
            row << " no event";
        }
        // The minion is read even when inactive: "gone" replaces only the state, while race and
        // quickening count go on being recorded.
        row << " | minion " << (minion->active ? stateName(minion->state) : "gone") << " race "
            << minion->name << " quicken " << minion->quickeningCount;
        row << " | husband " << UserData::gameState["husband"].toBool() << " endGame "
            << game->endGameEvent;
        // With 5 lines seen and a counter of 7, the last 2 are asked for. Nothing is printed when
        // the counter stands still or drops.
        const int fresh = game->console->logLines - linesSeen;
        if (fresh > 0)
            for (const auto& line : lines(fresh))
                row << " | line \"" << line << "\"";
        linesSeen = game->console->logLines;
        // Events are compared by content, so the same one sent twice running is written once. The
        // size test guards indices 2 and 3.
        if (game->lastTrackEvent != lastEvent && game->lastTrackEvent.size() > 3)
            row << " | event " << game->lastTrackEvent[2] << " \"" << game->lastTrackEvent[3]
                << "\"";
        lastEvent = game->lastTrackEvent;
        rows.push_back(row.str());
    }
    void expectTrace(const std::string& name) {
        const std::string path = DATA + name + ".txt";
        std::ostringstream text;
        text << "# Death's scene, one line a frame; regenerate with VESSAMINE_REGEN_GOLDEN=1.\n";
        for (const auto& r : rows)
            text << r << "\n";
        // Rewriting returns before any comparison, so such a run can't report a changed trace.
        if (const char* regen = std::getenv("VESSAMINE_REGEN_GOLDEN"); regen && *regen == '1') {
            std::ofstream(path) << text.str();
            return;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in) << path << " is missing (regenerate with VESSAMINE_REGEN_GOLDEN=1)";
        std::stringstream want;
        want << in.rdbuf();
        std::istringstream got(text.str()), expected(want.str());
        std::string g, w;
        for (int n = 1; std::getline(expected, w); ++n) {
            ASSERT_TRUE(std::getline(got, g)) << name << " ends early at line " << n;
            ASSERT_EQ(g, w) << name << " line " << n;
        }
        // The loop ends with the stored file, so a longer run is caught only here.
        EXPECT_FALSE(std::getline(got, g)) << name << " runs on: " << g;
    }
};

TEST_F(DeathSceneTrace, TheAmuletCarried) {
    carryAmulet();
    placeRogue(7, 3, 4); // touching Death's left side
    play(400);
    // Fatal on purpose of order: a scene that has ended stops here and is neither compared nor
    // written over the stored trace.
    ASSERT_FALSE(death->callMain) << "the scene ended";
    expectTrace("death_scene_carried");
}

TEST_F(DeathSceneTrace, TheAmuletOnTheFloorOutOfReach) {
    auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
    amulet->location = Item::DROPPED;
    amulet->mapX = 1;
    amulet->mapY = 3;
    game->items.push_back(amulet);
    play(400);
    ASSERT_FALSE(death->callMain) << "the scene ended";
    expectTrace("death_scene_floor");
}

TEST_F(DeathSceneTrace, TheMinionDyingMidway) {
    carryAmulet();
    placeRogue(7, 3, 4);
    play(120); // into the quickening
    ASSERT_EQ(minion->state, Character::QUICKENING);
    // The flag is cleared directly, without damage, so the rows show how the scene itself answers
    // a minion that is suddenly inactive.
    minion->active = false;
    play(20);
    ASSERT_FALSE(death->callMain) << "the scene ended";
    expectTrace("death_scene_minion_dies");
}

} // namespace

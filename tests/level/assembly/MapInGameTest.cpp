// With a root object that holds a run, the level model asks the run's content plan and
// not its stand-in.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "core/CoreFixture.h"
#include "level/Content.h"

namespace {

class MapInGame : public CoreFixture {
  protected:
    void SetUp() override {
        savedPlan = Map::plan;
        CoreFixture::SetUp();
        Map::plan = standIn.plan();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        Map::plan = savedPlan;
    }
    RecordingPlan standIn;
    Map::Plan savedPlan;
};

TEST_F(MapInGame, TheRunsContentAnswersOnceThereIsOne) {
    ASSERT_EQ(Map::game, game.get());
    game->content.reset();
    Map withoutRun(2, Map::MAIN_DUNGEON);
    EXPECT_TRUE(standIn.asked("seed 2 0")) << "no run: the stand-in plan answers";

    standIn.log.clear();
    Map::random.r = 60606u;
    game->content = std::make_shared<Content>();
    Content& c = *game->content;
    for (int level : {1, 4, 7}) {
        Map m(level, Map::MAIN_DUNGEON);
        Rng raw(5);
        raw.r = c.getSeed(level, Map::MAIN_DUNGEON);
        MapBitmap expected(level, Map::MAIN_DUNGEON, c.getLevelZone(level), raw,
                           {[&] { return c.getTraps(level, Map::MAIN_DUNGEON); },
                            [&] { return c.getSecrets(level, Map::MAIN_DUNGEON); }});
        EXPECT_EQ(pixelsOf(m.bitmap->bitmapData), pixelsOf(expected.bitmapData)) << level;
        EXPECT_EQ(m.zone, c.getLevelZone(level)) << level;
        EXPECT_EQ(Map::getName(level, Map::MAIN_DUNGEON), Map::ZONE_NAMES[c.getLevelZone(level)]);
    }
    EXPECT_TRUE(standIn.log.empty()) << "asked the stand-in: " << standIn.log.front();
}

} // namespace

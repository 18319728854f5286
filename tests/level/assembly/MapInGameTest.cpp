// With a root object that holds a run, the level model asks the run's content plan and
// not its stand-in.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "core/CoreFixture.h"
#include "engine/ColliderEntitySensor.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"

namespace {

class MapInGame : public WithStandInPlan<CoreFixture> {};

TEST_F(MapInGame, TheRunsContentAnswersOnceThereIsOne) {
    ASSERT_EQ(Map::game, game.get());
    game->content.reset();
    Map withoutRun(2, Map::MAIN_DUNGEON);
    EXPECT_TRUE(standIn.asked("seed 2 0")) << "no run: the stand-in plan answers";

    // Drops the questions of the build without a run, so the closing check sees only the builds
    // below.
    standIn.log.clear();
    Map::random.r = 60606u;
    game->content = std::make_shared<Content>();
    Content& c = *game->content;
    for (int level : {1, 4, 7}) {
        Map m(level, Map::MAIN_DUNGEON);
        Rng raw(5);
        raw.r = c.getSeed(level, Map::MAIN_DUNGEON);
        // Rebuilds the layout from the content's own seed, zone and counts, so equal pixels show
        // that Map used these answers.
        MapBitmap expected(level, Map::MAIN_DUNGEON, c.getLevelZone(level), raw,
                           {[&] { return c.getTraps(level, Map::MAIN_DUNGEON); },
                            [&] { return c.getSecrets(level, Map::MAIN_DUNGEON); }});
        EXPECT_EQ(pixelsOf(m.bitmap->bitmapData), pixelsOf(expected.bitmapData)) << level;
        EXPECT_EQ(m.zone, c.getLevelZone(level)) << level;
        EXPECT_EQ(Map::getName(level, Map::MAIN_DUNGEON), Map::ZONE_NAMES[c.getLevelZone(level)]);
    }
    // The message is evaluated only on failure, so front() is not called on an empty log.
    EXPECT_TRUE(standIn.log.empty()) << "asked the stand-in: " << standIn.log.front();
}

} // namespace

namespace {

// With a game, portals join its hash at once and the one back to the last exit becomes
// the entrance; the underworld's water joins the level's entities at once.
TEST_F(MapInGame, PortalsAndTheWaterJoinTheGame) {
    game->content.reset();
    game->portalHash.clear();
    game->entities.clear();
    game->entrance.reset();
    standIn.portals.push(Content::portalXML(Portal::PORTAL, 6, Map::MAIN_DUNGEON));
    Map::plan = standIn.plan();
    const int saved[3] = {Player::previousPortalType, Player::previousLevel,
                          Player::previousMapType};
    // These three match the stored record, which makes its portal the way back.
    Player::previousPortalType = Portal::PORTAL;
    Player::previousLevel = 6;
    Player::previousMapType = Map::MAIN_DUNGEON;
    Map under(Map::UNDERWORLD, Map::AREA);
    // Restored before the first assertion, since a failing ASSERT returns early.
    Player::previousPortalType = saved[0];
    Player::previousLevel = saved[1];
    Player::previousMapType = saved[2];

    const std::string key = "type1targetLevel6targetType0";
    ASSERT_EQ(game->portalHash.count(key), 1u);
    // Layers are indexed row first: [10][13] is Pixel(13, 10).
    EXPECT_EQ(game->portalHash[key], under.layers[Map::ENTITIES][10][13].object());
    EXPECT_EQ(game->entrance, game->portalHash[key]);
    EXPECT_EQ(under.start, Pixel(13, 10));
    ASSERT_EQ(game->entities.size(), 1u);
    auto water = std::dynamic_pointer_cast<ColliderEntitySensor>(game->entities.front());
    ASSERT_TRUE(water);
    EXPECT_EQ(water->rect.x, 16);
    // 192 - 3 = 189: the strip's bottom edge meets the top of row 12.
    EXPECT_EQ(water->rect.y, 16 * 12 - 3);
    EXPECT_EQ(water->rect.width, 16 * 18);
    EXPECT_EQ(water->rect.height, 3);
    EXPECT_TRUE(water->callMain);
}

} // namespace

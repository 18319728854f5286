// The soak's own check must catch what it is there for: an object of a level left that
// something still holds, and the map itself.
#include <gtest/gtest.h>

#include "LevelWatch.h"
#include "core/CoreFixture.h"

namespace {

class LevelWatchTest : public CoreFixture {};

} // namespace

TEST_F(LevelWatchTest, AnObjectOfTheLevelLeftThatIsStillHeldIsReported) {
    game->setLevel(1, Map::MAIN_DUNGEON);
    LevelWatch watch;
    EXPECT_TRUE(watch.after(*game).empty()) << "the first level is only taken";
    ASSERT_FALSE(game->portals.empty());
    std::shared_ptr<Entity> kept = game->portals.front();

    game->setLevel(2, Map::MAIN_DUNGEON);
    const auto survivors = watch.after(*game);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_NE(survivors[0].find("Portal"), std::string::npos) << survivors[0];
    EXPECT_EQ(watch.changes, 1);

    kept.reset();
    game->setLevel(3, Map::MAIN_DUNGEON);
    EXPECT_TRUE(watch.after(*game).empty()) << "a clean change reports nothing";

    std::shared_ptr<Map> heldMap = game->map;
    game->setLevel(4, Map::MAIN_DUNGEON);
    const auto withMap = watch.after(*game);
    ASSERT_FALSE(withMap.empty());
    EXPECT_EQ(withMap[0], "the map");
}

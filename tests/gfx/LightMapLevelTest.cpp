// The light map through level entry: made once, pointed at every later level, dropped by a
// reset; the rogue's light carried over; the areas and the test bed left undarkened.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "LightMapFixture.h"
#include "engine/Torch.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"

namespace {

class LightMapLevel : public LightMapFixture {
  protected:
    int savedMapType = Player::previousMapType;
    void TearDown() override {
        Player::previousMapType = savedMapType;
        LightMapFixture::TearDown();
    }
    void expectFreshDarkness() {
        LightMap& l = *game->lightMap;
        EXPECT_EQ(l.blockMap.get(), &game->world->map) << "the live property map, not a copy";
        EXPECT_EQ(l.width, game->map->width);
        EXPECT_EQ(l.height, game->map->height);
        EXPECT_EQ(renderer->lightBitmap->bitmapData, l.darkImage);
        EXPECT_EQ(l.darkImage->width(), game->map->width);
        EXPECT_EQ(l.darkImage->getColorBoundsRect(0xFFFFFFFF, LightMap::UNSEEN, false).width, 0)
            << "every tile unseen";
        EXPECT_EQ(l.rect.width, 26);
        EXPECT_EQ(l.rect.height, 21);
    }
};

TEST_F(LightMapLevel, MadeOnTheFirstEntryAndPointedAtEveryLaterLevel) {
    expectFreshDarkness();
    const LightMap* first = game->lightMap.get();
    game->player = std::make_shared<Player>();
    lights->setLight(game->player, 7, 90);
    lightAt(3, 3, 4);
    update();
    game->setLevel(2, Map::MAIN_DUNGEON);
    ASSERT_EQ(game->lightMap.get(), first);
    expectFreshDarkness();
    // Her light registered again, once; besides it only lights of the new level's own, such
    // as a monster's enchanted weapon or a torch.
    int hers = 0;
    auto ofThisLevel = [&](const std::shared_ptr<Entity>& e) {
        return std::find(game->entities.begin(), game->entities.end(), e) != game->entities.end() ||
               std::any_of(game->torches.begin(), game->torches.end(),
                           [&](const auto& t) { return t == e; });
    };
    for (const auto& w : first->entities) {
        const auto e = w.lock();
        ASSERT_TRUE(e);
        if (e == game->player) {
            ++hers;
            continue;
        }
        EXPECT_GT(e->light, 0);
        EXPECT_TRUE(ofThisLevel(e)) << "a light of the level left";
    }
    EXPECT_EQ(hers, 1);
    EXPECT_EQ(game->player->light, 7);
    EXPECT_EQ(game->player->lightCols[0], 0u) << "at full strength again";
}

TEST_F(LightMapLevel, AResetDropsItAndTheNextEntryMakesANewOne) {
    std::weak_ptr<LightMap> before = game->lightMap;
    game->state = Game::GAME; // a new game from play
    game->reset(true);
    EXPECT_TRUE(before.expired());
    ASSERT_TRUE(game->lightMap);
    EXPECT_EQ(game->lightMap->edgeImage, Game::renderer->bitmapData) << "the new screen bitmap";
    expectFreshDarkness();
}

// The renderer's frame updates it on a dungeon level: a light at the start lights its tile.
TEST_F(LightMapLevel, TheFrameLightsADungeonLevel) {
    const Pixel start = *game->map->start;
    auto torch = std::make_shared<Entity>();
    torch->mapX = start.x;
    torch->mapY = start.y;
    game->lightMap->setLight(torch, 4, 127);
    Game::renderer->main();
    EXPECT_TRUE(game->lightMap->seen(start.x, start.y));
}

TEST_F(LightMapLevel, TheAreasAndTheTestBedStayUndarkened) {
    ASSERT_TRUE(renderer->lightBitmap->visible);
    game->setLevel(Map::OVERWORLD, Map::AREA);
    EXPECT_FALSE(renderer->lightBitmap->visible);
    auto torch = std::make_shared<Entity>();
    torch->mapX = game->map->start->x;
    torch->mapY = game->map->start->y;
    game->lightMap->setLight(torch, 4);
    for (int i = 0; i < 3; ++i)
        Game::renderer->main();
    expectFreshDarkness(); // no update runs on an area: everything reads unseen
    EXPECT_FALSE(game->lightMap->seen(torch->mapX, torch->mapY));

    Player::previousMapType = Map::AREA;
    game->setLevel(1, Map::MAIN_DUNGEON);
    EXPECT_TRUE(renderer->lightBitmap->visible) << "back from an area";

    game->setLevel(-1, Map::MAIN_DUNGEON);
    EXPECT_FALSE(renderer->lightBitmap->visible) << "the test bed";
}

} // namespace

// The underworld as play enters it: Death takes up the run's scythe with its undead enchantment
// at the top level, and the area's stored portal stands with its base hidden under the area's
// own picture, where a dungeon portal shows its whole clip.
#include <gtest/gtest.h>

#include <memory>

#include "Game.h"
#include "StagedPlay.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"
#include "ui/Transition.h"

namespace {

int childrenOf(const Portal& p) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(p.gfx);
    return holder ? holder->numChildren() : -1;
}

TEST(UnderworldEntry, DeathHoldsTheUndeadScytheAndThePortalHidesItsBase) {
    StagedPlay play("underworldentry", 1, 99);
    Game& game = *play.game;
    for (int i = 0; i < 200 && game.transition->active; ++i)
        play.stage->enterFrame();
    Content::setUnderworldPortal(5, Map::MAIN_DUNGEON);
    Player::previousLevel = 5;
    Player::previousPortalType = Portal::PORTAL;
    Player::previousMapType = Map::MAIN_DUNGEON;
    game.setLevel(Map::UNDERWORLD, Map::AREA);
    for (int i = 0; i < 30; ++i)
        play.stage->enterFrame();

    std::shared_ptr<Stone> death;
    for (const auto& e : game.entities)
        if (auto s = std::dynamic_pointer_cast<Stone>(e); s && s->name == Stone::DEATH) death = s;
    ASSERT_TRUE(death);
    ASSERT_TRUE(death->weapon);
    const Item& scythe = *death->weapon;
    EXPECT_EQ(death->weapon, game.content->deathsScythe);
    EXPECT_EQ(scythe.name, Item::SCYTHE);
    EXPECT_EQ(scythe.level, Item::MAX_LEVEL);
    ASSERT_EQ(scythe.effects.size(), 1u);
    EXPECT_EQ(scythe.effects[0]->name, Effect::UNDEAD);
    EXPECT_EQ(scythe.effects[0]->level, Item::MAX_LEVEL);

    ASSERT_TRUE(game.entrance);
    const Portal& portal = *game.entrance;
    EXPECT_EQ(portal.targetLevel, 5);
    auto plain = Portal::getPortalGfx(Portal::PORTAL, portal.mapX, portal.mapY, 5,
                                      Map::MAIN_DUNGEON, Map::UNDERWORLD, Map::AREA);
    ASSERT_TRUE(plain);
    EXPECT_EQ(childrenOf(portal), plain->numChildren() + 1) << "the base strip over the clip";
}

} // namespace

// The rogue's command gating on a level the game entered: what locks her commands, what turns
// the action bar red, and the frame that gives both back once she can act again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "WalkedInFixture.h"
#include "engine/Item.h"
#include "engine/MissileCreator.h"
#include "engine/Player.h"
#include "ui/ProgressBar.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuOption.h"

namespace {

class AcceptingCreator : public MissileCreator {
  public:
    int launches = 0;
    void create(const MissileLaunch&) override { ++launches; }
};

class PlayerGating : public WalkedInFixture {
  protected:
    std::shared_ptr<AcceptingCreator> creator = std::make_shared<AcceptingCreator>();

    void SetUp() override {
        WalkedInFixture::SetUp();
        MissileCreator::installed = creator;
        ASSERT_TRUE(game->playerActionBar && game->gameMenu);
        rogue = game->player;
        waitUntilFree();
        ASSERT_TRUE(rogue->canMenuAction);
    }
    void TearDown() override {
        MissileCreator::installed = nullptr;
        WalkedInFixture::TearDown();
    }
    // Frames until she walks with her attack ready; false if that never comes.
    bool waitUntilFree(int limit = 400) {
        for (int i = 0; i < limit; ++i) {

            if (rogue->state == Character::WALKING && rogue->attackCount >= 1 &&
                rogue->canMenuAction)
                return true;
            game->main();
        }
        return false;
    }
    uint32_t barCol() const { return game->playerActionBar->barCol; }
    bool missileOn() const { return game->gameMenu->missileOption->active; }

    std::shared_ptr<Player> rogue;
};

TEST_F(PlayerGating, WhatLocksTheCommandsAndWhatTurnsTheBarRed) {
    struct Case {
        const char* what;
        std::function<void(Player&)> act;
        bool reddens; // the bar turns to the disabled colour
        bool atOnce;  // locked by the act itself, not by her next step
    };
    const Case cases[] = {
        {"a stun", [](Player& p) { p.applyStun(0.5); }, true, true},
        {"quickening", [](Player& p) { p.quicken(); }, true, true},
        {"a smite", [](Player& p) { p.smite(Character::LEFT, 1); }, true, true},
        {"a shot", [](Player& p) { ASSERT_TRUE(p.shoot(MissileCreator::ITEM)); }, false, true},
        {"a spent attack", [](Player& p) { p.attackCount = 0; }, false, false},
    };
    auto bow = std::make_shared<Item>(nullptr, Item::SHORT_BOW, Item::WEAPON, 1);
    rogue->equip(bow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitUntilFree());
        ASSERT_EQ(barCol(), Game::DEFAULT_BAR_COL);
        ASSERT_TRUE(missileOn());
        c.act(*rogue);
        if (!c.atOnce) rogue->main();
        EXPECT_FALSE(rogue->canMenuAction);
        EXPECT_FALSE(missileOn());
        EXPECT_EQ(barCol(), c.reddens ? Game::DISABLED_BAR_COL : Game::DEFAULT_BAR_COL);
        // Given back whole on the frame she can act again.
        ASSERT_TRUE(waitUntilFree());
        EXPECT_EQ(barCol(), Game::DEFAULT_BAR_COL);
        EXPECT_TRUE(missileOn());
    }
    EXPECT_EQ(creator->launches, 1);
}

TEST_F(PlayerGating, TheMissileCommandFollowsWhatSheHolds) {
    struct Case {
        const char* what;
        int id, type;
        bool missile;
    };
    const Case cases[] = {
        {"a bow", Item::SHORT_BOW, Item::WEAPON, true},
        {"a blade", Item::DAGGER, Item::WEAPON, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (rogue->weapon) rogue->unequip(rogue->weapon);
        auto held = std::make_shared<Item>(nullptr, c.id, c.type, 1);
        rogue->equip(held);
        rogue->applyStun(0.3);
        game->main();
        EXPECT_FALSE(missileOn()) << "off while she cannot act";
        ASSERT_TRUE(waitUntilFree());
        EXPECT_EQ(missileOn(), c.missile);
        EXPECT_EQ(barCol(), Game::DEFAULT_BAR_COL);
    }
}

} // namespace

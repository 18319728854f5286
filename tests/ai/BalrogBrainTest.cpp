// The demon boss and its brain on a small hall with stairs down at its right end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ai/BossFixture.h"

namespace {

TEST_F(BossFixture, StoredHealthReadsNoneWhenUnusable) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double stored, total, reads;
    } cases[] = {{40, 100, 40}, {0, 100, 0},   {100, 100, 100},       {101, 100, 0},
                 {-1, 100, 0},  {inf, 100, 0}, {std::nan(""), 100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Balrog::storedHealth(c.stored, c.total), c.reads) << c.stored;
}

// Taunting on the stairs: it stands, faces her, and asks to leave only when she is close.
TEST_F(BossFixture, TauntingAsksToLeaveOnlyWhenTheRogueIsNear) {
    struct Case {
        double dx;
        bool leaves;
        int facing;
    } cases[] = {{-40, false, Character::LEFT},
                 {-24, true, Character::LEFT},
                 {-31, true, Character::LEFT},
                 {-33, false, Character::LEFT}};
    for (const Case& c : cases) {
        bossAt(STAIRS_X, BalrogBrain::TAUNT);
        boss->looking = Character::RIGHT;
        rogueBeside(c.dx);
        game->frameCount = 77;
        boss->exitLevelCount = -1;
        thinkBoss();
        EXPECT_EQ(brain->state, BalrogBrain::TAUNT) << c.dx;
        EXPECT_EQ(boss->dir, 0);
        EXPECT_EQ(boss->looking, c.facing) << c.dx;
        EXPECT_EQ(boss->exitLevelCount, c.leaves ? 77 : -1) << c.dx;
        Brain::initCharacterLists();
    }
}

TEST_F(BossFixture, OffTheStairsATauntBecomesAnEscape) {
    bossAt(10, BalrogBrain::TAUNT);
    rogueBeside(-100);
    script({Draw::whole(7, 50)});
    thinkBoss();
    EXPECT_EQ(brain->state, BalrogBrain::ESCAPE);
    EXPECT_EQ(brain->count, brain->delay + 7);
}

// The escape's table: nobody to flee or the stairs reached taunts; a close pursuer re-arms
// the count; a spent count pauses; otherwise it runs for the stairs.
TEST_F(BossFixture, EscapeTransitions) {
    struct Case {
        int x;
        bool rogue;
        double dx;
        int count;
        int state;
        int dir;
    } cases[] = {
        {10, false, 0, 5, BalrogBrain::TAUNT, 0},
        {STAIRS_X, true, -100, 5, BalrogBrain::TAUNT, 0},
        {10, true, -100, 0, BalrogBrain::PAUSE, 0},
        {10, true, -100, 5, BalrogBrain::ESCAPE, Character::RIGHT},
        {10, true, -60, 0, BalrogBrain::ESCAPE, Character::RIGHT},
    };
    for (const Case& c : cases) {
        bossAt(c.x, BalrogBrain::ESCAPE);
        rogueBeside(c.dx);
        // Active, but no candidate of her side to measure.
        if (!c.rogue) Brain::playerCharacters.clear();
        brain->count = c.count;
        thinkBoss();
        EXPECT_EQ(brain->state, c.state) << c.x << " " << c.dx;
        EXPECT_EQ(boss->dir, c.dir) << c.x << " " << c.dx;
        Brain::initCharacterLists();
    }
}

TEST_F(BossFixture, APausedBossRunsWhenTheRogueComesWithinTwoTiles) {
    for (double dx : {-40.0, -20.0}) {
        bossAt(10, Brain::PAUSE);
        rogueBeside(dx);
        brain->count = 3;
        thinkBoss();
        EXPECT_EQ(brain->state, dx > -32 ? BalrogBrain::ESCAPE : Brain::PAUSE) << dx;
        if (dx > -32) {
            EXPECT_EQ(brain->count, brain->delay);
        }
        EXPECT_EQ(boss->looking, Character::LEFT);
        Brain::initCharacterLists();
    }
}

// An attack lasts its drawn count and then gives way to the escape; with the rogue away the
// brain clears to a patrol.
TEST_F(BossFixture, AnAttackEndsWhenItsCountRunsOut) {
    bossAt(10, BalrogBrain::ESCAPE);
    rogueBeside(-100);
    script({Draw::whole(4, 50)});
    brain->attack(rogue);
    EXPECT_EQ(brain->state, Brain::ATTACK);
    EXPECT_EQ(brain->count, brain->delay + 4);
    brain->count = 0;
    thinkBoss();
    EXPECT_EQ(brain->state, BalrogBrain::ESCAPE);
    rogue->active = false;
    brain->clear();
    EXPECT_EQ(brain->state, Brain::PATROL);
}

// Running for the stairs along the escape tree, else down and toward the stairs' column; with
// no stairs down, down alone.
TEST_F(BossFixture, GotoExitSteersTowardTheStairs) {
    bossAt(10, BalrogBrain::ESCAPE);
    brain->gotoExit();
    EXPECT_EQ(boss->actions, Character::RIGHT);
    EXPECT_EQ(boss->looking, Character::RIGHT);
    Brain::mapGraph.reset();
    brain->gotoExit();
    EXPECT_EQ(boss->actions, Character::DOWN | Character::RIGHT);
    game->map->stairsDown.reset();
    boss->looking = Character::LEFT;
    brain->gotoExit();
    EXPECT_EQ(boss->actions, Character::DOWN);
    EXPECT_EQ(boss->dir, Character::DOWN);
    EXPECT_EQ(boss->looking, 0);
}

// A request to leave counts only on a contact found on an earlier frame; taken, the record
// moves a level deeper with the walk-in state.
TEST_F(BossFixture, TheStairsAreTakenOnlyOnAContactFoundEarlier) {
    bossAt(STAIRS_X, BalrogBrain::TAUNT);
    rogueBeside(-20);
    auto stairs = stairsDown();
    UserData::gameState["balrog"]["mapLevel"] = 12;
    game->frameCount = 1;
    boss->main();
    EXPECT_EQ(boss->portalContact, stairs);
    EXPECT_NE(boss->state, Character::EXITING);
    game->frameCount = 2;
    boss->main();
    EXPECT_EQ(boss->state, Character::EXITING);
    EXPECT_EQ(boss->levelState, Balrog::ENTER_STAIRS_UP);
    EXPECT_EQ(UserData::gameState["balrog"]["mapLevel"].toNumber(), 13);
    EXPECT_EQ(UserData::gameState["balrog"]["xml"].xml().attribute("levelState").as_int(), 1);
    EXPECT_EQ(boss->dir, Character::RIGHT);
    EXPECT_FALSE(boss->collider->world);
}

TEST_F(BossFixture, ThePossessionLevelPlusOneNeverWrapsToARealLevel) {
    bossAt(STAIRS_X, BalrogBrain::TAUNT);
    UserData::initBalrog();
    boss->exitLevel(stairsDown());
    const double level = UserData::gameState["balrog"]["mapLevel"].toNumber();
    EXPECT_EQ(level, double(UserData::BALROG_NOT_PLANNED) + 1);
    EXPECT_EQ(UserData::gameState["balrog"]["mapLevel"].toInt(), UserData::BALROG_NOT_PLANNED);
}

} // namespace

namespace {

// Killed, it drops what it carries on its tile, leaves the side list, lowers the level's count,
// forgets the record and reports the event.
TEST_F(BossFixture, DeathDropsTheAmuletAndEndsTheRecord) {
    bossAt(10, BalrogBrain::ESCAPE);
    rogueBeside(-100);
    auto amulet = std::make_shared<Item>(nullptr, Item::YENDOR, Item::ARMOUR, 20);
    boss->loot.push_back(amulet);
    game->map->completionCount = 2;
    boss->death("rogue", false, rogue.get());
    EXPECT_FALSE(boss->active);
    EXPECT_TRUE(boss->loot.empty());
    EXPECT_NE(amulet->location, Item::EQUIPPED);
    EXPECT_FALSE(game->balrog);
    EXPECT_TRUE(UserData::gameState["balrog"].isBool());
    EXPECT_FALSE(UserData::gameState["balrog"].toBool());
    EXPECT_EQ(game->map->completionCount, 1);
    for (const auto& c : Brain::monsterCharacters)
        EXPECT_NE(c.get(), boss.get());
    ASSERT_GE(game->lastTrackEvent.size(), 4u);
    EXPECT_EQ(game->lastTrackEvent[2], "balrog death");
    EXPECT_EQ(game->lastTrackEvent[3], Map::getName(12, Map::MAIN_DUNGEON) + ":12");
    EXPECT_EQ(boss->xpReward, 0);
    boss->death("rogue");
    EXPECT_EQ(game->map->completionCount, 1);
}

} // namespace

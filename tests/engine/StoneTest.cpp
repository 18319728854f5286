// Stones on a text level: what blows do to each kind, a secret wall breaking open its side
// room, Death's stun, and Death's scene with the amulet.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/StoneFixture.h"
#include "level/Map.h"

namespace {

using namespace stones;

// Runs one table of blow sequences over the three block stones, each on a freshly built hall, and
// compares the rogue's gains, both healths, the console lines and whether the stone still stands.
TEST_F(Stones, WhatEachBlowGives) {
    // blows are struck in order by the rogue and gains is the exact list of experience awards they
    // must produce. minionHealth is only compared when minion is true, so the 0 in the other rows
    // is a filler.
    struct Case {
        std::string what;
        int kind;
        bool searched;
        bool minion;
        std::vector<double> blows;
        std::vector<double> gains;
        double rogueHealth;
        double minionHealth;
        bool standing;
        std::vector<std::string> lines;
    };
    const double xp = stepXp();
    // A wall has 5 health, so 2, 2, 1 breaks it, as does 4, 1 after a search, while 4.5 leaves it
    // standing. Struck hidden it pays twice, once for being found and once for breaking; already
    // revealed it pays only for breaking. A healing blow of 3 is split with the minion (10 + 1.5
    // each) but goes whole to a lone rogue, so two of them give 16.
    const std::vector<Case> cases = {
        {"hidden wall struck",
         Stone::SECRET_WALL,
         false,
         false,
         {2, 2, 1},
         {xp, xp},
         10,
         0,
         false,
         {"SECRET EXPERTLY DISCOVERED +XP", "SECRET REVEALED +XP"}},
        {"wall found by search",
         Stone::SECRET_WALL,
         true,
         false,
         {4, 1},
         {xp},
         10,
         0,
         false,
         {"SECRET REVEALED +XP"}},
        {"wall not yet broken", Stone::SECRET_WALL, true, false, {4.5}, {}, 10, 0, true, {}},
        {"heal stone with minion", Stone::HEAL, false, true, {3}, {}, 11.5, 11.5, true, {}},
        {"heal stone alone", Stone::HEAL, false, false, {3, 3}, {}, 16, 0, true, {}},
        {"grind wheel",
         Stone::GRIND,
         false,
         false,
         {0.1, 100, 7},
         {0.5, 0.5, 0.5},
         10,
         0,
         true,
         {}},
    };
    for (const auto& c : cases) {
        level(HALL);
        placeRogue(5, 3);
        rogue->totalHealth = 100;
        rogue->health = 10;
        // Without this the minion of an earlier row would still be there to take half of the
        // healing in "heal stone alone".
        game->minion.reset();
        std::shared_ptr<Minion> m = c.minion ? minionAt(7) : nullptr;
        auto stone = stoneAt(1, 2, c.kind, Collider::LEFT);
        // Revealing before the first blow stands in for a successful search and takes away the
        // award for discovery.
        if (c.searched) stone->reveal();
        // The empty line marks where this row's messages begin. The check below asks for one line
        // more than the row lists and wants the marker first, so a surplus message fails as well
        // as a missing one.
        game->console->print("");
        // The third argument is 5 here, where other tests pass 0, so that the check that vx stays
        // 0 has a push to rule out.
        for (double n : c.blows)
            stone->applyDamage(n, "rogue", 5, false, rogue.get());
        EXPECT_EQ(rogue->gains, c.gains) << c.what;
        EXPECT_DOUBLE_EQ(rogue->health, c.rogueHealth) << c.what;
        if (m) {
            EXPECT_DOUBLE_EQ(m->health, c.minionHealth) << c.what;
        }
        EXPECT_EQ(stone->active, c.standing) << c.what;
        // This holds for every kind: a wall is revealed by the first blow if not by search, and
        // heal stones and grind wheels count as revealed with no call to reveal.
        EXPECT_TRUE(stone->revealed) << c.what;
        EXPECT_EQ(lines(int(c.lines.size()) + 1), [&] {
            std::vector<std::string> v{""};
            v.insert(v.end(), c.lines.begin(), c.lines.end());
            return v;
        }()) << c.what;
        EXPECT_DOUBLE_EQ(stone->collider->vx, 0) << c.what << ": no knockback";
    }
}

// A character whose melee strike a test can call.
class Striker : public Player {
  public:
    using Character::meleeAttack;
};

// Each edge case of the stones as one row: what is set up and struck, and what is seen.
// The stun rows hold the decision that a stun on Death outside its scene runs down as a
// character's does, while the block stones ignore stuns.
TEST_F(Stones, TheEdgeCasesInOneTable) {
    // play sets up and strikes, then returns what it saw as text; seen is the text wanted. The
    // seen strings are built with the table, before any row runs, so they can use constants but no
    // results of play.
    struct Row {
        const char* what;
        std::function<std::string()> play;
        std::string seen;
    };
    // Looks up the fixture's rogue when called, not when the table is built, so each row counts
    // the gains of the rogue placed for it.
    auto xpGains = [&] { return "xp gains " + std::to_string(rogue->gains.size()); };
    const Row rows[] = {
        {"a hidden wall struck open gives experience on the first blow and when it breaks",
         [&] {
             auto w = stoneAt(1, 2, Stone::SECRET_WALL, Collider::LEFT);
             // Five blows of 1 use up the 5 health exactly: the first also discovers the wall, the
             // fifth breaks it, and the three between give nothing.
             for (double n : {1, 1, 1, 1, 1})
                 w->applyDamage(n, "rogue", 0, false, rogue.get());
             return xpGains() + (w->active ? " standing" : " broken");
         },
         "xp gains 2 broken"},
        {"a wall found by search gives it once, when it breaks",
         [&] {
             auto w = stoneAt(1, 2, Stone::SECRET_WALL, Collider::LEFT);
             w->reveal();
             w->applyDamage(5, "rogue", 0, false, rogue.get());
             return xpGains() + (w->active ? " standing" : " broken");
         },
         "xp gains 1 broken"},
        {"health 5 holds at 0.5 left and breaks on the blow that reaches 0; then it lets her by",
         [&] {
             auto w = stoneAt(1, 2, Stone::SECRET_WALL, Collider::LEFT);
             // 5 - 4.5 leaves 0.5 and the next 0.5 brings it to exactly 0. Both values are exact
             // in binary, so rounding can't leave a remainder that keeps the wall up.
             w->applyDamage(4.5, "rogue", 0, false, rogue.get());
             std::string s = w->active ? "standing" : "broken";
             w->applyDamage(0.5, "rogue", 0, false, rogue.get());
             return s + (w->active ? " standing" : " broken") + " cell " +
                    std::to_string(cell(1, 2));
         },
         "standing broken cell 0"},
        {"a heal stone struck for 3 with the minion heals each by 1.5",
         [&] {
             auto m = minionAt(7);
             stoneAt(1, 2, Stone::HEAL)->applyDamage(3, "rogue", 0, false, rogue.get());
             return std::to_string(rogue->health) + " " + std::to_string(m->health);
         },
         std::to_string(11.5) + " " + std::to_string(11.5)},
        {"heal stones and grind wheels never break",
         [&] {
             auto h = stoneAt(1, 2, Stone::HEAL), g = stoneAt(1, 3, Stone::GRIND);
             for (int i = 0; i < 5; ++i) {
                 h->applyDamage(1000, "rogue", 0, true, rogue.get());
                 g->applyDamage(1000, "rogue", 0, true, rogue.get());
             }
             return std::string(h->active && g->active ? "standing" : "broken");
         },
         "standing"},
        {"a grind wheel gives 0.5 for every blow, whatever its strength",
         [&] {
             auto g = stoneAt(1, 2, Stone::GRIND);
             for (double n : {0.01, 3.0, 500.0})
                 g->applyDamage(n, "rogue", 0, false, rogue.get());
             double sum = 0;
             for (double x : rogue->gains)
                 sum += x;
             return xpGains() + " total " + std::to_string(sum);
         },
         "xp gains 3 total " + std::to_string(1.5)},
        {"a missed strike on a grind wheel gives nothing, one that lands 0.5",
         [&] {
             auto g = stoneAt(1, 3, Stone::GRIND);
             auto s = std::make_shared<Striker>();
             s->name = Character::ROGUE;
             s->type = Character::PLAYER;
             s->setStats();
             // The body is centred in column 2 with its feet on the floor of row 3, facing left to
             // the wheel in column 1.
             s->collider = bodyFor(*s, Character::PLAYER, 2.5 * 16, 4 * 16.0);
             s->looking = Character::LEFT;
             // Scripted draws replace chance: the first strike is forced below the critical miss
             // limit, the second gets a fixed first draw that lands and leaves the following draws
             // open. A change in how many draws meleeAttack makes can upset this row.
             script({below(Character::CRITICAL_MISS)});
             s->meleeAttack(g);
             const size_t missed = rogue->gains.size();
             script({Draw{0.5, 0.6}, Draw::any(), Draw::any(), Draw::any(), Draw::any()});
             s->meleeAttack(g);
             // The striker deals the blow, yet the award is looked for on the fixture's rogue,
             // whose gains are counted after each strike.
             return std::to_string(missed) + " then " + std::to_string(rogue->gains.size());
         },
         "0 then 1"},
        {"Death's first three blows only sound; the fourth sends the striker; a missile nobody",
         [&] {
             auto d = stoneAt(8, 3, Stone::DEATH);
             std::string s;
             for (int blow = 1; blow <= 5; ++blow) {
                 // The rogue is put back beside Death before each blow, because the fourth moves
                 // her away and the fifth must show that a blow without a striker leaves her in
                 // column 7. That blow still counts as a hit.
                 placeRogue(7, 3);
                 d->applyDamage(1, "rogue", 0, false, blow == 5 ? nullptr : rogue.get());
                 s += std::to_string(rogue->mapX) + " ";
             }
             return s + "hits " + std::to_string(d->hits);
         },
         "7 7 7 " + std::to_string(Map::UNDERWORLD_PORTAL_X + 1) + " 7 hits 5"},
        {"a stun on Death outside its scene runs down and leaves it walking, still",
         [&] {
             auto d = stoneAt(8, 3, Stone::DEATH);
             d->applyStun(0.5);
             const std::string during = std::to_string(d->state);
             // 60 frames outlast a stun of 0.5, which takes 45 frames to run down in
             // AStunOnDeathRunsDownOutsideItsScene.
             frames(60);
             return during + " then " + std::to_string(d->state) + " dir " +
                    std::to_string(d->dir) + (d->callMain ? " stepping" : " resting");
         },
         std::to_string(Character::STUNNED) + " then " + std::to_string(Character::WALKING) +
             " dir 0 resting"},
        {"the block stones ignore stuns",
         [&] {
             std::string s;
             for (int kind : {Stone::SECRET_WALL, Stone::HEAL, Stone::GRIND}) {
                 auto b = stoneAt(1, 2, kind, Collider::LEFT);
                 b->applyStun(1);
                 // Each stone adds two digits, stunned and stepping, so three stones that ignore
                 // the stun give six zeros.
                 s += std::to_string(b->state == Character::STUNNED) + std::to_string(b->callMain);
             }
             return s;
         },
         "000000"},
        {"the minion gone mid-scene ends it at once and frees the way out",
         [&] {
             auto d = stoneAt(8, 3, Stone::DEATH);
             auto m = minionAt(3);
             game->endGameEvent = true;
             d->setEndGameEvent();
             // 40 frames carry the scene past its opening pause of 30, so the minion vanishes
             // while Death is already looking for the amulet.
             frames(40);
             m->active = false;
             frame();
             return std::string(game->endGameEvent || d->callMain ? "held" : "free");
         },
         "free"},
        {"an amulet out of reach on the floor is taken within 90 frames of the pause",
         [&] {
             auto d = stoneAt(8, 3, Stone::DEATH);
             // The scene needs a living minion even though this row never looks at it; without one
             // it would end before the amulet is taken.
             minionAt(3);
             d->setEndGameEvent();
             auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
             amulet->location = Item::DROPPED;
             amulet->mapX = 1;
             amulet->mapY = 3;
             game->items.push_back(amulet);
             int n = 0;
             // The cap of 300 makes a scene that never takes the amulet report "late" instead of
             // looping forever.
             while (!d->endGameEvent->amuletTaken && n < 300) {
                 frame();
                 ++n;
             }
             return std::string(n <= Stone::TAKE_PAUSE + Stone::PICK_UP_DELAY + 1 ? "in time"
                                                                                  : "late") +
                    (amulet->active ? " lying" : " gone");
         },
         "in time gone"},
    };
    for (const Row& r : rows) {
        // Rows share one fixture, so the level, rogue, minion, items and scene flag are all set
        // afresh; a minion or dropped amulet left behind would change what a later row sees.
        level(HALL);
        placeRogue(5, 3);
        rogue->totalHealth = 100;
        rogue->health = 10;
        game->minion.reset();
        game->items.clear();
        game->endGameEvent = false;
        EXPECT_EQ(r.play(), r.seen) << r.what;
    }
}

// The striker is an orc of the minion type, which shows that Death sends away whoever struck it
// and not just the rogue.
TEST_F(Stones, DeathSendsBackOnlyStrikersFromTheFourthBlow) {
    auto death = stoneAt(8, 3, Stone::DEATH);
    auto striker = add(Character::ORC, Character::MINION, 7, 3);
    std::vector<int> columns;
    for (int blow = 1; blow <= 5; ++blow) {
        placeRogue(5, 3);
        // Only the column is put back, since that is all the test records. Without it the fifth
        // entry would still show the boat from the fourth blow.
        striker->mapX = 7;
        death->applyDamage(1, "rogue", 0, false, blow == 5 ? nullptr : striker.get());
        columns.push_back(striker->mapX);
    }
    EXPECT_EQ(death->hits, 5);
    const int boat = Map::UNDERWORLD_PORTAL_X + 1;
    EXPECT_EQ(columns, (std::vector<int>{7, 7, 7, boat, 7})) << "a missile's blow sends nobody";
    EXPECT_TRUE(death->active);
}

TEST_F(Stones, ABrokenLeftWallOpensItsRoomAndCountsOnce) {
    auto wall = stoneAt(1, 2, Stone::SECRET_WALL, Collider::LEFT);
    EXPECT_EQ(wall->collider->properties & (Collider::UP | Collider::DOWN), 0)
        << "blocks only sideways while hidden";
    game->map->bitmap->leftSecretWidth = 3;
    auto& rect = *game->mapTileManager->mapRect;
    // The view starts at x 48 and is 144 wide. Breaking the wall must bring x to 0 and the width
    // to 144 + 48 + 3 * 16 = 240, the last term being the secret room's three tiles.
    rect = Rectangle(48, 0, 9 * 16, 5 * 16);
    game->map->completionCount = 1;
    int completes = 0;
    const int before = game->map->completionCount;
    wall->applyDamage(10, "rogue", 0, false, rogue.get());
    // A second death on a broken wall must change nothing: the completion count drops by one in
    // all, from 1 to 0, and the message is printed once.
    wall->death("again");
    completes = before - game->map->completionCount;
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(game->map->completionCount, 0) << "never below 0";
    EXPECT_DOUBLE_EQ(rect.x, 0);
    EXPECT_DOUBLE_EQ(rect.width, 9 * 16 + 48 + 3 * 16);
    EXPECT_EQ(cell(1, 2), 0) << "the tile lets characters through";
    EXPECT_EQ(blockPixel(1, 2), BACK_COL);
    EXPECT_EQ(wall->collider->world, nullptr);
    EXPECT_EQ(countLines("SECRET REVEALED +XP"), 1);
}

// Here only the width grows, by four tiles of 16 to 224; x stays put because the room lies on the
// far side.
TEST_F(Stones, ARightWallWidensTheViewOnItsSide) {
    auto wall = stoneAt(10, 2, Stone::SECRET_WALL, Collider::RIGHT);
    game->map->bitmap->rightSecretWidth = 4;
    auto& rect = *game->mapTileManager->mapRect;
    rect = Rectangle(0, 0, 160, 80);
    wall->applyDamage(5, "rogue", 0, false, rogue.get());
    EXPECT_DOUBLE_EQ(rect.x, 0);
    EXPECT_DOUBLE_EQ(rect.width, 160 + 64);
}

// Outside its scene a stun on Death runs down as a character's does, and Death stands again.
TEST_F(Stones, AStunOnDeathRunsDownOutsideItsScene) {
    auto death = stoneAt(8, 3, Stone::DEATH);
    death->applyStun(0.5);
    ASSERT_EQ(death->state, Character::STUNNED);
    // The stun itself has to switch stepping on, as Death rests outside its scene and the stun
    // could not run down otherwise. The loop below ends when stepping is switched off again.
    ASSERT_TRUE(death->callMain);
    int frames = 0;
    while (death->callMain && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 45);
    EXPECT_EQ(death->state, Character::WALKING);
    EXPECT_EQ(death->dir, 0);
}

TEST_F(Stones, TheDeathSceneEndsAtOnceWhenTheMinionIsGone) {
    auto death = stoneAt(8, 3, Stone::DEATH);
    auto m = minionAt(3);
    game->endGameEvent = true;
    death->setEndGameEvent();
    // Five frames are still inside the opening pause, so this covers the minion going before Death
    // has done anything. The row in the table above covers it later in the scene.
    frames(5);
    EXPECT_TRUE(death->endGameEvent.has_value());
    m->active = false;
    frame();
    EXPECT_FALSE(game->endGameEvent);
    EXPECT_FALSE(death->endGameEvent.has_value());
    EXPECT_FALSE(death->callMain);
}

} // namespace

namespace {

using namespace stones;

TEST_F(DeathScene, TheCarriedAmuletIsTakenAndTheMinionBecomesTheHusband) {
    carryAmulet();
    placeRogue(7, 3, 4); // touching Death's left side
    // The trace holds absolute frame counts, so the golden frames are counted from here.
    const int start = game->frameCount;
    // 400 is only an upper limit; play stops by itself when Death no longer steps, which the trace
    // puts at frame 187.
    play(400);
    EXPECT_FALSE(death->callMain) << "the scene ended" << ::testing::PrintToString(trace);
    EXPECT_FALSE(game->endGameEvent);
    EXPECT_FALSE(game->carriesAmulet());
    EXPECT_EQ(minion->name, Character::HUSBAND);
    EXPECT_EQ(minion->state, Character::WALKING);
    EXPECT_TRUE(UserData::gameState["husband"].toBool());
    EXPECT_EQ(countLines("DEATH TAKES YENDOR"), 1);
    std::string line = minion->nameToString() + " became husband";
    // The console line is expected in capitals. The cast matters because toupper is undefined for
    // a negative char.
    for (char& ch : line)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(countLines(line), 1);
    // Frames after the start: the pause of 30; a walk of four frames to her side; the amulet;
    // one step back to its place; 60 frames while the minion walks; the quickening under the
    // bolts; the husband at the counter's 10; the end once he walks again.
    struct Row {
        int frame;
        const char* what;
    };
    // Only changes are listed, so a state lasts until the next row. Race 21 is the skeleton that
    // minionAt makes and 22 the husband. In the last row taken is 0 again because play prints 0
    // once the scene's record is gone, not because the amulet was given back.
    const Row golden[] = {
        {1, "state 1 dir 0 taken 0 minion 1 race 21"},
        {31, "state 1 dir 8 taken 0 minion 1 race 21"},
        {35, "state 1 dir 8 taken 1 minion 1 race 21"},
        {36, "state 1 dir 0 taken 1 minion 1 race 21"},
        {95, "state 1 dir 0 taken 1 minion 3 race 21"},
        {96, "state 2 dir 0 taken 1 minion 3 race 21"},
        {176, "state 2 dir 0 taken 1 minion 3 race 22"},
        {186, "state 2 dir 0 taken 1 minion 1 race 22"},
        {187, "state 1 dir 0 taken 0 minion 1 race 22"},
    };
    std::vector<std::string> expected;
    for (const Row& r : golden)
        expected.push_back(std::to_string(start + r.frame) + ": " + r.what);
    // Comparing the whole list also catches an extra change, a missing one or one that comes a
    // frame early or late.
    EXPECT_EQ(trace, expected);
}

TEST_F(DeathScene, AnAmuletOutOfReachOnTheFloorIsTakenWithin90Frames) {
    auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
    amulet->location = Item::DROPPED;
    amulet->mapX = 1;
    amulet->mapY = 3;
    game->items.push_back(amulet);
    // The pause of 30, the 90 frames allowed for the amulet and two to spare. It lies seven
    // columns to the left of Death, which is why Death must end up looking left.
    play(30 + 92);
    ASSERT_TRUE(death->endGameEvent.has_value());
    EXPECT_TRUE(death->endGameEvent->amuletTaken);
    EXPECT_FALSE(amulet->active);
    EXPECT_EQ(death->looking, Character::LEFT);
}

TEST_F(DeathScene, TheMinionDyingMidwayEndsTheSceneAndTheRogueMayLeave) {
    carryAmulet();
    placeRogue(7, 3, 4);
    // By frame 40 the amulet has been taken, at 35 in the golden trace, and the minion's state
    // does not change until 95, so the scene is cut between the two.
    play(40);
    ASSERT_TRUE(death->endGameEvent && death->endGameEvent->amuletTaken);
    minion->active = false;
    play(1);
    EXPECT_FALSE(game->endGameEvent);
    EXPECT_FALSE(death->callMain);
    EXPECT_NE(minion->name, Character::HUSBAND);
}

} // namespace

// The brain's making, side lists, patrol and pause stints, sight schedule, sight, the state
// machine's transitions and confusion, on small levels with scripted draws.
#include <functional>

#include "BrainFixture.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "sound/SoundTable.h"

namespace {

// Most tests act on one monster, one rogue and the monster's brain, held here so that the case
// tables can reach them through the fixture. The members outlive a single case: a loop calls
// meet() or spawns anew to replace them, so a pointer taken before that refers to the last case's
// character. Frames are run with think(), which refreshes the character and runs its brain but
// takes no physics step, so bodies stay where a test puts them unless it calls settle().
class BrainStates : public BrainFixture {
  public:
    std::shared_ptr<Character> monster, rogue;
    std::shared_ptr<Brain> brain;

    // A kobold (pause 40) at (x, 3) facing right, and the rogue at (rx, 3) in the player list.
    void meet(int x, int rx) {
        // The level comes first because spawn() puts bodies into the world that level() makes. A
        // new world also drops the bodies of the case before.
        level(HALL);
        monster = spawn(Character::KOBOLD, Character::MONSTER, x, 3);
        rogue = spawn(Character::ROGUE, Character::PLAYER, rx, 3);
        settle();
        brain = brainFor(monster, Brain::MONSTER);
        // Set after the brain is made, because making a brain draws a facing at random and would
        // overwrite it.
        monster->looking = Character::RIGHT;
        // The lists are assigned whole rather than joined, so nobody from an earlier case stays in
        // them.
        Brain::playerCharacters = {rogue};
        Brain::monsterCharacters = {monster};
    }
    void touchLeft(Character& c, const Character& other) {
        // The contact is written by hand in place of a collision. With no physics step between
        // this and think(), it is still there when the brain looks at it.
        c.collider->leftContact = other.collider;
    }
};

// Making a brain takes two draws, first the count and then the facing, heads for left. The count
// is the delay plus a whole number below the delay: the kobold's draw of 7 in 40 gives 47, the
// minion's 19 in 20 gives 39.
TEST_F(BrainStates, ConstructionByAllegianceRaceAndRank) {
    struct Case {
        std::string what;
        int race, rank, allegiance;
        Draw countDraw, lookDraw;
        int delay, count, looking, firingTeam, searchSteps;
        bool wallWalker;
        int32_t sideIgnore;
    };
    // What the brains of every case here ignore, whichever side they are on. The sideIgnore of a
    // case is added to it, and the test compares the whole mask, so an extra bit fails as well as
    // a missing one.
    const int32_t base =
        Collider::LEDGE | Collider::LADDER | Collider::HEAD | Collider::CORPSE | Collider::ITEM;
    // The two banshees differ in rank to show that walking through walls hangs on rank as well as
    // race: the elite does it, the champion does not, while a wraith of normal rank does.
    const std::vector<Case> cases = {
        {"kobold", Character::KOBOLD, Character::NORMAL, Brain::MONSTER, Draw::whole(7, 40),
         Draw::heads(), 40, 47, Character::LEFT, Collider::MONSTER_MISSILE, 14, false,
         Collider::MONSTER},
        {"wraith", Character::WRAITH, Character::NORMAL, Brain::MONSTER, Draw::whole(39, 40),
         Draw::tails(), 40, 79, Character::RIGHT, Collider::MONSTER_MISSILE, 14, true,
         Collider::MONSTER},
        {"elite banshee", Character::BANSHEE, Character::ELITE, Brain::MONSTER, Draw::whole(0, 40),
         Draw::tails(), 40, 40, Character::RIGHT, Collider::MONSTER_MISSILE, 14, true,
         Collider::MONSTER},
        {"banshee", Character::BANSHEE, Character::CHAMPION, Brain::MONSTER, Draw::whole(0, 40),
         Draw::heads(), 40, 40, Character::LEFT, Collider::MONSTER_MISSILE, 14, false,
         Collider::MONSTER},
        {"minion", Character::SKELETON, Character::NORMAL, Brain::PLAYER, Draw::whole(19, 20),
         Draw::heads(), 20, 39, Character::LEFT, Collider::PLAYER_MISSILE, 20, false,
         Collider::MINION | Collider::PLAYER},
        {"neither side", Character::TROLL, Character::NORMAL, Brain::NONE, Draw::whole(3, 50),
         Draw::tails(), 50, 53, Character::RIGHT, 0, 14, false, Collider::MONSTER},
    };
    level(HALL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = spawn(c.race, Character::MONSTER, 4, 3, c.rank);
        // Scripted right before the brain is made, so that its two draws are the first ones taken
        // from the new seed.
        script({c.countDraw, c.lookDraw});
        Brain b(body.get(), c.allegiance);
        EXPECT_EQ(b.delay, c.delay);
        EXPECT_EQ(b.count, c.count);
        EXPECT_EQ(body->looking, c.looking);
        EXPECT_EQ(b.firingTeam, c.firingTeam);
        EXPECT_EQ(b.searchSteps, c.searchSteps);
        EXPECT_EQ(b.wallWalker, c.wallWalker);
        EXPECT_EQ(b.ignore, base | c.sideIgnore);
        EXPECT_EQ(b.state, Brain::PATROL);
        EXPECT_EQ(b.patrolState, Brain::INIT);
        EXPECT_EQ(b.sheduleIndex, 0);
        // The body stands on tile 4, so its centre is at 4.5 * 16 = 72. The two edges below are
        // squared distances in pixels: 27.2 is 1.7 tiles, and 256 is one tile of 16 squared.
        EXPECT_DOUBLE_EQ(b.prevCenter, 4.5 * 16);
        EXPECT_DOUBLE_EQ(b.followChaseEdgeSq, 27.2 * 27.2);
        EXPECT_DOUBLE_EQ(b.followFleeEdgeSq, 256);
        // The level is built once for the whole table, so each body must leave before the next one
        // is put on the same tile.
        game->world->removeCollider(body->collider);
    }
}

// Order matters because brains pick from these lists by index: leaving closes the gap without
// reordering the rest, and joining again puts the member at the end, not back in its old place.
TEST_F(BrainStates, SideListsKeepTheirOrderAsMembersComeAndGo) {
    auto a = std::make_shared<Character>(), b = std::make_shared<Character>(),
         c = std::make_shared<Character>();
    auto& list = Brain::monsterCharacters;
    Brain::join(list, a);
    Brain::join(list, b);
    Brain::join(list, c);
    Brain::leave(list, b.get());
    EXPECT_EQ(list, (std::vector<std::shared_ptr<Character>>{a, c}));
    Brain::leave(list, b.get()); // not a member: nothing happens
    Brain::join(list, b);
    EXPECT_EQ(list, (std::vector<std::shared_ptr<Character>>{a, c, b}));
    Brain::initCharacterLists();
    EXPECT_TRUE(Brain::monsterCharacters.empty());
    EXPECT_TRUE(Brain::playerCharacters.empty());
}

// A pause of 40: the count (40 to 79) is compared before it is lowered, so a stint lasts one
// frame more than its count.
TEST_F(BrainStates, PatrolAndPauseStintsOfAPauseOfForty) {
    // In the third case a draw of 12 gives a count of 52 and 53 frames of patrol, then a draw of
    // 20 gives a count of 60 and 61 frames of pause. Its voiceBefore of 7 stands for a cool-down
    // still running, which keeps the monster silent.
    struct Case {
        int patrolDraw, pauseDraw, voiceBefore;
        int patrolFrames, pauseFrames;
        bool voiced;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 41, 41, true},
        {39, 39, 0, 80, 80, true},
        {12, 20, 7, 53, 61, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patrolDraw);
        level(HALL);
        monster = spawn(Character::KOBOLD, Character::MONSTER, 6, 3);
        settle();
        script({Draw::whole(c.patrolDraw, 40), Draw::any()});
        brain = brainFor(monster, Brain::MONSTER);
        int frames = 0;
        // The cap of 200 is well above the longest stint of 80 frames, so a brain that gets stuck
        // fails the count below instead of hanging the test.
        while (brain->state == Brain::PATROL && frames < 200) {
            // A count of 0 means that the coming frame ends the stint and draws the count of the
            // next one, so the draw is scripted just before it. Scripting earlier would leave room
            // for other draws in between.
            if (brain->count == 0) script({Draw::whole(c.pauseDraw, 40)});
            think(*monster);
            ++frames;
        }
        EXPECT_EQ(frames, c.patrolFrames);
        EXPECT_EQ(monster->actions, 0);
        EXPECT_EQ(monster->dir, 0);
        // The cool-down is shared by all brains, so it is set here, after the patrol and before
        // the pause whose end may use the voice.
        Brain::voiceCount = c.voiceBefore;
        frames = 0;
        while (brain->state == Brain::PAUSE && frames < 200) {
            // the new count, then the voice's cool-down, then the coin of the climb
            if (brain->count == 0)
                script({Draw::any(), Draw::whole(5, 30), Draw::tails(), Draw::any()});
            think(*monster);
            ++frames;
        }
        EXPECT_EQ(frames, c.pauseFrames);
        // A voice sets the cool-down to 30 plus the scripted draw of 5, hence 35. Without one the
        // value is unchanged even after the whole pause, since thinking does not lower it.
        EXPECT_EQ(Brain::voiceCount, c.voiced ? 35 : c.voiceBefore);
    }
}

// The index is stepped before it is used, so from its start at 0 the first candidate is member 1,
// and with three members it goes 1, 2, 0 and round again. Nobody may be seen meanwhile, or the
// brain would leave its patrol, which is why the monster faces away from them.
TEST_F(BrainStates, OneCandidateAFrameFromIndexOne) {
    level(HALL);
    monster = spawn(Character::KOBOLD, Character::MONSTER, 6, 3);
    brain = brainFor(monster, Brain::MONSTER);
    std::vector<std::shared_ptr<Character>> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(spawn(Character::ROGUE, Character::PLAYER, 1 + i, 1));
    Brain::playerCharacters = members;
    monster->looking = Character::RIGHT; // all of them behind it
    const int expected[] = {1, 2, 0, 1, 2, 0, 1};
    for (int want : expected) {
        think(*monster);
        EXPECT_EQ(brain->scheduleTarget.lock(), members[size_t(want)]);
        EXPECT_EQ(brain->sheduleIndex, want);
    }
    // With the list empty the old candidate has to be let go, not kept from the frame before.
    Brain::playerCharacters.clear();
    think(*monster);
    EXPECT_FALSE(brain->scheduleTarget.lock());
}

// Offsets run from centre to centre, with the looker's centre at x = 72. The cone's edge is
// outside it: 20 across and 20 up is not seen, while 24 across and 16 up is.
TEST_F(BrainStates, SightCases) {
    struct Case {
        std::string what;
        double dx, dy; // the candidate's centre from the looker's
        bool dark;
        int infravision;
        bool invisible, wall, seen;
    };
    const std::vector<Case> cases = {
        {"ahead", 40, 0, false, 0, false, false, true},
        {"behind", -40, 0, false, 0, false, false, false},
        {"in the dark", 40, 0, true, 0, false, false, false},
        {"in the dark with infravision", 40, 0, true, 1, false, false, true},
        {"invisible", 40, 0, false, 0, true, false, false},
        {"behind a wall", 40, 0, false, 0, false, true, false},
        {"exactly 45 degrees", 20, -20, false, 0, false, false, false},
        {"inside the cone", 24, -16, false, 0, false, false, true},
        {"beyond the sight box", 104, 0, false, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hall is 20 tiles wide so that the farthest candidate, at 72 + 104 = 176 on tile 11,
        // is still inside it with nothing between. That case then fails by distance and not
        // because of a wall.
        std::vector<std::string> rows = {"####################", "#..................#",
                                         "#..................#", "#..................#",
                                         "####################"};
        // Tile 5 covers x from 80 to 96, between the looker's centre at 72 and the candidate's at
        // 112.
        if (c.wall) rows[3][5] = '#';
        level(rows);
        monster = spawn(Character::KOBOLD, Character::MONSTER, 4, 3);
        rogue = spawn(Character::ROGUE, Character::PLAYER, 10, 3);
        brain = brainFor(monster, Brain::MONSTER);
        monster->looking = Character::RIGHT;
        monster->inTheDark = c.dark;
        if (c.infravision) monster->setInfravision(c.infravision);
        if (c.invisible) rogue->armour = std::make_shared<Item>(Item::INVISIBILITY, Item::ARMOUR);
        const Collider& m = *monster->collider;
        // place() takes the bottom of the body, so half her height is added to the wanted centre.
        // With both bodies 14 high and dy 0, the monster's centre at 57 gives her a bottom of 64,
        // the floor.
        place(*rogue, m.x + m.width / 2 + c.dx,
              m.y + m.height / 2 + c.dy + rogue->collider->height / 2);
        // With one member the stepped index wraps back to 0, so she is the candidate in the very
        // first frame.
        Brain::playerCharacters = {rogue};
        think(*monster);
        EXPECT_EQ(brain->state == Brain::ATTACK, c.seen);
        if (c.seen) {
            EXPECT_EQ(brain->target.lock(), rogue);
        }
    }
}

// Each row of the transition table, from a kobold meeting the rogue in a hall.
TEST_F(BrainStates, Transitions) {
    struct Case {
        std::string what;
        std::function<void(BrainStates&)> setUp;
        int frames;
        int state;
        std::function<bool(BrainStates&)> check = nullptr;
    };
    // The check keeps a reference to the fixture's member, not a copy, because the table is built
    // before meet() has made any rogue. A copy would hold null and be compared with that.
    auto targets = [](std::shared_ptr<Character>& who) {
        return [&who](BrainStates& t) { return t.brain->target.lock() == who; };
    };
    const std::vector<Case> cases = {
        {"an enemy touching it starts an attack",
         [](BrainStates& t) {
             t.monster->looking = Character::LEFT; // away from the rogue
             t.touchLeft(*t.monster, *t.rogue);
         },
         1, Brain::ATTACK, targets(rogue)},
        {"in the dark it sees no one", [](BrainStates& t) { t.monster->inTheDark = true; }, 1,
         Brain::PATROL},
        {"in the dark it still fights who touches it",
         [](BrainStates& t) {
             t.monster->inTheDark = true;
             t.touchLeft(*t.monster, *t.rogue);
         },
         1, Brain::ATTACK, targets(rogue)},
        {"an indifferent monster starts nothing",
         [](BrainStates& t) {
             t.monster->indifferent = true;
             t.touchLeft(*t.monster, *t.rogue);
         },
         1, Brain::PATROL},
        {"no contact attack while the other list is empty",
         [](BrainStates& t) {
             Brain::playerCharacters.clear();
             t.touchLeft(*t.monster, *t.rogue);
         },
         1, Brain::PATROL},
        {"a candidate in sight", [](BrainStates&) {}, 1, Brain::ATTACK, targets(rogue)},
        {"a target gone inactive is dropped",
         [](BrainStates& t) {
             // She stays in the player list while inactive, so this also shows that she is not
             // taken up again as a new enemy in the same frame.
             t.brain->attack(t.rogue);
             t.rogue->active = false;
         },
         1, Brain::PATROL, [](BrainStates& t) { return !t.brain->target.lock(); }},
        {"a target right above makes it flee",
         [](BrainStates& t) {
             t.brain->attack(t.rogue);
             // Her bottom is put on the monster's top edge, with her centre 3 pixels in from its
             // left side.
             place(*t.rogue, t.monster->collider->x + 3, t.monster->collider->y);
         },
         1, Brain::FLEE, targets(rogue)},
        {"its flight runs out in the light: it attacks",
         [](BrainStates& t) {
             // A flight's count is the pause of 40 plus a draw below 80, so a draw of 0 gives the
             // shortest one, 40. As with the other stints it ends one frame later, in the 41st,
             // and the next case stops at 40 frames to pin that edge.
             t.script({Draw::whole(0, 80)});
             t.brain->flee(t.rogue);
         },
         41, Brain::ATTACK, targets(rogue)},
        {"its flight has not run out",
         [](BrainStates& t) {
             t.script({Draw::whole(0, 80)});
             t.brain->flee(t.rogue);
         },
         40, Brain::FLEE},
        {"its flight runs out in the dark off a ladder: it patrols",
         [](BrainStates& t) {
             t.script({Draw::whole(0, 80)});
             t.brain->flee(t.rogue);
             t.monster->inTheDark = true;
         },
         41, Brain::PATROL},
        {"cornered by an enemy, it turns on its pursuer",
         [](BrainStates& t) {
             t.brain->flee(t.rogue);
             t.touchLeft(*t.monster, *t.rogue);
         },
         1, Brain::ATTACK, targets(rogue)},
        {"a flight from a target gone inactive ends",
         [](BrainStates& t) {
             t.brain->flee(t.rogue);
             t.rogue->active = false;
         },
         1, Brain::PATROL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh meeting with the rogue three tiles ahead and in sight, and
        // its setUp then alters the new characters. The order cannot be swapped, since meet()
        // replaces the monster, the rogue and the brain.
        meet(6, 9);
        c.setUp(*this);
        for (int i = 0; i < c.frames; ++i) {
            if (i > 0) refresh(*rogue);
            think(*monster);
        }
        EXPECT_EQ(brain->state, c.state);
        if (c.check) {
            EXPECT_TRUE(c.check(*this));
        }
    }
}

// The wall on tile 8 stands between the two, and without physics steps the monster cannot walk
// round it. Twice its pause of 40 is 80 frames in which it keeps attacking, and the 81st gives up.
TEST_F(BrainStates, OutOfSightItGivesUpAfterTwiceItsPause) {
    level(
        {"##############", "#............#", "#............#", "#.......#....#", "##############"});
    monster = spawn(Character::KOBOLD, Character::MONSTER, 6, 3);
    rogue = spawn(Character::ROGUE, Character::PLAYER, 10, 3);
    brain = brainFor(monster, Brain::MONSTER);
    Brain::playerCharacters = {rogue};
    brain->attack(rogue);
    for (int i = 0; i < 80; ++i)
        think(*monster);
    EXPECT_EQ(brain->state, Brain::ATTACK);
    think(*monster);
    EXPECT_EQ(brain->state, Brain::PATROL);
}

// The type makes the gate, not the race, which only serves to give the body its stats. Heads
// leaves the gate at once and tails keeps attacking it for this frame.
TEST_F(BrainStates, GatesAndStonesAreLeftByACoinFlip) {
    for (bool heads : {true, false}) {
        meet(6, 12);
        auto gate = spawn(Character::ROGUE, Character::GATE, 8, 3);
        brain->attack(gate);
        script({heads ? Draw::heads() : Draw::tails()});
        think(*monster);
        EXPECT_EQ(brain->state, heads ? Brain::PATROL : Brain::ATTACK) << heads;
    }
}

// The same 41 frames as a flight from the rogue in the light, but at the end a gate is not turned
// upon: the brain goes back to patrol.
TEST_F(BrainStates, AFleeFromAGateEndsInPatrol) {
    meet(6, 12);
    auto gate = spawn(Character::ROGUE, Character::GATE, 9, 3);
    script({Draw::whole(0, 80)});
    brain->flee(gate);
    for (int i = 0; i < 41; ++i)
        think(*monster);
    EXPECT_EQ(brain->state, Brain::PATROL);
}

TEST_F(BrainStates, InTheDarkOnALadderItKeepsFleeing) {
    level({"########", "#......#", "#..H...#", "#..H...#", "########"});
    monster = spawn(Character::KOBOLD, Character::MONSTER, 3, 2);
    rogue = spawn(Character::ROGUE, Character::PLAYER, 6, 3);
    brain = brainFor(monster, Brain::MONSTER);
    Brain::playerCharacters = {rogue};
    monster->inTheDark = true;
    script({Draw::whole(0, 80)});
    brain->flee(rogue);
    for (int i = 0; i < 40; ++i) {
        // Hanging on the ladder is set by hand before each frame, since no physics step does it
        // here.
        monster->collider->state = Collider::HOVER;
        think(*monster);
    }
    // The count of 40 has run down to 0, so the next frame would end the flight. On the ladder in
    // the dark it is renewed instead, and a draw of 6 leaves a count of 7.
    script({Draw::whole(6, 40)});
    monster->collider->state = Collider::HOVER;
    think(*monster);
    EXPECT_EQ(brain->state, Brain::FLEE);
    EXPECT_EQ(brain->count, 7);
}

TEST_F(BrainStates, AMinionDefendsItsLeaderButNotAgainstGatesOrStones) {
    for (int type : {Character::MONSTER, Character::GATE, Character::STONE}) {
        SCOPED_TRACE(type);
        level(HALL);
        rogue = spawn(Character::ROGUE, Character::PLAYER, 6, 3);
        auto minion = spawn(Character::SKELETON, Character::MINION, 9, 3);
        auto attacker = spawn(Character::KOBOLD, type, 5, 3);
        auto far = spawn(Character::KOBOLD, Character::MONSTER, 12, 1);
        auto b = brainFor(minion, Brain::PLAYER, rogue);
        minion->looking = Character::RIGHT;
        // The attacker is left out of the monster list, so the minion can learn of it only through
        // the contact on its leader. The far kobold fills that list, because an empty enemy list
        // could by itself keep the minion from attacking.
        Brain::playerCharacters = {rogue, minion};
        Brain::monsterCharacters = {far};
        touchLeft(*rogue, *attacker);
        think(*minion);
        if (type == Character::MONSTER) {
            EXPECT_EQ(b->state, Brain::ATTACK);
            EXPECT_EQ(b->target.lock(), attacker);
        } else {
            EXPECT_EQ(b->state, Brain::PATROL);
        }
    }
}

TEST_F(BrainStates, AlliesInTheWayJoinAndFleeingKeepsItsCount) {
    meet(6, 10);
    auto ally = spawn(Character::KOBOLD, Character::MONSTER, 5, 3);
    auto allyBrain = brainFor(ally, Brain::MONSTER);
    brain->attack(rogue);
    // The ally's own brain does not think in this test. It is the monster's frame that passes the
    // attack and its target on to the ally it touches.
    touchLeft(*monster, *ally);
    think(*monster);
    EXPECT_EQ(allyBrain->state, Brain::ATTACK);
    EXPECT_EQ(allyBrain->target.lock(), rogue);

    // A draw of 10 on top of the pause of 40 gives 50. Later a draw of 70 gives 110, which tells a
    // new count from a kept one.
    script({Draw::whole(10, 80)});
    allyBrain->flee(rogue);
    EXPECT_EQ(allyBrain->count, 50);
    brain->flee(rogue);
    allyBrain->copyState(*brain); // the same pursuer: the count stays
    allyBrain->flee(rogue);
    EXPECT_EQ(allyBrain->count, 50);
    script({Draw::whole(70, 80)});
    allyBrain->flee(monster); // someone else: a new count
    EXPECT_EQ(allyBrain->count, 110);

    allyBrain->confuse(10); // a confused brain copies nobody
    allyBrain->copyState(*brain);
    EXPECT_EQ(allyBrain->target.lock(), monster);
}

TEST_F(BrainStates, ClearLetsGoOfALadder) {
    meet(6, 10);
    brain->attack(rogue);
    // There is no ladder in this hall: the hover state alone makes clear() set the body falling,
    // besides dropping the target and the patrol.
    monster->collider->state = Collider::HOVER;
    brain->clear();
    EXPECT_EQ(monster->collider->state, Collider::FALL);
    EXPECT_EQ(brain->state, Brain::PATROL);
    EXPECT_EQ(brain->patrolState, Brain::INIT);
    EXPECT_FALSE(brain->target.lock());
}

TEST_F(BrainStates, ConfusionActsAtThirtyAndEndsAtZero) {
    meet(6, 12);
    // Facing away from the rogue, it does not notice her during the first 29 frames, so the state
    // can change only when the confusion acts.
    monster->looking = Character::LEFT;
    // From 60, 29 frames leave 31, and the 30th brings the count to 30, where the confused brain
    // picks someone and acts. Another 30 frames bring it to 0, which ends the act and drops the
    // target.
    brain->confuse(60);
    for (int i = 0; i < 29; ++i)
        think(*monster);
    EXPECT_EQ(brain->state, Brain::PATROL);
    EXPECT_EQ(brain->confusedCount, 31);
    // monster list first: index 1 of [monster, rogue] is the rogue; heads flees
    script({Draw::whole(1, 2), Draw::heads()});
    think(*monster);
    EXPECT_EQ(brain->state, Brain::FLEE);
    EXPECT_EQ(brain->target.lock(), rogue);
    for (int i = 0; i < 29; ++i)
        think(*monster);
    EXPECT_NE(brain->state, Brain::PATROL);
    think(*monster);
    EXPECT_EQ(brain->confusedCount, 0);
    EXPECT_EQ(brain->state, Brain::PATROL);
    EXPECT_FALSE(brain->target.lock());
}

TEST_F(BrainStates, AConfusedActWithNobodyAroundChangesNothing) {
    meet(6, 12);
    Brain::playerCharacters.clear();
    Brain::monsterCharacters.clear();
    // From 31 the first frame already reaches 30, where the act is due. With both lists empty
    // there is no one to pick, and the unchanged generator shows that no draw was taken either.
    brain->confuse(31);
    const uint32_t before = game->random.r;
    think(*monster);
    EXPECT_EQ(brain->state, Brain::PATROL);
    EXPECT_EQ(uint32_t(game->random.r), before);
}

// The floor under row 2 ends after tile 4. The first frame measures the span between the centres
// of the outermost tiles it can stand on, 24 on tile 1 beside the wall and 72 on tile 4 before the
// pit.
TEST_F(BrainStates, PatrolSpanStopsAtThePit) {
    level({"##########", "#........#", "#........#", "#####....#", "##########"});
    monster = spawn(Character::KOBOLD, Character::MONSTER, 2, 2);
    settle();
    brain = brainFor(monster, Brain::MONSTER);
    think(*monster);
    EXPECT_EQ(brain->patrolState, Brain::WALK);
    EXPECT_DOUBLE_EQ(brain->patrolMinX, 1.5 * 16);
    EXPECT_DOUBLE_EQ(brain->patrolMaxX, 4.5 * 16);
}

// The monster stands on a ledge that closes a shaft. To drop, it heads down and starts to ignore
// ledges, as otherwise the ledge would go on holding it.
TEST_F(BrainStates, AShaftDropAfterAPauseOnHeadsButNeverForAWallWalker) {
    struct Case {
        int race;
        bool heads, drops;
    };
    for (const Case& c :
         {Case{Character::KOBOLD, true, true}, Case{Character::KOBOLD, false, false},
          Case{Character::WRAITH, true, false}}) {
        SCOPED_TRACE(c.race);
        level({"#######", "#.....#", "###.###", "###-###", "###.###", "#.....#", "#######"});
        monster = spawn(c.race, Character::MONSTER, 3, 2);
        settle();
        brain = brainFor(monster, Brain::MONSTER);
        // The drop is about a body resting on the map, so the test stops here if settling did not
        // bring that about.
        ASSERT_EQ(monster->collider->parent, monster->collider->mapCollider.get());
        // These lines put the brain at the last frame of a pause, so one think() goes through the
        // whole choice. The cool-down of 0 lets the voice take its draw, which puts the coin third
        // in the script.
        brain->patrolState = Brain::WALK;
        brain->state = Brain::PAUSE;
        brain->count = 0;
        Brain::voiceCount = 0;
        script({Draw::any(), Draw::any(), c.heads ? Draw::heads() : Draw::tails(), Draw::any()});
        think(*monster);
        EXPECT_EQ(brain->state, Brain::PATROL);
        EXPECT_EQ(monster->dir == Character::DOWN, c.drops);
        EXPECT_EQ((monster->collider->ignoreProperties & Collider::LEDGE) != 0, c.drops);
    }
}

// Ties two tables together by name: a voice added to the stats without a row in the sound table
// fails here, with its name shown.
TEST_F(BrainStates, EveryVoiceABrainAsksForIsRegistered) {
    const auto& voices = Character::stats["voices"];
    ASSERT_EQ(int(voices.size()), Character::RACE_TOTAL);
    std::set<std::string> registered;
    for (const auto& row : SoundTable::rows())
        registered.insert(row.name);
    int named = 0;
    for (const auto& list : voices)
        for (const auto& v : list) {
            const std::string name = v.get<std::string>();
            if (name.empty()) continue;
            ++named;
            EXPECT_TRUE(registered.count(name)) << name;
        }
    // Guards against a pass with nothing checked, as would happen if the voice lists were empty.
    EXPECT_GT(named, 40);
}

} // namespace

namespace {

TEST_F(BrainStates, LeavingAPauseOnHeadsItClimbsTheLadderAtHand) {
    struct Case {
        std::string what;
        int y;     // the kobold's row
        Draw pick; // among the options, up first
        int patrolState, dir;
    };
    const std::vector<Case> cases = {
        {"at the foot: up", 3, Draw::any(), Brain::CLIMB_UP, Character::UP},
        {"on the top: down at once", 1, Draw::any(), Brain::INIT, Character::DOWN},
        {"on a ladder's middle rung, drawn up", 2, Draw::whole(0, 2), Brain::CLIMB_UP,
         Character::UP},
        {"on a ladder's middle rung, drawn down", 2, Draw::whole(1, 2), Brain::INIT,
         Character::DOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only a ladder of three tiles has a middle rung with a way both up and down. The shorter
        // one gives a single option at its foot and at its top, so there the last draw does not
        // matter.
        if (c.y == 2)
            level({"#######", "#.....#", "#--=--#", "#..H..#", "#..H..#", "#######"});
        else
            level({"#######", "#.....#", "#--=--#", "#..H..#", "#######"});
        monster = spawn(Character::KOBOLD, Character::MONSTER, 3, c.y);
        settle();
        if (c.y == 2) {
            // Settling may have moved the body, so it is put back with its bottom at 48, the lower
            // edge of row 2, and made to hold on to the ladder.
            place(*monster, 3.5 * 16, 3 * 16);
            monster->collider->state = Collider::HOVER;
        }
        brain = brainFor(monster, Brain::MONSTER);
        brain->patrolState = Brain::WALK;
        brain->state = Brain::PAUSE;
        brain->count = 0;
        Brain::voiceCount = 0;
        // the new count, the cool-down, the coin, the option
        script({Draw::any(), Draw::any(), Draw::heads(), c.pick});
        think(*monster);
        EXPECT_EQ(brain->patrolState, c.patrolState);
        // Going up takes two frames, the first choosing the climb and the second setting the
        // direction. Going down sets the direction in the same frame, so a second one is not
        // needed.
        if (c.patrolState == Brain::CLIMB_UP) think(*monster);
        EXPECT_EQ(monster->dir, c.dir);
    }
}

// The rock on tiles 4 and 5 ends the kobold's span at the centre of tile 3, 56. The wraith's goes
// on through it to tile 8, 136, and both stop short of the level's border columns.
TEST_F(BrainStates, AWallWalkersPatrolRunsThroughRockButNotPastTheEdge) {
    const std::vector<std::string> rows = {"##########", "#........#", "#...##...#", "##########"};
    for (int race : {Character::KOBOLD, Character::WRAITH}) {
        SCOPED_TRACE(race);
        level(rows);
        monster = spawn(race, Character::MONSTER, 2, 2, Character::NORMAL);
        settle();
        brain = brainFor(monster, Brain::MONSTER);
        think(*monster);
        EXPECT_DOUBLE_EQ(brain->patrolMinX, 1.5 * 16);
        EXPECT_DOUBLE_EQ(brain->patrolMaxX, (race == Character::WRAITH ? 8.5 : 3.5) * 16);
    }
}

TEST_F(BrainStates, WhileTheRogueQuickensHerMinionStandsStill) {
    level(HALL);
    // The quickening state is read from the game's player, while the leader that the minion
    // follows is the separate character spawned below. Setting the state on the leader would not
    // do.
    auto player = std::make_shared<Player>();
    game->player = player;
    rogue = spawn(Character::ROGUE, Character::PLAYER, 10, 3);
    auto minion = spawn(Character::SKELETON, Character::MINION, 4, 3);
    auto b = brainFor(minion, Brain::PLAYER, rogue);
    for (int state : {Character::QUICKENING, Character::WALKING}) {
        player->state = state;
        // The minion starts each round heading left, away from its leader, so both results are a
        // change: 0 when it is made to stand, right when it follows the leader six tiles off.
        minion->dir = Character::LEFT;
        think(*minion);
        EXPECT_EQ(minion->dir, state == Character::QUICKENING ? 0 : Character::RIGHT) << state;
    }
    // BrainFixture's TearDown clears the lists, graphs and world but not the player, so the test
    // lets go of it itself.
    game->player.reset();
}

} // namespace

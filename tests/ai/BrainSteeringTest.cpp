// Steering along the path graphs: backing off a target on the same tile, the stomp danger on a
// ladder, the sniper's distances, the shot test, the amulet jump, the committed detour, the
// follower's distances and the fallbacks.
#include "BrainFixture.h"
#include "engine/Item.h"

namespace {

// Counts its shots instead of making missiles.
class Shooter : public Character {
  public:
    // Read after each frame to tell a shot from a mere turn toward the target.
    int shots = 0;
    // Reports success, so the brain sees a shot that went off, yet nothing enters the world that
    // could hit the rogue.
    bool shoot(int, std::shared_ptr<Effect>, std::shared_ptr<Item>) override {
        ++shots;
        return true;
    }
};

// Shared set-up for a duel between one monster and one rogue. The tests place bodies by hand and
// then run single thinking frames, so each expected key press follows from exact pixel positions.
class BrainSteering : public BrainFixture {
  public:
    std::shared_ptr<Character> monster, rogue;
    std::shared_ptr<Brain> brain;

    // A kobold at (x, y) and the rogue at (rx, ry), on the level drawn last (else the hall).
    void meet(int x, int rx, int y = 3, int ry = 3) {
        // A level drawn beforehand is kept. A test that loops over hall cases clears the text
        // first, or the second pass would reuse the level of the first.
        if (text.empty()) level(HALL);
        monster = spawn(Character::KOBOLD, Character::MONSTER, x, y);
        rogue = spawn(Character::ROGUE, Character::PLAYER, rx, ry);
        // The bodies come to rest before the brain is made, so a test starts from standing
        // characters unless it moves them afterwards.
        settle();
        brain = brainFor(monster, Brain::MONSTER);
        // These lists are static and outlive a single meeting, so both are overwritten here;
        // otherwise characters from an earlier pass of a loop could still be in them.
        Brain::playerCharacters = {rogue};
        Brain::monsterCharacters = {monster};
    }
    // Horizontal middle in pixels, the same point that place() takes as its x, so a gap can be
    // added to it directly.
    double centre(const Character& c) const { return c.collider->x + c.collider->width / 2; }
};

TEST_F(BrainSteering, OnTheSameTileAChaserBacksOffButAFollowerKeepsOverlapping) {
    for (bool following : {false, true}) {
        SCOPED_TRACE(following);
        text.clear();
        meet(6, 6);
        // With the rogue 3 px to the right, LEFT means backing off and RIGHT means pressing on
        // into it.
        rogue->collider->x += 3; // overlapping, a little to the right
        refresh(*monster);
        brain->attack(rogue);
        think(*monster);
        if (!following) {
            EXPECT_EQ(monster->actions, Character::LEFT); // away from it
        } else {
            // Called directly after the attacking frame. The exact comparison below also shows
            // that chase() replaces the keys of that frame instead of adding to them.
            brain->chase(rogue, true);
            EXPECT_EQ(monster->actions, Character::RIGHT); // into it
        }
        EXPECT_EQ(monster->dir, monster->actions);
    }
}

TEST_F(BrainSteering, ClimbingTowardAStomperItFleesInstead) {
    struct Case {
        int rogueX;
        bool flees;
    };
    for (const Case& c : {Case{3, true}, Case{5, false}}) {
        SCOPED_TRACE(c.rogueX);
        // The ladder in column 3 leads up through the ledge. The monster hangs in row 3 and the
        // rogue stands in row 1, either straight above the shaft (column 3) or two columns aside
        // (column 5).
        level({"#######", "#.....#", "#--=--#", "#..H..#", "#..H..#", "#######"});
        meet(3, c.rogueX, 3, 1);
        // Set after meet() has settled the bodies; hovering is what makes the monster a climber
        // and not something falling down the shaft.
        monster->collider->state = Collider::HOVER;
        brain->attack(rogue);
        think(*monster);
        EXPECT_EQ(brain->state, c.flees ? Brain::FLEE : Brain::ATTACK);
        if (!c.flees) {
            EXPECT_EQ(monster->actions, Character::UP);
        }
    }
}

TEST_F(BrainSteering, ASniperKeepsItsDistance) {
    struct Case {
        std::string what;
        double gap; // the rogue's centre right of the sniper's
        int lookingBefore;
        int actions; // the bits of the frame
        int looking;
        int shots;
    };
    const std::vector<Case> cases = {
        {"at 30 it backs away", 30, Character::RIGHT, Character::LEFT, Character::LEFT, 0},
        {"at 60 facing away it turns", 60, Character::LEFT, 0, Character::RIGHT, 0},
        {"at 60 facing it, it shoots", 60, Character::RIGHT, 0, Character::RIGHT, 1},
        {"at 10 it closes in", 10, Character::RIGHT, Character::RIGHT, Character::RIGHT, 0},
        {"at 100 it chases", 100, Character::RIGHT, Character::RIGHT, Character::RIGHT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level(HALL);
        // Built by hand because spawn() makes its own characters, and this test needs the one that
        // counts shots. Name, type, stats and collider must therefore all be filled in here.
        auto sniper = std::make_shared<Shooter>();
        sniper->name = Character::GOBLIN;
        sniper->type = Character::MONSTER;
        sniper->setStats();
        // The body is 6 by 14 px. Its centre is 53 + 3 = 56, the middle of column 3, and its feet
        // are at 50 + 14 = 64, the floor line under row 3.
        sniper->collider =
            std::make_shared<Collider>(3 * 16 + 5, 3 * 16 + 2, 6, 14, 16,
                                       Collider::CHARACTER | Collider::SOLID | Collider::MONSTER);
        // Only a weak reference goes back to the character, since the character already owns the
        // collider and two owning pointers would keep both alive for good.
        sniper->collider->userData = std::weak_ptr<Entity>(sniper);
        game->world->restoreCollider(sniper->collider);
        rogue = spawn(Character::ROGUE, Character::PLAYER, 10, 3);
        settle();
        // Moves the rogue from column 10 to the exact gap while keeping its feet where they
        // settled. For a gap of 30 its centre lands at 56 + 30 = 86.
        place(*rogue, centre(*sniper) + c.gap, rogue->collider->y + rogue->collider->height);
        refresh(*rogue);
        auto b = brainFor(sniper, Brain::MONSTER);
        Brain::playerCharacters = {rogue};
        sniper->throwable = std::make_shared<Item>(Item::KNIFE, Item::WEAPON);
        sniper->attackCount = 1;
        b->attack(rogue);
        // Facing and keys are set after attack(), so the frame starts from the state the case
        // names and whatever is pressed afterwards comes from this one think().
        sniper->looking = c.lookingBefore;
        sniper->actions = sniper->dir = 0;
        think(*sniper);
        // Only the two walking bits are compared; a case says nothing about other keys.
        EXPECT_EQ(sniper->actions & (Character::LEFT | Character::RIGHT), c.actions);
        EXPECT_EQ(sniper->looking, c.looking);
        EXPECT_EQ(sniper->shots, c.shots);
    }
}

TEST_F(BrainSteering, ASniperTouchedByAnEnemyFightsHandToHand) {
    meet(4, 12);
    monster->throwable = std::make_shared<Item>(Item::KNIFE, Item::WEAPON);
    auto minion = spawn(Character::SKELETON, Character::MINION, 3, 3);
    // The contact is written by hand because no physics step runs before the brain thinks. The
    // target is eight columns to the right, so going LEFT can only be the answer to the touching
    // minion.
    monster->collider->leftContact = minion->collider;
    brain->attack(rogue);
    think(*monster);
    EXPECT_EQ(monster->dir, Character::LEFT);
    EXPECT_EQ(monster->looking, Character::LEFT);
    EXPECT_EQ(monster->actions, Character::LEFT);
}

TEST_F(BrainSteering, AShotNeedsTheRowAndAClearLine) {
    struct Case {
        std::string what;
        int rogueY;
        bool wall;
        bool shoots;
    };
    const std::vector<Case> cases = {
        {"clear", 3, false, true},
        {"one row up", 2, false, false},
        {"a wall between", 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so the wall put in for one case does not stay in the shared hall. Column 7 lies
        // between the monster in column 4 and the rogue in column 9.
        auto rows = HALL;
        if (c.wall) rows[3][7] = '#';
        text.clear();
        level(rows);
        meet(4, 9, 3);
        // Feet go to the floor line of the wanted row: row 3 gives 64 and row 2 gives 48, one tile
        // higher, with the column unchanged.
        place(*rogue, 9.5 * 16, (c.rogueY + 1) * 16);
        refresh(*rogue);
        // canShoot() is called without a think() before it, so the tile positions of both
        // characters have to be brought up to date here.
        refresh(*monster);
        // Already facing the rogue, so that only the row and the wall can decide the case.
        monster->looking = Character::RIGHT;
        EXPECT_EQ(brain->canShoot(*rogue, 10, brain->ignore), c.shoots);
    }
}

TEST_F(BrainSteering, WithTheAmuletItJumpsWhenTheGapIsThreeSpeeds) {
    // One gap on each side of the limit: at speed 8 three speeds are 24 px, so 23 jumps and 25
    // does not.
    for (double gap : {23.0, 25.0}) {
        SCOPED_TRACE(gap);
        text.clear();
        meet(4, 8);
        // Both speeds are fixed so that the limit does not depend on the stats of either race.
        monster->speed = rogue->speed = 8;
        monster->canJump = true;
        place(*rogue, centre(*monster) + gap, rogue->collider->y + rogue->collider->height);
        refresh(*rogue);
        brain->attack(rogue);
        think(*monster);
        EXPECT_EQ(monster->collider->vy == Character::JUMP_VELOCITY, gap < 24);
    }
}

TEST_F(BrainSteering, AFollowerChasesBacksAwayOrStandsFacingItsLeader) {
    struct Case {
        double gap;
        int actions, looking;
    };
    const std::vector<Case> cases = {
        {40, Character::RIGHT, Character::RIGHT},
        {10, Character::LEFT, Character::LEFT},
        {20, 0, Character::LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        level(HALL);
        rogue = spawn(Character::ROGUE, Character::PLAYER, 8, 3);
        auto minion = spawn(Character::SKELETON, Character::MINION, 5, 3);
        settle();
        place(*rogue, centre(*minion) + c.gap, rogue->collider->y + rogue->collider->height);
        refresh(*rogue);
        auto b = brainFor(minion, Brain::PLAYER, rogue);
        minion->looking = Character::RIGHT;
        // The leader looks left while the follower starts out looking right. In the 20 px case the
        // follower stands still and ends up looking LEFT, the leader's own direction, although the
        // leader is to its right.
        rogue->looking = Character::LEFT;
        minion->actions = 0;
        think(*minion);
        EXPECT_EQ(minion->actions, c.actions);
        EXPECT_EQ(minion->looking, c.looking);
        if (c.actions == 0) {
            EXPECT_EQ(minion->dir, 0);
        }
    }
}

TEST_F(BrainSteering, WithoutANodeItPressesDownAndWalksTowardTheTarget) {
    meet(4, 9);
    // Lifting by 20 px, more than a tile, takes feet at 64 up to 44, which is inside row 2 with no
    // floor under it.
    monster->collider->y -= 20; // both in mid-air, where no node stands
    rogue->collider->y -= 20;
    refresh(*rogue);
    brain->attack(rogue);
    think(*monster);
    EXPECT_EQ(monster->mapY, 2);
    // Both keys at once: DOWN to get back to where nodes are, RIGHT because the rogue is in a
    // higher column.
    EXPECT_EQ(monster->actions, Character::DOWN | Character::RIGHT);
}

TEST_F(BrainSteering, NoHeadwayWalksToTheTileCentreThenTakesARandomNeighbour) {
    // The rogue on a ledge out of reach, right above the chaser's tile.
    level({"#######", "#.....#", "#.###.#", "#.....#", "#######"});
    meet(3, 3, 3, 1);
    place(*rogue, 63, 32);   // not right above it, which would make it flee
    place(*monster, 54, 64); // left of its tile's centre
    brain->attack(rogue);
    // The previous centre equals the present one, which is how the brain is told that the last
    // frame gained nothing.
    brain->prevCenter = centre(*monster);
    think(*monster);
    ASSERT_EQ(brain->path.size(), 1u);
    EXPECT_EQ(brain->altNode, nullptr);
    // Tile 3 has its centre at 56 and the body is at 54, so the way there is to the right. At 57
    // it counts as past, and only then is a neighbour drawn.
    EXPECT_EQ(monster->actions, Character::RIGHT); // to the centre first
    place(*monster, 57, 64);                       // now past it
    // The scripted draw yields 1 out of 2 choices, hence the second connection of the node below.
    script({Draw::whole(1, 2)});
    think(*monster);
    ASSERT_NE(brain->altNode, nullptr);
    const Node* picked = brain->altNode;
    EXPECT_EQ(picked, Brain::mapGraph->nodeAt(3, 3)->connections[1]);
    // The order of the connections does not say which side the neighbour is on, so the expected
    // key is worked out from its column.
    const int toward = picked->x > 3 ? Character::RIGHT : Character::LEFT;
    EXPECT_EQ(monster->actions, toward);
    think(*monster); // kept while no headway is made
    EXPECT_EQ(brain->altNode, picked);
}

TEST_F(BrainSteering, AFleeCommitsToALoneStepWalksPastItsCentreThenSearchesAgain) {
    level({"######", "#....#", "#....#", "######"});
    meet(2, 4, 2, 2);
    // Fixes the random draw of the search, so the flight has one known outcome: the step to column
    // 1, away from the rogue in column 4.
    script({Draw::whole(0, 80)});
    brain->flee(rogue);
    think(*monster);
    Node* step = Brain::mapGraph->nodeAt(1, 2);
    ASSERT_EQ(brain->path, MapGraph::Path{step});
    EXPECT_EQ(brain->altNode, step);
    EXPECT_EQ(monster->actions, Character::LEFT);
    // onto the node's tile, right of its centre: on to the centre
    place(*monster, 1.5 * 16 + 3, monster->collider->y + monster->collider->height);
    // The body is now at 27 and was at 28, so it has gained a pixel to the left and the detour
    // stays in force. The tile's centre is 24.
    brain->prevCenter = 1.5 * 16 + 4;
    think(*monster);
    EXPECT_EQ(brain->altNode, step);
    EXPECT_EQ(monster->actions, Character::LEFT);
    // past it: the detour is done
    place(*monster, 1.5 * 16 - 1, monster->collider->y + monster->collider->height);
    // At 23 the body has crossed the centre at 24, which ends the commitment and leaves the brain
    // free to search anew.
    think(*monster);
    EXPECT_EQ(brain->altNode, nullptr);
}

TEST_F(BrainSteering, OnALadderAChaserLetsGoToDropTowardANodeBelow) {
    level({"#######", "#..=..#", "#..H..#", "#..H..#", "#.....#", "#######"});
    meet(3, 3, 2, 4);
    // The monster holds the ladder in row 2 with the rogue straight below in row 4. The brain
    // itself has to switch it from hovering to falling.
    monster->collider->state = Collider::HOVER;
    brain->attack(rogue);
    think(*monster);
    EXPECT_EQ(monster->collider->state, Collider::FALL);
}

TEST_F(BrainSteering, BelowItsRowItClimbsUpBeforeSteppingAside) {
    meet(4, 8);
    // The feet go from 64 to 66. The rogue is to the right, yet UP must be the only key until the
    // body is level with the row again.
    monster->collider->y += 2; // feet below the row's floor line, as on a ladder
    monster->collider->state = Collider::HOVER;
    refresh(*monster);
    brain->attack(rogue);
    think(*monster);
    EXPECT_EQ(monster->actions, Character::UP);
}

TEST_F(BrainSteering, StompDangerAndMissileDanger) {
    meet(4, 4, 3);
    place(*rogue, centre(*monster) + 12, monster->collider->y); // standing on its head, 12 px off
    // The target is set directly, without attack(), because the danger tests are asked on their
    // own and no frame of thinking is run.
    brain->target = rogue;
    const double w = monster->collider->width;
    struct Case {
        double offset;
        bool danger;
    };
    // The limit is the monster's width plus 8 px and is inclusive: for a body 6 px wide, 14 is
    // still dangerous and 14.5 is not.
    for (const Case& c : {Case{w + 8, true}, Case{w + 8.5, false}, Case{0, true}}) {
        place(*rogue, centre(*monster) + c.offset, monster->collider->y);
        EXPECT_EQ(brain->stompDanger(), c.danger) << c.offset;
    }
    // A missile 20 px to the right of the monster's centre and 4 px below its top. It never moves
    // during the test; only its velocity and its side change, so each answer depends on those
    // alone.
    auto missile = std::make_shared<Collider>(centre(*monster) + 20, monster->collider->y + 4, 4, 2,
                                              16, Collider::PLAYER_MISSILE);
    game->world->restoreCollider(missile);
    missile->vx = -3;
    EXPECT_TRUE(brain->missileDanger());
    missile->vx = 3;
    EXPECT_FALSE(brain->missileDanger());
    missile->properties = Collider::MONSTER_MISSILE; // its own side's
    missile->vx = -3;
    EXPECT_FALSE(brain->missileDanger());
}

} // namespace

namespace {

TEST_F(BrainSteering, HangingOnALadderUnderATargetOnItsTileItFlees) {
    level({"#######", "#.....#", "#..H..#", "#..H..#", "#######"});
    meet(3, 3, 2, 2);
    // Both stay in the tile whose rows of pixels run from 32 to 48: the monster's feet are at 47
    // and the rogue's at 42, 5 px higher and 5 px to the right.
    place(*monster, 3.5 * 16, 2 * 16 + 15); // lower on the rung than the rogue
    place(*rogue, 3.5 * 16 + 5, 2 * 16 + 10);
    monster->collider->state = Collider::HOVER;
    refresh(*monster);
    refresh(*rogue);
    brain->attack(rogue);
    // chase() alone, without a think(), turns the attack into a flight.
    brain->chase(rogue);
    EXPECT_EQ(brain->state, Brain::FLEE);
}

} // namespace

namespace {

// Steers toward one given node, as a chase does once its search has picked it.
class OneNode : public Brain {
  public:
    using Brain::Brain;
    // Fills in by hand what the steering reads, the body's middle and the next node, and then runs
    // the two steering steps in order. No path search takes part, so a case can name any node.
    void steerTo(Node* next, const std::shared_ptr<Character>& at) {
        Character& c = *char_;
        // Cleared first, so the keys found afterwards come from this call only.
        c.actions = 0;
        charPos =
            Vec2(c.collider->x + c.collider->width * 0.5, c.collider->y + c.collider->height * 0.5);
        node = next;
        steerToNode(at, true, false);
        finishSteering();
    }
};

// Down is pressed to begin a fall from what it stands on, never while already falling: a
// fall onto a ledge would pass through it, and a diagonal fall from a ledge would only
// walk the ledge.
TEST_F(BrainSteering, DownBeginsAFallAndIsLetGoInTheAir) {
    // The ledge covers columns 2 to 4 of row 3, so a body standing on it has its feet at 48. Node
    // (7, 5) is three columns right and three rows down; node (4, 5) is straight below the ledge's
    // right end.
    const std::vector<std::string> rows = {
        "#########", //
        "#.......#", //
        "#.......#", //
        "#.---...#", //
        "#.......#", //
        "#.......#", //
        "#########", //
    };
    constexpr int L = Character::LEFT, R = Character::RIGHT, D = Character::DOWN;
    struct Case {
        const char* what;
        double centreX, bottom; // where the body is
        bool falling;
        int nodeX, nodeY;
        int actions;
    };
    // Column 4 has its centre at 72. A body at 75 over that node steers LEFT to line up, and at 72
    // it presses nothing and simply falls.
    const Case cases[] = {
        {"on the ledge, a diagonal fall", 4.5 * 16, 3 * 16, false, 7, 5, R | D},
        {"in the air, the same fall", 5.5 * 16, 4 * 16 - 2, true, 7, 5, R},
        {"on the ledge, the drop through it", 4.5 * 16, 3 * 16, false, 4, 5, D},
        {"in the air over its node, off centre", 4.5 * 16 + 3, 5 * 16 - 2, true, 4, 5, L},
        {"in the air over its node, centred", 4.5 * 16, 5 * 16 - 2, true, 4, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level(rows);
        meet(4, 1, 2, 5);
        // Takes the place of the brain made in meet(), so that steerTo() can be called on the same
        // monster.
        auto steering = std::make_shared<OneNode>(monster.get(), Brain::MONSTER);
        monster->brain = steering;
        // Cuts the body loose from the floor it settled on; with its old parent kept, a falling
        // case would still count as standing.
        monster->collider->divorce();
        // A standing case starts 1 px above the ledge and falls onto it during the settling
        // frames, which gives it a real parent. A falling case is left in the air.
        place(*monster, c.centreX, c.bottom - (c.falling ? 0 : 1));
        monster->collider->state = Collider::FALL;
        if (!c.falling) settle(6);
        // Confirms the set-up before steering: standing means having a parent, falling means
        // having none.
        ASSERT_EQ(monster->collider->parent != nullptr, !c.falling);
        refresh(*monster);
        Node* next = Brain::mapGraph->nodeAt(c.nodeX, c.nodeY);
        ASSERT_NE(next, nullptr);
        steering->steerTo(next, rogue);
        EXPECT_EQ(monster->actions, c.actions);
    }
}

} // namespace

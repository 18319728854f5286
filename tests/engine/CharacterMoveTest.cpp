// Characters moving on small maps under the real physics: walking, ladders and ledges,
// strikes by walking into an enemy, the back-strike, stun, smite, quickening bolts and the
// walk in from stairs and portals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/FX.h"

namespace {

// Tiles are 16 pixels square, so the floor's top is at y 48 and the open space runs from x 16 to
// 144. A body spawned in row 2 already has its feet at (2 + 1) * 16 = 48.
const std::vector<std::string> CORRIDOR = {
    "##########", //
    "#........#", //
    "#........#", //
    "##########", //
};

// A ledge over a ladder at column 2, plain ledges at column 5 over each other.
const std::vector<std::string> LEDGES = {
    "##########", //
    "#........#", //
    "#........#", //
    "#.=..-...#", //
    "#.H......#", //
    "#.H..-...#", //
    "#.H......#", //
    "##########", //
};

// The ladder fills rows 2 to 4, y 32 to 80, with an open row above it and another below. A body
// dropped from row 1 therefore passes the whole ladder before it reaches the floor at y 96.
const std::vector<std::string> SHAFT = {
    "#######", //
    "#.....#", //
    "#.H...#", //
    "#.H...#", //
    "#.H...#", //
    "#.....#", //
    "#######", //
};

class CharacterMove : public CharacterWorld {};

// Walks each way from rest until the speed stops changing, then measures a single frame. The third
// case holds both sides at once and must behave as right alone.
TEST_F(CharacterMove, BothSidesHeldWalksRightAndAWalkSettlesAtItsSteadySpeed) {
    struct Case {
        int dir;
        double sign;
    };
    for (const Case c : {Case{Character::RIGHT, 1}, Case{Character::LEFT, -1},
                         Case{Character::LEFT | Character::RIGHT, 1}}) {
        useMap(CORRIDOR);
        // Each round gets a fresh world. The last round's character has to go too, because frame
        // steps everything still in cast.
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 4, 2);
        settle();
        rogue->dir = c.dir;
        // Twelve frames bring the walk close enough to its limit for the 0.05 tolerance: if 0.45
        // of the gap is left each frame, less than a ten-thousandth of it remains.
        frames(12);
        const double before = centreX(*rogue);
        frame();
        // This is the v that solves v = (v + speed) * 0.45, a push of speed followed by damping,
        // repeated until it balances. A speed of 1 settles at about 0.818 pixels a frame.
        const double steady = rogue->speed * 0.45 / 0.55;
        EXPECT_NEAR(centreX(*rogue) - before, c.sign * steady, 0.05) << c.dir;
        EXPECT_TRUE(rogue->moving);
    }
}

// The rogue stands on the ledge with its own tile, row 2, empty and the ladder starting below. Up
// must leave it resting there, while down must take it through the ledge and into a climb.
TEST_F(CharacterMove, ALedgeWithoutALadderInItsOwnTileIsNoPlaceToStartClimbing) {
    useMap(LEDGES);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 2, 2);
    settle();
    // 48 is the top of row 3, so the rogue rests on the ledge itself.
    ASSERT_EQ(bottom(*rogue), 48);
    rogue->dir = Character::UP;
    frames(10);
    EXPECT_EQ(rogue->collider->state, Collider::STACK);
    EXPECT_EQ(bottom(*rogue), 48);
    // down goes through the ledge and onto the ladder beneath it
    rogue->dir = Character::DOWN;
    frames(4);
    // HOVER is the climbing state. It shows that the ladder caught the rogue, where a plain fall
    // would read FALL.
    EXPECT_EQ(rogue->collider->state, Collider::HOVER);
    EXPECT_GT(bottom(*rogue), 48);
}

// Column 5 has ledges with tops at y 48 and 80 and the floor at 112. How long down is held decides
// which of the lower two stops the fall.
TEST_F(CharacterMove, DownFallsThroughALedgeAndLettingGoLandsOnTheNext) {
    struct Case {
        int framesHeld;
        double landsAt;
    };
    // Two frames get the rogue off the first ledge, and letting go then lands it on the next at 5
    // * 16 = 80. Forty frames carry it past that one to the floor at 7 * 16 = 112.
    for (const Case c : {Case{2, 80}, Case{40, 112}}) {
        useMap(LEDGES);
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 5, 2);
        settle();
        ASSERT_EQ(bottom(*rogue), 48);
        rogue->dir = Character::DOWN;
        frames(c.framesHeld);
        rogue->dir = 0;
        frames(40);
        EXPECT_EQ(rogue->collider->state, Collider::STACK) << c.framesHeld;
        EXPECT_EQ(bottom(*rogue), c.landsAt) << c.framesHeld;
        // The fall ignores ledges for a while by this bit. If it stayed set after landing, later
        // ledges would not hold the character.
        EXPECT_FALSE(rogue->collider->ignoreProperties & Collider::LEDGE);
    }
}

// The rogue starts with its feet at y 32, level with the ladder's top, and falls past it. With up
// held the ladder must catch it, otherwise it drops to the floor.
TEST_F(CharacterMove, AFallingCharacterGrabsALadderOnlyWhileUpIsHeld) {
    for (const bool up : {true, false}) {
        useMap(SHAFT);
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 2, 1);
        bool grabbed = false;
        // held as a brain holds it, frame after frame
        for (int i = 0; i < 30 && !grabbed; ++i) {
            rogue->dir = up ? Character::UP : 0;
            frame();
            grabbed = rogue->collider->state == Collider::HOVER;
        }
        EXPECT_EQ(grabbed, up);
        if (up) {
            EXPECT_GT(bottom(*rogue), 32); // caught inside the ladder
        } else {
            EXPECT_EQ(rogue->collider->state, Collider::STACK);
            // The floor is row 6, and 6 * 16 = 96: the ladder did not slow or stop the fall.
            EXPECT_EQ(bottom(*rogue), 96);
        }
    }
}

// Each case starts in the middle of the ladder. The state is checked after one frame with the
// direction held, the vertical movement after three.
TEST_F(CharacterMove, OnALadderSidewaysLetsGoNothingHoldsAndUpClimbs) {
    struct Case {
        int dir;
        int colliderState;
        int rise; // -1 up, 0 still, 1 down
    };
    const Case cases[] = {
        {Character::LEFT, Collider::FALL, 1},
        {Character::RIGHT, Collider::FALL, 1},
        {0, Collider::HOVER, 0},
        {Character::UP | Character::RIGHT, Collider::HOVER, -1},
        {Character::DOWN, Collider::HOVER, 1},
    };
    for (const Case& c : cases) {
        useMap(SHAFT);
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 2, 3);
        // A new body starts in FALL, so the climb is set by hand. The frame that follows lets
        // physics and character agree on it before the starting height is read.
        rogue->collider->state = Collider::HOVER;
        frame();
        const double before = bottom(*rogue);
        rogue->dir = c.dir;
        frame();
        EXPECT_EQ(rogue->collider->state, c.colliderState) << c.dir;
        frames(2);
        const double moved = bottom(*rogue) - before;
        // Differences of up to 0.01 pixel count as still, so rounding does not pass for movement.
        // Y grows downwards, which makes a positive change a descent.
        EXPECT_EQ(moved > 0.01 ? 1 : moved < -0.01 ? -1 : 0, c.rise) << c.dir;
        // centring on the ladder pulls it back from the walk's sideways push
        if (c.dir & Character::UP) {
            // The ladder's centre line is x 2.5 * 16 = 40. Right is held along with up here, yet
            // the rogue must stay within a pixel of that line.
            EXPECT_NEAR(centreX(*rogue), 2.5 * 16, 1);
        }
    }
}

// The rogue walks right into a kobold that it already touches. A ready attack turns the contact
// into a strike, an unready one just blocks the way, and an indifferent character keeps moving.
TEST_F(CharacterMove, WalkingIntoAnEnemyStrikesOnlyWithAnAttackReady) {
    struct Case {
        const char* what;
        double attackCount;
        bool indifferent;
        bool strikes;
        bool moving;
    };
    const Case cases[] = {
        {"ready", 1, false, true, false},
        {"recharging", 0.5, false, false, false},
        {"indifferent", 1, true, false, true},
    };
    for (const Case& c : cases) {
        useMap(CORRIDOR);
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2);
        auto kobold = spawn(Character::KOBOLD, Character::MONSTER, 4, 2);
        // The kobold's left edge is put exactly on the rogue's right edge, so they touch from the
        // first step and no frames go into closing a gap.
        kobold->collider->x = rogue->collider->x + rogue->collider->width;
        settle();
        rogue->attackCount = c.attackCount;
        // With no attack speed the charge stays where it is put. The half charge cannot become
        // ready within the three frames, and a strike, which empties it, cannot be followed by a
        // second.
        rogue->attackSpeed = 0;
        rogue->indifferent = c.indifferent;
        rogue->dir = Character::RIGHT;
        frames(3);
        // The moving column of the table is read only when no strike is due. A strike puts the
        // rogue in LUNGING, which the other two cases must not enter.
        ASSERT_EQ(rogue->struck.size(), c.strikes ? 1u : 0u) << c.what;
        if (c.strikes) {
            EXPECT_EQ(rogue->struck[0].lock(), kobold) << c.what;
        } else {
            EXPECT_EQ(rogue->moving, c.moving) << c.what;
            EXPECT_EQ(rogue->state, Character::WALKING) << c.what;
        }
    }
}

// Dual wielding: the strip searched lies behind the hand that struck last.
TEST_F(CharacterMove, TheBackStrikeSearchesTheStripBehindTheLastHand) {
    struct Case {
        int lungeState, dir;
        bool enemyOnLeft;
        double gap;
        bool throwable;
        bool strikes;
    };
    // After a forward lunge facing right, or a back lunge facing left, the strip lies to the left;
    // the other two pairings put it to the right. The last two rows show that no strike comes
    // without a throwable, nor across a gap of 2 pixels.
    const Case cases[] = {
        {Character::LUNGE_FORWARD, Character::RIGHT, true, 0, true, true},
        {Character::LUNGE_FORWARD, Character::RIGHT, false, 0, true, false},
        {Character::LUNGE_BACK, Character::RIGHT, false, 0, true, true},
        {Character::LUNGE_FORWARD, Character::LEFT, false, 0, true, true},
        {Character::LUNGE_BACK, Character::LEFT, true, 0, true, true},
        {Character::LUNGE_FORWARD, Character::RIGHT, true, 0, false, false},
        {Character::LUNGE_FORWARD, Character::RIGHT, true, 2, true, false},
    };
    for (const Case& c : cases) {
        useMap(CORRIDOR);
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 4, 2);
        auto orc = spawn(Character::ORC, Character::MONSTER, 4, 2);
        Collider& r = *rogue->collider;
        // On the left, the orc's own width is taken off so that its right edge ends gap pixels
        // short of the rogue. On the right, its left edge starts gap pixels beyond.
        orc->collider->x =
            c.enemyOnLeft ? r.x - orc->collider->width - c.gap : r.x + r.width + c.gap;
        if (c.throwable) rogue->throwable = std::make_shared<Item>(0, Item::WEAPON, 1);
        rogue->state = Character::LUNGING;
        // Just over half a charge, the point at which a lunge may end or pass to the other hand.
        rogue->attackCount = 0.6;
        rogue->lungeState = c.lungeState;
        rogue->dir = c.dir;
        // main is called on its own, without the physics, so the gaps stay exactly as placed.
        rogue->main();
        const std::string what = std::to_string(c.lungeState) + " dir " + std::to_string(c.dir) +
                                 (c.enemyOnLeft ? " left" : " right");
        EXPECT_EQ(rogue->struck.size(), c.strikes ? 1u : 0u) << what;
        if (c.strikes) {
            // A second strike swaps the hand, so the next search would look on the other side. The
            // equipment layers are stamped with the current frame in the same step.
            EXPECT_NE(rogue->lungeState, c.lungeState) << what;
            EXPECT_EQ(rogue->equipmentGfxLayerUpdateCount, game->frameCount) << what;
        } else {
            // With nobody in the strip the lunge ends, and the next attack begins again with the
            // forward hand.
            EXPECT_EQ(rogue->state, Character::WALKING) << what;
            EXPECT_EQ(rogue->lungeState, Character::LUNGE_FORWARD) << what;
        }
    }
}

// The limit is strict: at exactly 0.5 the lunge goes on, at 0.51 it ends. Zero attack speed keeps
// main from adding to the charge between the two checks.
TEST_F(CharacterMove, ALungeWaitsForHalfARecharge) {
    useMap(CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 4, 2);
    rogue->state = Character::LUNGING;
    rogue->attackCount = 0.5;
    rogue->attackSpeed = 0;
    rogue->main();
    EXPECT_EQ(rogue->state, Character::LUNGING);
    rogue->attackCount = 0.51;
    rogue->main();
    EXPECT_EQ(rogue->state, Character::WALKING);
}

TEST_F(CharacterMove, AStunOfAHalfLastsFortyFiveFrames) {
    useMap(CORRIDOR);
    auto orc = spawn(Character::ORC, Character::MONSTER, 4, 2);
    settle();
    orc->state = Character::STUNNED;
    orc->stunCount = 0.5;
    orc->dir = Character::RIGHT;
    const double x = centreX(*orc);
    int n = 0;
    // The cap ends the loop if the stun does not wear off, and the count below then fails instead
    // of the test hanging.
    while (orc->state == Character::STUNNED && n < 200) {
        frame();
        ++n;
    }
    // A stun of 0.5 gone in 45 frames comes to an average of a ninetieth a frame.
    EXPECT_EQ(n, 45);
    EXPECT_NEAR(centreX(*orc), x, 1e-9); // the held direction does not walk it
}

// Counts its steps: shows whether the character's step went past its move.
class CountingEffect : public Effect {
  public:
    int steps = 0;
    void main() override { ++steps; }
};

// The flight runs until the wall stops it, once with a blow the troll survives and once with one
// that kills it. The counting effect tells how much of the character's step still ran on the frame
// of impact.
TEST_F(CharacterMove, ASmittenCharacterFliesIntoTheWallAndTakesItsDamageThere) {
    for (const bool kills : {false, true}) {
        useMap(CORRIDOR);
        cast.clear();
        auto troll = spawn(Character::TROLL, Character::MONSTER, 6, 2);
        settle();
        auto counter = std::make_shared<CountingEffect>();
        troll->racialEffect = counter;
        // The troll dies from a wound equal to lethal or above it, so 3 is just enough for the
        // smite's damage of 3.
        troll->lethal = kills ? 3 : 1e9;
        troll->state = Character::SMITED;
        troll->looking = Character::RIGHT; // smitten from the right: flies left
        troll->smiteDamage = 3;
        troll->collider->divorce();
        // settle left the troll resting on the floor. It is released and set to HOVER so that it
        // flies level along the corridor.
        troll->collider->state = Collider::HOVER;
        int n = 0;
        // The impact frame is counted in n, since the wound appears during that frame and ends the
        // loop.
        while (troll->wounds.empty() && n < 30) {
            frame();
            ++n;
        }
        ASSERT_EQ(troll->wounds.size(), 1u) << kills;
        EXPECT_EQ(troll->wounds[0].n, 3);
        EXPECT_EQ(troll->wounds[0].source, "smite");
        EXPECT_TRUE(troll->wounds[0].critical);
        // Column 0 is wall, so the open space starts at x 16 and the troll's left edge must lie on
        // it.
        EXPECT_NEAR(troll->collider->x, 16, 1e-6) << "against the left wall";
        EXPECT_EQ(troll->state, Character::WALKING);
        // The flight hovered, so the body has to be handed back to falling here or it would hang
        // in the air by the wall.
        EXPECT_EQ(troll->collider->state, Collider::FALL);
        EXPECT_EQ(troll->active, !kills);
        // the impact frame's own step stops after move when the blow kills
        EXPECT_EQ(counter->steps, kills ? n - 1 : n) << kills;
    }
}

// With no monsters listed the bolts have no victim, so they must reach well out on both sides of
// the rogue. Two frames also show the glow building up and the body starting to rise.
TEST_F(CharacterMove, AQuickeningWithNoMonstersThrowsBoltsToBothEdges) {
    // The room is 40 tiles by 24, 640 by 384 pixels. From column 20 the rogue has about 300 pixels
    // of open space on either side.
    std::vector<std::string> room(24, "#" + std::string(38, '.') + "#");
    room.front() = room.back() = std::string(40, '#');
    useMap(room);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 20, 12);
    settle();
    rogue->state = Character::QUICKENING;
    rogue->quickeningCount = Character::QUICKENING_DELAY;
    auto& bolts = Game::renderer->lightningShape->graphics;
    // Emptied so that the bounds measured below cover just the bolts of the next frame.
    bolts.clear();
    game->random = Rng(5);
    frame();
    const Rectangle drawn = Game::renderer->lightningShape->getBounds(nullptr);
    const double x = rogue->gfx->x;
    EXPECT_LT(drawn.x, x - 48);
    EXPECT_GT(drawn.x + drawn.width, x + 48);
    // The glow gains 4 on each frame of the quickening: 4 after the first, 8 after the second.
    EXPECT_DOUBLE_EQ(rogue->gfx->colorTransform.redOffset, 4);
    EXPECT_DOUBLE_EQ(rogue->gfx->colorTransform.blueOffset, 4);
    EXPECT_EQ(rogue->quickeningCount, Character::QUICKENING_DELAY - 1);
    frame();
    EXPECT_LT(rogue->collider->vy, 0); // it floats up
    EXPECT_DOUBLE_EQ(rogue->gfx->colorTransform.greenOffset, 8);
}

// The same quickening is run against a kobold and a balrog, and the two wounds are compared. Each
// victim needs a brain, because the bolt also changes its state and target.
TEST_F(CharacterMove, AQuickeningBoltHurtsTheDemonRaceByHalfAndSendsItsVictimFleeing) {
    std::vector<double> shares;
    for (const int race : {Character::KOBOLD, Character::BALROG}) {
        useMap({
            "############", //
            "#..........#", //
            "#..........#", //
            "############", //
        });
        cast.clear();
        // The bolts find their victims through this list, so each round must offer just its own
        // monster.
        Brain::monsterCharacters.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2);
        auto victim = spawn(race, Character::MONSTER, 6, 2);
        victim->brain = std::make_shared<Brain>(victim.get(), Brain::MONSTER);
        Brain::monsterCharacters.push_back(victim);
        settle();
        rogue->level = 4;
        rogue->state = Character::QUICKENING;
        rogue->quickeningCount = Character::QUICKENING_DELAY;
        // Seeded after settling, right before the bolt, so both rounds draw the same numbers and
        // the wounds can differ by race alone.
        game->random = Rng(77);
        frame();
        ASSERT_EQ(victim->wounds.size(), 1u) << race;
        EXPECT_EQ(victim->wounds[0].source, "quickening");
        EXPECT_GT(victim->wounds[0].n, 0);
        // The wound stays below half the rogue's level, here 0.5 * 4 = 2.
        EXPECT_LT(victim->wounds[0].n, 0.5 * 4);
        EXPECT_EQ(victim->brain->state, Brain::FLEE);
        EXPECT_EQ(victim->brain->target.lock(), rogue);
        shares.push_back(victim->wounds[0].n);
    }
    EXPECT_NEAR(shares[1], shares[0] * 0.5, 1e-12);
}

// Characters here walk in from a portal before their body joins the world, so the physics is left
// out and the graphic's position is what gets measured.
class CharacterEntry : public CharacterWorld {
  protected:
    std::shared_ptr<Portal> portalAt(int type, int col, int row) {
        auto p = std::make_shared<Portal>();
        p->type = type;
        p->mapX = col;
        p->mapY = row;
        p->rect = Rectangle(col * 16, row * 16, 16, 16);
        return p;
    }
    struct Step {
        double dx, dy;
    };
    // The graphic's steps, one a frame, until the walk ends.
    std::vector<Step> walkIn(Character& c) {
        std::vector<Step> steps;
        while (c.state == Character::ENTERING && steps.size() < 100) {
            const double x = c.gfx->x, y = c.gfx->y;
            c.main();
            steps.push_back({c.gfx->x - x, c.gfx->y - y});
            c.render();
            ++game->frameCount;
        }
        return steps;
    }
};

// The walk starts one tile to the left of the stairs' bottom centre and one tile above it, at (72,
// 32). Eight moves of 2 pixels each way end it at (88, 48), standing on the floor.
TEST_F(CharacterEntry, DownTheStairsInEightStepsOfTwoPixelsOnTwoFramesInThree) {
    useMap(CORRIDOR);
    auto stairs = portalAt(Portal::STAIRS, 5, 2);
    stairs->targetLevel = 0; // leads higher: the character comes down them
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 5, 2, false);
    rogue->enterLevel(stairs, Character::RIGHT);
    EXPECT_EQ(rogue->gfx->x, 5.5 * 16 - 16);
    EXPECT_EQ(rogue->gfx->y, 3 * 16 - 16);
    EXPECT_EQ(rogue->looking, Character::RIGHT);
    const auto steps = walkIn(*rogue);
    ASSERT_EQ(steps.size(), 12u);
    int moves = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Steps 0, 3, 6 and 9 stand still and the other eight move, which gives the uneven pace of
        // a stair.
        const bool moved = i % 3 != 0;
        EXPECT_EQ(steps[i].dx, moved ? 2 : 0) << i;
        EXPECT_EQ(steps[i].dy, moved ? 2 : 0) << i;
        moves += moved;
    }
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(rogue->state, Character::WALKING);
    // The stairs are still owned by this test, so an expired pointer means that the character let
    // go of them when the walk ended.
    EXPECT_TRUE(rogue->portal.expired());
    // The body was spawned outside the world. The end of the walk puts it in, falling, so that the
    // physics finds the floor under it.
    EXPECT_EQ(rogue->collider->world, game->world.get());
    EXPECT_EQ(rogue->collider->state, Collider::FALL);
}

// Facing left, the orc starts 16 pixels to the right of the portal's centre and walks level at a
// constant stride, with no build-up of speed as in a normal walk.
TEST_F(CharacterEntry, ThroughAPortalAtFourTenthsAndAHalfOfItsSpeed) {
    useMap(CORRIDOR);
    auto gate = portalAt(Portal::PORTAL, 5, 2);
    auto orc = spawn(Character::ORC, Character::MONSTER, 5, 2, false);
    orc->enterLevel(gate, Character::LEFT);
    EXPECT_EQ(orc->gfx->x, 5.5 * 16 + 16);
    EXPECT_EQ(orc->gfx->y, 3 * 16);
    const auto steps = walkIn(*orc);
    const double stride = orc->speed * 0.45;
    // The walk ends on the first step that goes beyond 16 pixels. A stride of 3 takes 6 steps, and
    // a stride of 2, which reaches 16 exactly on its eighth, still takes a ninth.
    EXPECT_EQ(steps.size(), static_cast<size_t>(std::floor(16 / stride)) + 1);
    for (const Step& s : steps) {
        EXPECT_NEAR(s.dx, -stride, 1e-9);
        EXPECT_EQ(s.dy, 0);
    }
    EXPECT_EQ(orc->state, Character::WALKING);
    EXPECT_EQ(orc->collider->world, game->world.get());
}

TEST_F(CharacterMove, AJumpLeavesTheGroundOnlyFromAWalk) {
    useMap(CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 4, 2);
    // A new body is in FALL, so this jump must be refused. No frame has run, so the speed is still
    // 0 unless jump itself changed it.
    rogue->jump(); // still falling
    EXPECT_EQ(rogue->collider->vy, 0);
    settle();
    rogue->asleep = true;
    rogue->jump();
    // The jump sets speed and state at once, without waiting for main, and wakes a sleeper as it
    // does so.
    EXPECT_EQ(rogue->collider->vy, Character::JUMP_VELOCITY);
    EXPECT_EQ(rogue->collider->state, Collider::FALL);
    EXPECT_FALSE(rogue->asleep);
    EXPECT_TRUE(game->soundQueue->sounds.count("jump"));
    frames(3);
    EXPECT_LT(bottom(*rogue), 48);
}

// Race and rank choose the kind of body: a wraith gets the filtered one even at normal rank, a
// banshee as an elite. The type decides about the callbacks, which a stone goes without.
TEST_F(CharacterMove, WallWalkersGetAFilteredBodyAndStonesNoCallbacks) {
    useMap(CORRIDOR);
    struct Case {
        int race, rank, type;
        bool filtered, callbacks;
    };
    const Case cases[] = {
        {Character::WRAITH, Character::NORMAL, Character::MONSTER, true, true},
        {Character::BANSHEE, Character::ELITE, Character::MONSTER, true, true},
        {Character::BANSHEE, Character::NORMAL, Character::MONSTER, false, true},
        {Character::ORC, Character::NORMAL, Character::STONE, false, false},
    };
    for (const Case& c : cases) {
        auto b = spawn(c.race, c.type, 3, 2, false);
        b->rank = c.rank;
        // spawn made a body before the rank was set, so it is built again here. The position given
        // is the bottom centre: x 3.5 * 16 = 56, y 3 * 16 = 48.
        b->createCollider(56, 48, Collider::CHARACTER | Collider::SOLID, 0);
        EXPECT_EQ(dynamic_cast<FilterCollider*>(b->collider.get()) != nullptr, c.filtered)
            << c.race;
        EXPECT_EQ(static_cast<bool>(b->collider->stackCallback), c.callbacks) << c.race;
        EXPECT_EQ(static_cast<bool>(b->collider->stompCallback), c.callbacks) << c.race;
        EXPECT_EQ(b->collider->width, Character::stats["widths"][c.race].get<double>());
        EXPECT_EQ(b->collider->x + b->collider->width / 2, 56);
        EXPECT_EQ(b->collider->y + b->collider->height, 48);
        EXPECT_GT(b->collider->height, 0);
        // Less than a tile high, so the body fits in a gap of one tile.
        EXPECT_LT(b->collider->height, 16);
        // The collider points back to its character, which is how code holding just a collider can
        // find whom it belongs to.
        EXPECT_EQ(b->collider->userData.lock(), std::static_pointer_cast<void>(b));
    }
}

TEST_F(CharacterMove, CentringSteersAtMostItsSpeedAndLandsExactly) {
    useMap(CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 4, 2);
    rogue->speed = 2;
    rogue->speedModifier = 2; // not used by centring
    struct Case {
        double offset, vx;
    };
    // An offset of 5 is more than the speed of 2, so the pull is capped at 2, while 1.5 is covered
    // exactly in one step. At offset 0 the old speed of 7 is left as it was.
    for (const Case c : {Case{5, -2}, Case{-5, 2}, Case{1.5, -1.5}, Case{-0.5, 0.5}, Case{0, 7}}) {
        rogue->tileCenter = 72;
        rogue->collider->x = 72 + c.offset - rogue->collider->width / 2;
        rogue->collider->vx = 7;
        rogue->centerOnTile();
        EXPECT_DOUBLE_EQ(rogue->collider->vx, c.vx) << c.offset;
    }
}

// Reads the state straight after construction, before a frame has run, so nothing here comes from
// main or the physics.
TEST_F(CharacterMove, ANewCharacterWalksReadyWithItsStatsAndItsBodyOutOfTheWorld) {
    useMap(CORRIDOR);
    auto orc = spawn(Character::ORC, Character::MONSTER, 4, 2, false);
    EXPECT_EQ(orc->state, Character::WALKING);
    EXPECT_EQ(orc->attackCount, 1);
    EXPECT_TRUE(orc->callMain);
    EXPECT_GT(orc->totalHealth, 0);
    EXPECT_EQ(orc->health, orc->totalHealth);
    EXPECT_EQ(orc->missileIgnore, Collider::LADDER | Collider::LEDGE | Collider::CORPSE |
                                      Collider::ITEM | Collider::HEAD | Collider::HORROR);
    EXPECT_EQ(orc->collider->properties, Collider::CHARACTER | Collider::SOLID);
    EXPECT_EQ(orc->collider->ignoreProperties, Collider::CORPSE | Collider::ITEM);
    EXPECT_EQ(orc->collider->state, Collider::FALL);
    EXPECT_EQ(orc->collider->world, nullptr);
    EXPECT_EQ(orc->mapX, 4);
    // The feet are at y 48, which divided by 16 would give row 3, yet the character belongs to row
    // 2, the tile it stands in.
    EXPECT_EQ(orc->mapY, 2);
    EXPECT_TRUE(orc->loot.empty());
}

// The orc drops one tile with stomping set, and the landing must use the flag up. A second landing
// without it must add neither shock nor sound.
TEST_F(CharacterMove, LandingFromAStompShowsTheShockAndSoundsOnce) {
    useMap(CORRIDOR);
    game->player = std::make_shared<Player>();
    game->player->mapX = 4;
    game->player->mapY = 2;
    auto orc = spawn(Character::ORC, Character::MONSTER, 4, 1);
    orc->stomping = true;
    Game::renderer->fx.clear();
    settle();
    EXPECT_FALSE(orc->stomping);
    ASSERT_EQ(Game::renderer->fx.size(), 1u);
    EXPECT_EQ(Game::renderer->fx[0]->x, centreX(*orc));
    // The shock's height is cut to a whole pixel: the feet rest at 48, and 48 + 1.5 becomes 49.
    EXPECT_EQ(Game::renderer->fx[0]->y, static_cast<int>(bottom(*orc) + 1.5));
    EXPECT_TRUE(game->soundQueue->groups.count("stunHit"));
    // a plain landing is silent
    game->soundQueue->clear();
    orc->collider->divorce();
    orc->collider->state = Collider::FALL;
    // Thrown upwards and set to FALL, the orc has to come down and land again. Left resting, it
    // would let settle return with no landing to test.
    orc->collider->vy = -3;
    settle();
    // The first shock is still listed, since frame does not step the renderer's effects, so a
    // count of 1 means that none was added.
    EXPECT_EQ(Game::renderer->fx.size(), 1u);
    EXPECT_FALSE(game->soundQueue->groups.count("stunHit"));
}

// The tint, its state and the hidden graphic are set by hand as if the orc had been in the dark.
// One frame in the light must undo all three.
TEST_F(CharacterMove, InTheLightTheInfravisionTintGoesAndTheGraphicShows) {
    useMap(CORRIDOR);
    auto orc = spawn(Character::ORC, Character::MONSTER, 4, 2);
    orc->infravisionRenderState = 1;
    orc->gfx->colorTransform = Character::INFRAVISION_COLS[1];
    orc->gfx->visible = false;
    frame();
    EXPECT_FALSE(orc->inTheDark);
    EXPECT_TRUE(orc->gfx->visible);
    EXPECT_EQ(orc->infravisionRenderState, 0);
    // Offset 0 and multiplier 1 leave the colours unchanged.
    EXPECT_EQ(orc->gfx->colorTransform.redOffset, 0);
    EXPECT_EQ(orc->gfx->colorTransform.greenMultiplier, 1);
}

TEST_F(CharacterMove, ALedgeDropLastsWhileDownIsHeld) {
    useMap(LEDGES);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 5, 2);
    settle();
    rogue->dir = Character::UP | Character::RIGHT;
    rogue->ledgeDrop();
    // The drop takes up out of the held directions and keeps the sideways one, so a walk can go on
    // during the fall.
    EXPECT_EQ(rogue->dir, Character::RIGHT);
    EXPECT_EQ(rogue->collider->state, Collider::FALL);
    EXPECT_EQ(rogue->collider->parent, nullptr);
    // Without this bit the ledge just left would catch the body again on the next physics step.
    EXPECT_TRUE(rogue->collider->ignoreProperties & Collider::LEDGE);
    for (int i = 0; i < 40; ++i) {
        // Down is set again before each frame and replaces the right left over from above, so the
        // rogue falls straight past the ledge at 80 to the floor at 112.
        rogue->dir = Character::DOWN;
        frame();
    }
    EXPECT_EQ(bottom(*rogue), 112);
}

} // namespace

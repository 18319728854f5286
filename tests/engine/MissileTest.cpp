// Missiles on text-grid levels with scripted draws: passing through, dying on blocks, being
// caught, reflected by protection, bouncing home, bombs' reach, runes that bounce, drop or are
// used up, chaos bolts (the tile to the left, hanging, the wand's silence), shots pressed
// against a block, the lightning's sides and every step of a weapon's hit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MissileFixture.h"
#include "engine/Effect.h"
#include "engine/Stone.h"
#include "engine/Trap.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/Amf3Value.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "sound/SoundGroups.h"
#include "sound/SoundTable.h"

namespace {

// Drives missiles frame by frame through small walled levels and checks where they stop, whom they
// touch and what becomes of the item they carry. A typical test stands bodies in the level,
// launches through shot() or fire(), then steps in a bounded loop until the missile goes inactive.
// A roll is forced from two ends: an attack of 100 or -100 on the shooter, and a draw fixed by
// drawNext() or stepDrawing(). Case tables call grid() anew for each row, so that the bodies,
// loose items and explosions of one row do not reach the next.
class MissileTest : public MissileFixture {
  protected:
    static constexpr double MID = 41; // the middle height of a body standing in row 2
    // Sixteen tiles by four, with tiles of 16 pixels: columns 1 to 14 and rows 1 and 2 are open.
    // Something stopped by the right wall therefore lies in column 14, a number several tests
    // expect; changing the hall's width changes those results.
    const std::vector<std::string> hall = {"################", "#..............#",
                                           "#..............#", "################"};

    // The base set-up runs first and the hall is loaded on top of it, so a test that never calls
    // grid() itself still starts in an empty hall.
    void SetUp() override {
        MissileFixture::SetUp();
        grid(hall);
    }
    // Steps with every draw of the generator fixed at v (hits roll without a critical).
    void stepDrawing(double v, int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Set again before each step rather than once, so that the later steps of a run roll
            // with v as well.
            drawNext(v);
            step();
        }
    }
    // Stands a body in row 2 and gives it a side. Only MONSTER counts as the monsters' side;
    // another type gets the player's bits.
    std::shared_ptr<Fighter> shooter(int column, int type = Character::PLAYER) {
        auto s =
            stand(column, 2, type, type == Character::PLAYER ? Character::ROGUE : Character::ORC);
        s->collider->properties |=
            type == Character::MONSTER ? Collider::MONSTER : Collider::PLAYER;
        // The shooter ignores its own side's bit. shot() hands this mask on to the missile, which
        // is how a shot leaves its sender and passes friends without striking them.
        s->missileIgnore = type == Character::MONSTER ? Collider::MONSTER : Collider::PLAYER;
        return s;
    }
    // Fires an item level with the middle of row 2. A negative dx sends it left; reflections is
    // the number of bounces it may still make and is 0 for an ordinary shot.
    std::shared_ptr<Missile> shot(const std::shared_ptr<Character>& from,
                                  std::shared_ptr<Item> item, double dx = 1, int reflections = 0) {
        return fire(Missile::ITEM, 0, MID, dx, 0, from, std::move(item), nullptr, reflections,
                    false, from->missileIgnore);
    }
    // Sets the maximum along with the current health, so that the body starts at full health and
    // survives the hits of a test that is about something else.
    static void toughenAll(Character& c) {
        c.totalHealth = 1e6;
        c.health = 1e6;
    }
    // Asks for both signs of a drop: the item's own location and its presence in the game's list.
    // An item marked as dropped but missing from the list, or the reverse, does not count.
    bool droppedOnFloor(const std::shared_ptr<Item>& item) const {
        return item->location == Item::DROPPED &&
               std::find(game->items.begin(), game->items.end(), item) != game->items.end();
    }
};

TEST_F(MissileTest, AMissPassesThroughAFoeButDiesOnABlock) {
    struct Case {
        const char* what;
        int type;
        // Extra collider bits for the target. The monster needs none beyond what stand() gives it,
        // while the stone and the gate must carry theirs to act as blocks.
        int bits;
        bool passes;
    };
    for (const Case& c : {Case{"a monster", Character::MONSTER, 0, true},
                          Case{"a stone block", Character::STONE, Collider::STONE, false},
                          Case{"a gate", Character::GATE, Collider::GATE, false}}) {
        grid(hall);
        auto rogueSide = shooter(1);
        // With the draw held at 0.5, an attack this low makes the roll a miss, so the unchanged
        // health checked below does not hang on luck.
        rogueSide->attack = -100;
        auto bow = throwing(Item::SHORT_BOW);
        // An equipped weapon fires ammunition and stays where it is, whereas the daggers of other
        // tests fly themselves. That is why nothing may lie on the floor at the end.
        bow->location = Item::EQUIPPED;
        auto target = stand(6, 2, c.type);
        target->collider->properties |= c.bits;
        const double health = target->health;
        auto m = shot(rogueSide, bow);
        // The missile's end position alone would not show whether it passed the target, so the
        // furthest x is kept. It has passed once its left edge lies beyond the target's right
        // edge.
        double furthest = 0;
        for (int i = 0; i < 60 && m->active; ++i) {
            stepDrawing(0.5);
            furthest = std::max(furthest, m->collider->x);
        }
        EXPECT_FALSE(m->active) << c.what;
        EXPECT_EQ(furthest > target->collider->x + target->collider->width, c.passes) << c.what;
        EXPECT_DOUBLE_EQ(target->health, health) << c.what;
        EXPECT_EQ(bow->location, Item::EQUIPPED) << c.what << ": the bow stays in hand";
        EXPECT_TRUE(game->items.empty()) << c.what << ": the arrow vanishes";
    }
}

// The dagger flies right from column 1 to a foe in column 6, so a foe looking left faces it. A
// miss then ends in the foe's loot; behind a turned back it flies on to column 14, the last open
// tile before the wall.
TEST_F(MissileTest, AThrownWeaponThatMissesIsCaughtOnlyByAFoeFacingIt) {
    for (bool facing : {true, false}) {
        grid(hall);
        auto thrower = shooter(1);
        thrower->attack = -100;
        auto foe = stand(6, 2);
        foe->looking = facing ? Character::LEFT : Character::RIGHT;
        auto dagger = throwing(Item::DAGGER);
        auto m = shot(thrower, dagger);
        for (int i = 0; i < 60 && m->active; ++i)
            stepDrawing(0.5);
        ASSERT_FALSE(m->active);
        if (facing) {
            EXPECT_EQ(foe->loot, std::vector<std::shared_ptr<Item>>{dagger});
            EXPECT_FALSE(droppedOnFloor(dagger));
        } else {
            EXPECT_TRUE(foe->loot.empty());
            EXPECT_TRUE(droppedOnFloor(dagger)) << "it flew on and fell at the wall";
            EXPECT_EQ(dagger->mapX, 14);
        }
    }
}

// Counts how many of 400 sure hits are turned round. The expected share is 1 - max(p, minimum): a
// modifier of 0.9 gives 0.1 and 0.7 gives 0.3, while 0.4 and 0.1 both stop at the floor and give
// one half.
TEST_F(MissileTest, ProtectionReflectsWithAChanceOfOneLessItsModifierAtMostHalf) {
    for (double p : {0.9, 0.7, 0.4, 0.1}) {
        int reflected = 0;
        const int shots = 400;
        // Seeded once for each modifier and not for each shot: the 400 shots must draw on along
        // one sequence, or each would repeat the first one's result. The fixed seed also makes the
        // measured share repeatable, but code that draws more or fewer numbers will shift it.
        game->random.r = 777;
        for (int i = 0; i < shots; ++i) {
            grid(hall);
            auto thrower = shooter(1);
            thrower->attack = 100;
            auto foe = stand(4, 2);
            foe->protectionModifier = p;
            toughenAll(*foe);
            auto m = shot(thrower, throwing(Item::SHORT_BOW));
            // Stops as soon as the direction turns, since a reflected shot is told by its negative
            // dx. Flying on could end or turn the shot again and spoil the count.
            for (int f = 0; f < 30 && m->active && m->dx > 0; ++f)
                step();
            reflected += m->dx < 0;
        }
        const double expected = 1 - std::max(p, Character::MIN_PROTECTION_MODIFIER);
        // For 400 shots at one half the standard deviation is about 0.025, so 0.06 leaves room for
        // chance but still tells 0.1, 0.3 and 0.5 apart.
        EXPECT_NEAR(double(reflected) / shots, expected, 0.06) << "modifier " << p;
    }
}

// Follows one shot out and back. On reflection the foe becomes the sender, the missile takes the
// foe's firing team in place of the shooter's, and the ignored side is swapped. Without that last
// exchange the shot would pass through the very person it came from.
TEST_F(MissileTest, AReflectionByAFoeWithABrainTurnsTheShotOnTheShooter) {
    auto thrower = shooter(1);
    thrower->brain = std::make_shared<Brain>(thrower.get(), Brain::PLAYER);
    // The two brains carry different firing teams, so the checks can see which of them the missile
    // bears after it has turned.
    thrower->brain->firingTeam = Collider::PLAYER_MISSILE;
    thrower->attack = 100;
    toughenAll(*thrower);
    auto foe = shooter(6, Character::MONSTER);
    foe->brain = std::make_shared<Brain>(foe.get(), Brain::MONSTER);
    foe->brain->firingTeam = Collider::MONSTER_MISSILE;
    foe->protectionModifier = 0.1;
    drawNext(0.99); // above the reflection's bar
    MissileLaunch l;
    auto m = fire(Missile::ITEM, 0, MID, 1, 0, thrower, throwing(Item::SHORT_BOW), nullptr, 0,
                  false, thrower->missileIgnore);
    // The team bit is put on by hand after the launch, so that the later check for its absence
    // proves that the reflection took it away.
    m->collider->properties |= Collider::PLAYER_MISSILE;
    for (int i = 0; i < 20 && m->dx > 0; ++i)
        step();
    // The checks below describe a reflected shot and mean nothing if it never turned, so the test
    // stops here in that case.
    ASSERT_LT(m->dx, 0);
    EXPECT_EQ(m->sender, foe);
    EXPECT_TRUE(m->collider->properties & Collider::MONSTER_MISSILE);
    EXPECT_FALSE(m->collider->properties & Collider::PLAYER_MISSILE);
    EXPECT_TRUE(m->collider->ignoreProperties & Collider::MONSTER);
    EXPECT_FALSE(m->collider->ignoreProperties & Collider::PLAYER);
    const double health = thrower->health;
    // The foe is the sender from now on, so its attack is the one raised to make the returning
    // shot hit at a draw of 0.5.
    foe->attack = 100;
    for (int i = 0; i < 40 && m->active; ++i)
        stepDrawing(0.5);
    EXPECT_LT(thrower->health, health) << "the shooter is struck by her own shot";
}

// Thrown right from column 3, the chakram spends one reflection on the right wall and meets its
// thrower on the way back, well before the left wall. It must land in the thrower's loot, and no
// active item may be left lying about.
TEST_F(MissileTest, AChakramBouncesBetweenTheWallsAndComesBackToItsThrower) {
    auto thrower = shooter(3, Character::MONSTER);
    auto chakram = throwing(Item::CHAKRAM);
    auto m = shot(thrower, chakram, 1, MissileCreator::CHAKRAM_REFLECTIONS);
    int frames = 0;
    for (; frames < 200 && m->active; ++frames)
        step();
    EXPECT_FALSE(m->active);
    EXPECT_EQ(m->reflections, MissileCreator::CHAKRAM_REFLECTIONS - 1) << "one wall, then home";
    EXPECT_EQ(thrower->loot, std::vector<std::shared_ptr<Item>>{chakram});
    EXPECT_NE(chakram->location, Item::DROPPED);
    EXPECT_TRUE(std::none_of(game->items.begin(), game->items.end(),
                             [](const auto& e) { return e->active; }));
}

TEST_F(MissileTest, ABombBlowsUpWhereItEndsWithAReachByItsLevel) {
    // The four pairs fit 2 + level / 5 in whole numbers: levels 1 and 4 give 2, level 5 gives 3
    // and level 20 gives 6. Levels 4 and 5 stand on either side of a step.
    for (auto [level, reach] : {std::pair{1, 2}, {4, 2}, {5, 3}, {20, 6}}) {
        grid(hall);
        auto thrower = shooter(1);
        auto bomb = throwing(Item::BOMB, level);
        auto m = shot(thrower, bomb);
        for (int i = 0; i < 60 && m->active; ++i)
            step();
        // front() on an empty list is undefined, so the test must stop here if nothing exploded.
        ASSERT_FALSE(game->explosions.empty()) << level;
        const auto& first = game->explosions.front();
        EXPECT_EQ(first->count, reach) << level;
        EXPECT_EQ(first->item, bomb);
        EXPECT_EQ(first->mapX, 14);
        // The blast takes over the missile's ignore mask; the thrower's friends are passed by the
        // flying bomb and by its explosion alike.
        EXPECT_EQ(first->ignore, thrower->missileIgnore) << "the thrower's side is spared";
        EXPECT_FALSE(droppedOnFloor(bomb)) << "used up in its blast";
    }
}

// The same slow rune is thrown twice. With nobody in the way it thuds once for each reflection it
// was given and then drops as an item; with a foe in column 8 it is spent on the first contact,
// before it has met a wall, and leaves nothing behind.
TEST_F(MissileTest, AThrownRuneBouncesOffFiveWallsThenFallsOrIsUsedUpOnAHit) {
    struct Case {
        const char* what;
        int effect;
        bool alchemical;
        bool victim;
    };
    for (const Case& c : {Case{"slow, into the walls", Effect::SLOW, false, false},
                          Case{"slow, into a foe", Effect::SLOW, false, true}}) {
        grid(hall);
        auto thrower = shooter(1);
        std::shared_ptr<Fighter> foe = c.victim ? stand(8, 2) : nullptr;
        auto rune = std::make_shared<Item>(c.effect, Item::RUNE, 0);
        auto m = fire(Missile::RUNE, 0, MID, 1, 0, thrower, rune,
                      std::make_shared<Effect>(c.effect, 20, Effect::THROWN),
                      MissileCreator::RUNE_REFLECTIONS, c.alchemical, thrower->missileIgnore);
        // out of its way, or it would take its rune back after the first wall
        game->world->removeCollider(thrower->collider);
        thrower->collider->y = -100;
        int thuds = 0;
        for (int i = 0; i < 400 && m->active; ++i) {
            // The queued sounds are cleared before each step, so that a thud is added to the total
            // only in the step that caused it.
            quiet();
            step();
            thuds += queued("thud");
        }
        ASSERT_FALSE(m->active) << c.what;
        if (c.victim) {
            EXPECT_EQ(thuds, 0) << c.what;
            EXPECT_FALSE(droppedOnFloor(rune)) << c.what;
            EXPECT_EQ(lastLine(),
                      shown(Item::runeName(Effect::SLOW) + " cast upon " + foe->nameToString()));
        } else {
            EXPECT_EQ(thuds, MissileCreator::RUNE_REFLECTIONS) << c.what;
            EXPECT_TRUE(droppedOnFloor(rune)) << c.what;
        }
    }
}

// A heal rune leaves a heal stone in the wall it strikes, an XP rune a grind wheel. A wall
// that is not free is left alone: the rune bounces off it and turns the far wall instead.
// Open air beside a rune flying up is never turned: it bounces until it falls.
TEST_F(MissileTest, AHealOrXPRuneTurnsAFreeWallIntoAStone) {
    const std::vector<std::string> shaft = {"######", "#....#", "#....#", "#....#", "######"};
    // The tile the hall's runes strike first: column 15, row 2, with its corner at (240, 32). The
    // body and the pit below are placed from it.
    const Rectangle wallTile(15 * 16, 2 * 16, 16, 16);
    // Puts an 8 by 8 body at (244, 36), wholly inside the wall tile. The map still shows a plain
    // wall there, so only a test against colliders can find that the tile is taken.
    auto body = [&] {
        auto b = std::make_shared<Collider>(wallTile.x + 4, wallTile.y + 4, 8, 8, 16,
                                            Collider::ITEM, Collider::WALL, Collider::HOVER);
        game->world->restoreCollider(b);
    };
    // The trap belongs to tile (14, 3), but its rectangle starts at (232, 40) and reaches 8 pixels
    // into the wall tile both across and down. The overlap of the rectangles is what spoils the
    // wall, not the trap's tile.
    auto pit = [&] {
        auto trap = std::make_shared<Trap>(std::make_shared<Sprite>(), 14, 3, Trap::PIT);
        trap->rect = Rectangle(wallTile.x - 8, wallTile.y + 8, 16, 16);
        game->entities.push_back(trap);
    };
    struct Case {
        const char* what;
        int effect;
        bool up; // flies up a shaft whose tile to the left is open
        std::function<void()> spoil;
        int kind;   // the stone made, -1 for none
        int column; // where
    };
    // Column 0, the left wall. A rune turned away at column 15 bounces back through the hall and
    // makes its stone there, so a spoiled case still expects a stone, only in another place.
    const int far = 0;
    const std::vector<Case> cases = {
        {"heal rune into a wall", Effect::HEAL, false, nullptr, Stone::HEAL, 15},
        {"XP rune into a wall", Effect::XP, false, nullptr, Stone::GRIND, 15},
        {"a stone already there", Effect::HEAL, false,
         [&] { game->world->map[2][15] |= Collider::STONE; }, Stone::HEAL, far},
        {"chaos in the wall", Effect::XP, false,
         [&] { game->world->map[2][15] |= Collider::CHAOS; }, Stone::GRIND, far},
        {"a body in the wall", Effect::HEAL, false, body, Stone::HEAL, far},
        {"a pit beside it", Effect::XP, false, pit, Stone::GRIND, far},
        {"open air left of a rune flying up", Effect::HEAL, true, nullptr, -1, -1},
    };
    for (const Case& c : cases) {
        grid(c.up ? shaft : hall);
        // Must come after grid(), which loads a new level, and before the launch: the wall has to
        // be spoiled by the time the rune arrives.
        if (c.spoil) c.spoil();
        auto rune = std::make_shared<Item>(c.effect, Item::RUNE, 0);
        const int lines = linesPrinted();
        auto effect = std::make_shared<Effect>(c.effect, 5, Effect::THROWN);
        // The shaft case starts at (40, 40), in column 2, and flies up; the tile to its left, in
        // column 1, is open. The others start at x = 180, in column 11, and fly right along row 2.
        auto m = c.up ? fire(Missile::RUNE, 40, 40, 0, -1, nullptr, rune, effect,
                             MissileCreator::RUNE_REFLECTIONS, true)
                      : fire(Missile::RUNE, 180, MID, 1, 0, nullptr, rune, effect,
                             MissileCreator::RUNE_REFLECTIONS, true);
        int sounds = 0;
        for (int i = 0; i < 400 && m->active; ++i) {
            quiet();
            step();
            for (const std::string& name : SoundGroups::STONE_DEATHS)
                sounds += queued(name);
        }
        ASSERT_FALSE(m->active) << c.what;
        std::vector<std::shared_ptr<Stone>> made;
        for (const auto& e : game->entities)
            if (auto s = std::dynamic_pointer_cast<Stone>(e)) made.push_back(s);
        // The case without a stone ends here: its rune has used up its bounces, lies on the floor
        // and has announced nothing. The checks further down all need a stone to look at.
        if (c.kind < 0) {
            EXPECT_TRUE(made.empty()) << c.what;
            EXPECT_TRUE(droppedOnFloor(rune)) << c.what << ": it bounced and fell";
            EXPECT_EQ(linesPrinted(), lines) << c.what;
            continue;
        }
        // Asks for exactly one stone, as a rune that turned a wall and flew on could make a
        // second. It also guards made[0] against an empty list.
        ASSERT_EQ(made.size(), 1u) << c.what;
        const Stone& s = *made[0];
        EXPECT_EQ(s.name, c.kind) << c.what;
        EXPECT_EQ(s.mapX, c.column) << c.what;
        EXPECT_EQ(s.mapY, 2) << c.what;
        // The stone must be in the physical world as well as in the entity list, and in the right
        // tile; otherwise it would be listed but could not be touched.
        EXPECT_EQ(s.collider->world, game->world.get()) << c.what;
        EXPECT_TRUE(s.collider->intersects(Rectangle(c.column * 16, 32, 16, 16))) << c.what;
        EXPECT_FALSE(droppedOnFloor(rune)) << c.what << ": the rune is used up";
        EXPECT_EQ(lastLine(),
                  shown(c.kind == Stone::HEAL ? "healstone created" : "grindstone created"))
            << c.what;
        // Summed over the whole flight and over all names of the group: one stone makes one sound,
        // whichever of the group is picked.
        EXPECT_EQ(sounds, 1) << c.what;
    }
}

// Replaces the hook that makes an invasion site with one that records the tile asked for and
// grants or refuses it. This separates two things: which tile the bolt chooses, and what it does
// with the answer.
TEST_F(MissileTest, AChaosBoltTurnsTheSolidTileBesideItInTheDirectionOfFlight) {
    struct Case {
        const char* what;
        std::vector<std::string> level;
        double x, y, dx, dy;
        bool rune;
        int siteX, siteY; // -1: no site asked for
        bool siteGiven;
        const char* line;
    };
    const std::vector<std::string> shaft = {"######", "#....#", "#....#", "#....#", "######"};
    const std::vector<std::string> shaftWithWallLeft = {"######", "#....#", "##...#", "#....#",
                                                        "######"};
    const std::vector<Case> cases = {
        {"a thrown chaos rune into a wall", hall, 180, MID, 1, 0, true, 15, 2, true,
         "chaos wall created"},
        {"the wand's bolt says nothing", hall, 180, MID, 1, 0, false, 15, 2, true, ""},
        {"a refused site ends it", hall, 180, MID, 1, 0, true, 15, 2, false, ""},
        {"flying up, it tests the tile to its left: open", shaft, 40, 40, 0, -1, false, -1, -1,
         true, ""},
        {"flying up, it tests the tile to its left: wall", shaftWithWallLeft, 24, 40, 0, -1, false,
         0, 1, true, ""},
    };
    for (const Case& c : cases) {
        grid(c.level);
        std::vector<std::pair<int, int>> asked;
        // Set anew for each case, because it writes to that case's own list and reads that case's
        // answer. Returning null plays the part of a place where no site can be made.
        Missile::initInvasionSite = [&](int x, int y, Collider*) -> std::shared_ptr<Entity> {
            asked.emplace_back(x, y);
            return c.siteGiven ? std::make_shared<Entity>() : nullptr;
        };
        const int lines = linesPrinted();
        // The wand's bolt carries no rune item, and that is the only difference between the first
        // two cases: both ask for tile (15, 2), but only the one with a rune prints a line.
        auto rune = c.rune ? std::make_shared<Item>(Effect::CHAOS, Item::RUNE, 0) : nullptr;
        auto m = fire(Missile::CHAOS, c.x, c.y, c.dx, c.dy, nullptr, rune,
                      std::make_shared<Effect>(Effect::CHAOS, 5, Effect::THROWN), 0, true);
        for (int i = 0; i < 80 && m->active; ++i)
            step();
        EXPECT_FALSE(m->active) << c.what;
        if (c.siteX < 0) {
            EXPECT_TRUE(asked.empty()) << c.what;
        } else {
            // Comparing the whole list also proves that the bolt asked just once. In the last case
            // x = 24 lies in column 1, so the tile to the left is in column 0.
            EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{c.siteX, c.siteY}})) << c.what;
        }
        if (*c.line) {
            EXPECT_EQ(lastLine(), shown(c.line)) << c.what;
        } else {
            EXPECT_EQ(linesPrinted(), lines) << c.what;
        }
    }
}

// With dx and dy both 0 the bolt has no flight to end it, so it stays for 40 steps. A body
// starting in column 6 then walks right into it at x = 120. Contact alone sets it off, whichever
// of the two is moving.
TEST_F(MissileTest, ABoltWithNoDirectionHangsUntilABodyRunsIntoIt) {
    auto m = fire(Missile::CHAOS, 120, MID, 0, 0, nullptr, nullptr,
                  std::make_shared<Effect>(Effect::SLOW, 5, Effect::THROWN));
    const double x = m->collider->x;
    step(40);
    ASSERT_TRUE(m->active);
    EXPECT_DOUBLE_EQ(m->collider->x, x);
    auto walker = stand(6, 2);
    for (int i = 0; i < 30 && m->active; ++i) {
        // Speed and wakefulness are renewed before each step, so that the walker keeps going until
        // it touches the bolt. At 2 pixels a step, 30 steps are more than enough for the short
        // way.
        walker->collider->vx = 2;
        walker->collider->awake = Collider::AWAKE_DELAY;
        step();
    }
    EXPECT_FALSE(m->active);
    // The bolt was fired without a sender, so the message has a question mark where the attacker's
    // name would be.
    EXPECT_EQ(lastLine(), shown("? hits " + walker->nameToString()));
}

// The counterpart of the player's shot that dies on a stone: fired by a monster, the missile stays
// active after 60 steps, with its right edge resting against the block's left edge. It neither
// enters the block nor ends.
TEST_F(MissileTest, AMonstersShotPressedAgainstABlockThatIsNoFoeStaysThere) {
    auto archer = shooter(1, Character::MONSTER);
    auto block = stand(6, 2, Character::STONE);
    block->collider->properties |= Collider::STONE;
    auto m = shot(archer, throwing(Item::SHORT_BOW));
    step(60);
    EXPECT_TRUE(m->active);
    EXPECT_NEAR(m->collider->x + m->collider->width, block->collider->x, 1e-6);
}

TEST_F(MissileTest, LightningAimsAtTheSideOfItsKindAndNeverHarmsItsSendersFriends) {
    struct Case {
        const char* what;
        int type;
        int senderType;
        int friendType;
    };
    for (const Case& c : {Case{"a thrown XP rune reaches for the rogue's side", Missile::RUNE,
                               Character::PLAYER, Character::MINION},
                          Case{"a monster's lightning shot reaches for the monsters", Missile::ITEM,
                               Character::MONSTER, Character::MONSTER}}) {
        grid(hall);
        auto sender = shooter(1, c.senderType);
        auto friendly = stand(12, 2, c.friendType);
        // A reference to one of the brains' shared lists, so the assignment below changes the list
        // the lightning picks its targets from. The sender's friend is its only entry: the
        // lightning finds someone to aim at, yet must do no harm.
        auto& side = c.type == Missile::RUNE ? Brain::playerCharacters : Brain::monsterCharacters;
        side = {friendly};
        const double health = friendly->health;
        auto m = c.type == Missile::RUNE
                     ? fire(Missile::RUNE, 0, 20, 1, 0, sender, nullptr,
                            std::make_shared<Effect>(Effect::XP, 20, Effect::THROWN), 0, true,
                            ~0 & ~Collider::SOLID)
                     : fire(Missile::ITEM, 0, 20, 1, 0, sender, throwing(Item::LIGHTNING), nullptr,
                            0, false, ~0 & ~Collider::SOLID);
        int asked = 0;
        for (int i = 0; i < 20 && m->active; ++i) {
            quiet();
            step();
            asked += groupAsked("lightning");
        }
        EXPECT_DOUBLE_EQ(friendly->health, health) << c.what;
        EXPECT_GT(asked, 0) << c.what << ": heard every other frame";
        // The list is shared beyond this case and would otherwise keep the friend of a finished
        // level as a target for later ones.
        side.clear();
    }
}

// Calls hitCharacter() directly with the result of the roll, so flight and chance to hit play no
// part. A plain shot does 4 + 8 / 4 = 6 and a throw 4 + 8 = 12; a modifier of 0.8 makes the 6 into
// 4.8, and 0.1 is held at one half and gives 3. A critical doubles 6 to 12, and the blessed smite
// halves that to 6 again.
TEST_F(MissileTest, AWeaponsHitTakesEveryStepInOrder) {
    struct Case {
        const char* what;
        int range;
        // Flags that may be combined: a critical that also stuns is passed as CRITICAL | STUN.
        int hit;
        double protection;
        int holy;
        double senderLeech;
        bool bloodArmour;
        double dx;
        double lost;
        double knockbackSign;
        bool smitten;
        bool stunned;
    };
    // item damage 4, sender damage 8, knockback 2 + 1, stun 0.5 + 0.5, the victim's endurance 0
    const std::vector<Case> cases = {
        {"a shot adds a quarter of the sender's damage", Item::MISSILE, Character::HIT, 1,
         Item::NO_CURSE, 0, false, 1, 6, 1, false, false},
        {"a throw adds all of it", Item::THROWN, Character::HIT, 1, Item::NO_CURSE, 0, false, 1, 12,
         1, false, false},
        {"protection scales it", Item::MISSILE, Character::HIT, 0.8, Item::NO_CURSE, 0, false, 1,
         4.8, 1, false, false},
        {"down to half at most", Item::MISSILE, Character::HIT, 0.1, Item::NO_CURSE, 0, false, 1, 3,
         1, false, false},
        {"a critical doubles it and stuns", Item::MISSILE, Character::CRITICAL | Character::STUN, 1,
         Item::NO_CURSE, 0, false, 1, 12, 1, false, true},
        {"a blessed critical smites for half, and the smite outlasts the stun", Item::MISSILE,
         Character::CRITICAL | Character::STUN, 1, Item::BLESSED, 0, false, 1, 6, 1, true, false},
        {"flying left pushes left", Item::MISSILE, Character::HIT, 1, Item::NO_CURSE, 0, false, -1,
         6, -1, false, false},
        {"leech is refused by blood armour", Item::MISSILE, Character::HIT, 1, Item::NO_CURSE, 1,
         true, 1, 6, 1, false, false},
    };
    for (const Case& c : cases) {
        grid(hall);
        auto sender = shooter(1);
        sender->damage = 8;
        sender->knockback = 1;
        sender->stun = 0.5;
        sender->leech = c.senderLeech;
        sender->totalHealth = 1000;
        // One point of health out of 1000 leaves room for healing, so a leech that worked would
        // show at once. Every case expects the 1 to remain, including the one with full leech
        // against blood armour.
        sender->health = 1;
        auto victim = stand(8, 2);
        victim->totalHealth = victim->health = 100;
        victim->endurance = 0;
        victim->protectionModifier = c.protection;
        if (c.bloodArmour) victim->armour = std::make_shared<Item>(Item::BLOOD, Item::ARMOUR, 1);
        auto item = throwing(Item::SHORT_BOW);
        // Written over the bow's own range, so that the same item can stand for a shot and for a
        // throw.
        item->range = c.range;
        item->damage = 4;
        item->knockback = 2;
        item->stun = 0.5;
        item->leech = 0;
        item->holyState = c.holy;
        item->level = 1;
        auto m = fire(Missile::ITEM, 100, MID, c.dx, 0, sender, item);
        drawNext(0.99); // no smite by chance
        m->hitCharacter(*victim, c.hit);
        EXPECT_NEAR(100 - victim->health, c.lost, 1e-9) << c.what;
        EXPECT_EQ(victim->state == Character::SMITED, c.smitten) << c.what;
        EXPECT_EQ(victim->state == Character::STUNNED, c.stunned) << c.what;
        EXPECT_DOUBLE_EQ(sender->health, 1) << c.what;
        // The push is not checked for a smitten victim. For the others the last force added must
        // point along the flight, and the list must not be empty before back() is read.
        if (!c.smitten) {
            ASSERT_FALSE(game->world->forces.empty()) << c.what;
            EXPECT_EQ(game->world->forces.back()->x > 0 ? 1 : -1, c.knockbackSign) << c.what;
        }
    }
}

// The sender's leech of 0.5 and the item's 0.7 on 10 damage would give back far more than the
// victim has. The gain is held to the victim's 2 points of health, so 1 becomes 3. With the
// sender's damage at 0, only the item's 10 counts.
TEST_F(MissileTest, LeechFromAHitIsCappedByTheVictimsHealth) {
    auto sender = shooter(1);
    sender->damage = 0;
    sender->leech = 0.5;
    sender->totalHealth = 1000;
    sender->health = 1;
    auto victim = stand(8, 2);
    victim->health = 2;
    auto item = throwing(Item::SHORT_BOW);
    item->damage = 10;
    item->leech = 0.7;
    fire(Missile::ITEM, 100, MID, 1, 0, sender, item)->hitCharacter(*victim, Character::HIT);
    EXPECT_DOUBLE_EQ(sender->health, 3);
}

// Leaving a level mid-flight: a thrown weapon, and a bomb unexploded, are kept as loose items
// at the missile's tile in the level's chests; ammunition is gone.
TEST_F(MissileTest, ALevelLeftMidFlightKeepsWhatWasThrownAndLosesTheAmmunition) {
    if (!game->content) game->content = std::make_shared<Content>();
    Content& content = *game->content;
    ASSERT_TRUE(content.gameState["chestsByLevel"].isArray());
    // Starts the level's record afresh, so that the items read back at the end are only those of
    // this test.
    content.gameState["chestsByLevel"][2] = Amf3Value::array();
    auto thrower = shooter(1);
    auto dagger = throwing(Item::DAGGER), bomb = throwing(Item::BOMB, 9);
    auto bow = throwing(Item::SHORT_BOW);
    bow->location = Item::EQUIPPED;
    std::vector<std::shared_ptr<Missile>> flying = {shot(thrower, dagger), shot(thrower, bomb),
                                                    shot(thrower, bow)};
    // Long enough to leave the thrower and short enough that all three are still in the air. They
    // fly equally fast, so the first one's tile serves below for both recorded items.
    step(6);
    for (const auto& m : flying) {
        ASSERT_TRUE(m->active);
        // Read before recycling, which takes the item off the missile; afterwards the question
        // could no longer be answered.
        const bool thrown = m->carriesThrownItem();
        content.recycleEntity(m, 2, Map::MAIN_DUNGEON);
        EXPECT_EQ(m->active, !thrown) << "an arrow just goes with the level's lists";
        if (thrown) {
            EXPECT_EQ(m->item, nullptr) << "the record has it now";
        }
    }
    std::vector<int> kept;
    const Amf3Value chests = content.gameState["chestsByLevel"][2];
    for (size_t i = 0; i < chests.size(); ++i)
        for (pugi::xml_node item : chests[i].xml().children("item")) {
            kept.push_back(item.attribute("name").as_int());
            EXPECT_EQ(item.attribute("location").as_int(), Item::DROPPED);
            EXPECT_EQ(item.attribute("mapX").as_int(), flying[0]->mapX);
            EXPECT_EQ(item.attribute("mapY").as_int(), 2);
        }
    // The order of the records is not part of the rule, so the names are sorted. The expected list
    // must then stand in ascending order of the item numbers.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int>{Item::DAGGER, Item::BOMB}));
    EXPECT_TRUE(game->explosions.empty()) << "the bomb did not go off";
    EXPECT_EQ(bow->location, Item::EQUIPPED);
}

// Every sound the missiles and blasts ask for is one the table registers.
TEST_F(MissileTest, EverySoundAskedForIsRegistered) {
    // The single names are written out and the groups are added whole. A new sound or group must
    // be entered here too, or this check will not cover it.
    std::vector<std::string> names = {"runeHit", "thud"};
    for (const auto* group :
         {&SoundGroups::BOMBS, &SoundGroups::LIGHTNINGS, &SoundGroups::STONE_DEATHS})
        names.insert(names.end(), group->begin(), group->end());
    for (const std::string& n : names) {
        const auto& rows = SoundTable::rows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
            return row.name == n;
        })) << n;
    }
}

// Fired from inside a body: a shot rolls at once and flies on either way, a miss passing out
// of the one it missed; a rune lays its effect on the one it was fired into, and only on it.
TEST_F(MissileTest, APointBlankShotRollsAtOnceAndFliesOn) {
    for (bool hits : {true, false}) {
        grid(hall);
        auto rogueSide = shooter(2);
        rogueSide->attack = hits ? 100 : -100;
        auto inside = stand(2, 2);
        // Six pixels off the shooter within the same column: the bodies overlap, so the shot
        // starts inside this one.
        inside->collider->x += 6;
        inside->totalHealth = inside->health = 1000;
        // Fixed before the launch, not before a step, because the launch itself makes the roll.
        // The checks right after it rely on no frame having passed.
        drawNext(0.5);
        auto m = shot(rogueSide, throwing(Item::SHORT_BOW));
        EXPECT_EQ(inside->health < 1000, hits);
        // Only a miss makes the missile ignore solid bodies, so that it can leave the one it is in
        // without striking it on the next frame. After a hit the bit stays clear.
        EXPECT_EQ((m->collider->ignoreProperties & Collider::SOLID) != 0, !hits);
        EXPECT_TRUE(m->active) << "not ended by the check";
        double furthest = 0;
        for (int i = 0; i < 10 && m->active; ++i) {
            step();
            furthest = std::max(furthest, m->collider->x);
        }
        EXPECT_GT(furthest, inside->collider->x + inside->collider->width);
    }
    grid(hall);
    auto caster = shooter(2);
    auto first = stand(2, 2), second = stand(6, 2);
    first->collider->x += 6;
    auto m = fire(Missile::RUNE, 0, MID, 1, 0, caster, nullptr,
                  std::make_shared<Effect>(Effect::SLOW, 20, Effect::THROWN), 0, false,
                  caster->missileIgnore);
    EXPECT_EQ(lastLine(),
              shown(Item::runeName(Effect::SLOW) + " cast upon " + first->nameToString()));
    // Counted after the launch, which has already printed the line for the first body. An
    // unchanged count at the end shows that the second, in column 6, got nothing.
    const int lines = linesPrinted();
    for (int i = 0; i < 40 && m->active; ++i)
        step();
    EXPECT_FALSE(m->active);
    EXPECT_EQ(linesPrinted(), lines) << "the spent rune lays nothing on the second";
}

// The effect that counts (the carried one, else one of the item's) lights the missile, tints
// it and may give it a trail; the leech gun and the harpoon have looks of their own.
TEST_F(MissileTest, LightTintAndTrailFollowTheEffectThatCounts) {
    struct Case {
        const char* what;
        int type;
        int effect;    // carried, -1 none
        int enchanted; // an enchantment of the item, -1 none
        int weapon;
        int light;
        ColorTransform tint;
        bool trail;
    };
    // Multipliers for red, green, blue and alpha come first, then the offsets. Zero multipliers
    // make any picture black, offsets of 255 on top make it white, and crimson keeps 0.7 of the
    // red alone.
    const ColorTransform plain, black(0, 0, 0, 1, 0, 0, 0, 0), white(0, 0, 0, 1, 255, 255, 255, 0),
        crimson(0.7, 0, 0, 1, 0, 0, 0, 0);
    const std::vector<Case> cases = {
        {"a plain arrow", Missile::ITEM, -1, -1, Item::SHORT_BOW, 0, plain, false},
        {"chaos: black with stones", Missile::RUNE, Effect::CHAOS, -1, -1, 3, black, true},
        {"light of level 20 lights far", Missile::RUNE, Effect::LIGHT, -1, -1, 15, white, false},
        {"holy", Missile::RUNE, Effect::HOLY, -1, -1, 15, white, false},
        {"XP", Missile::RUNE, Effect::XP, -1, -1, 3, white, false},
        {"leech", Missile::RUNE, Effect::LEECH, -1, -1, 3, crimson, false},
        {"bleed leaves blood", Missile::RUNE, Effect::BLEED, -1, -1, 3, plain, true},
        {"fear: black and dripping", Missile::RUNE, Effect::FEAR, -1, -1, 3, black, true},
        {"a dart's own effect does not count", Missile::DART, Effect::CHAOS, -1, -1, 0, plain,
         false},
        {"an enchanted arrow takes its enchantment", Missile::ITEM, -1, Effect::BLEED,
         Item::SHORT_BOW, 3, plain, true},
        {"the leech gun's shot", Missile::ITEM, -1, -1, Item::GUN_LEECH, 0, crimson, true},
    };
    for (const Case& c : cases) {
        grid(hall);
        renderer->fx.clear();
        auto pic = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4, true, 0xFFFFFFFF));
        // Launched directly, as the test needs its own picture to read the tint from.
        MissileLaunch l;
        l.mc = pic;
        l.type = c.type;
        l.x = 40;
        l.y = 20;
        l.dx = 1;
        l.speed = 5;
        if (c.effect >= 0) l.effect = std::make_shared<Effect>(c.effect, 20, Effect::THROWN);
        if (c.weapon >= 0) {
            l.item = throwing(c.weapon);
            l.item->location = Item::EQUIPPED;
            // The enchantment is of level 1 while a carried effect is of level 20; bleed gives
            // light 3 in both rows. The cases with light 15 are the light and holy effects at
            // level 20.
            if (c.enchanted >= 0)
                l.item->effects.push_back(std::make_shared<Effect>(c.enchanted, 1, Effect::WEAPON));
        }
        auto m = Missile::launch(l);
        EXPECT_EQ(m->light, c.light) << c.what;
        // Tint and light are set by the launch and can be read at once. The trail appears only
        // when the missile moves, which is why a step follows before fx is checked.
        const ColorTransform& t = pic->colorTransform;
        EXPECT_EQ(std::vector<double>({t.redMultiplier, t.greenMultiplier, t.blueMultiplier,
                                       t.redOffset, t.greenOffset, t.blueOffset}),
                  std::vector<double>({c.tint.redMultiplier, c.tint.greenMultiplier,
                                       c.tint.blueMultiplier, c.tint.redOffset, c.tint.greenOffset,
                                       c.tint.blueOffset}))
            << c.what;
        step();
        EXPECT_EQ(!renderer->fx.empty(), c.trail) << c.what;
    }
}

// The launch overrides what it was asked for: speed 5 becomes 2.5, the bounces become 10 though
// none were given, and the firing team is left off the collider. The UP bit is what lets bodies
// stand on it.
TEST_F(MissileTest, AHarpoonCarriesRidersUnseenAtHalfSpeedWithTenBounces) {
    auto thrower = shooter(1);
    MissileLaunch l;
    l.type = Missile::ITEM;
    l.sender = thrower;
    l.item = throwing(Item::HARPOON);
    l.dx = 1;
    l.speed = 5;
    l.firingTeam = Collider::PLAYER_MISSILE;
    auto m = Missile::launch(l);
    EXPECT_TRUE(m->collider->properties & Collider::UP);
    EXPECT_FALSE(m->collider->properties & Collider::PLAYER_MISSILE);
    EXPECT_DOUBLE_EQ(m->speed, 2.5);
    EXPECT_EQ(m->reflections, 10);
}

// Shooting goes through the creator the game installs: a thrown dagger really flies, lands at
// the far wall, and a struck monster with a brain turns on the shooter, who takes it as her
// victim.
TEST_F(MissileTest, ShootingLaunchesThroughTheInstalledCreator) {
    // Confirms that the real factory is installed before shoot() is relied on.
    ASSERT_NE(dynamic_cast<MissileFactory*>(MissileCreator::installed.get()), nullptr);
    auto her = shooter(1);
    her->type = Character::PLAYER;
    auto dagger = throwing(Item::DAGGER);
    dagger->location = Item::INVENTORY;
    // The dagger is equipped here, yet it still leaves the hand and falls at the end. Being
    // equipped keeps a bow in place, not a weapon that is thrown.
    her->equip(dagger, true);
    her->attackCount = 1;
    her->looking = Character::RIGHT;
    ASSERT_TRUE(her->shoot(Missile::ITEM));
    // onlyMissile() below makes sense only if exactly one is flying, so the test stops otherwise.
    ASSERT_EQ(missilesFlying(), 1u);
    EXPECT_EQ(onlyMissile()->item, dagger);
    step(60);
    EXPECT_EQ(missilesFlying(), 0u);
    EXPECT_TRUE(droppedOnFloor(dagger));

    grid(hall);
    auto archer = shooter(1);
    archer->attack = 100;
    auto orc = stand(6, 2);
    // Enough health to outlive the hit, as a dead orc could not turn on the shooter.
    orc->totalHealth = orc->health = 1000;
    orc->brain = std::make_shared<Brain>(orc.get(), Brain::MONSTER);
    auto m = shot(archer, throwing(Item::SHORT_BOW));
    for (int i = 0; i < 30 && m->active; ++i)
        stepDrawing(0.5);
    EXPECT_LT(orc->health, 1000);
    EXPECT_EQ(orc->brain->state, Brain::ATTACK);
    EXPECT_EQ(archer->victim.lock(), orc);
}

// A dart leaving its gun is drawn only inside its clip, wherever the screen stands.
TEST_F(MissileTest, ADartIsDrawnOnlyInsideItsClip) {
    auto screen = ownScreen(64, 64, 4, 2);
    MissileLaunch l;
    l.mc = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 8, true, 0xFFFF0000));
    l.type = Missile::DART;
    l.x = 20;
    l.y = 20;
    l.dy = 1;
    l.speed = 5;
    l.clipRect = Rectangle(0, 24, 64, 64);
    auto m = Missile::launch(l);
    // Rendered before the first step, so the dart is still where it was launched.
    m->render();
    // The picture covers world rows 20 to 27 and the clip begins at 24, which leaves 24 to 27.
    // With the screen 2 rows down, these appear as rows 22 to 25. Column 17 lies within the dart,
    // which begins at 20 - 4 = 16.
    for (int y = 16; y < 28; ++y)
        EXPECT_EQ(screen->getPixel32(17, y) != 0, y >= 22 && y < 26) << "row " << y;
}

// A level open at its rim (the overworld's sky): a missile that reaches the edge ends there,
// and what was thrown lands on the nearest tile of the grid.
TEST_F(MissileTest, AMissileLeavingTheMapEndsAndItsItemLandsOnTheRim) {
    struct Case {
        const char* what;
        double x, y, dx, dy;
        int landX, landY;
    };
    // Each knife starts at (40, 24), in column 2 of row 1. On a grid 6 wide, going left ends in
    // column 0 and right in column 5 with the row kept; going up keeps column 2 and ends in row 0.
    // The tile must be inside the grid even though the missile has gone past its edge.
    for (const Case& c :
         {Case{"off the left", 40, 24, -1, 0, 0, 1}, Case{"off the right", 40, 24, 1, 0, 5, 1},
          Case{"up into the sky", 40, 24, 0, -1, 2, 0}}) {
        grid({"......", "......", "######"});
        auto knife = throwing(Item::DAGGER);
        auto m = fire(Missile::ITEM, c.x, c.y, c.dx, c.dy, nullptr, knife);
        for (int i = 0; i < 40 && m->active; ++i)
            step();
        EXPECT_FALSE(m->active) << c.what;
        EXPECT_TRUE(droppedOnFloor(knife)) << c.what;
        EXPECT_EQ(std::pair(knife->mapX, knife->mapY), std::pair(c.landX, c.landY)) << c.what;
    }
}

} // namespace

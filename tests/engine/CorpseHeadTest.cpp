// What a beheading leaves on text levels: the corpse's walk and burst, the boss's corpse
// turning at walls, heads kicked into monsters and squeezed into faces, and the lights
// that fade away tile by tile.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Balrog.h"
#include "engine/Corpse.h"
#include "engine/Face.h"
#include "engine/FadeLight.h"
#include "engine/Head.h"
#include "engine/LevelFeatureFixture.h"
#include "runtime/DisplayObject.h"

namespace {

using namespace features;

// Tiles are 16 units square, so the left wall ends at x = 16, the right wall starts at 19 * 16 =
// 304 and the floor's top is at y = 4 * 16 = 64. Tests below place bodies by these edges, so a
// change of size here must be carried into them.
const std::vector<std::string> HALL = {
    "####################", //
    "#..................#", //
    "#..................#", //
    "#..................#", //
    "####################", //
};

// A test places a victim with victimAt, adjusts its direction, speed or name, and then calls
// corpseOf or headOf. These make the remains from the victim first and take the victim out of the
// world second, so changes meant for the remains must come before that call. After it the test
// steps frames and reads the remains.
class Beheadings : public LevelFeatures {
  protected:
    void SetUp() override {
        LevelFeatures::SetUp();
        level(HALL);
        placeRogue(1, 3);
    }
    void TearDown() override {
        game->items.clear();
        LevelFeatures::TearDown();
    }
    // A victim standing on tile (x, y) with its own clip where its body stands.
    std::shared_ptr<Character> victimAt(int race, int x, int y, int looking = Character::RIGHT) {
        auto v = add(race, Character::MONSTER, x, y);
        dress(*v, race);
        // Facing and movement start out the same. The head tests then overwrite dir alone, where 0
        // stands for a victim that is not moving.
        v->looking = v->dir = looking;
        return v;
    }
    void dress(Character& v, int race) {
        v.gfx = game->library->getCharacterGfx(race);
        // The clip's origin goes to the middle of the body's bottom edge: a body 8 wide and 14
        // high at (100, 50) puts it at (104, 64).
        v.gfx->x = v.collider->x + v.collider->width * 0.5;
        v.gfx->y = v.collider->y + v.collider->height;
    }
    // Leaves the world as a death does, after what it left behind was made.
    static void dies(Character& v) {
        v.active = false;
        if (v.collider->world) v.collider->world->removeCollider(v.collider);
    }
    std::shared_ptr<Corpse> corpseOf(const std::shared_ptr<Character>& v) {
        auto c = Corpse::create(v);
        dies(*v);
        return c;
    }
    std::shared_ptr<Head> headOf(const std::shared_ptr<Character>& v) {
        auto h = Head::create(v, v->totalHealth * 0.5);
        dies(*v);
        return h;
    }
    // Frames until it is gone; the count of frames it took, or -1 within the limit.
    int framesUntilGone(const Entity& e, int limit) {
        // Counting starts at 1, so something that goes inactive in the very first frame gives 1.
        // The -1 of a timeout lies below the bounds the tests accept, so it fails them.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (!e.active) return i;
        }
        return -1;
    }
    template <typename T> size_t countLive() const {
        size_t n = 0;
        for (const auto& e : game->entities)
            n += dynamic_cast<T*>(e.get()) != nullptr && e->active;
        return n;
    }
    static std::string shown(std::string line) {
        // The cast to unsigned char is needed because toupper is undefined for most negative
        // values, which a plain char may hold.
        for (auto& ch : line)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return line;
    }
    std::shared_ptr<Face> faceOnFloor() const {
        // The first face found wins and null means none, so a face left by an earlier case could
        // be taken for the new one unless the items are cleared in between.
        for (const auto& e : game->items)
            if (auto f = std::dynamic_pointer_cast<Face>(e)) return f;
        return nullptr;
    }
};

TEST_F(Beheadings, ACorpseWalksTheWayItsOwnerFacedOrACoinsWay) {
    struct Case {
        std::string what;
        int looking;
        // The sideways cases script the draw that would send the corpse the other way: below 0.5
        // means right for a victim facing up, yet the one facing left must go left. A corpse that
        // obeyed the coin there would fail.
        Draw coin;
        int dir;
    };
    const std::vector<Case> cases = {
        {"facing left", Character::LEFT, below(0.5), Character::LEFT},
        {"facing right", Character::RIGHT, atLeast(0.5), Character::RIGHT},
        {"facing up, heads", Character::UP, below(0.5), Character::RIGHT},
        {"facing up, tails", Character::UP, atLeast(0.5), Character::LEFT},
    };
    for (const auto& c : cases) {
        level(HALL);
        placeRogue(1, 3);
        auto v = victimAt(Character::ORC, 10, 3, c.looking);
        script({c.coin});
        auto corpse = corpseOf(v);
        EXPECT_EQ(corpse->dir, c.dir) << c.what;
        EXPECT_EQ(corpse->looking & (Character::LEFT | Character::RIGHT), c.dir) << c.what;
        const double x0 = corpse->collider->x;
        frames(10);
        const double moved = corpse->collider->x - x0;
        EXPECT_GT(c.dir == Character::RIGHT ? moved : -moved, 1) << c.what;
        corpse->render();
        EXPECT_EQ(corpse->gfx->scaleX, c.dir == Character::RIGHT ? 1 : -1) << c.what;
    }
}

// Walls and time are two separate ways to burst. The open cases start in column 10 with no speed
// or a very small one, so the corpse stays clear of both walls and the frame count alone ends it.
TEST_F(Beheadings, ACorpseBurstsAtAWallAtOnceAndInTheOpenOnItsNinetyFirstFrame) {
    struct Case {
        std::string what;
        int col;
        int looking;
        double speed;
        int lo, hi; // the frame it bursts on lies in [lo, hi]
    };
    const std::vector<Case> cases = {
        {"against the left wall", 1, Character::LEFT, 1, 1, 2},
        {"against the right wall", 18, Character::RIGHT, 1, 1, 2},
        {"standing in the open", 10, Character::RIGHT, 0, 91, 91},
        {"walking in the open", 10, Character::RIGHT, 0.05, 91, 91},
    };
    for (const auto& c : cases) {
        level(HALL);
        placeRogue(1, 1);
        auto v = victimAt(Character::ORC, c.col, 3, c.looking);
        v->speed = c.speed;
        auto corpse = corpseOf(v);
        auto& body = *corpse->collider;
        // Column 0 ends at x = 16 and column 19 starts at 304, so either body touches its wall
        // before the first frame and has no gap to cross.
        if (c.col == 1) body.x = 16;
        if (c.col == 18) body.x = 19 * 16 - body.width;
        const int at = framesUntilGone(*corpse, 200);
        EXPECT_GE(at, c.lo) << c.what;
        EXPECT_LE(at, c.hi) << c.what;
        EXPECT_EQ(corpse->collider->world, nullptr) << c.what << ": its body left the world";
    }
}

// An orc's corpse bursts at a wall or on its ninety-first frame, but this one must do neither
// while the game holds no boss. The room is 5 open tiles across, or 80 units, so 1000 frames leave
// time for several turns.
TEST_F(Beheadings, TheBossesCorpseTurnsAtWallsUntilABossReturns) {
    level({
        "#######", //
        "#.....#", //
        "#.....#", //
        "#######", //
    });
    placeRogue(1, 1);
    auto boss = std::make_shared<Balrog>(nullptr, std::vector<std::shared_ptr<Item>>{},
                                         Balrog::WANDER_LEVEL);
    boss->setStats();
    // This boss does not come from add, so stats, body and clip are given to it here, before
    // corpseOf. 3.5 * 16 = 56 is the middle of column 3, and 3 * 16 = 48 is the top of the floor.
    boss->collider = bodyFor(*boss, Character::MONSTER, 3.5 * 16, 3 * 16);
    game->world->restoreCollider(boss->collider);
    dress(*boss, Character::BALROG);
    boss->looking = boss->dir = Character::RIGHT;
    boss->speed = 1;
    game->balrog.reset();
    auto corpse = corpseOf(boss);
    ASSERT_TRUE(corpse->theBalrog);
    int turns = 0, last = corpse->dir;
    for (int i = 0; i < 1000; ++i) {
        frame();
        turns += corpse->dir != last;
        last = corpse->dir;
    }
    EXPECT_TRUE(corpse->active) << "no boss in the game: it never bursts";
    EXPECT_GE(turns, 4) << "it bounces between the walls";
    // The test gives this boss no body and no place in the world: being held by the game is enough
    // to let the corpse burst.
    game->balrog = std::make_shared<Balrog>(nullptr, std::vector<std::shared_ptr<Item>>{},
                                            Balrog::WANDER_LEVEL);
    EXPECT_GT(framesUntilGone(*corpse, 200), 0) << "a boss back in the game bursts it";
    game->balrog.reset();
}

// The speeds are read straight after creation, with no frame in between, so they are those of the
// throw itself. y grows downwards, which makes -INIT_V an upward speed.
TEST_F(Beheadings, AHeadFliesUpAndAwayFromWhereItsVictimWasGoing) {
    struct Case {
        std::string what;
        int dir;
        double vx;
    };
    const std::vector<Case> cases = {
        {"going right", Character::RIGHT, -Head::INIT_V},
        {"going left", Character::LEFT, Head::INIT_V},
        {"standing", 0, 0},
    };
    for (const auto& c : cases) {
        level(HALL);
        placeRogue(1, 1);
        auto v = victimAt(Character::KOBOLD, 10, 3);
        v->dir = c.dir;
        auto head = headOf(v);
        EXPECT_DOUBLE_EQ(head->collider->vx, c.vx) << c.what;
        EXPECT_DOUBLE_EQ(head->collider->vy, -Head::INIT_V) << c.what;
        EXPECT_EQ(head->bloodCount, Head::BLOOD_DELAY) << c.what;
        EXPECT_NE(head->collider->properties & Collider::HEAD, 0) << c.what;
        // where the victim's head was: its top at the top of the body
        EXPECT_NEAR(head->collider->y, v->collider->y, 0.001) << c.what;
    }
}

// The head goes straight up from a standing troll and comes to rest between kicker and target, and
// the second case mirrors the first. The loop stops at the first loss of health, so the loss
// measured is one strike's and not a sum, and 1000 health lets the target outlive it.
TEST_F(Beheadings, AKickedHeadStrikesAMonsterForHalfItsVictimsHealth) {
    struct Case {
        std::string what;
        int kickerCol, monsterCol;
        double push;
    };
    const std::vector<Case> cases = {
        {"kicked from the left into one on the right", 7, 11, 3},
        {"kicked from the right into one on the left", 11, 7, -3},
    };
    for (const auto& c : cases) {
        level(HALL);
        placeRogue(1, 1);
        auto v = victimAt(Character::TROLL, 9, 3);
        v->dir = 0;
        auto head = headOf(v);
        frames(40); // it comes to rest
        auto kicker = add(Character::ORC, Character::MONSTER, c.kickerCol, 3);
        auto target = add(Character::DROW, Character::MONSTER, c.monsterCol, 3);
        target->health = target->totalHealth = 1000;
        const double before = target->health;
        bool lifted = false;
        for (int i = 0; i < 150 && head->active; ++i) {
            // The push is renewed each frame, so whatever a frame does to the kicker's speed does
            // not end its run.
            kicker->collider->vx = c.push;
            frame();
            lifted = lifted || head->collider->vy < -0.5;
            if (target->health < before) break;
        }
        EXPECT_TRUE(lifted) << c.what;
        EXPECT_DOUBLE_EQ(before - target->health, v->totalHealth * 0.5) << c.what;
        EXPECT_EQ(kicker->health, kicker->totalHealth) << c.what << ": the kicker is not hurt";
    }
}

TEST_F(Beheadings, AMonsterKilledByAHeadDiesOfSoccer) {
    auto v = victimAt(Character::TROLL, 9, 3);
    v->dir = 0;
    auto head = headOf(v);
    frames(40);
    auto target = add(Character::KOBOLD, Character::MONSTER, 11, 3);
    target->health = 0.5;
    target->defence = 0;
    for (int i = 0; i < 60 && target->active; ++i) {
        // No kicker is used here. The head gets its speed by hand each frame, and awake is
        // refilled with it so that the body does not go to rest on the way.
        head->collider->vx = 2; // flying at it
        head->collider->awake = Collider::AWAKE_DELAY;
        frame();
    }
    EXPECT_FALSE(target->active);
    const std::string method =
        Character::stats["death strings"][Character::KOBOLD].get<std::string>();
    EXPECT_EQ(countLines(shown(target->nameToString() + " " + method + " by soccer")), 1);
}

// The two orc draws bracket the odds: one below 0.25 leaves a face and one of 0.26 or more leaves
// none. The boss's head gets the losing draw and must leave a face all the same.
TEST_F(Beheadings, ASqueezedHeadBurstsAndSometimesLeavesAFace) {
    struct Case {
        std::string what;
        int race;
        Draw draw;
        bool face;
    };
    const std::vector<Case> cases = {
        {"an orc's, lucky", Character::ORC, below(0.25), true},
        {"an orc's, unlucky", Character::ORC, atLeast(0.26), false},
        {"the boss's, always", Character::BALROG, atLeast(0.26), true},
    };
    for (const auto& c : cases) {
        level(HALL);
        game->items.clear();
        placeRogue(1, 1);
        auto v = victimAt(c.race, 2, 3);
        v->dir = Character::RIGHT; // thrown left, to the wall
        auto head = headOf(v);
        frames(40);
        ASSERT_TRUE(head->active) << c.what;
        // a body dropped on it from above presses it into the floor
        auto pusher = add(Character::ORC, Character::MONSTER, 1, 1);
        // The pusher is made in column 1 and then moved over the head's middle at y = 32, two rows
        // above the floor's top at 64, so that it falls onto the head.
        moveBody(*pusher->collider, head->collider->x + head->collider->width * 0.5, 2 * 16);
        game->console->print("");
        int at = -1;
        for (int i = 0; i < 60 && at < 0; ++i) {
            if (i == 0) script({c.draw});
            frame();
            if (!head->active) at = i;
        }
        ASSERT_GE(at, 0) << c.what << ": squeezed against the floor";
        EXPECT_EQ(head->collider->world, nullptr) << c.what;
        auto face = faceOnFloor();
        EXPECT_EQ(face != nullptr, c.face) << c.what;
        if (!face) continue;
        EXPECT_EQ(face->level, c.race) << c.what;
        EXPECT_EQ(countLines(shown("a " + Item::raceName(c.race) + " face is created")), 1)
            << c.what;
    }
}

// A name ending in s takes a bare apostrophe, and an empty name stays empty instead of becoming a
// possessive with no owner. The head already holds the finished name and hands it to the face it
// drops.
TEST_F(Beheadings, TheFacesNameIsItsVictimsPossessive) {
    struct Case {
        std::string unique;
        std::string face;
    };
    const std::vector<Case> cases = {
        {"Boris", "Boris' face"},
        {"Ugg", "Ugg's face"},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto v = victimAt(Character::ORC, 10, 3);
        v->uniqueNameStr = c.unique;
        auto head = headOf(v);
        EXPECT_EQ(head->uniqueNameStr, c.face) << c.unique;
        // No draw is scripted in this loop, so a kill may or may not drop a face. The items are
        // therefore cleared below, before the face of the last head is looked for.
        head->kill();
        game->entities.clear();
    }
    game->items.clear();
    auto v = victimAt(Character::ORC, 10, 3);
    v->uniqueNameStr = "Boris";
    auto head = headOf(v);
    script({below(0.1)});
    head->kill();
    auto face = faceOnFloor();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->nameToString(), "Boris' face");
}

TEST_F(Beheadings, AHeadOfARaceOutsideTheTableLeavesNoFace) {
    auto v = victimAt(Character::ORC, 10, 3);
    auto head = headOf(v);
    // The lucky draw rules out chance as the reason for the missing face. The head must still go
    // inactive and leave the world as it would for a known race.
    head->name = 99;
    script({below(0.1)});
    head->kill();
    EXPECT_FALSE(head->active);
    EXPECT_EQ(head->collider->world, nullptr);
    EXPECT_EQ(faceOnFloor(), nullptr);
}

TEST_F(Beheadings, AHeadBleedsOnlyWhileItMovesAndAKickStartsItAgain) {
    auto v = victimAt(Character::ORC, 10, 3);
    v->dir = Character::RIGHT;
    auto head = headOf(v);
    frames(Head::BLOOD_DELAY + 5);
    EXPECT_EQ(head->bloodCount, 0);
    frames(60);
    const double restX = head->collider->x;
    // This kicker is a bare collider that is not added to the world, and punt is called by hand.
    // Half of its speed of 4 goes sideways and half upwards, so vx grows by 2 and vy drops by 2,
    // measured as differences because the head's own speeds need not be 0.
    Collider kicker(0, 0, 8, 14, 16, Collider::CHARACTER | Collider::SOLID);
    kicker.vx = 4;
    const double vx0 = head->collider->vx, vy0 = head->collider->vy;
    head->punt(kicker);
    EXPECT_EQ(head->bloodCount, Head::BLOOD_DELAY);
    EXPECT_DOUBLE_EQ(head->collider->vx - vx0, 2);
    EXPECT_DOUBLE_EQ(head->collider->vy - vy0, -2) << "lifted by half the kick";
    frames(5);
    EXPECT_GT(head->collider->x, restX);
    EXPECT_LT(head->bloodCount, Head::BLOOD_DELAY);
}

// Each step comes after 61 frames and takes 1 from both radii: 6 and 9 at the start, 5 and 8 at
// 61, 4 and 7 at 122. The first reaches 0 at 6 * 61 = 366 and stays there while the second goes on
// to 9 * 61 = 549, when both lights go inactive. Rows 60 and 548 show that nothing changes a frame
// early.
TEST_F(Beheadings, TheDeathLightShrinksEverySixtyOneFrames) {
    auto light = FadeLight::create(FadeLight::DEATH, 5, 2);
    ASSERT_TRUE(light->secondLight);
    struct Row {
        int frame;
        int radius, second;
        bool active;
    };
    const std::vector<Row> table = {
        {0, 6, 9, true},   {60, 6, 9, true},  {61, 5, 8, true},  {122, 4, 7, true},
        {183, 3, 6, true}, {244, 2, 5, true}, {305, 1, 4, true}, {366, 0, 3, true},
        {427, 0, 2, true}, {488, 0, 1, true}, {548, 0, 1, true}, {549, 0, 0, false},
    };
    int at = 0;
    for (const auto& r : table) {
        // The rows count frames from the start, so the gap to the row before is run, such as 122 -
        // 61 = 61. Rows must stay in rising order.
        frames(r.frame - at);
        at = r.frame;
        EXPECT_EQ(light->lightCount, r.radius) << r.frame;
        EXPECT_EQ(light->light, r.radius) << r.frame;
        EXPECT_EQ(light->secondLightCount, r.second) << r.frame;
        EXPECT_EQ(light->secondLight->light, r.second) << r.frame;
        EXPECT_EQ(light->active, r.active) << r.frame;
        EXPECT_EQ(light->secondLight->active, r.active) << r.frame;
    }
}

// Steps fall on frames 61, 122 and 183. While the sleeper sleeps, a radius of 3 runs out at the
// third step. After waking, the next step puts the light out: waking at 10 ends it at 61, and
// waking at 70 ends it at 122. The debug light is still lit after 400 frames.
TEST_F(Beheadings, ACampfireBurnsWhileItsSleeperSleepsAndTheDebugLightStays) {
    struct Case {
        std::string what;
        int type;
        int wakeAt; // -1: sleeps on
        int goneAt; // -1: still lit at the end
    };
    const std::vector<Case> cases = {
        {"the sleeper sleeps on", FadeLight::SLEEP, -1, 183},
        {"woken early", FadeLight::SLEEP, 10, 61},
        {"woken between steps", FadeLight::SLEEP, 70, 122},
        {"the debug light", FadeLight::DEBUG, -1, -1},
    };
    for (const auto& c : cases) {
        game->entities.clear();
        rogue->asleep = true;
        auto light = FadeLight::create(c.type, 3, 2, rogue);
        EXPECT_EQ(light->light, c.type == FadeLight::SLEEP ? 3 : 6) << c.what;
        int gone = -1;
        for (int i = 1; i <= 400 && gone < 0; ++i) {
            if (i == c.wakeAt) rogue->asleep = false;
            frame();
            if (!light->active) gone = i;
        }
        EXPECT_EQ(gone, c.goneAt) << c.what;
    }
    rogue->asleep = false;
}

// The shared pointers returned by the create calls end with their statements, so the weak ones
// here watch objects that the test does not own. The victims are let go from cast, v and w first,
// since a reference left there could keep something alive; building a new level must then free all
// three.
TEST_F(Beheadings, NothingOutlivesTheLevel) {
    auto v = victimAt(Character::ORC, 10, 3);
    std::weak_ptr<Head> head = headOf(v);
    auto w = victimAt(Character::ORC, 14, 3);
    std::weak_ptr<Corpse> corpse = Corpse::create(w);
    dies(*w);
    std::weak_ptr<FadeLight> light = FadeLight::create(FadeLight::DEBUG, 4, 2);
    frames(3);
    cast.clear();
    v.reset();
    w.reset();
    level(HALL);
    EXPECT_TRUE(head.expired());
    EXPECT_TRUE(corpse.expired());
    EXPECT_TRUE(light.expired());
}

} // namespace

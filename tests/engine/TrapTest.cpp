// Traps on a text level: the trigger, darts through the missile creator, gas, the pit and its
// ledge, the monster portal, reveals and the three ways a disarm goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "ai/MapGraph.h"
#include "ai/Node.h"
#include "ai/WallWalkGraph.h"
#include "engine/Effect.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/Portal.h"
#include "engine/Trap.h"
#include "runtime/Sprite.h"

namespace {

using namespace features;

// A hall whose floor (row 5) is solid over a lower hall; traps lie in the floor.
const std::vector<std::string> HALLS = {
    "####################", //
    "#..................#", //
    "#..................#", //
    "#..................#", //
    "#..................#", //
    "####################", //
    "#..................#", //
    "#..................#", //
    "####################", //
};

// Every test starts in play on a fresh HALLS level. Tests that loop over cases call level(HALLS)
// again, so that no trap, monster or count is carried from one case to the next.
class Traps : public LevelFeatures {
  protected:
    void SetUp() override {
        LevelFeatures::SetUp();
        level(HALLS);
    }
    // The trap always lies in floor row 5. Its holder sprite sits at the tile's pixel corner, so x
    // = 8 gives (128, 80). Pass ceiling = false for kinds that drop nothing from above, such as
    // the pit and the monster portal.
    std::shared_ptr<Trap> trapAt(int x, int kind, bool ceiling = true) {
        auto holder = std::make_shared<Sprite>();
        holder->x = x * 16;
        holder->y = 5 * 16;
        std::optional<Pixel> gun;
        // The gun is the ceiling tile straight above the trap, in row 0; without it the trap gets
        // an empty optional.
        if (ceiling) gun = Pixel(x, 0);
        auto t = std::make_shared<Trap>(holder, x, 5, kind, gun);
        goLive(t);
        return t;
    }
    static std::string upper(std::string s) {
        for (char& ch : s)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    }
    // Looks only at what is in the queue now, so a test clears the queue first when it must know
    // that the sound came from the latest frames.
    bool queued(const std::string& name) const { return game->soundQueue->sounds.count(name); }
};

TEST_F(Traps, OnlyTheRogueWhollyOnTheTriggerFiresItOncePerStep) {
    struct Case {
        std::string what;
        double offsetX;
        bool indifferent;
        int fires;
    };
    // The 2 is one firing for the first step on, however many frames she stays there, and one for
    // coming back after a frame away at column 12. A shift of 8 pixels leaves half her tile's
    // width outside, which is not enough.
    const std::vector<Case> cases = {
        {"wholly on", 0, false, 2},
        {"half on the tile", 8, false, 0},
        {"indifferent", 0, true, 0},
    };
    for (const auto& c : cases) {
        level(HALLS);
        launches->made.clear();
        auto dart = trapAt(8, Trap::TELEPORT_DART);
        placeRogue(8, 4, c.offsetX);
        rogue->indifferent = c.indifferent;
        frames(4); // on, and staying on
        placeRogue(12, 4);
        frames(1);
        placeRogue(8, 4, c.offsetX);
        frames(1);
        EXPECT_EQ(countLines("TELEPORT TRAP TRIGGERED"), c.fires) << c.what;
        EXPECT_EQ(int(launches->made.size()), c.fires) << c.what;
        EXPECT_EQ(dart->revealed, c.fires > 0) << c.what;
        // Blank lines push this case's messages out of the way; otherwise the two firings of the
        // first case would be counted again in the cases that expect none.
        for (int i = 0; i < 30; ++i)
            game->console->print("");
    }
}

TEST_F(Traps, ADartFallsDownItsShaftWithTheMapsLevelCappedAtTwenty) {
    struct Case {
        int mapLevel, kind, rune, effectLevel;
    };
    for (const Case& c : {Case{5, Trap::TELEPORT_DART, Effect::TELEPORT, 5},
                          Case{25, Trap::BLEED_DART, Effect::BLEED, 20}}) {
        level(HALLS);
        // Set before the trap is built and sprung, so the level is in place for both steps.
        game->map->level = c.mapLevel;
        launches->made.clear();
        trapAt(8, c.kind);
        placeRogue(8, 4);
        game->soundQueue->clear();
        frames(1);
        ASSERT_EQ(launches->made.size(), 1u);
        // The dart starts at x = 136, the middle of column 8, and y = 16, the lower edge of the
        // ceiling row, and goes straight down. It has no sender, as nobody threw it.
        const MissileLaunch& l = launches->made[0];
        EXPECT_EQ(l.type, MissileCreator::DART);
        EXPECT_DOUBLE_EQ(l.x, 8.5 * 16);
        EXPECT_DOUBLE_EQ(l.y, 16);
        EXPECT_EQ(l.dx, 0);
        EXPECT_EQ(l.dy, 1);
        EXPECT_EQ(l.speed, 5);
        EXPECT_FALSE(l.sender);
        EXPECT_EQ(l.ignore, Collider::LADDER | Collider::LEDGE | Collider::HEAD | Collider::ITEM |
                                Collider::CORPSE);
        // The clip is one tile wide and 64 high: from y = 16 it ends at 80, where floor row 5
        // begins.
        ASSERT_TRUE(l.clipRect);
        // from the ceiling's underside to the floor's top row
        EXPECT_EQ(*l.clipRect, Rectangle(8 * 16, 16, 16, 64));
        ASSERT_TRUE(l.effect);
        EXPECT_EQ(l.effect->name, c.rune);
        // A map of level 5 passes its level on unchanged, while 25 is cut to 20.
        EXPECT_EQ(l.effect->level, c.effectLevel);
        EXPECT_EQ(l.effect->source, Effect::THROWN);
        EXPECT_TRUE(queued("throw"));
    }
}

TEST_F(Traps, GasTouchesEveryWalkingCharacterOnceWhileItFlows) {
    auto clump = trapAt(8, Trap::STUN_MUSHROOM);
    auto monster = add(Character::ORC, Character::MONSTER, 8, 4);
    auto minion = add(Character::SKELETON, Character::MINION, 12, 4);
    auto stunned = add(Character::ORC, Character::MONSTER, 14, 4);
    // Stunned by state alone, with no effect from this clump, so the gas has to pass it over
    // because of the state. It shares its name with the first orc, so a wrong touch would show up
    // as a second line.
    stunned->state = Character::STUNNED;
    // Stands a body in the middle of column x with its feet on the floor's top edge at y = 80,
    // then refreshes the character for its new place.
    auto into = [&](const std::shared_ptr<Character>& c, int x) {
        moveBody(*c->collider, (x + 0.5) * 16, 5 * 16);
        refresh(*c);
    };
    placeRogue(7, 4); // on the strip, beside the gas
    game->soundQueue->clear();
    frames(3);
    EXPECT_EQ(countLines("STUN TRAP TRIGGERED"), 1);
    EXPECT_TRUE(queued("mushroom"));
    EXPECT_TRUE(clump->revealed);
    // one after another into the tile above the clump
    into(monster, 16);
    into(minion, 8);
    frames(3);
    into(minion, 12);
    into(stunned, 8);
    frames(3);
    into(stunned, 14);
    into(monster, 8); // still under this clump's stun
    frames(3);
    into(monster, 16);
    placeRogue(8, 4);
    frames(3);
    // off the strip and back on while the gas flows
    placeRogue(12, 4);
    // One frame off the strip is needed to arm the trigger again; without it, stepping back on
    // would not count as a new firing.
    frames(1);
    const int left = clump->gasLeft();
    game->soundQueue->clear();
    placeRogue(9, 4);
    frames(1);
    EXPECT_TRUE(queued("mushroom"));
    // Just one frame has run since the count was read, so it must be down by one. A restarted
    // release would have put it back up.
    EXPECT_EQ(clump->gasLeft(), left - 1) << "a second firing does not lengthen the release";
    // Long enough for the release to run out, so the counts below are final and no gas is left.
    frames(60);

    for (const auto& who : std::vector<std::shared_ptr<Character>>{monster, minion, rogue})
        EXPECT_EQ(countLines(upper("STUN GAS TOUCHES " + who->nameToString()), 60), 1)
            << who->nameToString();
    EXPECT_EQ(countLines(upper("STUN GAS TOUCHES " + stunned->nameToString()), 60), 1)
        << "the stunned orc is not gassed; the one line is the first orc's";
    EXPECT_EQ(clump->gasLeft(), 0);
}

TEST_F(Traps, GasEffectsHaveTheMapsLevelCappedAtTwenty) {
    for (int mapLevel : {3, 25}) {
        level(HALLS);
        game->map->level = mapLevel;
        auto clump = trapAt(8, Trap::FEAR_MUSHROOM);
        auto monster = add(Character::ORC, Character::MONSTER, 8, 4);
        placeRogue(7, 4);
        frames(2);
        // Stops the test here if nobody was gassed, since the lines below read the first element.
        ASSERT_FALSE(clump->gassed().empty());
        EXPECT_EQ(clump->gassed()[0]->name, Effect::FEAR);
        EXPECT_EQ(clump->gassed()[0]->level, std::min(mapLevel, 20));
        EXPECT_EQ(clump->gassed()[0]->source, Effect::THROWN);
    }
}

TEST_F(Traps, APitOpensUnderHerThenHoldsAsAOneWayLedge) {
    auto pit = trapAt(8, Trap::PIT, false);
    // Taken before the pit is sprung, so that the flash can be counted as exactly one more.
    const size_t flashes = game->miniMap->fx.size();
    placeRogue(8, 4);
    frames(1);
    EXPECT_EQ(countLines("PIT TRAP TRIGGERED"), 1);
    EXPECT_EQ(cell(8, 5), Collider::EMPTY);
    EXPECT_NE(blockPixel(8, 5), WALL_COL);
    // The same 9 that a disarmed trap leaves: a sprung pit counts towards clearing the level at
    // once, though it stays active until its ledge is in place.
    EXPECT_EQ(game->map->completionCount, 9);
    EXPECT_EQ(game->miniMap->fx.size(), flashes + 1) << "a one-shot flash where it was";
    EXPECT_TRUE(game->mapTileManager->getTile(8, 5, MapTileManager::ENTITY_LAYER).empty());
    EXPECT_FALSE(pit->revealed);

    // monsters may now drop through it
    for (MapGraph* graph : {static_cast<MapGraph*>(Brain::mapGraph.get()),
                            static_cast<MapGraph*>(Brain::walkWalkGraph.get())}) {
        ASSERT_TRUE(graph);
        Node* above = graph->nodeAt(8, 4);
        // Row 7 is where a walker stands in the lower hall. With row 5 open, a fall from row 4
        // passes row 6 and ends there, on floor row 8.
        Node* landing = graph->nodeAt(8, 7);
        ASSERT_TRUE(above && landing);
        const auto& to = above->connections;
        EXPECT_NE(std::find(to.begin(), to.end(), landing), to.end());
    }

    // With the frame that sprang it, this makes six frames with the cell empty; the seventh turns
    // it into a ledge and ends the trap.
    frames(5);
    EXPECT_EQ(cell(8, 5), Collider::EMPTY);
    EXPECT_TRUE(pit->active);
    frames(1);
    EXPECT_EQ(cell(8, 5), Collider::UP | Collider::LEDGE);
    EXPECT_FALSE(pit->active);
    // The collider's y is its top edge. Above 82 means that even her head is below the floor's top
    // at 80, so the ledge closed over her and did not catch her.
    EXPECT_GT(rogue->collider->y, 6 * 16 - 14) << "she fell through";

    rogue->disarmTraps();
    EXPECT_EQ(lines(1), std::vector<std::string>{"THERE IS NO TRAP HERE"});
}

TEST_F(Traps, DisarmingGivesTwiceForAnUnfoundTrapAndNothingUnderThePenalty) {
    // The reward is a share of the xp for level 5, the level these tests run on.
    const double step = Trap::DISARM_XP_REWARD * Content::getLevelXp(5);
    struct Case {
        std::string what;
        bool revealed;
        int penalty;
        std::string line;
        std::vector<double> gains;
    };
    // The line for a found trap has two spaces where the other two carry their adverb. The empty
    // list of gains means no xp call at all, not a gain of zero.
    const std::vector<Case> cases = {
        {"found", true, 0, "BLEED TRAP  DISARMED +XP", {step}},
        {"unfound", false, 0, "BLEED TRAP EXPERTLY DISARMED ++XP", {step * 2}},
        {"under the penalty", false, 30, "BLEED TRAP POORLY DISARMED", {}},
    };
    for (const auto& c : cases) {
        level(HALLS);
        auto dart = trapAt(8, Trap::BLEED_DART);
        dart->revealed = c.revealed;
        placeRogue(9, 4); // beside it, in reach, off the trigger
        // A frame has to run after she is placed, because that is when the trap enters her list of
        // disarmable traps.
        frames(1);
        ASSERT_EQ(rogue->disarmableTraps.size(), 1u) << c.what;
        rogue->gains.clear();
        rogue->disarmTrapCount = c.penalty;
        rogue->disarmTraps();
        EXPECT_EQ(lines(1), std::vector<std::string>{c.line}) << c.what;
        EXPECT_EQ(rogue->gains, c.gains) << c.what;
        // Even a poor disarm removes the trap and counts towards the level; the penalty costs only
        // the xp.
        EXPECT_FALSE(dart->active) << c.what;
        EXPECT_EQ(game->map->completionCount, 9) << c.what;
        EXPECT_TRUE(game->mapTileManager->getTile(8, 5, MapTileManager::ENTITY_LAYER).empty());
        dart->disarm(); // a second time changes nothing
        EXPECT_EQ(game->map->completionCount, 9) << c.what;
    }
}

TEST_F(Traps, ReachFollowsTheRogueAndTheLastCountedThingClearsTheLevel) {
    auto dart = trapAt(8, Trap::TELEPORT_DART);
    placeRogue(3, 4);
    frames(1);
    EXPECT_TRUE(rogue->disarmableTraps.empty());
    // Touching the strip is enough for reach, whereas firing a dart needs her wholly on the
    // trigger.
    placeRogue(7, 4, -3); // overlapping the strip's left end
    frames(1);
    EXPECT_EQ(rogue->disarmableTraps.size(), 1u);
    placeRogue(12, 4);
    frames(1);
    EXPECT_TRUE(rogue->disarmableTraps.empty());

    // Leaves one thing to count, so that the next disarm brings it to zero and clears the level.
    game->map->completionCount = 1;
    placeRogue(9, 4);
    frames(1);
    rogue->disarmTraps();
    EXPECT_EQ(countLines("LEVEL 5 CLEARED", 5), 1);
    EXPECT_TRUE(game->map->cleared);
}

TEST_F(Traps, AMonsterPortalTrapOpensAboveAndIsUsedUp) {
    auto trap = trapAt(8, Trap::MONSTER_PORTAL, false);
    placeRogue(8, 4);
    frames(1);
    EXPECT_EQ(countLines("MONSTER TRAP TRIGGERED"), 1);
    // Searched by type, so another kind of portal in the list cannot be taken for the trap's own.
    const auto opened = std::find_if(game->portals.begin(), game->portals.end(),
                                     [](const auto& p) { return p->type == Portal::MONSTER; });
    ASSERT_NE(opened, game->portals.end());
    EXPECT_EQ((*opened)->mapX, 8);
    // Row 4 is the open tile over the trap, where a monster can stand, not the floor tile that
    // holds the trap.
    EXPECT_EQ((*opened)->mapY, 4);
    EXPECT_FALSE(trap->active);
    EXPECT_FALSE(trap->revealed);
    EXPECT_EQ(game->map->completionCount, 9);
    EXPECT_TRUE(rogue->disarmableTraps.empty());
    EXPECT_TRUE(game->mapTileManager->getTile(8, 5, MapTileManager::ENTITY_LAYER).empty());
}

TEST_F(Traps, ARevealedClumpShowsTheOddLooksOfTheSameMushrooms) {
    auto clump = trapAt(8, Trap::CONFUSION_MUSHROOM);
    // Bases and looks are copied before the reveal, to be compared with the clump's state after
    // it.
    const std::vector<Point> bases = clump->mushroomBases();
    const std::vector<int> looks = clump->mushroomLooks();
    ASSERT_GE(looks.size(), 2u);
    ASSERT_LE(looks.size(), 3u);
    for (size_t i = 0; i < looks.size(); ++i) {
        // Hidden mushrooms have even looks and each revealed one is the next odd number, so 2
        // becomes 3. The pairing keeps every mushroom's shape and place when it is found.
        EXPECT_EQ(looks[i] % 2, 0);
        EXPECT_GE(bases[i].x, 8);
        EXPECT_LT(bases[i].x, 16);
        EXPECT_GE(bases[i].y, 16);
        EXPECT_LT(bases[i].y, 20);
    }
    const size_t markers = game->miniMap->fx.size();
    clump->reveal();
    EXPECT_TRUE(clump->revealed);
    EXPECT_GT(game->miniMap->fx.size(), markers);
    // The sizes must match before the loop indexes the new looks by the old count.
    ASSERT_EQ(clump->mushroomLooks().size(), looks.size());
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_EQ(clump->mushroomLooks()[i], looks[i] + 1);
        EXPECT_EQ(clump->mushroomBases()[i].x, bases[i].x);
        EXPECT_EQ(clump->mushroomBases()[i].y, bases[i].y);
    }
}

} // namespace

// Gates on a small text level with real physics: each kind's life frame by frame, prying,
// crushing, the lock and its key, the minimap marker, the cogs and the end of a gate.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "engine/Gate.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/LiveGate.h"
#include "gfx/CogRectBlit.h"
#include "gfx/Renderer.h"
#include "level/Surface.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "ui/MinimapFX.h"

namespace {

using namespace features;

// A corridor with rock above and below; the gate stands at (5, 2).
const std::vector<std::string> CORRIDOR = {
    "##########", //
    "##########", //
    "#........#", //
    "##########", //
};
// In pixels the cell begins at (80, 32). The rock in the row above is what the gate rises into.
constexpr int GX = 5, GY = 2;

const char* stateName(int s) {
    switch (s) {
    case Gate::OPEN:
        return "OPEN";
    case Gate::OPENING:
        return "OPENING";
    case Gate::CLOSED:
        return "CLOSED";
    case Gate::CLOSING:
        return "CLOSING";
    case Gate::RETIRING:
        return "RETIRING";
    default:
        return "?";
    }
}

// Drives gates by hand in place of the root loop. A test builds a level, places the rogue, makes
// gates with gateAt() and strikes them, then moves time on with step(), steps() or run(). A gate's
// height is read as its drop below fully open, so 0 is open and 16 is shut.
class Gates : public LevelFeatures {
  protected:
    std::vector<std::shared_ptr<Gate>> gates;

    // The key map is static and would outlive the test, so it is dropped here along with the
    // gates, before the base fixture takes the game down.
    void TearDown() override {
        gates.clear();
        Surface::fragmentationMap.reset();
        LevelFeatures::TearDown();
    }
    // A gate in its cell and live, as the level's window makes it.
    std::shared_ptr<Gate> gateAt(int kind, int x = GX, int y = GY) {
        // The fixture holds the gate as well, so that step() can draw it and a test can still look
        // at it once it has left the level.
        gates.push_back(liveGate(*game, x, y, kind));
        return gates.back();
    }
    // One frame of the root loop with the gates drawn, this frame's sounds only; `during`
    // acts where the rogue's own frame does, after the physics and before the objects.
    void step(const std::function<void()>& during = nullptr) {
        // Sounds are cleared first, so heard() after a step tells of that frame alone. The physics
        // moves the gates before `during` and the objects run, which is why a gate struck at drop
        // 16 still shows 16 on that frame and 14 on the next.
        game->soundQueue->clear();
        game->world->main();
        if (rogue) refresh(*rogue);
        for (auto& c : cast)
            if (c->active) refresh(*c);
        if (during) during();
        walk(game->entities);
        ++game->frameCount;
        noteUnregisteredSounds();
        for (auto& g : gates)
            if (g->active) g->render();
    }
    // Each step clears the sounds, so after several steps heard() knows only the last frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }
    // The console shows its lines in capitals.
    int printed(std::string line, int n = 3) const {
        for (char& ch : line)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return countLines(line, n);
    }
    bool heard(const std::string& name) const {
        return game->soundQueue->sounds.find(name) != nullptr;
    }
    // Measured from the gate's own openY, so the traces do not depend on the cell it stands in.
    static double drop(const Gate& g) { return g.collider->y - g.openY; }
    // Without a striker the blow belongs to nobody, which the gates treat differently from the
    // rogue's own: no line is printed and no key is used.
    void strike(Gate& g, Character* by = nullptr) { g.applyDamage(1, "melee", 0, false, by); }

    // The gate's frames as runs of "STATE drop" with their length, e.g. "OPEN 12 x45".
    std::string run(Gate& g, int n, const std::map<int, std::function<void()>>& at = {}) {
        std::vector<std::string> frames;
        for (int i = 0; i < n; ++i) {
            auto hit = at.find(i);
            step(hit != at.end() ? hit->second : nullptr);
            std::ostringstream s;
            s << (g.active ? stateName(g.gateState) : "GONE") << " " << drop(g);
            frames.push_back(s.str());
        }
        std::string out;
        for (size_t i = 0; i < frames.size();) {
            size_t j = i;
            // j runs to the end of the equal frames, and i then jumps there. Frames "OPEN 12",
            // "OPEN 12", "CLOSING 12" give "OPEN 12 x2, CLOSING 12"; a run of one gets no count.
            while (j < frames.size() && frames[j] == frames[i])
                ++j;
            if (!out.empty()) out += ", ";
            out += frames[i];
            if (j - i > 1) out += " x" + std::to_string(j - i);
            i = j;
        }
        return out;
    }
};

// The traces pin down timing as well as order. One pry is worth 4 pixels at 2 a frame, and the
// hold is 45 frames: struck at frame 0, the gate shows 16 and 14, stands at 12 for frames 2 to 46,
// and begins to close at 47. A change the gate makes by itself shows the old height twice, hence
// "CLOSING 12 x2".
TEST_F(Gates, LifeByKindFrameByFrame) {
    struct Case {
        const char* what;
        int kind;
        std::vector<int> hitFrames;
        int frames;
        const char* trace;
    };
    // In the two cases with a hit while closing, the prys from before have lapsed, so the hit
    // counts as a first one, worth a height of 12. At 14 the gate is below that and rises to it;
    // at 4 it is already above, so it stops and holds there.
    const Case cases[] = {
        {"a raise gate struck once rises 4, holds 45 and drops back",
         Gate::RAISE,
         {0},
         56,
         "OPENING 16, OPENING 14, OPEN 12 x45, CLOSING 12 x2, CLOSING 14, CLOSED 16 x6"},
        {"four quick prys open it fully",
         Gate::RAISE,
         {0, 1, 2, 3},
         64,
         "OPENING 16, OPENING 14, OPENING 12, OPENING 10, OPENING 8, OPENING 6, OPENING 4, "
         "OPENING 2, OPEN 0 x45, CLOSING 0 x2, CLOSING 2, CLOSING 4, CLOSING 6, CLOSING 8, "
         "CLOSING 10, CLOSING 12, CLOSING 14, CLOSED 16 x2"},
        {"a hit while closing below the pry height rises to it",
         Gate::RAISE,
         {0, 49},
         60,
         "OPENING 16, OPENING 14, OPEN 12 x45, CLOSING 12 x2, OPENING 14, OPEN 12 x10"},
        {"a hit while closing above the pry height stops it there",
         Gate::RAISE,
         {0, 1, 2, 3, 56},
         70,
         "OPENING 16, OPENING 14, OPENING 12, OPENING 10, OPENING 8, OPENING 6, OPENING 4, "
         "OPENING 2, OPEN 0 x45, CLOSING 0 x2, CLOSING 2, OPEN 4 x14"},
        {"a pressure gate never opens", Gate::PRESSURE, {0, 5}, 20, "CLOSED 16 x20"},
        {"a lock gate struck by no one stays shut", Gate::LOCK, {0}, 10, "CLOSED 16 x10"},
    };
    for (const Case& c : cases) {
        level(CORRIDOR);
        placeRogue(2, 2);
        // Gates of the previous case belong to a level that has been replaced; left in the list,
        // step() would go on drawing them.
        gates.clear();
        auto g = gateAt(c.kind);
        std::map<int, std::function<void()>> hits;
        for (int f : c.hitFrames)
            hits[f] = [&] { strike(*g); };
        EXPECT_EQ(run(*g, c.frames, hits), c.trace) << c.what;
    }
}

// The hold is 60 plus a draw from 0 to 59, made on arrival at either end. With a draw of 0 the
// gate stands open on the arrival frame and 59 more, then turns; with 59 it stays shut for the
// arrival frame and 118 more.
TEST_F(Gates, AChaosGateCyclesOnItsOwnAndHoldsFrom60To119Frames) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = gateAt(Gate::CHAOS);
    // The gate counts its own hold down, so it has to keep running while shut; no strike comes to
    // wake it.
    EXPECT_TRUE(g->callMain);
    EXPECT_EQ(run(*g, 29), "CLOSED 16 x29");
    EXPECT_EQ(run(*g, 9), "OPENING 16 x2, OPENING 14, OPENING 12, OPENING 10, OPENING 8, "
                          "OPENING 6, OPENING 4, OPENING 2");
    // the falling grit draws too: the hold's draw is scripted on the frame it is made
    script({Draw::whole(0, 60)});
    EXPECT_EQ(run(*g, 1), "OPEN 0");
    EXPECT_TRUE(heard("chaosWallStop"));
    EXPECT_EQ(g->holdCount, 60);
    EXPECT_EQ(run(*g, 59), "OPEN 0 x59");
    EXPECT_EQ(run(*g, 1), "CLOSING 0");
    EXPECT_TRUE(heard("gateShut"));
    EXPECT_EQ(run(*g, 8), "CLOSING 0, CLOSING 2, CLOSING 4, CLOSING 6, CLOSING 8, CLOSING 10, "
                          "CLOSING 12, CLOSING 14");
    // Scripted just before the arrival frame: set any earlier, the draw could be used up by the
    // grit that falls while the gate moves.
    script({Draw::whole(59, 60)});
    EXPECT_EQ(run(*g, 1), "CLOSED 16");
    EXPECT_EQ(g->holdCount, 119);
    EXPECT_TRUE(g->callMain);
    EXPECT_EQ(run(*g, 118), "CLOSED 16 x118");
    EXPECT_EQ(run(*g, 1), "OPENING 16");
    EXPECT_TRUE(heard("gateOpen"));
}

// Ten frames between hits are enough for a pry of 4 pixels to finish and too few for the hold of
// 45 to run out, so the hits add up: drops of 12, 8, 4 and 0, and a fifth with nothing left to
// open.
TEST_F(Gates, PrySoundsUntilFullyPriedAndEveryHitSoundsAndRestartsTheHold) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = gateAt(Gate::RAISE);
    for (int i = 1; i <= 5; ++i) {
        // strike() is called outside step() here, so the sounds of the last frame must be cleared
        // by hand.
        game->soundQueue->clear();
        strike(*g);
        EXPECT_EQ(heard("gatePry1") || heard("gatePry2") || heard("gatePry3") || heard("gatePry4"),
                  i <= 4)
            << "hit " << i;
        EXPECT_TRUE(heard("stoneHit1") || heard("stoneHit2") || heard("stoneHit3") ||
                    heard("stoneHit4"))
            << "hit " << i;
        EXPECT_FALSE(heard("gateOpen")) << "a raise gate opens in silence";
        EXPECT_EQ(g->raiseHits, std::min(i, 4));
        steps(10);
    }
    EXPECT_EQ(g->gateState, Gate::OPEN);
    EXPECT_EQ(drop(*g), 0);
    // The first of the ten frames sets the hold to 45 and nine count it down, to 36. Had the fifth
    // hit not restarted it, the hold begun after the fourth would be down to 28.
    EXPECT_EQ(g->holdCount, 45 - 9) << "the fifth hit started the hold again";
}

// Fully open, with something standing where it comes down.
class GatesOverSomeone : public Gates {
  protected:
    // Nine frames are one to start and eight moves of 2 pixels. The gate is returned on its first
    // open frame with nearly the whole hold ahead, which leaves time to put someone underneath.
    std::shared_ptr<Gate> openGate() {
        auto g = gateAt(Gate::RAISE);
        for (int i = 0; i < Gate::RAISE_HIT_TOTAL; ++i)
            strike(*g);
        steps(9);
        EXPECT_EQ(g->gateState, Gate::OPEN);
        return g;
    }
};

// The loop waits for the turn from closing to opening, which is the landing itself; n ends it
// after 100 frames if the gate never turns. The checks after it therefore see the gate on the very
// frame it struck.
TEST_F(GatesOverSomeone, ClosingOntoACharacterThudsCostsATenthAndSpringsFullyOpen) {
    for (const bool isRogue : {false, true}) {
        const char* what = isRogue ? "the rogue" : "a kobold";
        level(CORRIDOR);
        placeRogue(2, 2);
        gates.clear();
        auto g = openGate();
        Character* under = nullptr;
        if (isRogue) {
            // Her total health must be known before the damage can be worked out as a share of it.
            rogue->setStats();
            placeRogue(GX, GY);
            under = rogue.get();
        } else {
            under = add(Character::KOBOLD, Character::MONSTER, GX, GY).get();
        }
        const double full = under->totalHealth;
        ASSERT_GT(full, 0) << what;
        int thuds = 0, n = 0;
        while (g->gateState != Gate::OPENING && n++ < 100) {
            step();
            thuds += heard("thud");
            // The gate's underside may rest on the head but not sink into the body, on any frame
            // of the way down.
            EXPECT_GE(under->collider->y, g->collider->y + g->collider->height - 1e-9) << what;
        }
        EXPECT_EQ(thuds, 1) << what;
        EXPECT_DOUBLE_EQ(under->health, full * (1 - Gate::STOMP_DAMAGE_RATIO)) << what;
        // A landing counts as a full set of prys, so the gate goes back to the top instead of
        // rising by a single pry.
        EXPECT_EQ(g->raiseHits, Gate::RAISE_HIT_TOTAL) << what;
        // At drop 2 the underside has come 2 pixels into the 16 pixel corridor, leaving 14 for the
        // body.
        EXPECT_EQ(drop(*g), 2) << what << " stopped on the head";
        // Three frames: the old height once more, then open at 0 with the hold set to 45, then 44.
        steps(3);
        EXPECT_EQ(g->gateState, Gate::OPEN) << what << " opens fully";
        EXPECT_EQ(drop(*g), 0) << what;
        EXPECT_EQ(g->holdCount, 45 - 1) << what;
    }
}

// The state is put back to PATROL before each frame, so FLEE afterwards means that this very frame
// gave the order. The second kobold, two cells away, shows that the order goes to those
// underneath.
TEST_F(GatesOverSomeone, BrainsUnderAClosingGateAreToldToFleeEveryFrame) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = openGate();
    auto kobold = add(Character::KOBOLD, Character::MONSTER, GX, GY);
    auto brain = brainFor(kobold, Brain::MONSTER);
    auto bystander = add(Character::KOBOLD, Character::MONSTER, GX + 2, GY);
    auto far = brainFor(bystander, Brain::MONSTER);
    int closing = 0;
    for (int i = 0; i < 60 && g->gateState != Gate::OPENING; ++i) {
        // Read before the step, because the landing frame starts as CLOSING and ends as OPENING
        // and must still be counted.
        const bool closes = g->gateState == Gate::CLOSING;
        brain->state = Brain::PATROL;
        step();
        if (!closes) continue;
        ++closing;
        EXPECT_EQ(brain->state, Brain::FLEE) << "closing frame " << closing;
        EXPECT_EQ(brain->target.lock(), g);
        EXPECT_NE(far->state, Brain::FLEE);
    }
    // The gate first shows CLOSING at drop 0. From there one frame keeps it at 0, one brings it to
    // 2, and the third lands it on the head.
    EXPECT_EQ(closing, 3) << "the closing frames until it lands on the kobold";
}

// A missile is stood in for by a strike without a striker. Holding the key is then not enough: the
// gate stays shut, nothing is printed and the key is kept.
TEST_F(Gates, ALockGateOpensOnlyToTheRoguesOwnStrikeWithTheKey) {
    struct Case {
        const char* what;
        bool key;
        bool byRogue;
        const char* line; // printed, or empty
        bool opens;
    };
    const Case cases[] = {
        {"her strike without the key", false, true, "find a key", false},
        {"her strike with the key", true, true, "unlocked gate", true},
        {"her missile with the key", true, false, "", false},
        {"her missile without the key", false, false, "", false},
    };
    for (const Case& c : cases) {
        level(CORRIDOR);
        placeRogue(2, 2);
        gates.clear();
        auto g = gateAt(Gate::LOCK);
        rogue->keyItem = c.key;
        // The blank line pushes back whatever was printed before, so that a line found afterwards
        // comes from this strike.
        game->console->print("");
        game->soundQueue->clear();
        const size_t sparksBefore = Game::renderer->fx.size();
        strike(*g, c.byRogue ? rogue.get() : nullptr);
        EXPECT_GT(Game::renderer->fx.size(), sparksBefore) << c.what << ": sparks";
        // Both lines are looked for in each case, so a wrong line fails as well as a missing one;
        // with no line expected, neither may appear.
        for (const std::string l : {"find a key", "unlocked gate"})
            EXPECT_EQ(printed(l, 1), l == c.line ? 1 : 0) << c.what << ": " << l;
        EXPECT_EQ(g->gateState == Gate::OPENING, c.opens) << c.what;
        // The key is spent by opening and by nothing else, so a failed strike must not cost it.
        EXPECT_EQ(rogue->keyItem, c.key && !c.opens) << c.what << ": the key is used up";
        EXPECT_EQ(heard("gateUnlock"), c.opens) << c.what;
        EXPECT_EQ(heard("gateOpen"), c.opens) << c.what;
        // once it moves, hits only sound: no sparks, no lines
        steps(2);
        game->console->print("");
        const size_t later = Game::renderer->fx.size();
        strike(*g, rogue.get());
        if (c.opens) {
            EXPECT_EQ(Game::renderer->fx.size(), later) << c.what;
            EXPECT_EQ(printed("find a key", 1), 0) << c.what;
        }
    }
}

// Once fully open, a lock gate does not hold and close like the others. It spends eight frames
// retiring, as many as the cogs need to go back 8 pixels at one a frame, and then dies. The key
// map goes with the gate and not at the unlocking.
TEST_F(Gates, AnOpenedLockGateRetiresDropsTheKeyMapAndIsGone) {
    level(CORRIDOR);
    placeRogue(2, 2);
    // The map is put there by hand, so that its removal can be seen; one pixel stands for one cell
    // of the corridor.
    Surface::fragmentationMap = std::make_shared<BitmapData>(10, 4, true, 0xFF000000);
    auto g = gateAt(Gate::LOCK);
    rogue->keyItem = true;
    strike(*g, rogue.get());
    EXPECT_EQ(run(*g, 9), "OPENING 16, OPENING 14, OPENING 12, OPENING 10, OPENING 8, "
                          "OPENING 6, OPENING 4, OPENING 2, RETIRING 0");
    EXPECT_TRUE(heard("chaosWallStop"));
    EXPECT_TRUE(Surface::fragmentationMap) << "kept while the cogs draw back";
    const size_t debrisBefore = Game::renderer->fx.size();
    EXPECT_EQ(run(*g, 8), "RETIRING 0 x7, GONE 0");
    EXPECT_FALSE(Surface::fragmentationMap);
    EXPECT_FALSE(g->collider->world);
    // The tile has to be emptied too, or the map would still hold a gate in this cell.
    EXPECT_TRUE(game->mapTileManager->getTile(GX, GY, MapTileManager::ENTITY_LAYER).empty());
    EXPECT_GE(Game::renderer->fx.size(), debrisBefore + 25) << "its stone debris";
}

// Dying by another cause clears the body, the tile and the marker, but the key map stays: it goes
// with an unlocked lock gate. A further death must return early, or the debris would be thrown
// twice.
TEST_F(Gates, DestroyedOtherwiseAGateLeavesTheKeyMapAndASecondDeathDoesNothing) {
    level(CORRIDOR);
    placeRogue(2, 2);
    Surface::fragmentationMap = std::make_shared<BitmapData>(10, 4, true, 0xFF000000);
    auto g = gateAt(Gate::RAISE);
    // The strike is there to create the minimap marker, which a gate lacks until it is first hit.
    strike(*g, rogue.get());
    // A copy of the pointer is kept because the gate lets go of its own, and the marker must still
    // be seen to be inactive.
    auto marker = g->minimapFeature;
    ASSERT_TRUE(marker);
    const size_t debrisBefore = Game::renderer->fx.size();
    g->death("explosion");
    EXPECT_FALSE(g->active);
    EXPECT_FALSE(marker->active);
    EXPECT_FALSE(g->minimapFeature);
    EXPECT_FALSE(g->collider->world);
    EXPECT_TRUE(game->mapTileManager->getTile(GX, GY, MapTileManager::ENTITY_LAYER).empty());
    EXPECT_TRUE(Surface::fragmentationMap);
    const size_t debrisAfter = Game::renderer->fx.size();
    EXPECT_GT(debrisAfter, debrisBefore);
    g->death("explosion");
    EXPECT_EQ(Game::renderer->fx.size(), debrisAfter);
    const size_t markers = game->miniMap->fx.size();
    strike(*g, rogue.get());
    EXPECT_EQ(game->miniMap->fx.size(), markers) << "a gone gate marks nothing";
}

// The first hit comes from nobody and the second from the rogue, which separates two rules: the
// marker depends on the hit being the first, whoever struck, while the line depends on the
// striker.
TEST_F(Gates, OnlyTheRoguesHitsPrintAndTheFirstHitMarksTheMinimapOnce) {
    struct Case {
        int kind;
        std::string line; // the rogue's, or none
    };
    const Case cases[] = {{Gate::CHAOS, "?"},
                          {Gate::PRESSURE, "find a pressure pad"},
                          {Gate::LOCK, "find a key"},
                          {Gate::RAISE, ""}};
    for (const Case& c : cases) {
        level(CORRIDOR);
        placeRogue(2, 2);
        gates.clear();
        auto g = gateAt(c.kind);
        const size_t markers = game->miniMap->fx.size();
        game->console->print("");
        game->soundQueue->clear();
        strike(*g, nullptr);
        if (!c.line.empty()) {
            EXPECT_EQ(printed(c.line, 2), 0) << c.kind << ": nobody struck";
        }
        EXPECT_TRUE(heard("ping")) << c.kind;
        // The count stays at two more after the second hit, so neither the marker nor the flash is
        // made again.
        EXPECT_EQ(game->miniMap->fx.size(), markers + 2) << c.kind << ": marker and flash";
        game->soundQueue->clear();
        strike(*g, rogue.get());
        if (!c.line.empty()) {
            EXPECT_EQ(printed(c.line, 2), 1) << c.kind;
        }
        EXPECT_FALSE(heard("ping")) << c.kind;
        EXPECT_EQ(game->miniMap->fx.size(), markers + 2) << c.kind;
    }
}

TEST_F(Gates, TheBodyIsAHoveringGateOwnedByItAndAStunDoesNothing) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = gateAt(Gate::RAISE);
    EXPECT_EQ(g->defence, 0);
    EXPECT_EQ(g->nameToString(), "rogue");
    EXPECT_EQ(g->collider->state, Collider::HOVER);
    EXPECT_FALSE(g->collider->stackable);
    EXPECT_TRUE(g->collider->properties & Collider::GATE);
    // The pointer is turned into an Entity pointer before it becomes void, because a base part may
    // lie at another address than the whole object, and the two sides are compared as plain
    // addresses.
    EXPECT_EQ(g->collider->userData.lock().get(), static_cast<void*>(static_cast<Entity*>(g.get())))
        << "blows find their owner before its first frame";
    EXPECT_FALSE(g->collider->stompCallback);
    EXPECT_FALSE(g->collider->stackCallback);
    // A stun would otherwise take the gate out of the state it works in, so both the state and the
    // count must be untouched.
    g->applyStun(5);
    EXPECT_EQ(g->state, Character::WALKING);
    EXPECT_EQ(g->stunCount, 0);
}

// A single pry gives every phase within 60 frames: moving at 0 and 1, holding from 2 to 46,
// closing from 47. The cogs come out a pixel a frame up to 8, so they go on coming out after the
// gate itself has stopped.
TEST_F(Gates, CogsStandOutWhileOpenAndTurnOnlyWhileMoving) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = gateAt(Gate::RAISE);
    strike(*g);
    std::vector<int> displacement, frame;
    for (int i = 0; i < 60; ++i) {
        step();
        displacement.push_back(g->cogDisplacement);
        frame.push_back(g->cogFrame);
    }
    // The renderer's cogs are one shared object that the gate sets up when it draws, so what is
    // read here is what the last drawing left behind.
    const CogRectBlit& cogs = *Game::renderer->cogRectBlit;
    // Frame 2 has to exist, or the turn checked below would already have wrapped round.
    ASSERT_GT(cogs.totalFrames, 2);
    EXPECT_EQ(displacement[0], 1);
    EXPECT_EQ(displacement[7], 8);
    EXPECT_EQ(displacement[40], 8);
    EXPECT_EQ(frame[1], 2) << "opening turns them";
    EXPECT_EQ(frame[30], frame[10]) << "holding does not";
    EXPECT_FALSE(cogs.allVisible);
    EXPECT_FALSE(cogs.visibles[0] || cogs.visibles[1]);
    EXPECT_TRUE(cogs.visibles[2] && cogs.visibles[3]);
    // closing: drawn back a pixel a frame, turning the other way
    EXPECT_EQ(displacement[47], 7);
    EXPECT_EQ(cogs.dirs[2], -1);
    EXPECT_EQ(cogs.dirs[3], 1);
    EXPECT_EQ(displacement[55], 0);
}

// Rock above every gate, open cells to jump into between them.
const std::vector<std::string> JUMPS = {
    "################", //
    "#..###..###..###", //
    "#..............#", //
    "################", //
};

// The same test as for two colliders, with a plain rectangle as the second body, so that it serves
// for wall cells as well as gates.
bool overlaps(const Collider& a, double x, double y, double w, double h, double tolerance) {
    return a.x + tolerance < x + w && x + tolerance < a.x + a.width && a.y + tolerance < y + h &&
           y + tolerance < a.y + a.height;
}

// Walkers, jumps and strikes come from a seeded generator, so a failing seed and frame can be
// played again. In each frame the actions come first, then health and gate states are noted, then
// the step runs, and what changed is compared with the notes.
TEST_F(Gates, RandomWalkersAreNeverCrushedIntoWallsOrGatesAndPayOncePerLanding) {
    constexpr double TOL = 0.01;
    const int races[] = {Character::KOBOLD, Character::GOBLIN, Character::ORC, Character::TROLL};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        level(JUMPS);
        placeRogue(1, 2);
        gates.clear();
        gateAt(Gate::RAISE, 4, 2);
        gateAt(Gate::CHAOS, 9, 2);
        gateAt(Gate::RAISE, 14, 2);
        std::vector<std::shared_ptr<Character>> walkers;
        // The walkers start at columns 2, 5, 8 and 11 and the gates stand at 4, 9 and 14, so
        // nobody begins inside a gate.
        for (int i = 0; i < 4; ++i)
            walkers.push_back(add(races[rng() % 4], Character::MONSTER, int(2 + 3 * i), 2));
        std::vector<double> lastDrop;
        for (auto& g : gates)
            lastDrop.push_back(drop(*g));
        for (int f = 0; f < 400; ++f) {
            for (auto& w : walkers) {
                // The cast to int comes before the subtraction, since the generator's numbers are
                // unsigned and 0 - 2 would wrap round. The speeds run from -2 to 2.
                if (rng() % 8 == 0) w->collider->vx = double(int(rng() % 5) - 2);
                // A jump needs something to stand on. The tie to it is cut before the upward speed
                // is given, so that the walker leaves its support.
                if (rng() % 40 == 0 && w->collider->parent) {
                    w->collider->divorce();
                    w->collider->vy = Character::JUMP_VELOCITY;
                }
                // Healing keeps the walkers alive through 400 frames. It is done before the health
                // is noted, or it would hide a loss.
                if (w->health < w->totalHealth / 2) w->health = w->totalHealth;
            }
            for (auto& g : gates)
                if (g->name == Gate::RAISE && rng() % 30 == 0) strike(*g);
            std::vector<double> before;
            for (auto& w : walkers)
                before.push_back(w->health);
            // Noted after the random strikes, so a closing gate that a strike turned round is not
            // taken for a landing. A change from CLOSING to OPENING from here on comes from the
            // step.
            std::vector<int> statesBefore;
            for (auto& g : gates)
                statesBefore.push_back(g->gateState);
            step();
            int crushes = 0;
            for (size_t i = 0; i < gates.size(); ++i) {
                const Gate& g = *gates[i];
                EXPECT_GE(drop(g), -TOL) << "seed " << seed << " frame " << f;
                EXPECT_LE(drop(g), 16 + TOL) << "seed " << seed << " frame " << f;
                EXPECT_LE(std::abs(drop(g) - lastDrop[i]), Gate::SPEED + 1e-9);
                lastDrop[i] = drop(g);
                crushes += statesBefore[i] == Gate::CLOSING && g.gateState == Gate::OPENING;
            }
            int paid = 0;
            for (size_t i = 0; i < walkers.size(); ++i) {
                const Character& w = *walkers[i];
                const Collider& b = *w.collider;
                const double lost = before[i] - w.health;
                if (lost > 0) {
                    // The loss must be exactly one share of the total health, so paying twice in
                    // the same frame fails too.
                    EXPECT_NEAR(lost, w.totalHealth * Gate::STOMP_DAMAGE_RATIO, 1e-9);
                    ++paid;
                }
                for (int y = 0; y < int(text.size()); ++y)
                    for (int x = 0; x < int(text[0].size()); ++x)
                        if (text[size_t(y)][size_t(x)] == '#') {
                            EXPECT_FALSE(overlaps(b, x * 16, y * 16, 16, 16, TOL))
                                << "seed " << seed << " frame " << f << " walker " << i
                                << " in the wall at " << x << "," << y;
                        }
                for (auto& g : gates)
                    EXPECT_FALSE(overlaps(b, g->collider->x, g->collider->y, 16, 16, TOL))
                        << "seed " << seed << " frame " << f << " walker " << i << " in a gate";
            }
            // More payers than landings would mean that one landing was charged to several
            // walkers, or that health was lost without one.
            EXPECT_LE(paid, crushes) << "seed " << seed << " frame " << f;
        }
    }
}

// Two prys leave the gate at drop 8. Twelve frames cover the move and the 8 pixels the cogs need
// to come out, and end well inside the hold, so the picture is of a gate at rest.
TEST_F(Gates, AHalfOpenRaiseGateShowsItsCogsAboveIt) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = gateAt(Gate::RAISE);
    ASSERT_TRUE(g->gfx) << "the gate's own picture";
    strike(*g);
    strike(*g);
    steps(12);
    ASSERT_EQ(drop(*g), 8);
    ASSERT_EQ(g->cogDisplacement, 8);
    Renderer& r = *Game::renderer;
    BitmapData& screen = *r.bitmapData;
    // The screen shows the world shifted by the camera: a world point lies at its position minus
    // the camera's. Both the background and the cut-out below use this shift.
    const Point camera(r.bitmap->x, r.bitmap->y);
    screen.fillRect(screen.rect(), 0xFF000000);
    // The level's blocks go on before the gate, as the cogs are to be seen against the rock.
    screen.copyPixels(*r.blockBitmapData, Rectangle(0, 0, 160, 64), Point(-camera.x, -camera.y));
    g->render();
    BitmapData seen(48, 64, true, 0xFF000000);
    // The cut-out is three cells wide, from x 64 to 112, with the gate's cell at 80 in the middle.
    seen.copyPixels(screen, Rectangle(64 - camera.x, -camera.y, 48, 64), Point(0, 0));
    expectGoldenPicture(seen, VESSAMINE_TEST_DATA, "gate_half_open");
}

// Four strikes and four frames bring the gate to drop 10 in mid-opening. Parking takes its body
// out of the physics, and converting its cell puts the same gate back with speed and state kept,
// so the next frame shows 8.
TEST_F(Gates, AParkedMovingGateResumesWhereItStopped) {
    level(CORRIDOR);
    placeRogue(2, 2);
    auto g = gateAt(Gate::RAISE);
    for (int i = 0; i < 4; ++i)
        strike(*g);
    steps(4);
    const double y = g->collider->y, vy = g->collider->vy;
    g->remove();
    EXPECT_FALSE(g->collider->world);
    // A frame passes while it is parked, to show that neither the physics nor the gate's own turn
    // moves it on.
    step();
    EXPECT_EQ(g->collider->y, y) << "parked, it stands still";
    game->mapTileManager->converter.convertIndicesToObjects(GX, GY, g);
    EXPECT_EQ(g->collider->vy, vy);
    EXPECT_EQ(g->gateState, Gate::OPENING);
    EXPECT_EQ(run(*g, 4), "OPENING 8, OPENING 6, OPENING 4, OPENING 2");
}

} // namespace

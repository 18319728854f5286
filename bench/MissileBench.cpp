// A generated level with 30 missiles in flight (shots, throws and runes with every trail,
// two of them lightning) and 3 blasts spreading, topped up as they end. Its logic (physics,
// missiles, blasts) must stay under 0.15 ms a step, the whole frame with drawing under 0.4 ms.
// Argument 0 steps the same level with none of them, for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"
#include "Game.h"
#include "Library.h"
#include "engine/Effect.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Missile.h"
#include "engine/Player.h"
#include "phys/CollisionWorld.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "util/stepLiveList.h"

namespace {

constexpr int MISSILES = 30;
constexpr int BLASTS = 3;
constexpr int BLAST_REACH = 6;
// Nine frames for each unit of reach plus 12 give 54 + 12 = 66. This is both the warm-up length
// and, divided by BLASTS, the gap between new blasts.
constexpr int BLAST_FRAMES = (Explosion::EXPAND_SPAWN + 1) * BLAST_REACH + 12;
constexpr int LIGHTNING_SHOTS = 2;
constexpr int BOUNCES = 1000000; // they bounce about until something stops them

// Keeps the load steady: each missile slot is refilled with its own kind when its missile ends,
// and blasts start on a fixed beat. It holds only a reference to the game, so the game must
// outlive it.
struct Volley {
    Game& game;
    // Free cells as (column, row), while the world's map is indexed row first.
    std::vector<std::pair<int, int>> open;
    std::vector<std::shared_ptr<Missile>> missiles;
    size_t next = 0;
    int frame = 0;

    bool blasting;

    // With none, the same level stepped bare: the figure to compare with.
    Volley(Game& g, bool busy) : game(g), blasting(busy) {
        const auto& cells = game.world->map;
        // The outermost rows and columns are left out. This list must be filled before topUp()
        // runs, since every launch and blast takes its cell from it.
        for (int r = 1; r + 1 < int(cells.size()); ++r)
            for (int c = 1; c + 1 < int(cells[size_t(r)].size()); ++c)
                if (cells[size_t(r)][size_t(c)] == 0) open.emplace_back(c, r);
        missiles.resize(busy ? MISSILES : 0);
        topUp();
    }
    // Missiles and blasts draw from one running counter, so the sequence of places repeats from
    // run to run. The prime stride scatters neighbours and reaches every cell before repeating,
    // unless the cell count is a multiple of 7919. At least one open cell is needed for the
    // remainder.
    std::pair<int, int> place() { return open[(next++ * 7919) % open.size()]; }

    // The slot alone decides the kind: 0 and 1 are lightning, then multiples of three are daggers
    // (3 to 27, nine of them) and the other 19 are runes. Odd slots fly right, even ones left.
    std::shared_ptr<Missile> launch(int slot) {
        const auto [c, r] = place();
        MissileLaunch l;
        // The middle of the 16-pixel cell: column 3 gives x = 56.
        l.x = (c + 0.5) * 16;
        l.y = (r + 0.5) * 16;
        l.dx = slot % 2 ? 1 : -1;
        l.speed = 5;
        l.reflections = BOUNCES;
        l.ignore = Collider::MONSTER | Collider::PLAYER | Collider::MINION;
        if (slot < LIGHTNING_SHOTS) {
            auto gun = std::make_shared<Item>(Item::LIGHTNING, Item::WEAPON, 5);
            gun->setStats();
            gun->location = Item::EQUIPPED;
            l.type = Missile::ITEM;
            l.item = gun;
            l.sender = game.player;
            l.mc = game.library->newClip("ArbalestBoltMC");
        } else if (slot % 3 == 0) {
            auto dagger =
                std::make_shared<Item>(game.library->getItemGfx(Item::DAGGER, Item::WEAPON),
                                       Item::DAGGER, Item::WEAPON, 1);
            dagger->location = Item::FLIGHT;
            l.type = Missile::ITEM;
            l.item = dagger;
            l.mc = dagger->gfx;
        } else {
            static const int trails[] = {Effect::CHAOS, Effect::BLEED, Effect::FEAR, Effect::LIGHT,
                                         Effect::SLOW};
            l.type = Missile::RUNE;
            // The rune slots cover all five trails, for example slot 5 takes CHAOS and slot 11
            // BLEED.
            l.effect = std::make_shared<Effect>(trails[slot % 5], 20, Effect::THROWN);
            l.mc = game.library->newClip("ThrownRuneMC");
        }
        return Missile::launch(l);
    }
    void topUp() {
        // Slots start out null, so the first call launches the whole set. The shared pointer keeps
        // an ended missile alive long enough to read its active flag here.
        for (size_t i = 0; i < missiles.size(); ++i)
            if (!missiles[i] || !missiles[i]->active) missiles[i] = launch(int(i));
        // a blast of reach 6 spreads for 66 frames: one every 22 keeps three going
        if (blasting && frame++ % (BLAST_FRAMES / BLASTS) == 0) {
            const auto [c, r] = place();
            // Blasts are placed by cell, not by pixel as missiles are.
            Explosion::create(0, c, r, BLAST_REACH, 0);
        }
    }
};

void BM_MissilesAndBlastsLogic(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    {
        auto stage = std::make_shared<Stage>();
        auto game = busy::playOn(*stage, 4);
        Volley volley(*game, state.range(0) != 0);
        auto logicStep = [&] {
            game->world->main();
            // Other entities are not stepped here, though their bodies still count in the physics
            // step above.
            stepLiveList(game->entities,
                         [](Entity& e) { return e.callMain && dynamic_cast<Missile*>(&e); });
            stepLiveList(game->explosions, [](Entity&) { return true; });
            // Last, so that whatever ended in this step is replaced before the next one.
            volley.topUp();
        };
        for (int i = 0; i < BLAST_FRAMES; ++i)
            logicStep(); // all three blasts under way
        for (auto _ : state)
            logicStep();
        state.counters["missiles"] = double(volley.missiles.size());
    }
    Key::resetForTests();
}
BENCHMARK(BM_MissilesAndBlastsLogic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MissilesAndBlastsFrame(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    {
        auto stage = std::make_shared<Stage>();
        auto game = busy::playOn(*stage, 4);
        Volley volley(*game, state.range(0) != 0);
        for (int i = 0; i < BLAST_FRAMES; ++i) {
            game->main();
            volley.topUp();
        }
        const int before = game->frameCount;
        for (auto _ : state) {
            game->main();
            volley.topUp();
        }
        // Counted from after the warm-up, to compare with the number of iterations.
        state.counters["worldSteps"] = game->frameCount - before;
        // A snapshot after the last frame, not an average.
        state.counters["drawnBlastTiles"] = double(game->explosions.size());
    }
    Key::resetForTests();
}
BENCHMARK(BM_MissilesAndBlastsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

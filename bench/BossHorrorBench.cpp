// One world step of the demon boss escaping along the escape tree and eight horrors chasing
// the rogue through the rock, on the boss's own level in the chaos zone: their frames and
// their brains (the physics runs between steps, untimed). Must stay under 0.05 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "UserData.h"
#include "ai/BalrogBrain.h"
#include "ai/Brain.h"
#include "engine/Balrog.h"
#include "engine/ColliderEntity.h"
#include "engine/Gate.h"
#include "engine/Horror.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Key.h"

namespace {

constexpr int HORRORS = 8;

// Only the rogue, the boss and the horrors move: every other body leaves the world.
void clearTheLevel(Game& game) {
    for (const auto& e : game.entities) {
        auto* c = dynamic_cast<ColliderEntity*>(e.get());
        if (!c || dynamic_cast<Gate*>(c) || !c->collider || !c->collider->world) continue;
        c->collider->world->removeCollider(c->collider);
    }
    game.entities.clear();
    if (game.minion && game.minion->collider && game.minion->collider->world)
        game.minion->collider->world->removeCollider(game.minion->collider);
    Brain::initCharacterLists();
    Brain::playerCharacters.push_back(game.player);
    Brain::monsterCharacters.push_back(game.balrog);
}

void BM_BossEscapingEightHorrorsChasing(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
    {
        Game game;
        game.addedToStage();
        UserData::disabled = true;
        const int level = UserData::gameState["balrog"]["mapLevel"].toInt();
        game.setLevel(level, Map::MAIN_DUNGEON);
        const std::shared_ptr<Balrog> held = game.balrog;
        Balrog& boss = *held;
        Player& rogue = *game.player;
        auto& brain = static_cast<BalrogBrain&>(*boss.brain);
        clearTheLevel(game);
        game.state = Game::GAME;
        boss.levelState = Balrog::WANDER_LEVEL;
        boss.main(); // its first frame: far from the start, escaping
        const double startX = boss.collider->x, startY = boss.collider->y;
        std::vector<std::shared_ptr<Horror>> horrors;
        while (horrors.size() < HORRORS)
            if (auto h = Horror::raise(rogue, 1 << 30)) horrors.push_back(h);
        // Risen before timing starts.
        for (int f = 0; f < 60; ++f) {
            game.world->main();
            for (auto& h : horrors)
                h->main();
        }
        int restarts = 0, escaping = 0, walking = 0;
        for (auto _ : state) {
            state.PauseTiming();
            game.world->main();
            rogue.health = rogue.totalHealth;
            // Kept escaping: back to where it began once it reaches the stairs.
            if (brain.state != BalrogBrain::ESCAPE || !boss.active) {
                boss.collider->x = startX;
                boss.collider->y = startY;
                brain.state = BalrogBrain::ESCAPE;
                ++restarts;
            }
            brain.count = 1000;
            const Collider& b = *boss.collider;
            boss.mapX = int((b.x + b.width * 0.5) / 16);
            boss.mapY = int((b.y + b.height * 0.5) / 16);
            for (auto& h : horrors) {
                const Collider& k = *h->collider;
                h->mapX = int((k.x + k.width * 0.5) / 16);
                h->mapY = int((k.y + k.height * 0.5) / 16);
            }
            state.ResumeTiming();
            boss.main();
            for (auto& h : horrors)
                h->main();
            benchmark::DoNotOptimize(boss.actions);
            escaping += brain.state == BalrogBrain::ESCAPE;
        }
        for (auto& h : horrors)
            walking += h->active && h->state == Character::WALKING;
        state.counters["zone_chaos"] = game.map->zone == Map::CHAOS;
        state.counters["restarts"] = restarts;
        state.counters["escapingFrames"] = escaping;
        state.counters["horrorsWalking"] = walking;
        UserData::disabled = false;
    }
    Key::resetForTests();
}
BENCHMARK(BM_BossEscapingEightHorrorsChasing)->Unit(benchmark::kMicrosecond);

} // namespace

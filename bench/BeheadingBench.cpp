// What beheadings leave on a generated level in play: ten headless corpses walking and
// spurting blood and ten heads flying and bleeding, all kept going (a burst corpse walks
// again from its place, a resting head is thrown up again, outside the timing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Library.h"
#include "PlayScene.h"
#include "engine/Character.h"
#include "engine/Corpse.h"
#include "engine/Head.h"
#include "gfx/Renderer.h"

namespace {

constexpr int PAIRS = 10;

struct BeheadingScene : PlayScene {
    // Stand-ins for the dead: a clip and a body where each stood, never in the world.
    std::vector<std::shared_ptr<Character>> victims;
    std::vector<std::shared_ptr<Corpse>> corpses;
    std::vector<std::shared_ptr<Head>> heads;

    BeheadingScene() {
        const auto floors = floorsInView(*game);
        static const int races[] = {Character::KOBOLD, Character::GOBLIN, Character::ORC};
        for (int i = 0; i < PAIRS && !floors.empty(); ++i) {
            const auto [x, y] = floors[size_t(i * 5) % floors.size()];
            victims.push_back(
                victim(races[i % 3], x, y, i % 2 ? Character::LEFT : Character::RIGHT));
            corpses.push_back(Corpse::create(victims.back()));
            heads.push_back(Head::create(victims.back(), 10));
        }
    }

    std::shared_ptr<Character> victim(int race, int x, int y, int way) {
        auto v = std::make_shared<Character>();
        v->name = race;
        v->looking = v->dir = way;
        v->speed = 1;
        v->totalHealth = 20;
        v->gfx = game->library->getCharacterGfx(race);
        v->gfx->x = x * 16 + 8;
        v->gfx->y = (y + 1) * 16;
        v->collider = std::make_shared<Collider>(x * 16 + 4, (y + 1) * 16 - 14, 8, 14);
        return v;
    }

    // Every corpse walking and every head in the air, bleeding.
    void keepGoing(benchmark::State& state) {
        for (size_t i = 0; i < corpses.size(); ++i) {
            const bool headResting = !heads[i]->active || heads[i]->bloodCount == 0 ||
                                     (std::abs(heads[i]->collider->vx) < 0.01 &&
                                      std::abs(heads[i]->collider->vy) < 0.01);
            if (corpses[i]->active && !headResting) continue;
            state.PauseTiming();
            if (!corpses[i]->active) corpses[i] = Corpse::create(victims[i]);
            if (!heads[i]->active) {
                heads[i] = Head::create(victims[i], 10);
            } else if (headResting) {
                heads[i]->collider->vy = -Head::INIT_V;
                heads[i]->collider->vx = i % 2 ? 2 : -2;
                heads[i]->bloodCount = Head::BLOOD_DELAY;
            }
            state.ResumeTiming();
        }
    }
};

// The whole frame of the game with them: physics, the entity walk, drawing and blood.
void BM_WorldStepWithCorpsesAndHeads(benchmark::State& state) {
    BeheadingScene scene;
    for (auto _ : state) {
        scene.game->main();
        scene.keepGoing(state);
    }
    state.counters["corpses"] = double(scene.corpses.size());
    state.counters["heads"] = double(scene.heads.size());
    state.counters["particles"] = double(Game::renderer->fx.size());
}
BENCHMARK(BM_WorldStepWithCorpsesAndHeads)
    ->Iterations(1000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Their own step alone (walk, bleed, kicks, drawing), the particles they spawn swept away
// outside the timing: the share of the frame that is theirs rather than the particles'.
void BM_CorpsesAndHeadsOwnStep(benchmark::State& state) {
    BeheadingScene scene;
    for (auto _ : state) {
        for (size_t i = 0; i < scene.corpses.size(); ++i) {
            scene.corpses[i]->main();
            if (scene.corpses[i]->active) scene.corpses[i]->render();
            scene.heads[i]->main();
            if (scene.heads[i]->active) scene.heads[i]->render();
        }
        scene.keepGoing(state);
        state.PauseTiming();
        scene.game->world->main();
        Game::renderer->fx.clear();
        Game::renderer->fxSpawn.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CorpsesAndHeadsOwnStep)->Iterations(1000)->Repetitions(9)->ReportAggregatesOnly(true);

// The same level without them, for scale.
void BM_WorldStepBareLevel(benchmark::State& state) {
    PlayScene scene;
    for (auto _ : state)
        scene.game->main();
}
BENCHMARK(BM_WorldStepBareLevel)->Iterations(1000)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

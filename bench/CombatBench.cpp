// One world step of fighting for 40 characters in 20 pairs of random races, levels and ranks:
// the attack refill, the enemy test, the strikes with their damage, stuns, smites, leech,
// thorns, sounds and debris. Physics and drawing stay apart: the pushes, the particles and
// the sound requests the step made are dropped after it, as their own steps would take them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "engine/Character.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "sound/SoundQueue.h"
#include "ui/Key.h"
#include "util/Rng.h"

namespace {

class Duelist : public Character {
  public:
    using Character::meleeAttack;
    std::shared_ptr<Duelist> partner;
};

struct Arena {
    static constexpr int PAIRS = 20;
    static constexpr int ROW = 4;
    std::unique_ptr<Game> game;
    std::vector<std::shared_ptr<Duelist>> fighters;
    long strikes = 0;

    Arena() {
        Game::ONLINE = false;
        Game::trace = nullptr;
        Key::resetForTests();
        game = std::make_unique<Game>();
        game->addedToStage();
        game->state = Game::GAME;
        game->world = std::make_shared<CollisionWorld>(PAIRS * 2 + 2, 10, 16);
        game->player = std::make_shared<Player>();
        game->player->mapX = PAIRS;
        game->player->mapY = ROW;
        game->renderer->fx.reserve(4096);
        Rng pick(2024);
        for (int i = 0; i < PAIRS * 2; ++i) {
            auto c = std::make_shared<Duelist>();
            c->name = 1 + pick.rangeInt(19);
            c->level = 1 + pick.rangeInt(20);
            c->rank = pick.rangeInt(3);
            c->type = i % 2 ? Character::MONSTER : Character::MINION;
            c->setStats();
            // nobody dies here: a death's console line is the console's cost, not the fight's
            c->health = c->totalHealth = 1e6;
            c->looking = i % 2 ? Character::LEFT : Character::RIGHT;
            c->collider = std::make_shared<Collider>(i * 16.0 + 3, ROW * 16.0 + 2, 10, 14, 16,
                                                     Collider::CHARACTER, 0, Collider::STACK);
            c->collider->userData = c->weak_from_this();
            c->mapX = i;
            c->mapY = ROW;
            c->attackCount = pick.value();
            game->world->restoreCollider(c->collider);
            fighters.push_back(c);
        }
        for (size_t i = 0; i < fighters.size(); i += 2) {
            fighters[i]->partner = fighters[i + 1];
            fighters[i + 1]->partner = fighters[i];
        }
    }
    ~Arena() {
        for (auto& c : fighters)
            c->partner.reset();
    }

    // The fighting part of each character's step, last to first as the lists are stepped;
    // with everyone ready, all 40 strike in the one step.
    void step(bool everyoneReady) {
        for (size_t i = fighters.size(); i-- > 0;) {
            Duelist& c = *fighters[i];
            if (c.state == Character::LUNGING) c.state = Character::WALKING;
            if (everyoneReady) c.attackCount = 1;
            if (c.attackCount < 1) {
                c.attackCount += c.attackSpeed * c.attackSpeedModifier;
            } else if (c.enemy(*c.partner)) {
                c.meleeAttack(c.partner);
                ++strikes;
            }
            if (c.health < c.totalHealth * 0.25) c.health = c.totalHealth;
        }
        game->renderer->fx.clear();
        game->world->forces.clear();
        game->soundQueue->clear();
    }
};

// Argument 0: attacks recharge at each race's speed; 1: every character strikes every step.
void BM_FightStep(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    Arena arena;
    long steps = 0;
    for (auto _ : state) {
        arena.step(state.range(0) != 0);
        ++steps;
    }
    state.counters["strikes/step"] = double(arena.strikes) / double(steps);
}
BENCHMARK(BM_FightStep)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

// One frame of 40 monster brains on the first generated level: ten patrolling, ten chasing the
// rogue, ten fleeing from her and ten sniping at her, each with its sight candidate and its
// bounded search. It must stay well below 0.1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Key.h"

namespace {

// A character of the race standing on the node's tile, its body in the level's world.
std::shared_ptr<Character> standOn(Game& game, const Node& node, int race, int type) {
    auto c = std::make_shared<Character>();
    c->name = race;
    c->type = type;
    c->setStats();
    const int32_t side = type == Character::PLAYER ? Collider::PLAYER : Collider::MONSTER;
    c->collider = std::make_shared<Collider>(node.x * 16 + 5, node.y * 16 + 2, 6, 14, 16,
                                             Collider::CHARACTER | Collider::SOLID | side,
                                             Collider::CORPSE | Collider::ITEM);
    c->collider->userData = std::weak_ptr<Entity>(c);
    game.world->restoreCollider(c->collider);
    c->mapX = node.x;
    c->mapY = node.y;
    c->tileCenter = (node.x + 0.5) * 16;
    return c;
}

void BM_FortyMonsterBrains(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
    {
        Game game;
        game.addedToStage();
        std::vector<const Node*> nodes;
        for (const auto& row : Brain::mapGraph->nodes)
            for (const Node* n : row)
                if (n) nodes.push_back(n);
        const size_t mid = nodes.size() / 2;
        auto rogue = standOn(game, *nodes[mid], Character::ROGUE, Character::PLAYER);
        Brain::initCharacterLists();
        Brain::playerCharacters.push_back(rogue);
        // Forty monsters on the nodes nearest the rogue in walk order, so they see and reach her.
        std::vector<std::shared_ptr<Character>> monsters;
        for (size_t i = 0; monsters.size() < 40; ++i) {
            const Node* n = nodes[(mid + 1 + i * 3) % nodes.size()];
            auto m = standOn(game, *n, Character::KOBOLD + int(i % 4), Character::MONSTER);
            m->brain = std::make_shared<Brain>(m.get(), Brain::MONSTER);
            if (i % 4 == 3) m->throwable = std::make_shared<Item>(Item::KNIFE, Item::WEAPON);
            Brain::monsterCharacters.push_back(m);
            monsters.push_back(m);
        }
        // What each keeps doing: patrol, chase, flee or snipe.
        auto rearm = [&](size_t i) {
            Brain& b = *monsters[i]->brain;
            const int wanted = i % 4 == 0   ? Brain::PATROL
                               : i % 4 == 2 ? Brain::FLEE
                                            : Brain::ATTACK;
            if (b.state == wanted || (wanted == Brain::PATROL && b.state == Brain::PAUSE)) return;
            if (wanted == Brain::FLEE)
                b.flee(rogue);
            else if (wanted == Brain::ATTACK)
                b.attack(rogue);
            else
                b.clear();
        };
        for (auto _ : state) {
            for (size_t i = 0; i < monsters.size(); ++i) {
                rearm(i);
                monsters[i]->brain->main();
            }
            benchmark::DoNotOptimize(monsters.back()->actions);
        }
        int states[4] = {};
        double searched = 0;
        for (auto& m : monsters) {
            ++states[m->brain->state];
            searched += double(m->brain->path.size());
            game.world->removeCollider(m->collider);
        }
        state.counters["patrol"] = states[Brain::PATROL] + states[Brain::PAUSE];
        state.counters["attack"] = states[Brain::ATTACK];
        state.counters["flee"] = states[Brain::FLEE];
        state.counters["pathNodes"] = searched;
        game.world->removeCollider(rogue->collider);
        Brain::initCharacterLists();
    }
    Key::resetForTests();
}
BENCHMARK(BM_FortyMonsterBrains)->Unit(benchmark::kMicrosecond);

} // namespace

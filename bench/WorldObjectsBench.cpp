// The level's world objects in one step: fifty dropped items glowing and twinkling, 200
// ticking rune effects on the characters and eight portals, two of them opening.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ItemScene.h"
#include "engine/Effect.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Map.h"

namespace {

constexpr int EFFECTS = 200;
constexpr int PORTALS = 8;
constexpr int OPENING = 2;

struct WorldObjectsScene : ItemScene {
    std::vector<std::shared_ptr<Character>> characters;
    // Floor tiles in view, for the portals.
    std::vector<std::pair<int, int>> floors;
    std::vector<std::shared_ptr<Portal>> portals;

    WorldObjectsScene() {
        collectCharacters();
        addEffects();
        findFloors();
        for (int i = 0; i < PORTALS; ++i)
            portals.push_back(openPortal(i));
        // All but the last two come fully open.
        for (int f = 0; f <= Portal::OPEN_CLOSE_DELAY; ++f)
            for (int i = 0; i < PORTALS - OPENING; ++i)
                portals[size_t(i)]->main();
    }

    void collectCharacters() {
        characters.push_back(game->player);
        if (game->minion) characters.push_back(game->minion);
        for (const auto& e : game->entities)
            if (auto c = std::dynamic_pointer_cast<Character>(e); c && c->active)
                characters.push_back(c);
    }

    // Decaying runes at level 20 wear off only after 1800 frames, past the timed
    // iterations; worn healing regenerates for as long as it is worn.
    void addEffects() {
        static const int kinds[] = {Effect::LIGHT, Effect::THORNS,     Effect::SLOW,
                                    Effect::HASTE, Effect::PROTECTION, Effect::HEAL};
        for (int i = 0; i < EFFECTS; ++i) {
            const int kind = kinds[i % 6];
            const int source = kind == Effect::HEAL ? Effect::ARMOUR : Effect::EATEN;
            Effect::create(kind, 20, source, characters[size_t(i) % characters.size()], 0, false,
                           false);
        }
    }

    void findFloors() {
        const auto& m = game->world->map;
        const double left = -Game::renderer->canvas->x, top = -Game::renderer->canvas->y;
        for (int y = 1; y + 1 < int(m.size()); ++y)
            for (int x = 1; x + 1 < int(m[0].size()); ++x)
                if (m[y][x] == 0 && (m[y + 1][x] & Collider::WALL) && x * 16 >= left &&
                    x * 16 < left + Game::WIDTH && y * 16 >= top && y * 16 < top + Game::CONSOLE_Y)
                    floors.emplace_back(x, y);
    }

    // Portal i: one to the underworld (it heals the undead standing in it), the others to
    // pocket dungeons of their own, so none closes another.
    std::shared_ptr<Portal> openPortal(int i) {
        const auto [x, y] = floors[size_t(i * 7) % floors.size()];
        if (i == 0)
            return Portal::createPortal(Portal::PORTAL, x, y, Map::UNDERWORLD, Map::AREA, 1,
                                        Map::MAIN_DUNGEON);
        return Portal::createPortal(Portal::PORTAL, x, y, i, Map::ITEM_DUNGEON, 1,
                                    Map::MAIN_DUNGEON);
    }

    // The two opening portals keep opening: once open they close, once closed they are
    // opened again (outside the timing).
    void keepOpening(benchmark::State& state) {
        for (int i = PORTALS - OPENING; i < PORTALS; ++i) {
            auto& p = portals[size_t(i)];
            if (p->state == Portal::OPEN) p->close();
            if (p->active) continue;
            state.PauseTiming();
            auto& list = game->portals;
            list.erase(std::remove(list.begin(), list.end(), p), list.end());
            p = openPortal(i);
            state.ResumeTiming();
        }
    }

    void step() {
        for (auto& it : items)
            if (it->active) it->main();
        for (auto& it : items)
            if (it->active && it->gfx->visible) it->render();
        auto& effects = game->effects;
        for (size_t k = effects.size(); k-- > 0;)
            if (k < effects.size() && effects[k]->active) effects[k]->main();
        for (auto& p : game->portals)
            if (p->active) p->main();
    }
};

// The objects' own step: items (frame and drawing), effects and portals.
void BM_WorldObjectsStep(benchmark::State& state) {
    WorldObjectsScene scene;
    for (auto _ : state) {
        scene.step();
        scene.keepOpening(state);
    }
    state.counters["items"] = double(scene.items.size());
    state.counters["effects"] = double(scene.game->effects.size());
    state.counters["portals"] = double(scene.game->portals.size());
}
BENCHMARK(BM_WorldObjectsStep)->Iterations(1000)->Repetitions(9)->ReportAggregatesOnly(true);

// The whole frame of the game with them in it, for scale.
void BM_WorldStepWithWorldObjects(benchmark::State& state) {
    WorldObjectsScene scene;
    for (auto _ : state) {
        scene.game->main();
        scene.keepOpening(state);
    }
    state.counters["effects"] = double(scene.game->effects.size());
}
BENCHMARK(BM_WorldStepWithWorldObjects)
    ->Iterations(1000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

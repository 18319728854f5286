// A whole frame of play on the busy level as the app steps it, logic and drawing: the clips'
// tick, the root's frame (the world step with every body and brain, the renderer's frame),
// the widgets' frame handlers and the compose of the stage into the view; with 0, 10, 50 or
// 200 monsters more than the level holds, dealt as the level deals them and standing on the
// floors around the rogue. Each repetition plays the same frames from the same seeds; nobody
// dies, so the crowd is the same size throughout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"
#include "engine/Character.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "phys/CollisionWorld.h"
#include "ui/Transition.h"

namespace {

constexpr int FRAMES = 300;
constexpr double UNKILLABLE = 1e9;

struct Cell {
    int x, y;
};

struct Crowd {
    ScratchDataDir scratch{"bench"};
    busy::Scene scene;
    Game& game = *scene.game;

    explicit Crowd(int extra) {
        standRogueAtStart();
        for (int i = 0; i < 200 && game.transition->active; ++i)
            frame(); // past the opening fade, so the world steps
        addMonsters(extra);
        for (int i = 0; i < 30; ++i)
            frame(); // the crowd wakes and closes in
    }

    // The busy scene carries her along its pan; play starts where the level put her.
    void standRogueAtStart() {
        Collider& body = *game.player->collider;
        body.x = scene.rogueX;
        body.y = scene.rogueY;
        scene.renderer->main();
        scene.renderer->camera->skipPan();
    }

    // Open cells standing on a floor or ledge within the view around her, nearest first.
    std::vector<Cell> floorsAround(const Character& rogue) const {
        const auto& map = game.world->map;
        std::vector<Cell> cells;
        for (int y = std::max(0, rogue.mapY - 6); y < std::min(int(map.size()) - 1, rogue.mapY + 6);
             ++y)
            for (int x = std::max(0, rogue.mapX - 9);
                 x < std::min(int(map[size_t(y)].size()), rogue.mapX + 10); ++x)
                if (map[size_t(y)][size_t(x)] == Collider::EMPTY &&
                    (map[size_t(y) + 1][size_t(x)] & Collider::UP))
                    cells.push_back({x, y});
        std::stable_sort(cells.begin(), cells.end(), [&](const Cell& a, const Cell& b) {
            auto far = [&](const Cell& c) {
                return std::abs(c.x - rogue.mapX) + std::abs(c.y - rogue.mapY);
            };
            return far(a) < far(b);
        });
        return cells;
    }

    // Made as the level makes its monsters and brought to life as the live window does.
    void addMonsters(int extra) {
        const std::vector<Cell> cells = floorsAround(*game.player);
        if (cells.empty()) return;
        MapTileManager& tiles = *game.mapTileManager;
        for (int i = 0; i < extra; ++i) {
            const Cell& c = cells[size_t(i) % cells.size()];
            auto made = Content::XMLToEntity(
                c.x, c.y, Content::createCharacterXML(game.map->level, Character::MONSTER));
            tiles.changeLayer(MapTileManager::ENTITY_LAYER);
            tiles.converter.convertIndicesToObjects(c.x, c.y, made);
        }
        keepAlive();
    }

    void keepAlive() {
        auto unkillable = [](Character& c) { c.health = c.totalHealth = UNKILLABLE; };
        unkillable(*game.player);
        if (game.minion) unkillable(*game.minion);
        for (const auto& e : game.entities)
            if (auto* c = dynamic_cast<Character*>(e.get())) unkillable(*c);
    }

    void frame() {
        scene.stage->enterFrame();
        scene.compose();
    }

    // Live characters, and the entries the entity list holds for them.
    std::pair<size_t, size_t> characters() const {
        std::set<const Entity*> live;
        size_t entries = 0;
        for (const auto& e : game.entities)
            if (dynamic_cast<const Character*>(e.get()) && e->active) {
                live.insert(e.get());
                ++entries;
            }
        return {live.size(), entries};
    }
};

void BM_PlayFrame(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    for (auto _ : state) {
        crowd.frame();
        benchmark::DoNotOptimize(crowd.scene.view.data());
    }
    const auto [characters, entries] = crowd.characters();
    state.counters["characters"] = double(characters);
    state.counters["entries"] = double(entries);
    state.counters["colliders"] = double(crowd.game.world->colliders.size());
}
BENCHMARK(BM_PlayFrame)
    ->Arg(0)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(FRAMES)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

// The path graphs of one level as level entry builds them: the walk graph and the wall-walk
// graph, each with its escape tree, over 200 levels (seeds, levels 1 to 20 in turn) assembled
// by the level model, so the stairs down stand where play puts them. And a chaser's search
// on such a level with the monsters' budget.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "StatTables.h"
#include "Time200.h"
#include "ai/WallWalkGraph.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Map.h"

namespace {

struct Level {
    std::shared_ptr<MapBitmap> bitmap;
    std::optional<Pixel> stairsDown;
};

// Built once: the 200 layouts with their stairs down, the 200th being level 20.
const std::vector<Level>& levels() {
    static std::vector<Level> built = [] {
        decodeStatTables();
        const Map::Plan saved = Map::plan;
        uint32_t seed = 0;
        Map::plan = {[&](int, int) { return seed; },
                     [](int l) { return l <= 3 ? 0 : l <= 6 ? 1 : l <= 8 ? 2 : 3; },
                     [](int l, int) { return l % 7; },
                     [](int, int) { return 2; },
                     [](int, int) { return false; },
                     [](int, int) { return Amf3Value::array(); },
                     [](int, int) { return 0; }};
        Player::previousPortalType = Portal::STAIRS;
        Player::previousMapType = Map::MAIN_DUNGEON;
        std::vector<Level> out;
        for (uint32_t i = 0; i < 200; ++i) {
            seed = 7919u * (i + 1);
            const int level = 1 + static_cast<int>(i % 20);
            Player::previousLevel = level - 1;
            Map m(level, Map::MAIN_DUNGEON);
            out.push_back({m.bitmap, m.stairsDown});
        }
        Map::plan = saved;
        return out;
    }();
    return built;
}

void BM_GraphsOfOneLevel200Levels(benchmark::State& state) {
    const auto& all = levels();
    time200(state, [&](uint32_t i) {
        const Level& l = all[i];
        MapGraph walk(l.bitmap->bitmapData, l.stairsDown);
        WallWalkGraph wall(l.bitmap->bitmapData, l.stairsDown);
        benchmark::DoNotOptimize(walk.nodes.data());
        benchmark::DoNotOptimize(wall.nodes.data());
    });
}

// 14 expansions toward a node, then 14 away, between fixed pairs of nodes of a level 20.
void BM_ChaseAndFleeSearch(benchmark::State& state) {
    const Level& l = levels().back();
    MapGraph g(l.bitmap->bitmapData, l.stairsDown);
    std::vector<Node*> nodes;
    for (auto& row : g.nodes)
        for (Node* n : row)
            if (n) nodes.push_back(n);
    MapGraph::Path path;
    path.reserve(64);
    size_t i = 0;
    for (auto _ : state) {
        Node* a = nodes[i % nodes.size()];
        Node* b = nodes[(i * 7 + nodes.size() / 2) % nodes.size()];
        ++i;
        benchmark::DoNotOptimize(g.getPathTo(a, b, path, 14));
        benchmark::DoNotOptimize(g.getPathAway(a, b, path, 14, false));
    }
}

} // namespace

BENCHMARK(BM_GraphsOfOneLevel200Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChaseAndFleeSearch);

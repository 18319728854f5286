// The graphs of generated levels checked against a model of movement written here from the
// layout alone: where a body can stand, hang or step off an edge, and how it can move from
// there. Over every zone, the pocket dungeon and both areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <set>

#include "ai/WallWalkGraph.h"
#include "level/LevelCases.h"

namespace {

using M = MapBitmap;
using Move = std::array<int, 4>; // from x, y, to x, y

// How a body meets the cells of a layout. Rock and a shut trap door stop it; ledges hold it
// from above; ladders can be held; a secret wall or a reserved cell is open space the graph
// never stands on or drops through.
struct Body {
    const BitmapData& b;
    uint32_t at(int x, int y) const { return b.getPixel32(x, y); }
    bool open(int x, int y) const { return at(x, y) != M::WALL && at(x, y) != M::PIT; }
    bool holdsFeet(int x, int y) const {
        return !open(x, y) || at(x, y) == M::LEDGE || at(x, y) == M::LADDER_LEDGE;
    }
    bool ladder(int x, int y) const { return at(x, y) == M::LADDER || at(x, y) == M::LADDER_LEDGE; }
    bool stands(int x, int y) const { return open(x, y) && holdsFeet(x, y + 1); }
    // Where a body can be: standing, on a ladder, or just off the end of what it stood on.
    bool place(int x, int y) const {
        return ladder(x, y) || stands(x, y) ||
               (open(x, y) && (stands(x - 1, y) || stands(x + 1, y)));
    }
    // Not falling: something under its feet, a ladder below to hold, or a wall still whole.
    bool held(int x, int y) const {
        uint32_t below = at(x, y + 1);
        return holdsFeet(x, y + 1) || ladder(x, y + 1) || below == M::SECRET || below == M::GATE;
    }
    // Drops through open air or a ledge below, to the first place down the column.
    bool landing(int x, int y, int& ly) const {
        uint32_t below = at(x, y + 1);
        if (below != M::EMPTY && below != M::LEDGE) return false;
        for (ly = y + 1; ly < b.height(); ++ly) {
            if (place(x, ly)) return true;
            if (!open(x, ly)) return false;
        }
        return false;
    }
    // A diagonal fall over free cells (and free cells above them) to the first place on it.
    bool diagonalFall(const Move& m) const {
        const int k = m[3] - m[1], dx = m[2] - m[0];
        if (k <= 0 || (dx != k && dx != -k)) return false;
        const int sx = dx > 0 ? 1 : -1;
        if (!open(m[0], m[1]) || !open(m[0], m[1] - 1) || !open(m[0], m[1] + 1)) return false;
        for (int i = 1; i <= k; ++i) {
            int x = m[0] + i * sx, y = m[1] + i;
            if (!open(x, y) || !open(x, y - 1)) return false;
            if (place(x, y) != (i == k)) return false;
        }
        return true;
    }
    // Every move along a row or column the model allows between places.
    std::vector<Move> straightMoves() const {
        std::vector<Move> moves;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                if (!place(x, y)) continue;
                for (int side : {-1, 1})
                    if (place(x + side, y) && held(x, y)) moves.push_back({x, y, x + side, y});
                int ly = 0;
                if (landing(x, y, ly)) moves.push_back({x, y, x, ly});
                if (ladder(x, y + 1)) {
                    moves.push_back({x, y, x, y + 1});
                    moves.push_back({x, y + 1, x, y});
                }
            }
        std::sort(moves.begin(), moves.end());
        return moves;
    }
};

bool diagonal(const Node* a, const Node* b) {
    return a->x != b->x && a->y != b->y;
}

bool connects(const Node* a, const Node* b) {
    return std::find(a->connections.begin(), a->connections.end(), b) != a->connections.end();
}

std::vector<Node*> allNodes(const MapGraph& g) {
    std::vector<Node*> all;
    for (auto& row : g.nodes)
        for (Node* n : row)
            if (n) all.push_back(n);
    return all;
}

// A stairs-down tile as a level would have one: a floor tile, picked by the case's generator.
std::optional<Pixel> pickExit(const MapGraph& g, const Body& body, Rng& pick) {
    std::vector<Node*> floors;
    for (Node* n : allNodes(g))
        if (body.stands(n->x, n->y) && !body.ladder(n->x, n->y)) floors.push_back(n);
    if (floors.empty()) return std::nullopt;
    Node* n = floors[static_cast<size_t>(pick.rangeInt(static_cast<double>(floors.size())))];
    return Pixel(n->x, n->y);
}

// The tiles from which the model's straight moves reach the exit.
std::set<std::pair<int, int>> reaching(const std::vector<Move>& moves, const Pixel& exit) {
    std::set<std::pair<int, int>> seen = {{exit.x, exit.y}};
    std::deque<std::pair<int, int>> todo = {{exit.x, exit.y}};
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        for (const Move& m : moves)
            if (m[2] == x && m[3] == y && seen.insert({m[0], m[1]}).second)
                todo.push_back({m[0], m[1]});
    }
    return seen;
}

// Follows the escape tree from every tile that reaches the exit: within the node count, each
// step along a row or column and along an edge of the graph. The others have no step.
void checkEscapes(const MapGraph& g, const Pixel& exit, const std::set<std::pair<int, int>>& reach,
                  const std::string& name) {
    const size_t count = allNodes(g).size();
    for (Node* n : allNodes(g)) {
        Node* e = g.escapeNodeAt(n->x, n->y);
        const bool isExit = n->x == exit.x && n->y == exit.y;
        const bool reaches = reach.count({n->x, n->y}) > 0;
        ASSERT_EQ(MapGraph::getEscapeNode(e) != nullptr, reaches && !isExit)
            << name << " at " << n->toString();
        size_t steps = 0;
        for (Node* next; (next = MapGraph::getEscapeNode(e)); e = next) {
            ASSERT_LT(++steps, count) << name << " from " << n->toString();
            ASSERT_TRUE(next->x == e->x || next->y == e->y) << name << " at " << e->toString();
            ASSERT_TRUE(connects(g.nodeAt(e->x, e->y), g.nodeAt(next->x, next->y)))
                << name << " at " << e->toString();
        }
        if (reaches) {
            ASSERT_TRUE(e->x == exit.x && e->y == exit.y) << name;
        }
    }
}

// Random pairs of nodes, budgets 1 to 40: paths hold at most their budget, follow edges from
// the start, and a flight never holds the threat nor falls diagonally.
void checkSearches(MapGraph& g, Rng& pick, int pairs, const std::string& name) {
    std::vector<Node*> all = allNodes(g);
    MapGraph::Path path;
    auto follows = [&](Node* start, bool diagonals) {
        if (path.size() == 1 && path[0] == start) return true;
        Node* from = start;
        for (auto it = path.rbegin(); it != path.rend(); from = *it++) {
            if (!connects(from, *it) || *it == start) return false;
            if (!diagonals && diagonal(from, *it)) return false;
        }
        return true;
    };
    for (int i = 0; i < pairs && all.size() > 1; ++i) {
        Node* a = all[static_cast<size_t>(pick.rangeInt(static_cast<double>(all.size())))];
        Node* b = all[static_cast<size_t>(pick.rangeInt(static_cast<double>(all.size())))];
        const int budget = 1 + i % 40;
        ASSERT_EQ(g.getPathTo(a, b, path, budget), a != b) << name;
        if (a != b) {
            ASSERT_LE(path.size(), static_cast<size_t>(budget)) << name;
            ASSERT_TRUE(follows(a, true)) << name << " toward " << b->toString();
        }
        ASSERT_TRUE(g.getPathAway(a, b, path, budget, false)) << name;
        ASSERT_LE(path.size(), static_cast<size_t>(budget)) << name;
        ASSERT_TRUE(follows(a, false)) << name << " away from " << b->toString();
        ASSERT_TRUE(a == b || std::count(path.begin(), path.end(), b) == 0) << name;
    }
}

// Ten seeds over levels 1 to 20 and the pocket dungeon's three sizes, and the two areas.
std::vector<LevelCase> graphCases() {
    std::vector<LevelCase> all = sweepCases(), cases(all.begin(), all.begin() + 230);
    cases.insert(cases.end(), all.end() - 2, all.end());
    return cases;
}

void checkLevel(const LevelCase& c, Rng& random) {
    MapBitmap layout = buildCase(c, random);
    const BitmapData& b = layout.bitmapData;
    const Body body{b};
    const std::string name = c.name();
    Rng pick(c.seed + static_cast<uint32_t>(c.level) * 7919u + static_cast<uint32_t>(c.type));
    std::optional<Pixel> exit;
    {
        MapGraph probe(b, std::nullopt);
        exit = pickExit(probe, body, pick);
    }
    ASSERT_TRUE(exit) << name;
    MapGraph g(b, exit);

    // Exactly the places hold nodes.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            ASSERT_EQ(g.nodeAt(x, y) != nullptr, body.place(x, y))
                << name << " at " << Pixel(x, y).toString();

    // Straight edges are exactly the model's moves; diagonal ones are falls it allows.
    std::vector<Move> straight;
    for (Node* n : allNodes(g))
        for (Node* to : n->connections) {
            if (!diagonal(n, to)) {
                straight.push_back({n->x, n->y, to->x, to->y});
                continue;
            }
            ASSERT_TRUE(body.diagonalFall({n->x, n->y, to->x, to->y}))
                << name << " " << n->toString() << " to " << to->toString();
        }
    std::sort(straight.begin(), straight.end());
    const std::vector<Move> moves = body.straightMoves();
    ASSERT_EQ(straight, moves) << name;

    const auto reach = reaching(moves, *exit);
    checkEscapes(g, *exit, reach, name);
    checkSearches(g, pick, 60, name);

    // The wall walker's graph holds the walk graph, edges first; its tree reaches the exit
    // from at least every tile the walk graph's does.
    WallWalkGraph wall(b, exit);
    for (Node* n : allNodes(g)) {
        Node* w = wall.nodeAt(n->x, n->y);
        ASSERT_NE(w, nullptr) << name;
        for (size_t i = 0; i < n->connections.size(); ++i)
            ASSERT_TRUE(w->connections[i]->x == n->connections[i]->x &&
                        w->connections[i]->y == n->connections[i]->y)
                << name;
    }
    for (Node* w : allNodes(wall)) {
        if (g.nodeAt(w->x, w->y)) continue;
        // A node in the rock, or beside rock that has footing.
        auto rockOverFooting = [&](int x) {
            return body.at(x, w->y) == M::WALL && body.holdsFeet(x, w->y + 1);
        };
        ASSERT_TRUE(rockOverFooting(w->x) || rockOverFooting(w->x - 1) || rockOverFooting(w->x + 1))
            << name << " at " << w->toString();
    }
    std::set<std::pair<int, int>> wallReach;
    for (Node* w : allNodes(wall)) {
        Node* e = wall.escapeNodeAt(w->x, w->y);
        if (MapGraph::getEscapeNode(e) || (w->x == exit->x && w->y == exit->y))
            wallReach.insert({w->x, w->y});
    }
    for (auto t : reach)
        ASSERT_TRUE(wallReach.count(t)) << name;
    checkEscapes(wall, *exit, wallReach, name);
    checkSearches(wall, pick, 20, name);
}

constexpr int SLICES = 4;

class GraphSweep : public ::testing::TestWithParam<int> {};

TEST_P(GraphSweep, GraphsMatchTheMovementModel) {
    std::vector<LevelCase> cases = graphCases();
    Rng random(1);
    for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += SLICES) {
        checkLevel(cases[i], random);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, GraphSweep, ::testing::Range(0, SLICES));

TEST(GraphSweepTable, CoversEveryZoneThePocketAndBothAreas) {
    std::vector<LevelCase> cases = graphCases();
    EXPECT_GE(cases.size(), 200u);
    std::set<int> zones, pocketZones;
    bool over = false, under = false;
    for (const LevelCase& c : cases) {
        if (c.type == M::MAIN_DUNGEON) zones.insert(c.zone);
        if (c.type == M::ITEM_DUNGEON) pocketZones.insert(c.zone);
        over |= c.type == M::AREA && c.level == M::OVERWORLD;
        under |= c.type == M::AREA && c.level == M::UNDERWORLD;
    }
    EXPECT_EQ(zones.size(), 4u);
    EXPECT_FALSE(pocketZones.empty());
    EXPECT_TRUE(over && under);
}

} // namespace

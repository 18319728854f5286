// The bounded searches, the random neighbour and the escape step, as one table of cases.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "GraphFixture.h"
#include "util/Rng.h"

namespace {

enum Kind { TOWARD, AWAY };

struct SearchCase {
    const char* what;
    const Rows* rows;
    Kind kind;
    Pixel start, goal; // a tile without a node stands for a missing node
    int steps;
    bool diagonals;
    const char* path; // goal end first, or "null"
};

using namespace layouts;

const SearchCase CASES[] = {
    // Missing nodes and the trivial search.
    {"toward: start is the goal", &CORRIDOR, TOWARD, {3, 1}, {3, 1}, 10, true, "null"},
    {"toward: no start node", &CORRIDOR, TOWARD, {0, 1}, {3, 1}, 10, true, "null"},
    {"toward: no goal node", &CORRIDOR, TOWARD, {3, 1}, {3, 0}, 10, true, "null"},
    {"away: no start node", &CORRIDOR, AWAY, {9, 1}, {3, 1}, 10, false, "null"},
    {"away: no threat node", &CORRIDOR, AWAY, {3, 1}, {3, 2}, 10, false, "null"},
    // Budgets: one expansion is the start alone; an exhausted search ends at the nearest node.
    {"toward: budget 1", &CORRIDOR, TOWARD, {2, 1}, {6, 1}, 1, true, "2,1"},
    {"toward: budget 0", &CORRIDOR, TOWARD, {2, 1}, {6, 1}, 0, true, "2,1"},
    {"toward: budget 4 stops one short", &CORRIDOR, TOWARD, {2, 1}, {6, 1}, 4, true, "5,1 4,1 3,1"},
    {"toward: budget 5 just reaches it",
     &CORRIDOR,
     TOWARD,
     {2, 1},
     {6, 1},
     5,
     true,
     "6,1 5,1 4,1 3,1"},
    {"toward: path runs goal end first",
     &CORRIDOR,
     TOWARD,
     {6, 1},
     {2, 1},
     10,
     true,
     "2,1 3,1 4,1 5,1"},
    {"toward: down a ladder cell by cell",
     &LADDER,
     TOWARD,
     {1, 1},
     {2, 4},
     10,
     true,
     "2,4 2,3 2,2 2,1"},
    // Ties go to the earlier entry: two equal ways round the block, the left one first.
    {"toward: tie goes to the earlier edge",
     &TWO_WAYS,
     TOWARD,
     {3, 1},
     {3, 3},
     10,
     true,
     "3,3 2,3 1,3 1,1 2,1"},
    {"toward: budget 9 ends at the nearest expanded",
     &TWO_WAYS,
     TOWARD,
     {3, 1},
     {3, 3},
     9,
     true,
     "2,3 1,3 1,1 2,1"},
    {"toward: no nearer than the start", &TWO_WAYS, TOWARD, {3, 1}, {3, 3}, 3, true, "3,1"},
    // Diagonal falls: taken when allowed; otherwise the node met across one stays shut for
    // the search, though the drop's foot could step onto it.
    {"toward: across a diagonal fall", &STEP, TOWARD, {2, 2}, {3, 3}, 10, true, "3,3"},
    {"toward: diagonal node stays shut", &STEP, TOWARD, {2, 2}, {3, 3}, 10, false, "2,3"},
    {"toward: straight drop, then a side step",
     &CLIFF,
     TOWARD,
     {3, 2},
     {2, 4},
     10,
     false,
     "2,4 3,4"},
    // Flight: as far as the budget reaches, never through the threat.
    {"away: to the far end", &CORRIDOR, AWAY, {4, 1}, {5, 1}, 10, false, "1,1 2,1 3,1"},
    {"away: budget 1 stays", &CORRIDOR, AWAY, {4, 1}, {5, 1}, 1, false, "4,1"},
    {"away: budget 2 takes one step", &CORRIDOR, AWAY, {4, 1}, {5, 1}, 2, false, "3,1"},
    {"away: boxed in by the threat", &CORRIDOR, AWAY, {1, 1}, {2, 1}, 10, false, "1,1"},
    {"away: moves even toward the threat", &CORRIDOR, AWAY, {8, 1}, {4, 1}, 10, false, "7,1"},
    {"away: tie goes to the earlier edge", &TWO_WAYS, AWAY, {3, 1}, {3, 3}, 10, false, "1,1 2,1"},
    {"away: without diagonal falls", &CLIFF, AWAY, {3, 2}, {5, 2}, 10, false, "2,4 3,4"},
    {"away: with diagonal falls", &CLIFF, AWAY, {3, 2}, {5, 2}, 10, true, "1,4"},
};

// One graph per layout, shared by every case on it, so the cases also run over each other's
// marks: search ids, not resets, keep them apart.
MapGraph& graphOf(const Rows* rows) {
    static std::map<const Rows*, std::unique_ptr<MapGraph>> graphs;
    auto& g = graphs[rows];
    if (!g) g = std::make_unique<MapGraph>(fromRows(*rows), std::nullopt);
    return *g;
}

std::string run(const SearchCase& c, MapGraph::Path& path) {
    MapGraph& g = graphOf(c.rows);
    Node* start = g.nodeAt(c.start.x, c.start.y);
    Node* goal = g.nodeAt(c.goal.x, c.goal.y);
    bool found = c.kind == TOWARD ? g.getPathTo(start, goal, path, c.steps, c.diagonals)
                                  : g.getPathAway(start, goal, path, c.steps, c.diagonals);
    return pathText(found, path);
}

TEST(GraphSearch, TableOfCases) {
    MapGraph::Path path = {nullptr, nullptr}; // a caller's stale path is replaced
    for (const SearchCase& c : CASES)
        EXPECT_EQ(run(c, path), c.path) << c.what;
    // Again in reverse order, each after a different search than before: same answers.
    for (auto it = std::rbegin(CASES); it != std::rend(CASES); ++it)
        EXPECT_EQ(run(*it, path), it->path) << it->what << " (again)";
}

TEST(GraphSearch, TheDefaultBudgetIsTenWithDiagonals) {
    MapGraph g(fromRows(CLIFF), std::nullopt);
    MapGraph::Path path;
    ASSERT_TRUE(g.getPathTo(g.nodeAt(3, 2), g.nodeAt(1, 4), path));
    EXPECT_EQ(pathText(true, path), "1,4");
    ASSERT_TRUE(g.getPathAway(g.nodeAt(3, 2), g.nodeAt(5, 2), path));
    EXPECT_EQ(pathText(true, path), "1,4");
}

TEST(GraphSearch, AFlightNeverEntersTheThreat) {
    MapGraph g(fromRows(CORRIDOR), std::nullopt);
    MapGraph::Path path;
    for (int threat = 1; threat <= 8; ++threat)
        for (int start = 1; start <= 8; ++start)
            for (int steps : {1, 2, 5, 40}) {
                ASSERT_TRUE(g.getPathAway(g.nodeAt(start, 1), g.nodeAt(threat, 1), path, steps));
                if (start == threat) continue;
                for (Node* n : path)
                    EXPECT_NE(n->x, threat);
            }
}

TEST(RandomNode, OneConnectionDrawsNothingSeveralDrawOnce) {
    MapGraph ladder(fromRows(LADDER), std::nullopt);
    MapGraph secret(fromRows(between('S')), std::nullopt);
    Rng random(12345);
    // None: null, no draw.
    ASSERT_EQ(secret.nodeAt(4, 2)->connections.size(), 0u);
    EXPECT_EQ(MapGraph::getRandomNode(secret.nodeAt(4, 2), random), nullptr);
    EXPECT_EQ(MapGraph::getRandomNode(nullptr, random), nullptr);
    EXPECT_EQ(random.r, 12345u);
    // One: that one, no draw.
    Node* end = ladder.nodeAt(4, 1);
    ASSERT_EQ(links(end), "3,1");
    EXPECT_EQ(MapGraph::getRandomNode(end, random), ladder.nodeAt(3, 1));
    EXPECT_EQ(random.r, 12345u);
    // Several: the connection at a whole number below their count, one draw each time.
    Node* rung = ladder.nodeAt(2, 3);
    ASSERT_EQ(rung->connections.size(), 4u);
    bool seen[4] = {};
    for (int i = 0; i < 64; ++i) {
        Rng copy = random;
        size_t expected = static_cast<size_t>(copy.rangeInt(4));
        Node* picked = MapGraph::getRandomNode(rung, random);
        EXPECT_EQ(picked, rung->connections[expected]);
        EXPECT_EQ(random.r, copy.r);
        seen[expected] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

} // namespace

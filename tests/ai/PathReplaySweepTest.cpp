// Paths the walk graph returns, walked by a monster's body on the level's own collision world
// under the brain's node steering, edge by edge, over the generated levels of the graph
// sweep: each side step, ladder step and drop reaches the next node's tile within a frame
// bound and never through rock; a diagonal fall need only start falling toward its column
// (or get there some other way: one from a ladder may fall to the floor and walk on).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BrainFixture.h"
#include "Library.h"
#include "ai/MapGraph.h"
#include "engine/Monster.h"
#include "level/LevelCases.h"
#include "level/Map.h"
#include "level/assembly/MapFixture.h"

namespace {

using M = MapBitmap;

// A brain that steers toward one node a frame, as a chase does once its search has picked it.
class NodeSteering : public Brain {
  public:
    using Brain::Brain;
    void steerTo(Node* next, const std::shared_ptr<Character>& target) {
        Character& c = *char_;
        const Collider& body = *c.collider;
        c.actions = 0;
        charPos = Vec2(body.x + body.width * 0.5, body.y + body.height * 0.5);
        node = next;
        steerToNode(target, true, false);
        finishSteering();
    }
};

enum Kind { SIDE, LADDER_UP, LADDER_DOWN, DROP, DIAGONAL, KINDS };
const char* const KIND_NAMES[KINDS] = {"side step", "ladder up", "ladder down", "drop",
                                       "diagonal fall"};

// Frames an edge may take. A walker crosses a tile in 16 / speed frames or so; stepping off
// a ladder to a ladder beside it alternates a climb into the row and a step, which takes up
// to four times that. A fall gains speed with every tile it drops.
int frameBound(Kind kind, int tiles, double speed) {
    if (kind == DROP) return 40 + 8 * tiles;
    if (kind == SIDE) return int(std::ceil(64 / speed)) + 8;
    return 40;
}

class PathReplay : public BrainFixture {
  public:
    std::shared_ptr<Map> level;
    const BitmapData* layout = nullptr;
    std::shared_ptr<Character> far;
    // The most frames each kind of edge took, over the whole slice.
    int slowest[KINDS] = {};
    int replayed[KINDS] = {};

    void SetUp() override {
        savedPlan = Map::plan;
        BrainFixture::SetUp();
    }
    void TearDown() override {
        level.reset();
        BrainFixture::TearDown();
        Map::plan = savedPlan;
    }

    // The level of the case built as level entry builds it: its map, physics and graphs.
    void enter(const LevelCase& c) {
        plan.seed = c.seed;
        plan.traps = c.traps;
        plan.secrets = c.secrets;
        const int zone = c.zone;
        plan.zoneOf = [zone](int) { return zone; };
        Map::plan = plan.plan();
        // The pocket dungeon's size comes from the tens of its level.
        const int number = c.type == M::ITEM_DUNGEON ? (c.level - 1) * 10 : c.level;
        level = std::make_shared<Map>(number, c.type);
        game->world = std::make_shared<CollisionWorld>(level->width, level->height, 16);
        game->world->map = Game::createPropertyMap(level->layers[Map::BLOCKS]);
        layout = &level->bitmap->bitmapData;
        Brain::initMapGraph(*layout, level->stairsDown);
        // Someone to chase who stands nowhere near: it never stomps or shares a tile.
        far = std::make_shared<Character>();
        far->mapX = far->mapY = -100;
    }

    int32_t cell(int x, int y) const {
        const auto& map = game->world->map;
        if (y < 0 || x < 0 || y >= int(map.size()) || x >= int(map[0].size()))
            return Collider::WALL;
        return map[size_t(y)][size_t(x)];
    }
    bool stands(int x, int y) const {
        return !(cell(x, y) & Collider::WALL) && (cell(x, y + 1) & Collider::UP);
    }
    // Cells the graph and this physics see differently because an object of its own decides
    // them in the game: a pit's trap door, a secret wall, a gate, and a chaos wall (rock in
    // the property map on a cell the layout leaves open, until it crumbles).
    bool heldByAnObject(int x, int y) const {
        for (int dy : {0, 1}) {
            const uint32_t code = layout->getPixel32(x, y + dy);
            if (code == M::PIT || code == M::SECRET || code == M::GATE) return true;
            if ((cell(x, y + dy) & Collider::WALL) && code != M::WALL) return true;
        }
        return false;
    }
    bool edgeHeldByObjects(const Node& a, const Node& b) const {
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
                if (heldByAnObject(x, y)) return true;
        return false;
    }
    Kind kindOf(const Node& a, const Node& b) const {
        if (a.x != b.x && a.y != b.y) return DIAGONAL;
        if (a.y == b.y) return SIDE;
        const bool ladders = (cell(a.x, std::max(a.y, b.y)) & Collider::LADDER) != 0;
        if (b.y == a.y - 1) return LADDER_UP;
        return b.y == a.y + 1 && ladders ? LADDER_DOWN : DROP;
    }

    // The layout around a tile in the level tests' letters, for failure messages.
    std::string around(int cx, int cy) const {
        std::string out;
        for (int y = cy - 3; y <= cy + 3; ++y) {
            out += "\n    ";
            for (int x = cx - 5; x <= cx + 5; ++x) {
                if (x < 0 || y < 0 || x >= layout->width() || y >= layout->height()) {
                    out += ' ';
                    continue;
                }
                const uint32_t code = layout->getPixel32(x, y);
                if ((cell(x, y) & Collider::WALL) && code != M::WALL) {
                    out += 'X'; // rock in the physics where the layout has none
                    continue;
                }
                out += code == M::WALL           ? '#'
                       : code == M::LEDGE        ? '-'
                       : code == M::LADDER       ? 'H'
                       : code == M::LADDER_LEDGE ? 'T'
                       : code == M::PIT          ? 'P'
                       : code == M::EMPTY        ? '.'
                                                 : '?';
            }
        }
        return out;
    }
    static std::string bodyText(const Character& c) {
        const Collider& k = *c.collider;
        return "(" + std::to_string(k.x) + "," + std::to_string(k.y) + " s" +
               std::to_string(k.state) + " d" + std::to_string(c.dir) + ")";
    }

    bool overlapsRock(const Collider& k) const {
        const double e = 1e-6;
        for (int y = int(std::floor((k.y + e) / 16));
             y <= int(std::floor((k.y + k.height - e) / 16)); ++y)
            for (int x = int(std::floor((k.x + e) / 16));
                 x <= int(std::floor((k.x + k.width - e) / 16)); ++x)
                if (cell(x, y) & Collider::WALL) return true;
        return false;
    }

    // One frame as the loop runs it: physics, the tiles, the brain, the character's step.
    void frame(Character& c, NodeSteering& brain, Node* next) {
        game->world->main();
        refresh(c);
        brain.steerTo(next, far);
        c.Character::main();
    }

    // Walks the path from its start; stops (passing) at an edge the body cannot be asked to
    // walk here. Fails at the first edge that misses its bound or passes through rock.
    void replay(const std::string& name, int race, Node* start, const MapGraph::Path& path) {
        auto body = std::make_shared<Monster>(game->library->getCharacterGfx(race),
                                              (start->x + 0.5) * 16, (start->y + 1) * 16, race, 1);
        body->collider->userData = std::weak_ptr<Entity>(body);
        if (!body->collider->world) game->world->restoreCollider(body->collider);
        auto brain = std::make_shared<NodeSteering>(body.get(), Brain::MONSTER);
        body->brain = brain;
        Character& c = *body;
        settle();
        refresh(c);
        const std::string who = name + " " + Character::stats["names"][race].get<std::string>();
        ASSERT_EQ(c.mapX, start->x) << who;
        ASSERT_EQ(c.mapY, start->y) << who;
        Node* from = start;
        for (auto it = path.rbegin(); it != path.rend(); from = *it++) {
            Node* to = *it;
            if (edgeHeldByObjects(*from, *to)) break;
            const Kind kind = kindOf(*from, *to);
            const int tiles = std::abs(to->y - from->y) + std::abs(to->x - from->x);
            const int bound = frameBound(kind, tiles, c.speed);
            const std::string edge =
                who + " " + KIND_NAMES[kind] + " " + from->toString() + " to " + to->toString();
            const double startX = c.collider->x + c.collider->width * 0.5;
            int frames = 0;
            bool arrived = false;
            std::string walked = bodyText(c);
            while (!arrived && frames < bound) {
                frame(c, *brain, to);
                ++frames;
                refresh(c);
                walked += " " + bodyText(c);
                ASSERT_FALSE(overlapsRock(*c.collider)) << edge << " frame " << frames;
                if (kind == DIAGONAL) {
                    const double x = c.collider->x + c.collider->width * 0.5;
                    const bool falling = c.collider->state == Collider::FALL && !c.collider->parent;
                    arrived = (falling && (to->x > from->x ? x > startX : x < startX)) ||
                              (c.mapX == to->x && c.mapY == to->y);
                    continue;
                }
                // Along its row or its column, between the two ends.
                const bool onLine = kind == SIDE
                                        ? c.mapY == from->y && c.mapX >= std::min(from->x, to->x) &&
                                              c.mapX <= std::max(from->x, to->x)
                                        : c.mapX == from->x && c.mapY >= std::min(from->y, to->y) &&
                                              c.mapY <= std::max(from->y, to->y);
                ASSERT_TRUE(onLine) << edge << " left its line at " << c.mapX << "," << c.mapY
                                    << " frame " << frames << around(from->x, from->y) << "\n"
                                    << walked;
                arrived = c.mapX == to->x && c.mapY == to->y;
            }
            ASSERT_TRUE(arrived) << edge << " not there in " << bound << " frames"
                                 << around(from->x, from->y) << "\n"
                                 << walked;
            slowest[kind] = std::max(slowest[kind], frames);
            ++replayed[kind];
            // A diagonal fall lands where it lands; the brain would search again from there.
            if (kind == DIAGONAL) break;
        }
        game->world->removeCollider(c.collider);
    }

    void checkLevel(const LevelCase& c, Rng& pick) {
        enter(c);
        const std::string name = c.name();
        MapGraph& g = *Brain::mapGraph;
        std::vector<Node*> all, standing;
        for (auto& row : g.nodes)
            for (Node* n : row)
                if (n) {
                    all.push_back(n);
                    if (stands(n->x, n->y) && !heldByAnObject(n->x, n->y)) standing.push_back(n);
                }
        ASSERT_FALSE(standing.empty()) << name;
        static const int RACES[] = {Character::KOBOLD, Character::GOBLIN,   Character::ORC,
                                    Character::TROLL,  Character::WEREWOLF, Character::GOLEM};
        auto any = [&pick](const std::vector<Node*>& from) {
            return from[size_t(pick.rangeInt(double(from.size())))];
        };
        MapGraph::Path path;
        for (int i = 0; i < 6; ++i) {
            Node* a = any(standing);
            Node* b = any(all);
            const int race = RACES[size_t(pick.rangeInt(6))];
            const bool flight = i % 3 == 2;
            const int budget = flight ? 1 + int(pick.rangeInt(40)) : 40;
            const bool found = flight ? g.getPathAway(a, b, path, budget, false)
                                      : g.getPathTo(a, b, path, budget, true);
            if (!found || (path.size() == 1 && path[0] == a)) continue;
            replay(name + (flight ? " fleeing" : " chasing"), race, a, path);
            if (HasFatalFailure()) return;
        }
    }

  private:
    RecordingPlan plan;
    Map::Plan savedPlan;
};

// The graph sweep's levels: every zone, the pocket dungeon at its sizes, both areas.
std::vector<LevelCase> replayCases() {
    std::vector<LevelCase> all = sweepCases(), cases(all.begin(), all.begin() + 230);
    cases.insert(cases.end(), all.end() - 2, all.end());
    return cases;
}

constexpr int SLICES = 4;

class PathReplaySweep : public PathReplay, public ::testing::WithParamInterface<int> {};

TEST_P(PathReplaySweep, PathsAreWalkableByTheBody) {
    const std::vector<LevelCase> cases = replayCases();
    for (size_t i = size_t(GetParam()); i < cases.size(); i += SLICES) {
        Rng pick(cases[i].seed ^ (uint32_t(cases[i].level) * 2654435761u));
        checkLevel(cases[i], pick);
        if (HasFatalFailure()) return;
    }
    std::string figures;
    for (int k = 0; k < KINDS; ++k)
        figures += std::string(KIND_NAMES[k]) + " " + std::to_string(replayed[k]) + " (slowest " +
                   std::to_string(slowest[k]) + ")  ";
    RecordProperty("edges", figures);
    std::cout << figures << "\n";
    // Every kind of move is met somewhere in the slice.
    for (int k = 0; k < KINDS; ++k)
        EXPECT_GT(replayed[k], 0) << KIND_NAMES[k];
}

INSTANTIATE_TEST_SUITE_P(Slices, PathReplaySweep, ::testing::Range(0, SLICES));

} // namespace

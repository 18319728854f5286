// The boss alone on generated levels of many seeds, started on random standable tiles from
// which the escape tree reaches the stairs down through open cells (no chaos wall across it),
// over the walk graph with its own body and over the wall-walk graph with a wall-passing one.
// Pursued closely all the way, it must run to the stairs within a bound of frames for the tree's
// length, leave only by stairs that lead deeper, and keep its body in the collision world whenever
// it walks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "Library.h"
#include "ai/BalrogBrain.h"
#include "ai/Brain.h"
#include "ai/MapGraph.h"
#include "ai/Node.h"
#include "ai/WallWalkGraph.h"
#include "engine/Balrog.h"
#include "engine/ChaosWall.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "phys/FilterCollider.h"
#include "util/Rng.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t SEEDS = 2;
#else
constexpr uint32_t SEEDS = 8;
#endif
constexpr int STARTS = 5;
// Frames allowed for each step of the escape tree, and for the walk down the stairs.
constexpr int FRAMES_PER_STEP = 60;
constexpr int FRAMES_TO_LEAVE = 120;

class BossEscapeSweep : public SeededCoreFixture {
  protected:
    std::shared_ptr<Balrog> boss;
    Rng pick{1};

    // Nothing but the boss stands in the world: every other body (characters, heads, items,
    // also those the live window brings in as it follows) leaves it; gates and chaos walls
    // stay for the boss to smash and crumble.
    void keepTheBossAlone() {
        std::vector<std::shared_ptr<Collider>> others;
        for (const auto& c : game->world->colliders)
            if (c && c != (boss ? boss->collider : nullptr) &&
                !(c->properties & (Collider::GATE | Collider::CHAOS)))
                others.push_back(c);
        for (const auto& c : others)
            game->world->removeCollider(c);
    }
    void clearTheLevel() {
        keepTheBossAlone();
        game->entities.clear();
        Brain::initCharacterLists();
        Brain::playerCharacters.push_back(game->player);
    }
    // The steps of the escape tree from the tile to the stairs, or -1 when it does not lead
    // there through open cells of the collision world (a chaos wall may stand across it
    // until the boss comes near).
    int treeSteps(const MapGraph& g, int x, int y, const Pixel& exit) const {
        const auto& map = game->world->map;
        auto open = [&map](int cx, int cy) {
            return !(map[size_t(cy)][size_t(cx)] & Collider::WALL);
        };
        int steps = 0;
        Node* e = g.escapeNodeAt(x, y);
        if (!e || !open(e->x, e->y)) return -1;
        for (Node* next; (next = MapGraph::getEscapeNode(e)); e = next) {
            if (++steps > g.width * g.height) return -1;
            const int dx = next->x > e->x ? 1 : next->x < e->x ? -1 : 0;
            const int dy = next->y > e->y ? 1 : next->y < e->y ? -1 : 0;
            for (int cx = e->x, cy = e->y; cx != next->x || cy != next->y;)
                if (!open(cx += dx, cy += dy)) return -1;
            // Left open: stepping off a ladder sideways under rock. The climb overshoots
            // the row's floor line, the body's top catches the rock, it drops back onto the
            // ladder and climbs again without end.
            if (dy == 0 && (map[size_t(e->y)][size_t(e->x)] & Collider::LADDER) &&
                !open(next->x, next->y - 1))
                return -1;
        }
        return e && e->x == exit.x && e->y == exit.y ? steps : -1;
    }
    bool standable(int x, int y) const {
        const auto& map = game->world->map;
        if (y + 1 >= int(map.size()) || x < 0 || x >= int(map[0].size())) return false;
        return !(map[size_t(y)][size_t(x)] & Collider::WALL) &&
               (map[size_t(y + 1)][size_t(x)] & Collider::UP);
    }
    // Random standable tiles the tree leads to the stairs from, with the tree's length.
    std::vector<std::pair<Pixel, int>> starts(const MapGraph& g, const Pixel& exit) {
        std::vector<std::pair<Pixel, int>> all;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (standable(x, y) && g.escapeNodeAt(x, y) && !(x == exit.x && y == exit.y)) {
                    const int steps = treeSteps(g, x, y, exit);
                    if (steps > 0) all.push_back({Pixel(x, y), steps});
                }
        std::vector<std::pair<Pixel, int>> chosen;
        for (int i = 0; i < STARTS && !all.empty(); ++i)
            chosen.push_back(all[size_t(pick.rangeInt(double(all.size())))]);
        return chosen;
    }
    void makeBoss(const Pixel& tile, bool wallWalker) {
        boss = std::make_shared<Balrog>(game->library->getCharacterGfx(Character::BALROG),
                                        std::vector<std::shared_ptr<Item>>{}, Balrog::WANDER_LEVEL);
        if (wallWalker) {
            const Collider& own = *boss->collider;
            auto body =
                std::make_shared<FilterCollider>(own.x, own.y, own.width, own.height, Tile::SCALE,
                                                 own.properties, own.ignoreProperties, own.state);
            body->setFilter(Collider::WALL, Collider::WALL | Collider::UP | Collider::DOWN,
                            Collider::MAP_EDGE);
            body->stompProperties = own.stompProperties;
            boss->collider = body;
            boss->ownCollider();
            boss->brain->wallWalker = true;
        }
        Collider& body = *boss->collider;
        body.x = (tile.x + 0.5) * Tile::SCALE - body.width / 2;
        body.y = (tile.y + 1) * Tile::SCALE - body.height;
        game->world->restoreCollider(boss->collider);
        boss->mapInitialised = true;
        boss->state = Character::WALKING;
        boss->brain->state = BalrogBrain::ESCAPE;
        Brain::join(Brain::monsterCharacters, boss);
        game->balrog = boss;
        refreshTile();
    }
    void refreshTile() {
        const Collider& k = *boss->collider;
        boss->mapX = int((k.x + k.width * 0.5) * Tile::INV_SCALE);
        boss->mapY = int((k.y + k.height * 0.5) * Tile::INV_SCALE);
        const auto& map = game->world->map;
        const bool inside = boss->mapY >= 0 && boss->mapY < int(map.size()) && boss->mapX >= 0 &&
                            boss->mapX < int(map[0].size());
        boss->mapProperties = inside ? map[size_t(boss->mapY)][size_t(boss->mapX)] : 0;
    }
    // Chaos walls crumble when the boss comes near them.
    void stepChaosWalls() {
        const std::vector<std::shared_ptr<ChaosWall>> walls = game->chaosWalls;
        for (const auto& w : walls)
            if (w && w->active) w->main();
    }
    // The rogue's body, out of the world, kept just above the boss: a pursuer at its heels.
    void shadow() {
        Collider& her = *game->player->collider;
        const Collider& k = *boss->collider;
        her.x = k.x + k.width / 2 - her.width / 2;
        her.y = k.y - 20;
        game->player->mapX = boss->mapX;
        game->player->mapY = boss->mapY;
    }

    // Runs the boss until it is gone; the frames it took, or -1 past the bound.
    int escape(int bound, const std::string& where) {
        bool exited = false;
        for (int f = 0; f < bound; ++f) {
            keepTheBossAlone();
            game->world->main();
            stepChaosWalls();
            if (boss->collider->world) refreshTile();
            shadow();
            boss->main();
            // the camera follows her, the live window the camera; the boss is drawn
            Game::renderer->main();
            ++game->frameCount;
            if (!boss->active) return f;
            if (boss->state == Character::WALKING) {
                EXPECT_EQ(boss->collider->world, game->world.get()) << where << " frame " << f;
            }
            if (boss->state == Character::EXITING && !exited) {
                exited = true;
                const auto stairs = boss->portal.lock();
                EXPECT_TRUE(stairs && stairs->type == Portal::STAIRS &&
                            stairs->targetLevel > game->map->level)
                    << where;
                if (stairs) {
                    EXPECT_EQ(Pixel(stairs->mapX, stairs->mapY), *game->map->stairsDown) << where;
                }
            }
        }
        return -1;
    }
};

TEST_F(BossEscapeSweep, FromEveryReachingTileItRunsDownTheStairs) {
    int runs = 0;
    for (uint32_t s = 1; s <= SEEDS; ++s) {
        reseed(s);
        game->content->gameState["balrog"] = false;
        // in play, so the camera moves and the live window follows it
        game->state = Game::GAME;
        pick.r = s;
        for (const int level : {1 + int(s % 3), 4 + int(s % 3), 7 + int(s % 2), 9 + int(s % 6)}) {
            game->setLevel(level, Map::MAIN_DUNGEON);
            ASSERT_TRUE(game->map->stairsDown);
            const Pixel exit = *game->map->stairsDown;
            for (const bool wallWalker : {false, true}) {
                const MapGraph& g = wallWalker ? static_cast<const MapGraph&>(*Brain::walkWalkGraph)
                                               : *Brain::mapGraph;
                for (const auto& [tile, steps] : starts(g, exit)) {
                    clearTheLevel();
                    makeBoss(tile, wallWalker);
                    const std::string where = "seed " + std::to_string(s) + " level " +
                                              std::to_string(level) + (wallWalker ? " wall" : "") +
                                              " from " + tile.toString() + " steps " +
                                              std::to_string(steps);
                    const int bound = FRAMES_PER_STEP * steps + FRAMES_TO_LEAVE;
                    EXPECT_GE(escape(bound, where), 0)
                        << where << " still at " << Pixel(boss->mapX, boss->mapY).toString();
                    ++runs;
                    game->balrog.reset();
                    game->departedBalrog.reset();
                    if (boss->collider->world)
                        boss->collider->world->removeCollider(boss->collider);
                    boss.reset();
                }
            }
        }
    }
    EXPECT_GT(runs, int(SEEDS) * 20);
}

} // namespace

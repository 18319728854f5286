// Over many seeds on generated levels of every zone: blasts cover exactly the tiles a flood
// over faces reaches, and missiles of every kind never cross a solid face between frames,
// never rest in a solid cell and end (or hang) within a bound. In drawn rooms: every thrown
// item ends in exactly one place, including the level's records after a change mid-flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <set>

#include "MissileFixture.h"
#include "engine/Effect.h"
#include "level/Map.h"

namespace {

// Checks blasts and missiles against geometry worked out here from the level's cells, apart from
// the engine's own collision code. Levels are generated from seeds, entered by swapping in a fresh
// world, and then stepped frame by frame; the third test uses drawn rooms instead. Cells are
// indexed row first and their bits mark faces, which the flood, crossing and resting checks all
// read from the current world. A level must therefore be entered before any of these helpers is
// used. The fixed generators make a failure repeatable, but adding or removing a draw changes
// every later case.
class MissileProperties : public MissileFixture {
  protected:
    struct Level {
        std::string name;
        std::vector<std::vector<int32_t>> cells;
    };
    // Main-dungeon levels through each zone to chaos, and the overworld with its open top.
    std::vector<Level> generated(int seeds) {
        std::vector<Level> out;
        for (int seed = 1; seed <= seeds; ++seed)
            for (auto [level, type] : {std::pair{1, Map::MAIN_DUNGEON},
                                       {4, Map::MAIN_DUNGEON},
                                       {7, Map::MAIN_DUNGEON},
                                       {10, Map::MAIN_DUNGEON},
                                       {Map::OVERWORLD, Map::AREA}}) {
                // Both seed and generator are reset before every map, so a level does not depend
                // on those built before it. The five levels of one seed share the same start: seed
                // 2 gives 15434.
                Map::seed = uint32_t(seed) * 7717u;
                Map::random = Rng(Map::seed);
                Map map(level, type);
                out.push_back({"seed " + std::to_string(seed) + " level " + std::to_string(level),
                               Game::createPropertyMap(map.layers[Map::BLOCKS])});
            }
        return out;
    }
    // The blast map must have the same size as the world, because both are read with the same row
    // and column. The lists are emptied so that nothing from the previous level is stepped in this
    // one.
    void enter(const Level& l) {
        const int h = int(l.cells.size()), w = int(l.cells[0].size());
        game->world = std::make_shared<CollisionWorld>(w, h, 16);
        game->world->map = l.cells;
        Explosion::initMap(w, h);
        game->entities.clear();
        game->explosions.clear();
        game->items.clear();
    }
    const std::vector<std::vector<int32_t>>& cells() const { return game->world->map; }
    // Needs every bit of SOLID, while openTile needs none of them. A cell with only some of the
    // faces is thus neither solid nor open.
    bool solidCell(int c, int r) const {
        return (cells()[size_t(r)][size_t(c)] & Collider::SOLID) == Collider::SOLID;
    }
    int width() const { return game->world->width; }
    int height() const { return game->world->height; }

    // The test's own flood: a step crosses into a neighbour on the grid unless the face it
    // would enter through is set there.
    std::set<std::pair<int, int>> flood(int x, int y, int reach) const {
        // The start is covered even when it lies in a wall, and reach 0 covers it alone. With no
        // walls near, reach 1 covers 5 tiles and reach 2 covers 13.
        std::set<std::pair<int, int>> seen{{x, y}};
        std::deque<std::tuple<int, int, int>> open{{x, y, 0}};
        // The bit is the face of the neighbour being entered, so a step up meets its DOWN face.
        // The faces of the tile being left are not looked at.
        const int steps[4][3] = {{0, -1, Collider::DOWN},
                                 {1, 0, Collider::LEFT},
                                 {0, 1, Collider::UP},
                                 {-1, 0, Collider::RIGHT}};
        while (!open.empty()) {
            auto [cx, cy, d] = open.front();
            open.pop_front();
            // The queue is first in, first out, so a tile is first met by its shortest path.
            // Marking it then cannot cut short a route that would have reached farther.
            if (d == reach) continue;
            for (const auto& s : steps) {
                const int nx = cx + s[0], ny = cy + s[1];
                if (nx < 0 || ny < 0 || nx >= width() || ny >= height()) continue;
                if (cells()[size_t(ny)][size_t(nx)] & s[2]) continue;
                if (seen.insert({nx, ny}).second) open.emplace_back(nx, ny, d + 1);
            }
        }
        return seen;
    }
    // Draws until a tile fits, so the level must have at least one open tile or this does not
    // return.
    std::pair<int, int> openTile(std::mt19937& rng) const {
        for (;;) {
            const int x = int(rng() % unsigned(width())), y = int(rng() % unsigned(height()));
            if ((cells()[size_t(y)][size_t(x)] & Collider::SOLID) == 0) return {x, y};
        }
    }

    // The cells a body's edge spans on an axis, from a start and a size.
    static std::pair<int, int> span(double start, double size) {
        // Pulls both ends in a little, so touching a cell's border does not count as being in it.
        // A body from 16 to 32 spans cell 1 alone; without this it would span 1 and 2.
        const double eps = 1e-6;
        return {int(std::floor((start + eps) / 16)), int(std::floor((start + size - eps) / 16))};
    }
    // Outside the grid there is no face, so callers may pass cells beyond the edge.
    bool face(int c, int r, int bit) const {
        return c >= 0 && r >= 0 && c < width() && r < height() &&
               (cells()[size_t(r)][size_t(c)] & bit);
    }
    // A solid face entered along one axis between two places of the leading edge, across the
    // cells the body spans on the other axis.
    bool entersAFace(double from, double to, double size, std::pair<int, int> across,
                     bool alongX) const {
        const bool forward = to > from;
        const auto [a0, a1] = span(from, size);
        const auto [b0, b1] = span(to, size);
        // Only the edge in front matters: the far end when moving forward, the near end when
        // moving back. A 6 wide body going from 9 to 14 moves its front from 15 to 20, so from
        // cell 0 into cell 1, whose LEFT face is then tested.
        const int a = forward ? a1 : a0, b = forward ? b1 : b0;
        const int bit = alongX ? (forward ? Collider::LEFT : Collider::RIGHT)
                               : (forward ? Collider::UP : Collider::DOWN);
        // Walks every cell between the two places, so a fast missile that jumps over a thin wall
        // in one frame is caught too. The starting cell is left out because its face was entered
        // earlier.
        for (int k = std::min(a, b); k <= std::max(a, b); ++k) {
            if (k == a) continue;
            for (int s = across.first; s <= across.second; ++s)
                if (alongX ? face(k, s, bit) : face(s, k, bit)) return true;
        }
        return false;
    }
    bool crossesAFace(const Rectangle& from, const Rectangle& to) const {
        // Each axis is tested by itself, across the cells the body spanned at the start of the
        // frame. An axis without movement is skipped.
        return (to.x != from.x &&
                entersAFace(from.x, to.x, from.width, span(from.y, from.height), true)) ||
               (to.y != from.y &&
                entersAFace(from.y, to.y, from.height, span(from.x, from.width), false));
    }
    bool restsInSolid(const Rectangle& b) const {
        const auto [r0, r1] = span(b.y, b.height);
        const auto [c0, c1] = span(b.x, b.width);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (c >= 0 && r >= 0 && c < width() && r < height() && solidCell(c, r)) return true;
        return false;
    }
};

TEST_F(MissileProperties, BlastsCoverExactlyTheFloodOverFaces) {
    std::mt19937 rng(2027);
    int blasts = 0;
    for (const Level& l : generated(4)) {
        enter(l);
        for (int i = 0; i < 6; ++i) {
            // Any tile will do, walls included, since the flood also starts in whatever cell it is
            // given.
            const int x = int(rng() % unsigned(width())), y = int(rng() % unsigned(height()));
            const int reach = int(rng() % 7);
            // The id is taken at once, because the blast's tiles are gone by the time the map is
            // read. It also tells this blast's marks from those of earlier blasts on the same
            // level.
            const int id = Explosion::create(0, x, y, reach, 0)->id;
            // The limit grows with reach: 14 frames for reach 0 and 68 for reach 6. The blast must
            // be over before the comparison, or its cover could still be growing.
            for (int f = 0; f < 9 * reach + 14 && !game->explosions.empty(); ++f)
                step();
            ASSERT_TRUE(game->explosions.empty()) << l.name << ": it ends in time";
            std::set<std::pair<int, int>> covered;
            for (int r = 0; r < height(); ++r)
                for (int c = 0; c < width(); ++c)
                    if (Explosion::map[size_t(r)][size_t(c)] == id) covered.insert({c, r});
            ASSERT_EQ(covered, flood(x, y, reach))
                << l.name << " from " << x << "," << y << " reach " << reach;
            ++blasts;
        }
    }
    EXPECT_EQ(blasts, 4 * 5 * 6);
}

TEST_F(MissileProperties, NoMissileCrossesASolidFaceOrRestsInAWallAndEachEndsInTime) {
    std::mt19937 rng(31337);
    int launched = 0, hung = 0;
    for (const Level& l : generated(3)) {
        enter(l);
        // Replaces the hook with one that finds no site; the fixture's TearDown clears it again.
        Missile::initInvasionSite = [](int, int, Collider*) { return nullptr; };
        for (int i = 0; i < 25; ++i) {
            const auto [tx, ty] = openTile(rng);
            const int kind = 1 + int(rng() % 4);
            const int dir = int(rng() % 4);
            double dx = dir == 0 ? 1 : dir == 1 ? -1 : 0, dy = dir == 2 ? -1 : dir == 3 ? 1 : 0;
            // Items and runes are launched only sideways, while the other kinds keep any of the
            // four directions. One chaos bolt in six gets no direction at all, which is the case
            // allowed to hang below.
            if (kind == Missile::ITEM || kind == Missile::RUNE) dx = rng() % 2 ? 1 : -1, dy = 0;
            if (kind == Missile::CHAOS && rng() % 6 == 0) dx = dy = 0;
            const int items[] = {Item::DAGGER, Item::CHAKRAM, Item::BOMB, Item::HARPOON,
                                 Item::SHORT_BOW};
            std::shared_ptr<Item> item;
            std::shared_ptr<Effect> effect;
            bool alchemical = false;
            if (kind == Missile::ITEM) {
                item = throwing(items[rng() % 5], 1 + int(rng() % 20));
            } else {
                const int runes[] = {Effect::CHAOS, Effect::HEAL, Effect::XP, Effect::SLOW};
                const int rune = runes[rng() % 4];
                effect = std::make_shared<Effect>(rune, 5, Effect::THROWN);
                alchemical = rune != Effect::SLOW;
                if (kind == Missile::RUNE && rng() % 2)
                    item = std::make_shared<Item>(rune, Item::RUNE, 0);
            }
            auto m = fire(kind, (tx + 0.5) * 16, (ty + 0.5) * 16, dx, dy, nullptr, item, effect,
                          int(rng() % 11), alchemical);
            ++launched;
            // Time for a flight of width plus height in pixels for each reflection and two more,
            // plus 20 frames. On a 40 by 30 level with speed 5 and no reflections that is 2 * 70 *
            // 16 / 5 + 20 = 468 frames. The floor of 0.5 avoids dividing by zero for a still
            // missile.
            const double bound =
                (m->reflections + 2) * (width() + height()) * 16 / std::max(m->speed, 0.5) + 20;
            // A copy, since the collider itself moves during the step.
            Rectangle before = *m->collider;
            int frames = 0;
            for (; frames < int(bound) && m->active; ++frames) {
                step();
                const Rectangle now = *m->collider;
                ASSERT_FALSE(crossesAFace(before, now))
                    << l.name << " kind " << kind << " frame " << frames;
                ASSERT_FALSE(restsInSolid(now)) << l.name << " kind " << kind;
                before = now;
            }
            // Still active after the bound, so it must have no direction. It is killed here, as it
            // would not end by itself within the time allowed.
            if (m->active) {
                ASSERT_TRUE(m->dx == 0 && m->dy == 0) << l.name << ": only a still bolt hangs";
                ++hung;
                m->kill();
            }
            blastOut();
            game->entities.clear();
            game->items.clear();
        }
    }
    EXPECT_EQ(launched, 3 * 5 * 25);
    // Under 93 of the 375 launches may hang, so the run cannot pass with mostly still missiles.
    EXPECT_LT(hung, launched / 4);
}

TEST_F(MissileProperties, EveryThrownItemEndsInExactlyOnePlace) {
    std::mt19937 rng(4242);
    const CellOdds odds{0.08, 0.04, 0.02, 0.01};
    int ends[6] = {};
    for (int seed = 0; seed < 150; ++seed) {
        auto rows = randomRoom(18, 8, odds, rng);
        // Clears two rows and lays a floor under them, so both characters have room to stand in
        // row 6 and a throw has a lane between them, whatever the random room held.
        for (int c = 1; c < 17; ++c)
            rows[6][size_t(c)] = '.', rows[5][size_t(c)] = '.', rows[7][size_t(c)] = '#';
        grid(rows);
        auto thrower = stand(2 + int(rng() % 4), 6);
        // The thrower carries the same bit that its missiles are told to ignore.
        thrower->collider->properties |= Collider::MONSTER;
        thrower->missileIgnore = Collider::MONSTER;
        thrower->attack = double(int(rng() % 3)) - 1;
        auto foe = stand(9 + int(rng() % 6), 6, Character::MINION);
        // Health far above any expected damage keeps the foe standing, so it can still catch the
        // item.
        foe->totalHealth = foe->health = 1e6;
        foe->looking = rng() % 2 ? Character::LEFT : Character::RIGHT;
        // -1 stands for a thrown rune, which is built differently from the three weapons.
        const int ids[] = {Item::DAGGER, Item::CHAKRAM, Item::BOMB, -1};
        const int id = ids[rng() % 4];
        std::shared_ptr<Missile> m;
        std::shared_ptr<Item> thrown;
        const double dx = rng() % 4 ? 1 : -1;
        if (id < 0) {
            thrown = std::make_shared<Item>(Effect::SLOW, Item::RUNE, 0);
            m = fire(Missile::RUNE, 0, 0, dx, 0, thrower, thrown,
                     std::make_shared<Effect>(Effect::SLOW, 20, Effect::THROWN),
                     MissileCreator::RUNE_REFLECTIONS, false, thrower->missileIgnore);
        } else {
            thrown = throwing(id, 1 + int(rng() % 20));
            m = fire(Missile::ITEM, 0, 0, dx, 0, thrower, thrown, nullptr,
                     id == Item::CHAKRAM ? MissileCreator::CHAKRAM_REFLECTIONS : 0, false,
                     thrower->missileIgnore);
        }
        // About one run in five packs the item away at a frame from 0 to 29, as a level change
        // would. In the others -1 never matches a frame; a missile that ends sooner is not packed
        // either.
        const int leaveAt = rng() % 5 == 0 ? int(rng() % 30) : -1;
        std::shared_ptr<Item> recorded;
        for (int f = 0; f < 3000 && m->active; ++f) {
            if (f == leaveAt)
                recorded = m->packThrownItem();
            else
                step();
        }
        ASSERT_FALSE(m->active) << "seed " << seed;
        auto has = [&](const std::vector<std::shared_ptr<Item>>& l) {
            return std::count(l.begin(), l.end(), thrown);
        };
        // An item listed twice on the floor does not count as being there, so a duplicate drop
        // fails the sum below.
        const long onFloor = thrown->location == Item::DROPPED && thrown->active &&
                             std::count(game->items.begin(), game->items.end(), thrown) == 1;
        const long inRecord = recorded == thrown;
        const long blasted = std::any_of(game->explosions.begin(), game->explosions.end(),
                                         [&](const auto& e) { return e->item == thrown; });
        // A rune may also be spent on its target and be nowhere. Its location must then be
        // UNASSIGNED, so a rune lost in any other state still fails.
        const bool runeUsed =
            id < 0 && !onFloor && !inRecord && thrown->location == Item::UNASSIGNED;
        // kept in loot or in hand; the minion keeps what she catches in the shared inventory
        const long back = has(thrower->loot) > 0 || thrower->throwable == thrown;
        const long caught = has(foe->loot) > 0 || foe->throwable == thrown ||
                            (thrown->location == Item::INVENTORY && !back);
        // Zero means the item was lost and two or more that it was duplicated. The sum is taken
        // before blastOut, because an exploding item is found only through its live blast tiles.
        const long places = onFloor + back + caught + inRecord + blasted + long(runeUsed);
        ASSERT_EQ(places, 1) << "seed " << seed << " item " << id << " loc " << thrown->location
                             << " active " << thrown->active << " items " << game->items.size()
                             << " leave " << leaveAt;
        EXPECT_EQ(m->item, nullptr) << "the missile lets go of it";
        // Exactly one place holds by now, so the order of these choices does not matter.
        ends[onFloor ? 0 : back ? 1 : caught ? 2 : inRecord ? 3 : blasted ? 4 : 5]++;
        blastOut();
    }
    // Guards against a run that passes without meeting some ending. Changing the seed, the room
    // odds or the order of draws may leave one unseen and fail here.
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(ends[i], 0) << "every ending is seen, ending " << i;
}

} // namespace

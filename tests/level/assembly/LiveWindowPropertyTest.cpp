// Random pans and jumps over generated levels: after every step the window has its bounds,
// every object of the level is in exactly one place, and coming back to the start brings back
// the very objects the window opened with.
#include "LiveWindowFixture.h"

#include <map>
#include <random>
#include <set>
#include <string>

#include "MapFixture.h"
#include "engine/Character.h"
#include "level/Map.h"

namespace {

using M = MapTileManager;

// Checks the window from outside after each step: the level's stored layers, the window's live
// cells and the game's lists are counted separately, and the counts must agree for each object
// noted so far. Those records belong to one level and are emptied before the next is built, while
// parkedSeen adds up over the whole test.
class LiveWindowProperty : public WithStandInPlan<LiveWindowFixture> {
  protected:
    void SetUp() override {
        WithStandInPlan::SetUp();
        // No run: the level model asks the stand-in plan, whose seed the test sets.
        game->content.reset();
    }

    std::shared_ptr<Map> level;
    std::set<Entity*> everyObject;
    // Shares ownership of each noted object. The set above holds bare addresses, so an object
    // freed during the walk could otherwise leave a dangling entry, or have its address taken by a
    // new object and be mistaken for it.
    std::vector<std::shared_ptr<Entity>> keepAlive;
    // How often a parked object was seen, so the walk is known to park at all.
    int parkedSeen = 0;

    // The set's insert tells whether the object is new, so meeting it again in another cell or
    // list adds no second owner.
    void note(const std::shared_ptr<Entity>& e) {
        if (e && everyObject.insert(e.get()).second) keepAlive.push_back(e);
    }
    void noteCell(const MapCell& cell) {
        for (const MapCell::Thing& t : cell.things())
            if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&t)) note(*e);
    }
    // What a frame's list walk does: inactive members leave.
    template <class T> static void walk(std::vector<T>& list) {
        std::erase_if(list, [](const T& m) { return !m || !m->active; });
    }
    // Has to run between a step of the window and checkPlaces, which wants a parked object in none
    // of these five lists.
    void walkLists() {
        walk(game->entities);
        walk(game->items);
        walk(game->torches);
        walk(game->portals);
        walk(game->chaosWalls);
    }
    // Counts rather than searches, so an object entered twice in one list shows up as 2.
    template <class T> static int count(const std::vector<T>& list, const Entity* e) {
        int n = 0;
        for (const auto& m : list)
            n += m.get() == e;
        return n;
    }
    static int count(const MapCell& cell, const Entity* e) {
        int n = 0;
        for (const MapCell::Thing& t : cell.things())
            if (const auto* m = std::get_if<std::shared_ptr<Entity>>(&t)) n += m->get() == e;
        return n;
    }

    // The window's tiles hold, on each axis, the view with three tiles around it, at most six
    // on a side the view has not yet used up, all on the level, in consecutive order.
    void checkBounds(const std::string& at) {
        // The canvas moves opposite to the view, hence the minus. The cast cuts toward zero: a
        // view at x = 40 gives L = 2, and one at x = -24 gives L = -1.
        const int L = -static_cast<int>(canvas->x / 16), T = -static_cast<int>(canvas->y / 16);
        const Pixel& tl = tiles->topLeftLayers[M::ENTITY_LAYER];
        const Pixel& br = tiles->bottomRightLayers[M::ENTITY_LAYER];
        const int w = tiles->width, h = tiles->height;
        // The bottom-right corner is exclusive, so the last tile held is br - 1.
        ASSERT_EQ(cols(), span(tl.x, br.x - 1)) << at;
        ASSERT_EQ(rows(), span(tl.y, br.y - 1)) << at;
        // The view is 20 tiles wide and 15 high. With L = 10 the first column may be 4 to 7 and
        // the last 33 to 35; on a level 30 wide both limits for the last column become 29.
        ASSERT_GE(tl.x, std::max(0, L - 6)) << at;
        ASSERT_LE(tl.x, std::max(0, L - 3)) << at;
        ASSERT_GE(br.x - 1, std::min(w - 1, L + 23)) << at;
        ASSERT_LE(br.x - 1, std::min(w - 1, L + 25)) << at;
        ASSERT_GE(tl.y, std::max(0, T - 6)) << at;
        ASSERT_LE(tl.y, std::max(0, T - 3)) << at;
        ASSERT_GE(br.y - 1, std::min(h - 1, T + 18)) << at;
        ASSERT_LE(br.y - 1, std::min(h - 1, T + 20)) << at;
        ASSERT_EQ(tiles->scrollTopleftX, tl.x * 16) << at;
        ASSERT_EQ(tiles->scrollBottomrightY, br.y * 16) << at;
        const auto& live = tiles->activeMapLayers[M::ENTITY_LAYER];
        ASSERT_EQ(live.size(), rows().size()) << at;
        for (const auto& row : live)
            ASSERT_EQ(row.size(), cols().size()) << at;
    }

    // Live: in no stored cell, and held by its live cell exactly when it is fixed. Parked: in
    // one stored cell, and nowhere live.
    void checkPlaces(const std::string& at) {
        // Objects that first appear live are noted before anything is counted, so they are held to
        // the same rules from this step on.
        const auto& live = tiles->activeMapLayers[M::ENTITY_LAYER];
        for (const auto& row : live)
            for (const MapCell& cell : row)
                noteCell(cell);
        for (const auto& e : game->entities)
            note(e);
        std::map<const Entity*, int> inStored, inLive;
        for (const auto& row : level->layers[Map::ENTITIES])
            for (const MapCell& cell : row)
                for (const MapCell::Thing& t : cell.things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&t))
                        ++inStored[e->get()];
        for (const auto& row : live)
            for (const MapCell& cell : row)
                for (const MapCell::Thing& t : cell.things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&t))
                        ++inLive[e->get()];
        for (Entity* e : everyObject) {
            const int lists = count(game->entities, e) + count(game->items, e) +
                              count(game->torches, e) + count(game->portals, e) +
                              count(game->chaosWalls, e);
            // The active flag decides which rules apply. A fixed live object sits in one live cell
            // and in at most one list; a free one sits in no cell, so its single list entry is all
            // that places it. Looking up an object missing from either map yields 0.
            if (e->active) {
                ASSERT_EQ(inStored[e], 0) << at << ": live and parked";
                ASSERT_EQ(inLive[e], e->free ? 0 : 1) << at;
                ASSERT_LE(lists, 1) << at;
                if (e->free) {
                    ASSERT_EQ(lists, 1) << at << ": a free object live in no list";
                }
            } else {
                ++parkedSeen;
                ASSERT_EQ(inStored[e], 1) << at << ": parked nowhere or twice";
                ASSERT_EQ(inLive[e], 0) << at;
                ASSERT_EQ(lists, 0) << at;
            }
        }
    }

    // Keyed by level column and row, not by position in the window, so that snapshots taken with
    // different top-left tiles can be compared. The copied lists share ownership of their objects,
    // and comparing them compares object identity.
    std::map<std::pair<int, int>, MapCell::List> liveCells() const {
        std::map<std::pair<int, int>, MapCell::List> out;
        const auto& live = tiles->activeMapLayers[M::ENTITY_LAYER];
        const auto& c = tiles->mapColsIndexLayers[M::ENTITY_LAYER];
        const auto& r = tiles->mapRowsIndexLayers[M::ENTITY_LAYER];
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = 0; j < live[i].size(); ++j)
                out[{c[j], r[i]}] = live[i][j].things();
        return out;
    }
};

TEST_F(LiveWindowProperty, RandomPansKeepEveryObjectInOnePlace) {
    int levels = 0;
    for (uint32_t seed : {1234567u, 42u, 987654u, 5555u, 31337u, 8080u}) {
        for (int number : {1, 3, 5, 8, 11}) {
            standIn.seed = seed;
            // The old level's objects must leave the records here, or checkPlaces would look for
            // them in the new level's layers.
            level = std::make_shared<Map>(number, Map::MAIN_DUNGEON);
            everyObject.clear();
            keepAlive.clear();
            for (const auto& row : level->layers[Map::ENTITIES])
                for (const MapCell& cell : row)
                    noteCell(cell);
            // The pointer aims at the level's own layers but shares ownership of the whole level.
            // Window and checkPlaces therefore work on the same cells, and what the window parks
            // is seen there without copying.
            adopt(std::shared_ptr<M::StoredLayers>(level, &level->layers), level->width,
                  level->height);
            const Pixel start = level->start.value_or(Pixel(0, 0));
            tiles->init(start.x, start.y);
            const double startX = canvas->x, startY = canvas->y;
            const auto opened = liveCells();
            const std::string pair = std::to_string(seed) + "/" + std::to_string(number);
            checkBounds(pair + " open");
            checkPlaces(pair + " open");

            // Seeded from the pair, so a failing step named in the message can be replayed.
            std::mt19937 random(seed + static_cast<uint32_t>(number));
            // The view may pass the level's edges by up to 32 pixels. A level 40 tiles wide gives
            // maxX = 352; one 10 wide gives -128, which the max calls below raise to -32, since
            // neither the distributions nor clamp accept an upper limit under the lower one.
            const double maxX = level->width * 16.0 - 320 + 32,
                         maxY = level->height * 16.0 - 205 + 32;
            std::uniform_real_distribution<double> anyX(-32, std::max(-32.0, maxX));
            std::uniform_real_distribution<double> anyY(-32, std::max(-32.0, maxY));
            std::uniform_int_distribution<int> nudge(-24, 24), kind(0, 9);
            for (int step = 0; step < 150; ++step) {
                double x = -canvas->x, y = -canvas->y;
                // About one step in ten jumps anywhere; the others move at most 24 pixels, a tile
                // and a half, on each axis.
                if (kind(random) == 0) {
                    x = anyX(random);
                    y = anyY(random);
                } else {
                    x = std::clamp(x + nudge(random), -32.0, std::max(-32.0, maxX));
                    y = std::clamp(y + nudge(random), -32.0, std::max(-32.0, maxY));
                }
                viewAt(x, y);
                walkLists();
                const std::string at = pair + " step " + std::to_string(step);
                checkBounds(at);
                checkPlaces(at);
                // A fatal assertion leaves only the helper it is in, so the walk has to be stopped
                // here.
                if (HasFatalFailure()) return;
            }

            // The canvas offsets are negated back into the level pixels viewAt takes.
            viewAt(-startX, -startY);
            walkLists();
            checkPlaces(pair + " back");
            for (const auto& [tile, things] : liveCells()) {
                auto was = opened.find(tile);
                // The window's edges may lie a few tiles further out or in than at the opening,
                // depending on the way it came, so only tiles held both times are compared.
                if (was == opened.end()) continue;
                EXPECT_EQ(things, was->second)
                    << pair << " tile " << tile.first << "," << tile.second;
            }
            ++levels;
        }
    }
    EXPECT_EQ(levels, 30);
    // Counts sightings, not distinct objects: one object parked through ten checks adds ten.
    // Without this floor the parked rules could pass by never being tried.
    EXPECT_GT(parkedSeen, 1000);
}

} // namespace

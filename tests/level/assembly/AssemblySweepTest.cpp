// The sweep: the generation cases (100 seeds with the degenerate ones, levels 1 to 20,
// the pocket dungeon at its three sizes, both areas) built through the level model from a
// planned run, with 0 to 3 stored portals and every kind of last exit, and checked against
// independent rules: where access points may stand, where the player enters, that the key
// can be reached without the lock gate, what the gates are, that every placed object sits
// parked in its own cell of the entity layer, the features' rules (traps, critters,
// torches, decor, the count to clear) and the backdrop's.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "FeatureChecks.h"
#include "LevelText.h"
#include "RunContentFixture.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/Writing.h"
#include "geom/Tile.h"
#include "level/LevelCases.h"
#include "level/Room.h"
#include "level/Surface.h"

namespace {

// How the player left her last level, relative to the level being entered.
enum Exit { FROM_ABOVE, FROM_BELOW, THROUGH_PORTAL, NO_MATCH, EXIT_KINDS };

// What Player remembers of the last exit: the kind of access point used, the level left and that
// level's map type. prepare writes the three into Player's statics, and checkStart compares whole
// triples, so a match on the level alone is not enough.
struct Exited {
    int type, level, mapType;
};

// layout is the case the layout generator knows, while level and type are what Map is built with.
// The two levels differ only for the pocket dungeon, where layout.level is the size and level is
// the depth it is opened at.
struct SweepCase {
    LevelCase layout;
    int level, type;
    int portals;
    Exit exit;
    std::string name() const {
        return layout.name() + " built as " + std::to_string(level) + "/" + std::to_string(type) +
               " portals " + std::to_string(portals) + " exit " + std::to_string(exit);
    }
};

std::vector<SweepCase> cases() {
    std::vector<SweepCase> out;
    for (const LevelCase& c : sweepCases()) {
        // Both choices are fixed by seed and level, so a failing case comes back the same on each
        // run. Seed 23 on level 2 gives (2 + 2) % 4 = 0 portals and exit (4 + 6) % 4 = 2,
        // THROUGH_PORTAL: a portal exit with no stored portal, which must fall back like a
        // mismatch.
        const int k = static_cast<int>((c.seed / 11 + static_cast<uint32_t>(c.level)) % 4);
        const Exit e =
            static_cast<Exit>((c.seed / 5 + static_cast<uint32_t>(c.level) * 3) % EXIT_KINDS);
        // Turns a size into a depth that gives the same size back: size 3 with seed 27 becomes
        // level 20 + 7 = 27, and the test body recovers 1 + 27 / 10 = 3. The last digit of the
        // seed spreads the cases over the ten depths of a size.
        if (c.type == MapBitmap::ITEM_DUNGEON)
            out.push_back({c, (c.level - 1) * 10 + static_cast<int>(c.seed % 10), c.type, k, e});
        else
            out.push_back({c, c.level, c.type, k, e});
    }
    // The areas with and without their one portal, and every kind of exit.
    for (int area : {Map::OVERWORLD, Map::UNDERWORLD})
        for (int k = 0; k <= 2; ++k)
            for (int e = 0; e < EXIT_KINDS; ++e)
                out.push_back({{1u, area, Map::AREA, 0, 0, 0}, area, Map::AREA, k, Exit(e)});
    return out;
}

// Portal i of a level: each leads somewhere else, so no two share a key.
Amf3Value portalRecord(int i, int level) {
    // The index is the portal's place in the stored list. checkAccessPoints and checkStart call
    // this again with the same index to know what portal i must be, so the result may depend on
    // nothing but the two arguments.
    switch (i) {
    case 0:
        return Content::portalXML(Portal::PORTAL, Map::UNDERWORLD, Map::AREA);
    case 1:
        return Content::portalXML(Portal::PORTAL, level + 7, Map::MAIN_DUNGEON);
    case 2:
        return Content::portalXML(Portal::PORTAL, level, Map::ITEM_DUNGEON);
    default:
        return Content::portalXML(Portal::MONSTER, level + 1, Map::MAIN_DUNGEON);
    }
}

// The way back that a portal record names.
Exited leadsTo(const Amf3Value& record) {
    // A portal leads back where she came from when its own type and target equal the last exit, so
    // the record's attributes can be read straight into an Exited.
    const pugi::xml_node x = record.xml();
    return {x.attribute("type").as_int(), x.attribute("targetLevel").as_int(),
            x.attribute("targetType").as_int()};
}

// The portal index matters only for THROUGH_PORTAL. It may name a record that was not placed: with
// no portals stored it is 0, and an area given two records places one while seed 1 picks index 1.
// Both then count as no match.
Exited exitFor(const SweepCase& c, int portal) {
    const int L = c.level;
    switch (c.exit) {
    case FROM_ABOVE:
        // Above level 1 lies an area and not another dungeon level, so the map type changes there
        // along with the level.
        return {Portal::STAIRS, L - 1, L == 1 ? Map::AREA : Map::MAIN_DUNGEON};
    case FROM_BELOW:
        return {Portal::STAIRS, L + 1, Map::MAIN_DUNGEON};
    case THROUGH_PORTAL:
        return leadsTo(portalRecord(portal, L));
    default:
        // Level 999 lies far beyond any level or portal target in the table, so no access point
        // can lead back to it and the fallback order decides the start.
        return {Portal::PORTAL, 999, Map::MAIN_DUNGEON};
    }
}

// The cell rule written again, with ledges forbidden: a cell that passes it is a candidate
// whatever its ledge draw.
bool passesWithoutLedges(const BitmapData& b, const MapBitmap& layout, int x, int y,
                         const std::vector<Pixel>& placed) {
    // A distance of at most 1 covers the placed cell itself and its four direct neighbours; a
    // diagonal neighbour has distance 2 and stays allowed.
    for (const Pixel& p : placed)
        if (std::abs(p.x - x) + std::abs(p.y - y) <= 1) return false;
    // Either secret room may be null when the layout has none.
    for (const auto& room : {layout.leftSecretRoom, layout.rightSecretRoom})
        if (room && room->contains(x, y)) return false;
    auto is = [&](int px, int py, std::initializer_list<uint32_t> codes) {
        for (uint32_t c : codes)
            if (b.getPixel32(px, py) == c) return true;
        return false;
    };
    // The cell above must be open, and neither side may be blocked. Secret cells count as blocking
    // at the sides only.
    if (is(x, y - 1, {MapBitmap::WALL, MapBitmap::GATE})) return false;
    if (is(x - 1, y, {MapBitmap::WALL, MapBitmap::GATE, MapBitmap::SECRET})) return false;
    if (is(x + 1, y, {MapBitmap::WALL, MapBitmap::GATE, MapBitmap::SECRET})) return false;
    // The cell below has to be solid wall; a ledge underneath is refused here. This makes the rule
    // stricter than the one used for placing, so a pass proves the cell was available, while a
    // failure proves nothing.
    return b.getPixel32(x, y + 1) == MapBitmap::WALL &&
           is(x, y, {MapBitmap::EMPTY, MapBitmap::LEDGE});
}

// What the level model handed out, gathered before anything else touches the statics.
struct Built {
    // Holds copies of the statics beside the map, because the test builds the same case again and
    // still compares with the first result. fragmentation is null for a level without a lock gate,
    // which checkLockGate relies on.
    std::unique_ptr<Map> map;
    std::string text;
    uint32_t randomAfter = 0;
    std::shared_ptr<BitmapData> fragmentation;
    uint32_t entranceCol = 0;
    std::vector<std::shared_ptr<Writing>> writings;
};

// The parameter is the number of the slice of the case table that one test instance works through.
class AssemblySweep : public RunContentTest, public ::testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        Player::previousPortalType = savedExit.type;
        Player::previousLevel = savedExit.level;
        Player::previousMapType = savedExit.mapType;
        RunContentTest::TearDown();
    }
    // Filled when the fixture is constructed, before prepare changes the statics, so TearDown can
    // put the earlier values back for the tests that follow.
    Exited savedExit{Player::previousPortalType, Player::previousLevel, Player::previousMapType};

    // Stores the case's portals and seed in the run, and sets the last exit.
    void prepare(const SweepCase& c, Content& run) {
        // Must run before build, since the map takes its portals, seed and entry point from what
        // is stored here. Dungeon levels and the pocket dungeon keep their records in the run;
        // areas keep theirs in the user settings and get no seed.
        Amf3Value list = Amf3Value::array();
        for (int i = 0; i < c.portals; ++i)
            list.push(portalRecord(i, c.level));
        if (c.type == Map::MAIN_DUNGEON) {
            // Here and for the seed below, the getter is called first and its result dropped, then
            // the entry is overwritten, so the case's value is the one that stays.
            run.getPortals(c.level, c.type);
            run.gameState["portalsByLevel"][c.level] = list;
            run.getSeed(c.level, c.type);
            run.gameState["seedsByLevel"][c.level] = c.layout.seed;
        } else if (c.type == Map::ITEM_DUNGEON) {
            // The pocket dungeon's content is set up as a whole first; portals and seed are
            // written into it afterwards so that they belong to this case's content.
            run.setItemDungeonContent(Content::createItemXML(c.level, Item::WEAPON), c.level,
                                      Map::MAIN_DUNGEON);
            run.gameState["itemDungeonContent"]["portals"] = list;
            run.gameState["itemDungeonContent"]["seed"] = c.layout.seed;
        } else {
            UserData::settings["areaContent"][c.level]["portals"] = list;
        }
        // With three portals, seed 7 picks record 1. The test for zero portals also keeps the
        // modulo from dividing by zero. checkStart repeats this expression, and the two must stay
        // the same.
        const Exited e = exitFor(c, c.portals ? static_cast<int>(c.layout.seed % c.portals) : 0);
        Player::previousPortalType = e.type;
        Player::previousLevel = e.level;
        Player::previousMapType = e.mapType;
    }

    // Not for areas: anything but a main dungeon level lands in the pocket dungeon's record. The
    // caller leaves the areas out.
    static void setCleared(const SweepCase& c, Content& run, bool cleared) {
        if (c.type == Map::MAIN_DUNGEON) {
            run.getCleared(c.level, c.type);
            run.gameState["clearedByLevel"][c.level] = Amf3Value(cleared);
        } else {
            run.gameState["itemDungeonContent"]["cleared"] = Amf3Value(cleared);
        }
    }

    Built build(const SweepCase& c) {
        Built b;
        b.map = std::make_unique<Map>(c.level, c.type);
        // Decor pieces drawn from the general generator may differ between builds.
        b.text = layersText(*b.map);
        b.randomAfter = Map::random.r;
        b.fragmentation = Surface::fragmentationMap;
        b.entranceCol = Surface::entranceCol;
        b.writings = Writing::writings;
        return b;
    }
};

// The order is stairs up, portals as stored, stairs down. The test also compares these lists
// between two builds, so a changed order counts as a difference.
std::vector<Pixel> accessCells(const Map& m) {
    std::vector<Pixel> cells;
    if (m.stairsUp) cells.push_back(*m.stairsUp);
    cells.insert(cells.end(), m.portals.begin(), m.portals.end());
    if (m.stairsDown) cells.push_back(*m.stairsDown);
    return cells;
}

// No two access points on one cell or side by side; each holds what it should.
void checkAccessPoints(const SweepCase& c, const Map& m) {
    const std::vector<Pixel> cells = accessCells(m);
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_GT(std::abs(cells[i].x - cells[j].x) + std::abs(cells[i].y - cells[j].y), 1)
                << c.name() << " access points " << i << " and " << j;
    // A main dungeon level has its stairs up and down besides the portals, a pocket dungeon only
    // portals. An area shows at most one portal, and the overworld has one more access point: two
    // stored records give min(2, 1) + 1 = 2 there, but 1 in the underworld.
    int expected = c.portals + (c.type == Map::MAIN_DUNGEON ? 2 : 0);
    if (c.type == Map::AREA) expected = std::min(c.portals, 1) + (c.level == Map::OVERWORLD);
    // With a hall in the layout the number of access points is not held to the formula; spacing
    // and contents are still checked.
    if (!m.bitmap->hall) {
        EXPECT_EQ(static_cast<int>(cells.size()), expected) << c.name();
    }
    if (m.stairsUp) {
        // Equality with a cell made from the bare id also shows that nothing else shares the cell
        // with the stairs.
        EXPECT_EQ(m.layers[Map::ENTITIES][m.stairsUp->y][m.stairsUp->x],
                  MapCell(MapTileConverter::STAIRS_UP))
            << c.name();
    }
    if (m.stairsDown) {
        EXPECT_EQ(m.layers[Map::ENTITIES][m.stairsDown->y][m.stairsDown->x],
                  MapCell(MapTileConverter::STAIRS_DOWN))
            << c.name();
    }
    for (size_t i = 0; i < m.portals.size(); ++i) {
        const Pixel& p = m.portals[i];
        auto portal = std::dynamic_pointer_cast<Portal>(m.layers[Map::ENTITIES][p.y][p.x].object());
        ASSERT_TRUE(portal) << c.name() << " portal " << i;
        // The expected portal is made afresh from the same record and compared as text, so a
        // portal that is valid but in another's place fails.
        EXPECT_EQ(leveltext::describe(*portal),
                  leveltext::describe(*std::dynamic_pointer_cast<Portal>(
                      Content::XMLToEntity(0, 0, portalRecord(static_cast<int>(i), c.level)))))
            << c.name() << " portals keep their stored order";
        // The layout kept by the map must not carry a gate code where a portal stands.
        // checkStairsRooms writes such marks, but into its own bitmap.
        EXPECT_EQ(m.bitmap->bitmapData.getPixel32(p.x, p.y) == MapBitmap::GATE, false) << c.name();
    }
    for (const Pixel& p : cells)
        for (const auto& room : {m.bitmap->leftSecretRoom, m.bitmap->rightSecretRoom})
            EXPECT_FALSE(room && room->contains(p.x, p.y)) << c.name();
}

// She enters at the access point that leads back where she came from (the last placed
// when two do); with no match at the stairs up, else the first portal, else the stairs
// down.
void checkStart(const SweepCase& c, const Map& m) {
    const Exited e = exitFor(c, c.portals ? static_cast<int>(c.layout.seed % c.portals) : 0);
    // Compares all three parts: stairs and a portal can name the same level and still be different
    // ways back.
    auto same = [&](const Exited& a) {
        return a.type == e.type && a.level == e.level && a.mapType == e.mapType;
    };
    std::optional<Pixel> expected;
    const int L = c.level;
    // The matches are tried in the order stairs up, portals, stairs down, and each hit overwrites
    // the one before, which makes the last one win. The fallbacks further down only fill an empty
    // result.
    if (m.stairsUp && same({Portal::STAIRS, L - 1, L == 1 ? Map::AREA : Map::MAIN_DUNGEON}))
        expected = m.stairsUp;
    for (size_t i = 0; i < m.portals.size(); ++i) {
        if (same(leadsTo(portalRecord(static_cast<int>(i), L)))) expected = m.portals[i];
    }
    if (m.stairsDown && same({Portal::STAIRS, L + 1, Map::MAIN_DUNGEON})) expected = m.stairsDown;
    if (!expected) expected = m.stairsUp;
    if (!expected && !m.portals.empty()) expected = m.portals.front();
    if (!expected) expected = m.stairsDown;
    // An underworld without portals has no access point at all; then both sides are empty and the
    // comparison still holds.
    EXPECT_EQ(m.start, expected) << c.name();
    // Access points stand on room surfaces, so the start's room carries the flag.
    int flagged = 0;
    for (const auto& room : m.bitmap->rooms)
        flagged += room->start;
    // Exactly one room is flagged when a generated level has a start. In an area no room may be
    // flagged, even though the player has a start there.
    EXPECT_EQ(flagged, m.start && c.type != Map::AREA ? 1 : 0) << c.name();
}

// A flood of its own from the start, with the lock gate shut: it reaches the key and one
// side of the gate, never both.
bool checkLockGate(const SweepCase& c, const Built& b) {
    // Returns true only when the level had a lock gate, a key and a start and the flood was run;
    // the test sums the results to show that enough levels were really examined.
    const Map& m = *b.map;
    std::optional<Pixel> lock, key;
    int gates = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            for (const MapCell::Thing& t : m.layers[Map::ENTITIES][y][x].things()) {
                auto* e = std::get_if<std::shared_ptr<Entity>>(&t);
                if (!e) continue;
                if (auto g = std::dynamic_pointer_cast<Gate>(*e)) {
                    ++gates;
                    if (g->name == Gate::LOCK)
                        lock = Pixel(x, y);
                    else if (m.zone == Map::CHAOS)
                        EXPECT_TRUE(g->name == Gate::RAISE || g->name == Gate::CHAOS) << c.name();
                    else
                        EXPECT_EQ(g->name, Gate::RAISE)
                            << c.name() << " extra gates raise outside chaos";
                }
                if (auto i = std::dynamic_pointer_cast<Item>(*e); i && i->type == Item::KEY)
                    key = Pixel(x, y);
            }
    EXPECT_LE(gates, 3) << c.name();
    EXPECT_EQ(lock.has_value(), key.has_value()) << c.name() << " a key for every lock gate";
    // The fragmentation map must exist exactly when there is a lock gate, so the key's lookup in
    // it further down has a map to read.
    EXPECT_EQ(lock.has_value(), b.fragmentation != nullptr) << c.name();
    if (!lock || !key || !m.start) return false;
    const BitmapData& layout = m.bitmap->bitmapData;
    // One flag for each cell, stored row by row at x + y * width: in a map 10 wide, cell (3, 2) is
    // entry 23.
    std::vector<char> seen(static_cast<size_t>(m.width * m.height), 0);
    std::deque<Pixel> open{*m.start};
    seen[static_cast<size_t>(m.start->x + m.start->y * m.width)] = 1;
    while (!open.empty()) {
        const Pixel p = open.front();
        open.pop_front();
        // Spreads to the four direct neighbours and stops only at walls, the map's edge and the
        // lock gate. Ledges, secret cells and other gates let it through, so it tests how the
        // level is divided and not whether a jump can be made.
        for (const Pixel& d : {Pixel(1, 0), Pixel(-1, 0), Pixel(0, 1), Pixel(0, -1)}) {
            const Pixel n(p.x + d.x, p.y + d.y);
            if (n.x < 0 || n.y < 0 || n.x >= m.width || n.y >= m.height || n == *lock) continue;
            char& s = seen[static_cast<size_t>(n.x + n.y * m.width)];
            if (s || layout.getPixel32(n.x, n.y) == MapBitmap::WALL) continue;
            s = 1;
            open.push_back(n);
        }
    }
    auto reached = [&](int x, int y) { return seen[static_cast<size_t>(x + y * m.width)] != 0; };
    EXPECT_TRUE(reached(key->x, key->y)) << c.name() << " key at " << key->x << "," << key->y;
    // Exactly one side of the gate may be reached. Both would mean a way around the lock, neither
    // that the gate is cut off from the start.
    EXPECT_NE(reached(lock->x - 1, lock->y), reached(lock->x + 1, lock->y)) << c.name();
    // Ties the level's own division to this flood: the key must lie in the fragment that has the
    // entrance's colour.
    EXPECT_EQ(b.fragmentation->getPixel32(key->x, key->y), b.entranceCol) << c.name();
    // The rectangle is in pixels, so the middle of the key's cell is tested, hence the added
    // halves.
    const Rectangle& r = m.bitmap->adjustedMapRect;
    EXPECT_TRUE(r.contains((key->x + 0.5) * Tile::SCALE, (key->y + 0.5) * Tile::SCALE)) << c.name();
    return true;
}

// Every object sits alone in its own cell, parked; writings stand where the rule allows.
void checkPlacement(const SweepCase& c, const Built& b) {
    const Map& m = *b.map;
    int objects = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const MapCell& cell = m.layers[Map::ENTITIES][y][x];
            EXPECT_FALSE(cell.isList()) << c.name() << " two things at " << x << "," << y;
            // object() gives nothing for cells that hold a plain tile id, so stairs and critters
            // are not counted here.
            if (auto e = cell.object()) {
                ++objects;
                EXPECT_FALSE(e->active) << c.name() << " " << leveltext::describe(*e);
                EXPECT_EQ(e->mapX, x) << c.name();
                EXPECT_EQ(e->mapY, y) << c.name();
                EXPECT_EQ(e->mapZ, Map::ENTITIES) << c.name();
            }
        }
    // A lower bound only, as gates, traps, altars and other objects are counted too.
    EXPECT_GE(objects, static_cast<int>(m.portals.size() + b.writings.size()));
    // Writings belong to main dungeon levels that have an entry in the story; the story counts
    // from 0, so level 1 uses entry 0, as the check on w->level below expects.
    const bool writes =
        c.type == Map::MAIN_DUNGEON && c.level <= static_cast<int>(Writing::story.size());
    if (!writes) {
        EXPECT_TRUE(b.writings.empty()) << c.name();
    }
    EXPECT_LE(b.writings.size(), 3u) << c.name();
    std::set<int> lines;
    const BitmapData& layout = m.bitmap->bitmapData;
    for (const auto& w : b.writings) {
        EXPECT_EQ(m.layers[Map::ENTITIES][w->mapY][w->mapX].object(), w) << c.name();
        EXPECT_TRUE(lines.insert(w->index).second) << c.name() << " a line twice";
        EXPECT_EQ(w->level, c.level - 1);
        // A writing takes three cells in width: each needs empty space in its row and wall or
        // ledge beneath.
        for (int dx = -1; dx <= 1; ++dx) {
            const uint32_t below = layout.getPixel32(w->mapX + dx, w->mapY + 1);
            EXPECT_TRUE(below == MapBitmap::WALL || below == MapBitmap::LEDGE) << c.name();
            EXPECT_EQ(layout.getPixel32(w->mapX + dx, w->mapY), MapBitmap::EMPTY) << c.name();
        }
        for (const auto& o : b.writings)
            if (o != w && o->mapY == w->mapY) {
                // Three columns apart keeps the footprints from overlapping: a writing at x = 5
                // covers 4 to 6, and the next at x = 8 covers 7 to 9.
                EXPECT_GE(std::abs(o->mapX - w->mapX), 3) << c.name();
            }
    }
}

// Rooms sorted before the stairs' rooms had no cell that passes even with ledges forbidden.
void checkStairsRooms(const SweepCase& c, const Map& m, MapBitmap& fresh) {
    // Replays the placing on a fresh layout from the same seed. After a restart the fresh layout
    // no longer stands for the one the stairs were placed in, so such levels are skipped, as are
    // those with a hall.
    if (c.type != Map::MAIN_DUNGEON || m.accessPointRestarts || m.bitmap->hall) return;
    // Copies the list but shares the rooms: sorting leaves fresh.rooms in its order, while the
    // erasing in mark changes the surfaces of fresh itself. Use fresh for surface checks only
    // before this call.
    std::vector<std::shared_ptr<Room>> rooms = fresh.rooms;
    auto roomOf = [&](const Pixel& p) {
        for (size_t i = 0; i < rooms.size(); ++i)
            for (const auto& s : rooms[i]->surfaces)
                if (s->x == p.x && s->y == p.y) return i;
        // The number of rooms stands for "not found", which the assertion in check turns into a
        // failure.
        return rooms.size();
    };
    BitmapData b = fresh.bitmapData;
    std::vector<Pixel> placed;
    auto check = [&](const Pixel& stairs, const char* what) {
        const size_t at = roomOf(stairs);
        ASSERT_LT(at, rooms.size()) << c.name() << " " << what << " in no room";
        // If the stairs stand in room 2 of the sorted list, rooms 0 and 1 must have no passing
        // cell, or an earlier room was passed over.
        for (size_t i = 0; i < at; ++i)
            for (const auto& s : rooms[i]->surfaces)
                EXPECT_FALSE(passesWithoutLedges(b, fresh, s->x, s->y, placed))
                    << c.name() << " " << what << ": room " << i << " had " << s->x << "," << s->y;
    };
    // Records an access point as taken in three ways: a gate code that blocks the cells around it,
    // an entry in placed for the distance rule, and the removal of its surface so that it is not
    // offered again.
    auto mark = [&](const Pixel& p) {
        if (b.getPixel32(p.x, p.y) == MapBitmap::EMPTY) b.setPixel32(p.x, p.y, MapBitmap::GATE);
        placed.push_back(p);
        for (auto& r : rooms)
            r->surfaces.erase(
                std::remove_if(r->surfaces.begin(), r->surfaces.end(),
                               [&](const auto& s) { return s->x == p.x && s->y == p.y; }),
                r->surfaces.end());
    };
    // The order follows the placing: stairs up from the top rooms, then the portals, then stairs
    // down from the bottom rooms. Each check must see only the access points placed before it, so
    // the marks cannot be moved ahead.
    Room::sort(rooms, Room::topWards);
    check(*m.stairsUp, "stairs up");
    mark(*m.stairsUp);
    for (const Pixel& p : m.portals)
        mark(p);
    Room::sort(rooms, Room::bottomWards);
    check(*m.stairsDown, "stairs down");
}

// Gates stand only on the layout's gate sites.
void checkGateSites(const SweepCase& c, const Map& m, const std::vector<Pixel>& sites) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (std::dynamic_pointer_cast<Gate>(m.layers[Map::ENTITIES][y][x].object())) {
                EXPECT_NE(std::find(sites.begin(), sites.end(), Pixel(x, y)), sites.end())
                    << c.name() << " gate off the sites at " << x << "," << y;
            }
}

// The features of the other steps, by the rules the feature sweep checks; the areas show
// their own picture, a level's pipes join across the picture's edges.
void checkFeatures(const SweepCase& c, const Map& m, featurechecks::Tally& t) {
    // The tally is only added to here; its totals are judged once, at the end of the slice.
    const std::string what = c.name();
    featurechecks::checkTraps(m, what, t);
    featurechecks::checkCrittersAndTorches(m, what, t);
    featurechecks::checkParkedAndCounted(m, what, t);
    if (c.type == Map::AREA) {
        featurechecks::checkAreaBackdrop(m, what);
    } else {
        featurechecks::checkDecor(m, what);
        featurechecks::checkPipes(m, what, t);
    }
}

// Serves both as the stride through the table and as the number of test instances. Slice 3 takes
// cases 3, 11, 19 and so on, so together the slices visit each case once.
constexpr int SLICES = 8;

TEST_P(AssemblySweep, EveryLevelIsFurnishedByTheRules) {
    const std::vector<SweepCase> all = cases();
    uint32_t plannedFor = 0;
    int restarts = 0, locks = 0, writings = 0, builds = 0, clearedBuilds = 0;
    featurechecks::Tally tally;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += SLICES) {
        const SweepCase& c = all[i];
        // A run is planned anew only when the seed changes, so neighbouring cases may share one
        // and prepare has to overwrite all that differs. The test for missing content covers a
        // first case whose seed equals the initial 0.
        if (!content || plannedFor != c.layout.seed) {
            planRun(c.layout.seed);
            plannedFor = c.layout.seed;
        }
        prepare(c, *content);
        Built first = build(c);
        const Map& m = *first.map;
        restarts += m.accessPointRestarts;
        checkAccessPoints(c, m);
        checkStart(c, m);
        locks += checkLockGate(c, first);
        writings += static_cast<int>(first.writings.size());
        ++builds;
        checkPlacement(c, first);
        checkFeatures(c, m, tally);
        if (c.type != Map::AREA) {
            // The state is set directly, so the fresh layout starts from exactly the stored seed,
            // whatever the constructor does with its argument.
            Rng raw(1);
            raw.r = content->getSeed(c.level, c.type);
            const int lv = c.level, t = c.type;
            MapBitmap fresh(c.type == Map::ITEM_DUNGEON ? 1 + c.level / 10 : c.level, c.type,
                            m.zone, raw,
                            {[&] { return content->getTraps(lv, t); },
                             [&] { return content->getSecrets(lv, t); }});
            checkStairsRooms(c, m, fresh);
            // Gate sites can be compared only without a restart, while the map's layout is still
            // the one that fresh repeats.
            if (!m.accessPointRestarts) checkGateSites(c, m, fresh.gates);
        }
        // A rebuild gives the same level and leaves the generator where the first did.
        Built again = build(c);
        EXPECT_EQ(again.text, first.text) << c.name();
        EXPECT_EQ(accessCells(*again.map), accessCells(m)) << c.name();
        EXPECT_EQ(again.map->start, m.start) << c.name();
        if (c.type != Map::AREA) {
            EXPECT_EQ(again.randomAfter, first.randomAfter) << c.name();
        }
        // Cleared, the same level has nothing left to count.
        if (c.type != Map::AREA && i % 5 == 0) {
            setCleared(c, *content, true);
            Built cleared = build(c);
            EXPECT_EQ(cleared.text, first.text) << c.name();
            EXPECT_EQ(cleared.map->completionCount, 0) << c.name();
            EXPECT_EQ(cleared.map->completionTotal, 0) << c.name();
            ++clearedBuilds;
            // The next case may use the same run, so the flag must not stay set.
            setCleared(c, *content, false);
        }
    }
    // This limit and the minimums below apply to one slice. builds counts the first build of each
    // case only, not the rebuilds: with 200 cases, more than 20 must have had a lock gate checked.
    EXPECT_LE(restarts, 3) << "access-point restarts should be rare";
    // The checks above had something to check.
    EXPECT_GT(locks, builds / 10);
    EXPECT_GT(writings, builds / 10);
    EXPECT_GT(clearedBuilds, 0);
    EXPECT_GT(tally.darts, builds / 4);
    EXPECT_GT(tally.critters, builds);
    EXPECT_GT(tally.torches, builds / 20);
    EXPECT_GT(tally.altars, builds / 10);
    EXPECT_GT(tally.chaosWalls, builds);
    EXPECT_GT(tally.pipeCells, builds / 4);
}

INSTANTIATE_TEST_SUITE_P(Slices, AssemblySweep, ::testing::Range(0, SLICES));

TEST(AssemblySweepTable, CoversEveryKindOfCase) {
    const std::vector<SweepCase> all = cases();
    std::set<uint32_t> seeds;
    std::set<int> levels, portals;
    std::set<std::pair<int, int>> exits;
    for (const SweepCase& c : all) {
        seeds.insert(c.layout.seed);
        // Pocket dungeons also carry level numbers, so only main dungeon levels count towards the
        // twenty.
        if (c.type == Map::MAIN_DUNGEON) levels.insert(c.level);
        portals.insert(c.portals);
        exits.insert({c.type, c.exit});
    }
    EXPECT_GE(seeds.size(), 100u);
    EXPECT_TRUE(seeds.count(2147483647u) && seeds.count(4294967294u));
    EXPECT_EQ(levels.size(), 20u);
    EXPECT_EQ(portals, (std::set<int>{0, 1, 2, 3}));
    // Each map type has to meet each kind of exit, or a branch of the start rule would go untested
    // for that type.
    for (int t : {Map::MAIN_DUNGEON, Map::ITEM_DUNGEON, Map::AREA})
        for (int e = 0; e < EXIT_KINDS; ++e)
            EXPECT_TRUE(exits.count({t, e})) << t << " " << e;
}

} // namespace

// The live window: where it opens, how it follows the view, the cell operations and its
// edges; and what cells become as they enter it.
#include "LiveWindowFixture.h"

#include <functional>
#include <string>
#include <typeinfo>

#include "engine/Altar.h"
#include "engine/Chest.h"
#include "engine/Critter.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

using M = MapTileManager;

// The tests below pass columns before rows to stored2 and getTile, while the layer arrays are
// indexed row first. viewAt takes the view's top left corner in level pixels, 16 to a tile, so
// viewAt(480, 352) makes column 30 and row 22 the first ones in view.
class LiveWindow : public LiveWindowFixture {};

// The expected spans follow from a view of 20 by 15 tiles whose corner lies 10 columns left of and
// 8 rows above the given tile. For (40, 30) the view covers columns 30 to 49 and rows 22 to 36;
// six more on each side give 24 to 55 and 16 to 42, and the canvas is shifted by -30 * 16 = -480
// and -22 * 16 = -352. For (2, 3) the corner is at (-8, -5), so the canvas moves by +128 and +80
// while the spans stop at 0.
TEST_F(LiveWindow, OpensWithSixTilesAroundTheViewAsFarAsTheLevelReaches) {
    struct Case {
        int x, y;
        std::vector<int> cols, rows;
        double canvasX, canvasY;
    };
    // Only the window is clamped, not the canvas. In the last case the view starts at column 65
    // and row 47, so six tiles beyond it would be column 90 and row 67; these are cut to 79 and
    // 59, yet the canvas still stands at -65 * 16 = -1040.
    const Case cases[] = {
        // Clamped sides are not made up on the other side.
        {2, 3, span(0, 17), span(0, 15), 128, 80},
        {40, 30, span(24, 55), span(16, 42), -480, -352},
        // Near the far corner the window stops at the level's last column and row.
        {75, 55, span(59, 79), span(41, 59), -1040, -752},
    };
    for (const Case& c : cases) {
        makeLevel(80, 60);
        tiles->init(c.x, c.y);
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(cols(), c.cols) << at;
        EXPECT_EQ(rows(), c.rows) << at;
        EXPECT_EQ(canvas->x, c.canvasX) << at;
        EXPECT_EQ(canvas->y, c.canvasY) << at;
        // The near bound is the left edge of the first column. The far bound is exclusive, hence
        // the + 1 below: a window whose last row is 42 ends at 43 * 16 = 688.
        EXPECT_EQ(tiles->scrollTopleftX, c.cols.front() * 16) << at;
        EXPECT_EQ(tiles->scrollBottomrightY, (c.rows.back() + 1) * 16) << at;
        // The live array is exactly as large as the window, so its indexes count from the window's
        // corner and not from the level's. An index taken before the window moves can name another
        // tile afterwards.
        EXPECT_EQ(tiles->activeMapLayers[M::ENTITY_LAYER].size(), c.rows.size()) << at;
        EXPECT_EQ(tiles->activeMapLayers[M::ENTITY_LAYER][0].size(), c.cols.size()) << at;
        // Pre-rendered layers keep their bounds but hold no live cells.
        EXPECT_TRUE(tiles->activeMapLayers[M::BLOCK_LAYER].empty()) << at;
        EXPECT_EQ(tiles->currentLayer, M::ENTITY_LAYER) << at;
    }
}

// Opening leaves six tiles around the view, but following it keeps only three. A side the view
// moves away from is cut to that margin at once; a side it approaches stays as it is until fewer
// than three are left. The far margin is counted from the column just past the 20 in view, which
// shows partly when the view stands between tiles.
TEST_F(LiveWindow, TrimsOnlyTheSideTheViewLeavesAndGrowsOnceTheMarginIsUsedUp) {
    makeLevel(80, 60);
    tiles->init(40, 30);
    const double x0 = 480, y0 = 352;
    struct Step {
        double dx, dy;
        std::vector<int> cols, rows;
    };
    // The steps build on one another, so their order matters: each span depends on the window the
    // step before left behind. With dx 32 the view starts at column 32 and needs columns up to 32
    // + 20 + 3 = 55, which are still there from the opening. With dx 48 it starts at 33 and needs
    // 56, so one column is added. Rows work alike with 15 in view: dy 80 starts at row 27 and
    // needs 27 + 15 + 3 = 45.
    const Step steps[] = {
        {16, 0, span(28, 55), span(16, 42)},  // one tile right: four columns trimmed on the left
        {32, 0, span(29, 55), span(16, 42)},  // two: the right margin still suffices
        {48, 0, span(30, 56), span(16, 42)},  // three: the right side grows again
        {56, 0, span(30, 56), span(16, 42)},  // on within the same tile: nothing streams
        {32, 0, span(29, 55), span(16, 42)},  // one left: extend left, trim right
        {32, 16, span(29, 55), span(20, 42)}, // one down: four rows trimmed at the top
        {32, 80, span(29, 55), span(24, 45)}, // five down in all: the bottom grows
        {32 + 160, 80, span(39, 65), span(24, 45)}, // a jump of ten columns
        {-480, -352, span(0, 23), span(0, 18)},     // jump to the corner: the view starts at (0, 0)
    };
    for (const Step& s : steps) {
        // Offsets are measured from the opening position, not from the step before, so the last
        // step's (-480, -352) lands exactly on pixel (0, 0), where the near margins are clamped
        // away.
        viewAt(x0 + s.dx, y0 + s.dy);
        const std::string at = std::to_string(s.dx) + "," + std::to_string(s.dy);
        EXPECT_EQ(cols(), s.cols) << at;
        EXPECT_EQ(rows(), s.rows) << at;
        EXPECT_EQ(tiles->scrollTopleftX, s.cols.front() * 16) << at;
        EXPECT_EQ(tiles->scrollBottomrightX, (s.cols.back() + 1) * 16) << at;
        EXPECT_EQ(tiles->scrollTopleftY, s.rows.front() * 16) << at;
        EXPECT_EQ(tiles->scrollBottomrightY, (s.rows.back() + 1) * 16) << at;
    }
}

TEST_F(LiveWindow, AfterMovingOnBothAxesItIsTheViewWithThreeTilesAround) {
    makeLevel(80, 60);
    tiles->init(40, 30);
    // Going ten tiles right and down and then back makes each of the four sides trim once, which
    // uses up the wider margin from the opening. The far ends are then 30 + 20 + 3 = 53 and 22 +
    // 15 + 3 = 40.
    viewAt(480 + 160, 352 + 160);
    viewAt(480, 352);
    // The view's first column is 30 and first row 22.
    EXPECT_EQ(cols(), span(27, 53));
    EXPECT_EQ(rows(), span(19, 40));
}

// Cells hand their contents over rather than share them: while a cell is live the stored one is
// empty, and when it leaves the window its fixed things are written back. Both directions must
// keep the list order, since cells are compared as ordered lists.
TEST_F(LiveWindow, CellsOfPartedThingsComeBackAndParkInTheirOrder) {
    makeLevel(80, 60);
    auto chest = std::make_shared<Chest>(nullptr, std::vector<std::shared_ptr<Item>>{});
    auto torch = std::make_shared<Torch>(nullptr, 50, 30);
    // This chest's constructor is given no tile, unlike the torch's, so its position is set by
    // hand. Parking goes by a thing's own mapX and mapY, so the chest needs them to return to (50,
    // 30).
    chest->mapX = 50;
    chest->mapY = 30;
    stored2(50, 30).add(chest);
    stored2(50, 30).add(torch);
    auto first = std::make_shared<Monster>(nullptr, Character::KOBOLD, 1);
    auto second = std::make_shared<Monster>(nullptr, Character::KOBOLD, 1);
    stored2(52, 30).add(first);
    stored2(52, 30).add(second);

    tiles->init(40, 30);
    EXPECT_TRUE(stored2(50, 30).empty());
    EXPECT_TRUE(stored2(52, 30).empty());
    // The live cell is taken by value, so it is a snapshot from before the view moves; the checks
    // after each move ask for the tile again.
    const MapCell live = tiles->getTile(50, 30, M::ENTITY_LAYER);
    ASSERT_TRUE(live.isList());
    ASSERT_EQ(live.list().size(), 2u);
    EXPECT_TRUE(holds(game->items, chest.get()));
    EXPECT_TRUE(holds(game->torches, torch.get()));
    // Both monsters are free: the cell lets them go.
    EXPECT_TRUE(tiles->getTile(52, 30, M::ENTITY_LAYER).empty());
    EXPECT_TRUE(holds(Brain::monsterCharacters, first.get()));
    EXPECT_TRUE(holds(Brain::monsterCharacters, second.get()));
    EXPECT_TRUE(first->active && second->active);

    // The view moves far left: column 50 leaves, chest and torch park as a list, in order.
    viewAt(0, 352);
    EXPECT_FALSE(chest->active);
    EXPECT_FALSE(torch->active);
    ASSERT_TRUE(stored2(50, 30).isList());
    EXPECT_EQ(stored2(50, 30), MapCell(MapCell::List{chest, torch}));
    // and back again: the same two, live once more.
    viewAt(480, 352);
    EXPECT_TRUE(chest->active && torch->active);
    EXPECT_EQ(tiles->getTile(50, 30, M::ENTITY_LAYER), MapCell(MapCell::List{chest, torch}));
}

TEST_F(LiveWindow, CellOperationsInsideAndOutsideTheWindow) {
    makeLevel(80, 60);
    tiles->init(40, 30);
    // Three separate objects made for the same tile, so removing by position would take the wrong
    // one. The cases for an absent and for another object pass only if removal tells them apart.
    auto a = fixedAt(0, 0), b = fixedAt(0, 0), c = fixedAt(0, 0);
    struct Case {
        std::string what;
        MapCell before;
        std::function<void(int x, int y)> op;
        MapCell after;
    };
    // The rows fix which form a cell takes. The first thing added is held alone, a second one
    // turns the cell into a list, and removal never turns a list back: {a, b} without a is the
    // list {b}, not the plain b. Taking out the last thing leaves an empty cell in either form.
    // Ids and objects can share a list.
    const Case cases[] = {
        {"add to empty", MapCell(), [&](int x, int y) { tiles->addTile(a, x, y, M::ENTITY_LAYER); },
         MapCell(a)},
        {"add to one", MapCell(a), [&](int x, int y) { tiles->addTile(b, x, y, M::ENTITY_LAYER); },
         MapCell(MapCell::List{a, b})},
        {"add id to list", MapCell(MapCell::List{a}),
         [&](int x, int y) { tiles->addTile(7, x, y, M::ENTITY_LAYER); },
         MapCell(MapCell::List{a, 7})},
        {"remove absent", MapCell(MapCell::List{a, b}),
         [&](int x, int y) { tiles->removeTile(c, x, y, M::ENTITY_LAYER); },
         MapCell(MapCell::List{a, b})},
        {"remove one of two", MapCell(MapCell::List{a, b}),
         [&](int x, int y) { tiles->removeTile(a, x, y, M::ENTITY_LAYER); },
         MapCell(MapCell::List{b})},
        {"remove first occurrence", MapCell(MapCell::List{a, b, a}),
         [&](int x, int y) { tiles->removeTile(a, x, y, M::ENTITY_LAYER); },
         MapCell(MapCell::List{b, a})},
        {"remove last of list", MapCell(MapCell::List{a}),
         [&](int x, int y) { tiles->removeTile(a, x, y, M::ENTITY_LAYER); }, MapCell()},
        {"remove the one", MapCell(a),
         [&](int x, int y) { tiles->removeTile(a, x, y, M::ENTITY_LAYER); }, MapCell()},
        {"remove another", MapCell(a),
         [&](int x, int y) { tiles->removeTile(b, x, y, M::ENTITY_LAYER); }, MapCell(a)},
    };
    // Every row runs twice, on a tile in the window and on one outside it, and must give the same
    // result in both. The window opens at column 24 and row 16, so live[1][1] is level tile (25,
    // 17), while (5, 5) is left of and above it. The reference holds because the view does not
    // move during the test.
    auto& live = tiles->activeMapLayers[M::ENTITY_LAYER];
    for (const Case& k : cases) {
        // Inside the window the live cell changes and the stored one not.
        live[1][1] = k.before; // tile (25, 17)
        k.op(25, 17);
        EXPECT_EQ(live[1][1], k.after) << "inside: " << k.what;
        EXPECT_TRUE(stored2(25, 17).empty()) << "inside: " << k.what;
        EXPECT_EQ(tiles->getTile(25, 17, M::ENTITY_LAYER), k.after) << k.what;
        // Outside it, the stored one.
        stored2(5, 5) = k.before;
        k.op(5, 5);
        EXPECT_EQ(stored2(5, 5), k.after) << "outside: " << k.what;
        EXPECT_EQ(tiles->getTile(5, 5, M::ENTITY_LAYER), k.after) << k.what;
    }
    // Coordinates off the level read as empty cells instead of failing. The level has columns 0 to
    // 79 and rows 0 to 59, so 80 and 60 are the first values past the end.
    EXPECT_TRUE(tiles->getTile(-1, 0, M::ENTITY_LAYER).empty());
    EXPECT_TRUE(tiles->getTile(80, 0, M::ENTITY_LAYER).empty());
    EXPECT_TRUE(tiles->getTile(0, 60, M::ENTITY_LAYER).empty());
}

// Bounds are half open: the left and top edges belong to the window, the right and bottom ones do
// not. Here left is 24 * 16 = 384 and right is 56 * 16 = 896. Rectangles that merely touch do not
// intersect, so one starting at 896 is out until it overlaps by a pixel.
TEST_F(LiveWindow, EdgesOfContainsAndIntersects) {
    makeLevel(80, 60);
    tiles->init(40, 30);
    const double right = tiles->scrollBottomrightX, left = tiles->scrollTopleftX;
    const double y = tiles->scrollTopleftY + 8;
    EXPECT_FALSE(tiles->intersects(Rectangle(right, y, 16, 16)));
    EXPECT_TRUE(tiles->intersects(Rectangle(right, y, 16, 16), 1));
    EXPECT_TRUE(tiles->intersects(Rectangle(right - 1, y, 16, 16)));
    EXPECT_FALSE(tiles->intersects(Rectangle(left - 16, y, 16, 16)));
    EXPECT_TRUE(tiles->intersects(Rectangle(left - 16, y, 16, 16), 1));
    // The third argument widens the window on its sides. A rectangle from left - 48 ends at left -
    // 32, exactly on the widened edge, and still counts as outside; one pixel further right it
    // overlaps.
    EXPECT_FALSE(tiles->intersects(Rectangle(left - 16 - 32, y, 16, 16), 32));
    EXPECT_TRUE(tiles->intersects(Rectangle(left - 16 - 31, y, 16, 16), 32));
    EXPECT_FALSE(tiles->contains(right, y));
    EXPECT_TRUE(tiles->contains(left, y));
    EXPECT_TRUE(tiles->contains(right - 0.5, y));
    EXPECT_FALSE(tiles->contains(left, tiles->scrollBottomrightY));
    EXPECT_TRUE(tiles->containsTile(24, 16, M::ENTITY_LAYER));
    EXPECT_FALSE(tiles->containsTile(56, 16, M::ENTITY_LAYER));
}

TEST_F(LiveWindow, AThingParkedOffTheGridWaitsInTheNearestCell) {
    makeLevel(80, 60);
    auto drifted = fixedAt(3, 30);
    stored2(3, 30) = MapCell(drifted);
    // The view starts at column 0 here and the window reaches from 0 to 25, so column 3 is live
    // and the object wakes before it is moved.
    tiles->init(10, 30);
    ASSERT_TRUE(drifted->active);
    drifted->mapX = -2; // its tile is now off the level's left edge
    drifted->mapY = 61;
    viewAt(60 * 16, 352); // far right: column 3 leaves the window
    // The object is parked by its own coordinates, not in the cell it was live in. Each one is
    // clamped by itself: -2 becomes column 0 and 61 becomes row 59. Without the clamp the write
    // would fall outside the stored layer.
    EXPECT_FALSE(drifted->active);
    EXPECT_EQ(stored2(0, 59), MapCell(drifted));
}

// --- what cells become ---

class CellConversion : public LiveWindowFixture {};

// One pass over the stored cells sorts things two ways: which game list they join, and whether the
// live cell keeps them. The monster and the free item move about on their own and leave their
// cells, while chest and altar stay. The stored cells end up empty in both cases, so nothing can
// wake twice.
TEST_F(CellConversion, ObjectsRejoinTheirListsAndOnlyFixedOnesStayInTheCell) {
    makeLevel(80, 60);
    auto monster = std::make_shared<Monster>(nullptr, Character::KOBOLD, 1);
    // The collider is made without being in the world; waking the monster is what registers it
    // there, as the check on the world's colliders shows.
    monster->collider = std::make_shared<Collider>(40 * 16, 30 * 16, 10, 10, 16);
    monster->addToEntities = true;
    auto chest = std::make_shared<Chest>(nullptr, std::vector<std::shared_ptr<Item>>{});
    auto altar = std::make_shared<Altar>(nullptr, 42, 30);
    auto item = std::make_shared<Item>();
    item->free = true;
    stored2(40, 30) = MapCell(MapCell::List{monster, chest});
    stored2(41, 30) = MapCell(item);
    stored2(42, 30) = MapCell(altar);

    tiles->init(40, 30);
    EXPECT_TRUE(holds(game->entities, monster.get()));
    EXPECT_TRUE(holds(game->world->colliders, monster->collider.get()));
    EXPECT_TRUE(holds(Brain::monsterCharacters, monster.get()));
    EXPECT_TRUE(holds(game->items, chest.get()));
    EXPECT_EQ(tiles->getTile(40, 30, M::ENTITY_LAYER), MapCell(MapCell::List{chest}));
    EXPECT_TRUE(stored2(40, 30).empty());
    EXPECT_TRUE(holds(game->items, item.get()));
    EXPECT_TRUE(tiles->getTile(41, 30, M::ENTITY_LAYER).empty());
    EXPECT_TRUE(stored2(41, 30).empty());
    EXPECT_TRUE(holds(game->items, altar.get()));
    EXPECT_EQ(tiles->getTile(42, 30, M::ENTITY_LAYER), MapCell(altar));
    EXPECT_FALSE(holds(game->entities, chest.get())) << "chests live in a list of their own";
}

// Bad content must not stop the window from opening. Every such cell yields one object of exactly
// the base type, placed on its own tile and listed among the entities, and the stored value is
// used up like a good one.
TEST_F(CellConversion, IdsTheLevelNeverWritesAndBadValuesGiveAPlainObject) {
    makeLevel(80, 60);
    const MapCell::Thing nothing = std::shared_ptr<Entity>();
    stored2(40, 30) = MapCell(5);   // a block id in the entity layer
    stored2(41, 30) = MapCell(999); // no id at all
    stored2(42, 30) = MapCell(-4);
    stored2(43, 30) = MapCell(MapCell::List{nothing}); // neither an id nor an object
    tiles->init(40, 30);
    for (int x = 40; x <= 43; ++x) {
        const MapCell live = tiles->getTile(x, 30, M::ENTITY_LAYER);
        const auto things = live.things();
        ASSERT_EQ(things.size(), 1u) << x;
        const auto* e = std::get_if<std::shared_ptr<Entity>>(&things[0]);
        ASSERT_TRUE(e && *e) << x;
        // typeid compares the exact dynamic type, so a derived object such as a chest or a stone
        // would fail here, where a cast to Entity would let it pass.
        EXPECT_EQ(typeid(**e), typeid(Entity)) << x;
        EXPECT_EQ((*e)->mapX, x);
        EXPECT_TRUE(holds(game->entities, e->get())) << x;
        EXPECT_TRUE(stored2(x, 30).empty()) << x;
    }
}

TEST_F(CellConversion, StonesComeAliveInTheirCellsAndCrittersComeAliveFree) {
    makeLevel(80, 60);
    const int stones[] = {MapTileConverter::HEAL_STONE, MapTileConverter::GRIND_STONE};
    struct Critted {
        int id, kind;
    };
    // A kind is a set of flags, so the COG variants are expected as COG combined with the animal's
    // own flag.
    const Critted critters[] = {
        {MapTileConverter::RAT, Critter::RAT},
        {MapTileConverter::SPIDER, Critter::SPIDER},
        {MapTileConverter::BAT, Critter::BAT},
        {MapTileConverter::COG, Critter::COG},
        {MapTileConverter::COG_RAT, Critter::COG | Critter::RAT},
        {MapTileConverter::COG_SPIDER, Critter::COG | Critter::SPIDER},
        {MapTileConverter::COG_BAT, Critter::COG | Critter::BAT},
    };
    int x = 30;
    for (int id : stones)
        stored2(x++, 30) = MapCell(id);
    for (const Critted& c : critters)
        stored2(x++, 30) = MapCell(c.id);
    // After both loops x is 39: two stones at 30 and 31, seven critters at 32 to 38. The last cell
    // mixes an id with a ready object, to show that the rat leaves it while the torch stays.
    auto torch = std::make_shared<Torch>(nullptr, x, 30);
    stored2(x, 30) = MapCell(MapCell::List{MapTileConverter::RAT, torch});
    tiles->init(40, 30);
    x = 30;
    const int kinds[] = {Stone::HEAL, Stone::GRIND};
    for (size_t i = 0; i < std::size(stones); ++i, ++x) {
        const int id = stones[i];
        EXPECT_TRUE(stored2(x, 30).empty()) << id;
        const MapCell live = tiles->getTile(x, 30, M::ENTITY_LAYER);
        ASSERT_TRUE(live.isObject()) << id;
        auto stone = std::dynamic_pointer_cast<Stone>(live.object());
        ASSERT_TRUE(stone) << id;
        EXPECT_EQ(stone->name, kinds[i]);
        EXPECT_EQ(stone->mapX, x);
        EXPECT_TRUE(stone->collider && stone->collider->world) << id;
        // The collider starts one pixel left of the tile, so the stone at column 30 has its
        // collider at 479 and not 480.
        EXPECT_DOUBLE_EQ(stone->collider->x, x * 16 - 1) << "a pixel either side of its tile";
        EXPECT_TRUE(holds(game->entities, stone.get())) << id;
    }
    // Two stones, seven critters and the rat from the mixed cell make ten; the torch is not among
    // the entities. The lookup below relies on cells being converted from left to right, so that
    // critter i is entity i + 2.
    ASSERT_EQ(game->entities.size(), std::size(stones) + std::size(critters) + 1);
    for (size_t i = 0; i < std::size(critters); ++i, ++x) {
        auto made = std::dynamic_pointer_cast<Critter>(game->entities[i + std::size(stones)]);
        ASSERT_TRUE(made) << critters[i].id;
        EXPECT_EQ(made->name, critters[i].kind);
        EXPECT_EQ(made->initX, x);
        EXPECT_TRUE(made->collider && made->collider->world) << critters[i].id;
        EXPECT_TRUE(stored2(x, 30).empty()) << critters[i].id;
        EXPECT_TRUE(tiles->getTile(x, 30, M::ENTITY_LAYER).empty()) << "free: no cell holds it";
    }
    EXPECT_TRUE(stored2(x, 30).empty());
    EXPECT_EQ(tiles->getTile(x, 30, M::ENTITY_LAYER), MapCell(MapCell::List{torch}));
}

TEST_F(CellConversion, PreRenderedLayersGiveTheIdsPictureAndKeepTheCell) {
    makeLevel(80, 60);
    (*stored)[M::BLOCK_LAYER][30][40] = MapCell(MapTileConverter::WALL);
    tiles->init(40, 30);
    // createTile takes no layer and works on the current one, which is the entity layer after
    // init. Without this switch the wall would not be looked at.
    tiles->changeLayer(M::BLOCK_LAYER);
    ASSERT_NE(MapTileConverter::pictureOf(MapTileConverter::WALL), nullptr);
    EXPECT_TRUE(tiles->converter.createTile(40, 30).empty());
    // The second call shows that the first one did not use up the cell. Entity cells are emptied
    // on conversion, but these keep their id so that the picture can be made again.
    EXPECT_TRUE(tiles->converter.createTile(40, 30).empty());
    EXPECT_EQ((*stored)[M::BLOCK_LAYER][30][40], MapCell(MapTileConverter::WALL));
    EXPECT_EQ(tiles->converter.convertIndicesToObjects(40, 30, MapTileConverter::WALL), nullptr);
    EXPECT_TRUE(game->entities.empty());
}

// The two cells lie in opposite corners of the level, too far apart for any one window, so both
// waking shows that the whole entity layer is covered. The wall in the same corner keeps its id.
TEST_F(CellConversion, CreateAllWakesEveryCellWithoutAWindow) {
    makeLevel(80, 60);
    auto far = std::make_shared<Chest>(nullptr, std::vector<std::shared_ptr<Item>>{});
    stored2(0, 0) = MapCell(far);
    stored2(79, 59) = MapCell(MapTileConverter::STAIRS_DOWN);
    (*stored)[M::BLOCK_LAYER][59][79] = MapCell(MapTileConverter::WALL);
    tiles->createAll();
    EXPECT_TRUE(holds(game->items, far.get()));
    ASSERT_EQ(game->portals.size(), 1u);
    EXPECT_EQ(game->portals[0]->mapX, 79);
    EXPECT_TRUE(stored2(0, 0).empty());
    EXPECT_TRUE(stored2(79, 59).empty());
    EXPECT_EQ((*stored)[M::BLOCK_LAYER][59][79], MapCell(MapTileConverter::WALL));
    EXPECT_TRUE(tiles->activeMapLayers[M::ENTITY_LAYER].empty()) << "nothing is kept";
    EXPECT_EQ(tiles->currentLayer, M::ENTITY_LAYER);
}

// Stairs are made by the level's own window as it opens.
class StairsFromCells : public LiveWindowFixture {
  protected:
    // The three values are static and would otherwise carry over into later tests. They are put
    // back before the base class tears down.
    void TearDown() override {
        Player::previousLevel = level;
        Player::previousMapType = mapType;
        Player::previousPortalType = portalType;
        LiveWindowFixture::TearDown();
    }
    // These initialisers run when the fixture is constructed, before SetUp and the test body, so
    // they hold the values from before the test changed anything.
    int level = Player::previousLevel;
    int mapType = Player::previousMapType;
    int portalType = Player::previousPortalType;
};

TEST_F(StairsFromCells, TargetsAndTheEntrance) {
    struct Case {
        int level;
        int upTarget, upType;
    };
    // Stairs up lead one level higher within the main dungeon, except from level 1, where they
    // lead to level 0 of the area type.
    const Case cases[] = {{1, 0, Map::AREA}, {5, 4, Map::MAIN_DUNGEON}, {7, 6, Map::MAIN_DUNGEON}};
    for (const Case& c : cases) {
        // Coming down the stairs from the level above.
        Player::previousLevel = c.level - 1;
        Player::previousMapType = c.upType;
        Player::previousPortalType = Portal::STAIRS;
        game->setLevel(c.level, Map::MAIN_DUNGEON);
        std::shared_ptr<Portal> up, down;
        // Portals are told apart by their tile, compared with the map's own record of its stairs.
        // A level may have no stairs down, so that pointer is tested before use and down may stay
        // null.
        for (const auto& p : game->portals) {
            if (p->mapX == game->map->stairsUp->x && p->mapY == game->map->stairsUp->y) up = p;
            if (game->map->stairsDown && p->mapX == game->map->stairsDown->x &&
                p->mapY == game->map->stairsDown->y)
                down = p;
        }
        ASSERT_TRUE(up) << c.level;
        EXPECT_EQ(up->type, Portal::STAIRS);
        EXPECT_EQ(up->targetLevel, c.upTarget) << c.level;
        EXPECT_EQ(up->targetType, c.upType) << c.level;
        EXPECT_EQ(up->rect, Rectangle(up->mapX * 16, up->mapY * 16, 16, 16));
        EXPECT_EQ(game->entrance, up) << c.level;
        ASSERT_TRUE(up->gfx);
        EXPECT_EQ(up->gfx->name, "StairsUpMC");
        EXPECT_EQ(up->gfx->x, up->mapX * 16);
        EXPECT_EQ(up->gfx->y, up->mapY * 16);
        if (down) {
            EXPECT_EQ(down->targetLevel, c.level + 1);
            EXPECT_EQ(down->targetType, Map::MAIN_DUNGEON);
        }
    }
}

// The overworld is an area, yet its stairs down lead to level 1 of the main dungeon, matching the
// way up that level 1 has.
TEST_F(StairsFromCells, TheOverworldsStairsDownHaveTheirOwnPicture) {
    game->setLevel(Map::OVERWORLD, Map::AREA);
    ASSERT_TRUE(game->map->stairsDown);
    const Pixel at = *game->map->stairsDown;
    std::shared_ptr<Portal> down;
    for (const auto& p : game->portals)
        if (p->mapX == at.x && p->mapY == at.y) down = p;
    ASSERT_TRUE(down);
    EXPECT_EQ(down->targetLevel, 1);
    EXPECT_EQ(down->targetType, Map::MAIN_DUNGEON);
    ASSERT_TRUE(down->gfx);
    EXPECT_EQ(down->gfx->name, "OverworldStairsMC");
    EXPECT_EQ(down->gfx->x, at.x * 16);
}

} // namespace

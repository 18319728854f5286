// What each palette item does to a tile of the test bed, with the three views of a block
// (property cell, layout pixel, block picture) checked together and the tile layers left as
// the level was built; and the palette's lists as the menu walks them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ai/Brain.h"
#include "engine/Balrog.h"
#include "engine/ChaosWall.h"
#include "engine/Critter.h"
#include "engine/FadeLight.h"
#include "engine/Gate.h"
#include "engine/MapTileConverter.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

using Converter = MapTileConverter;

// Adds read-back helpers for pictures, tile layers and entities to EditorFixture, whose choose(),
// clickOn() and frames() drive the menu, the mouse and the game.
class EditorPalette : public EditorFixture {
  public:
    // The tile's square of the block picture.
    BitmapData square(int x, int y) const {
        // Starts fully transparent, then takes the tile's pixels: tile (3, 2) is copied from pixel
        // (48, 32).
        BitmapData out(16, 16, true, 0);
        out.copyPixels(*Game::renderer->blockBitmapData, Rectangle(x * 16, y * 16, 16, 16),
                       Point(0, 0));
        return out;
    }
    // What a square shows with only the id's picture on it.
    static BitmapData pictureOf(int id) {
        // The same transparent start as in square(), so compare() gives 0 only if nothing of an
        // earlier block is left around or under the id's picture.
        BitmapData out(16, 16, true, 0);
        Converter::drawPicture(out, id, 0, 0);
        return out;
    }
    // Takes the grids by value, so a call before the edits can be compared with one after them.
    std::vector<Map::TileGrid> builtLayers() const {
        return {game->map->layers[Map::BACKGROUND], game->map->layers[Map::BLOCKS]};
    }
    // Counts by dynamic_cast, so classes derived from T count as well. Empty slots and inactive
    // entities are passed over.
    template <class T> int countOf() const {
        return static_cast<int>(
            std::count_if(game->entities.begin(), game->entities.end(), [](const auto& e) {
                return e && e->active && dynamic_cast<T*>(e.get());
            }));
    }
    // The newest monster on the monster side.
    std::shared_ptr<Character> newestMonster() const {
        // Gives null when there are no monsters, as back() on an empty list is undefined; callers
        // assert the result first.
        return Brain::monsterCharacters.empty() ? nullptr : Brain::monsterCharacters.back();
    }
    // A tile of open floor well away from the rogue.
    Pixel awayFromRogue(int dx) const { return Pixel(game->player->mapX + dx, floorRow()); }
};

TEST_F(EditorPalette, BlocksChangeCellLayoutAndPictureTogetherButNeverTheTileLayers) {
    const struct {
        const char* label;
        int id;
        uint32_t code;
    } blocks[] = {
        {"ladder", Converter::LADDER, MapBitmap::LADDER},
        {"ladder ledge", Converter::LADDER_LEDGE, MapBitmap::LADDER_LEDGE},
        {"ledge", Converter::LEDGE, MapBitmap::LEDGE},
        {"wall", Converter::WALL, MapBitmap::WALL},
        {"delete", Converter::EMPTY, MapBitmap::EMPTY},
    };
    const auto layers = builtLayers();
    // Each row over what the row before left, in mid-air and on the floor row.
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.label);
        // The delete row comes last, over the wall, so the empty tile is checked where something
        // really had to be cleared.
        choose({"debug", "editor", "block layer", b.label});
        for (const Pixel& p : {awayFromRogue(-5), Pixel(game->player->mapX - 5, floorRow() - 5)}) {
            clickOn(p.x, p.y);
            // The cell holds the collision properties that belong to the id, not the id itself,
            // hence the conversion.
            EXPECT_EQ(cell(p.x, p.y), Converter::getMapProperties(b.id));
            EXPECT_EQ(layout(p.x, p.y), b.code);
            EXPECT_EQ(square(p.x, p.y).compare(pictureOf(b.id)), 0);
        }
    }
    // Compared once, after all ten clicks: five rows on two tiles each.
    EXPECT_TRUE(builtLayers() == layers);
}

// Follows the kobold's collider through its parent link, which is set while it rests on a block
// and must be null once that block is gone.
TEST_F(EditorPalette, DeletingLetsGoOfWhatStoodOnTheBlock) {
    // A kobold set down on a ledge in mid-air, the ledge deleted under it.
    const int x = game->player->mapX - 6, row = floorRow() - 4;
    choose({"debug", "editor", "block layer", "ledge"});
    clickOn(x, row);
    choose({"debug", "editor", "object layer", "monster", Item::raceName(Character::KOBOLD)});
    // Rows count downwards, so row - 1 is the tile right above the ledge.
    clickOn(x, row - 1);
    auto kobold = newestMonster();
    ASSERT_TRUE(kobold && kobold->collider);
    const Collider& body = *kobold->collider;
    ASSERT_TRUE(body.parent) << "it rests on the ledge";
    // Makes sure that the support is the ledge and not the floor: a parent with y = 320 lies in
    // row 20.
    ASSERT_EQ(static_cast<int>(body.parent->y / 16), row);
    choose({"debug", "editor", "block layer", "delete"});
    // The column is read from the collider that carries the kobold rather than assumed to be x.
    mouseDownOn(static_cast<int>(body.parent->x / 16), row);
    // The deletion gets a single frame, after which the parent must already be gone.
    frames(1);
    mouseUp();
    EXPECT_FALSE(body.parent) << "let go at once";
    // y grows downwards, so a fall raises it. Eight frames must bring more than 8 pixels, half a
    // tile.
    const double y = body.y;
    frames(8);
    EXPECT_GT(body.y, y + 8) << "it falls";
}

// Each item is pressed once and then dragged with the button held. The count must rise by one on
// the press and stay there.
TEST_F(EditorPalette, EachObjectItemActsOnThePressOnly) {
    const Pixel at = awayFromRogue(-6);
    // Each row pairs a menu path with a way to count what the item makes. Monsters are counted on
    // the brains' list, the other kinds among the game's entities.
    const struct {
        std::vector<std::string> path;
        std::function<int(EditorPalette&)> count;
    } items[] = {
        {{"object layer", "critter", "rat"}, [](EditorPalette& t) { return t.countOf<Critter>(); }},
        {{"object layer", "gate", "raise"}, [](EditorPalette& t) { return t.countOf<Gate>(); }},
        {{"object layer", "debug light"}, [](EditorPalette& t) { return t.countOf<FadeLight>(); }},
        {{"object layer", "monster", "orc"},
         [](EditorPalette&) { return static_cast<int>(Brain::monsterCharacters.size()); }},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.path.back());
        // The rows leave out the head they share: "object layer", "gate", "raise" becomes debug,
        // editor, object layer, gate, raise.
        std::vector<std::string> path = {"debug", "editor"};
        path.insert(path.end(), item.path.begin(), item.path.end());
        choose(path);
        // Counted anew for each row, so whatever the level already holds makes no difference.
        const int before = item.count(*this);
        mouseDownOn(at.x, at.y - 3);
        frames(1);
        EXPECT_EQ(item.count(*this), before + 1) << "the press";
        // Every step enters a new tile, at.x + 1 to at.x + 3. An item that also acted on held
        // frames could add up to three more here.
        for (int dx = 1; dx <= 3; ++dx) {
            mouseMoveTo(at.x + dx, at.y - 3);
            frames(1);
        }
        mouseUp();
        frames(1);
        EXPECT_EQ(item.count(*this), before + 1) << "held frames add nothing";
    }
}

// The kind picked in the menu must arrive in the entity's name field, for critters as a constant
// or two combined, for gates as a number from 0 to 3.
TEST_F(EditorPalette, CrittersAndGatesAreOfTheKindUnderTheCursor) {
    // Runs parallel to the labels below: item critters[i] must make critterKinds[i]. The cog
    // animals are two constants joined by OR, so "cog_rat" is COG | RAT.
    const int critterKinds[] = {Critter::SPIDER,
                                Critter::RAT,
                                Critter::BAT,
                                Critter::COG,
                                Critter::COG | Critter::SPIDER,
                                Critter::COG | Critter::RAT,
                                Critter::COG | Critter::BAT};
    const char* critters[] = {"spider", "rat", "bat", "cog", "cog_spider", "cog_rat", "cog_bat"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(critters[i]);
        choose({"debug", "editor", "object layer", "critter", critters[i]});
        // Each critter gets its own column, from mapX - 8 to mapX - 2.
        clickOn(game->player->mapX - 8 + i, floorRow() - 5);
        // Searched from the back to meet the newest critter before those of earlier rounds, which
        // relies on new entities being appended. A null slot casts to null and is skipped.
        auto last = std::find_if(game->entities.rbegin(), game->entities.rend(), [](auto& e) {
            return dynamic_cast<Critter*>(e.get()) != nullptr;
        });
        ASSERT_NE(last, game->entities.rend());
        EXPECT_EQ((*last)->name, critterKinds[i]);
    }
    // The position in this array is the expected gate name, "lock" being 1 and "chaos" 3, so the
    // order matters.
    const char* gates[] = {"raise", "lock", "pressure", "chaos"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(gates[kind]);
        choose({"debug", "editor", "object layer", "gate", gates[kind]});
        // The gates stand two columns apart, at mapX - 8, - 6, - 4 and - 2. On a shared cell the
        // second one would make a list instead of a single object.
        const Pixel at(game->player->mapX - 8 + 2 * kind, floorRow() - 2);
        clickOn(at.x, at.y);
        auto gate = std::dynamic_pointer_cast<Gate>(entityCell(at.x, at.y).object());
        ASSERT_TRUE(gate) << "the entity cell holds the gate";
        EXPECT_EQ(gate->name, kind);
        EXPECT_TRUE(gate->active);
        // Compares pointers, so the entity list must hold the very gate found in the cell.
        EXPECT_NE(std::find(game->entities.begin(), game->entities.end(), gate),
                  game->entities.end());
    }
}

// The label counts from one and the selection from zero: "7 (level)" is index 6 and gives a
// monster of level 7.
TEST_F(EditorPalette, AMonsterTakesTheDungeonLevelSettingAndIsNeverStored) {
    choose({"debug", "editor", "dungeon level", "7 (level)"});
    // Chosen after the level, so the menu has already left the level list when its selection is
    // read below.
    choose({"debug", "editor", "object layer", "monster", Item::raceName(Character::GOBLIN)});
    EXPECT_EQ(palette().dungeonLevelList->selection, 6) << "the cursor stays where it was";
    EXPECT_EQ(Map::testBedSelection, 6) << "the test bed's zone follows it";
    const Pixel at = awayFromRogue(-6);
    clickOn(at.x, at.y);
    // An empty monster list or another class of character both end as null here, and the assert
    // stops the test.
    auto goblin = std::dynamic_pointer_cast<Monster>(newestMonster());
    ASSERT_TRUE(goblin);
    EXPECT_EQ(goblin->name, Character::GOBLIN);
    EXPECT_EQ(goblin->level, 7);
    // "Never stored" in the test's name rests on this number alone; nothing is saved or loaded
    // here.
    EXPECT_EQ(goblin->characterNum, -1);
    EXPECT_TRUE(goblin->mapInitialised);
    EXPECT_NE(std::find(game->entities.begin(), game->entities.end(), goblin),
              game->entities.end());
}

// The balrog picked from the race list is a plain Monster with the balrog's name, not an object of
// the Balrog class, and game->balrog stays empty.
TEST_F(EditorPalette, TheBossesRaceMakesAnOrdinaryMonster) {
    // With a boss already in the level, the last check could not tell whether the click had set
    // one.
    ASSERT_FALSE(game->balrog);
    choose({"debug", "editor", "object layer", "monster", Item::raceName(Character::BALROG)});
    const Pixel at = awayFromRogue(-6);
    clickOn(at.x, at.y);
    auto placed = newestMonster();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->name, Character::BALROG);
    EXPECT_TRUE(dynamic_cast<Monster*>(placed.get()));
    EXPECT_FALSE(dynamic_cast<Balrog*>(placed.get()));
    EXPECT_EQ(placed->characterNum, -1);
    EXPECT_FALSE(game->balrog) << "the level's boss is not this";
}

// Puts a gate onto the portal's cell, then a chaos wall onto a gate's cell. Both times the single
// object becomes a list of two with the older one first.
TEST_F(EditorPalette, AGateOrChaosWallOnAnOccupiedCellJoinsWhatItHolds) {
    // The test bed's portal holds the start's entity cell.
    const Pixel start = *game->map->start;
    // Read before the click, while the cell still holds a single object.
    auto portal = entityCell(start.x, start.y).object();
    ASSERT_TRUE(std::dynamic_pointer_cast<Portal>(portal));
    choose({"debug", "editor", "object layer", "gate", "raise"});
    clickOn(start.x, start.y);
    const MapCell& joined = entityCell(start.x, start.y);
    ASSERT_TRUE(joined.isList());
    // Checked before indexing, so entries 0 and 1 exist. Each entry is a variant, and std::get
    // throws if it holds something other than an entity.
    ASSERT_EQ(joined.list().size(), 2u);
    EXPECT_EQ(std::get<std::shared_ptr<Entity>>(joined.list()[0]), portal);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<Gate>(std::get<std::shared_ptr<Entity>>(joined.list()[1])));

    // A chaos wall wakes beside the rogue, so this one goes onto a gate's cell far from her.
    const Pixel far = awayFromRogue(-8);
    // The menu still stands on "raise", so this click sets a second gate for the chaos wall to
    // join.
    clickOn(far.x, far.y);
    auto gate = entityCell(far.x, far.y).object();
    ASSERT_TRUE(std::dynamic_pointer_cast<Gate>(gate));
    choose({"debug", "editor", "object layer", "chaos wall"});
    clickOn(far.x, far.y);
    const MapCell& both = entityCell(far.x, far.y);
    ASSERT_EQ(both.list().size(), 2u);
    EXPECT_EQ(std::get<std::shared_ptr<Entity>>(both.list()[0]), gate);
    // The cell's list and the chaos wall grid must lead to the same object.
    EXPECT_EQ(std::get<std::shared_ptr<Entity>>(both.list()[1]), ChaosWall::gridAt(far.x, far.y));
}

// Only the cell and the picture turn to wall; the layout pixel and the tile layers keep what they
// held. A second press on the tile must leave the first wall in place.
TEST_F(EditorPalette, AChaosWallIsWallInCellAndPictureNotInTheLayoutAndOnlyOnce) {
    const Pixel at = awayFromRogue(-6);
    const auto layers = builtLayers();
    const uint32_t before = layout(at.x, at.y);
    choose({"debug", "editor", "object layer", "chaos wall"});
    // Both counts serve the checks after the second press too: the chaos walls grow by one in
    // total, the entity list not at all.
    const size_t walls = game->chaosWalls.size();
    const size_t entities = game->entities.size();
    clickOn(at.x, at.y);
    // Tested for equality, so any further flag on the cell fails as well.
    EXPECT_EQ(cell(at.x, at.y), Collider::SOLID | Collider::WALL);
    EXPECT_EQ(square(at.x, at.y).compare(pictureOf(Converter::WALL)), 0);
    EXPECT_EQ(layout(at.x, at.y), before);
    auto wall = ChaosWall::gridAt(at.x, at.y);
    ASSERT_TRUE(wall);
    // On a free cell the wall is held as a single object, with no list around it.
    EXPECT_EQ(entityCell(at.x, at.y).object(), wall);
    EXPECT_EQ(game->chaosWalls.size(), walls + 1);

    clickOn(at.x, at.y);
    EXPECT_EQ(game->chaosWalls.size(), walls + 1) << "a second press adds nothing";
    EXPECT_EQ(game->entities.size(), entities);
    // A wall swapped for a new one would keep the count right but fail here.
    EXPECT_EQ(ChaosWall::gridAt(at.x, at.y), wall);
    EXPECT_TRUE(builtLayers() == layers);
}

// Paints an ordinary wall, then presses the invasion item on the same tile. One chaos wall must
// appear, already invading.
TEST_F(EditorPalette, AnInvasionStartsFromAWallTileFarFromTheRogue) {
    const Pixel at = awayFromRogue(-8);
    choose({"debug", "editor", "block layer", "wall"});
    clickOn(at.x, at.y);
    choose({"debug", "editor", "object layer", "chaos wall invasion"});
    const size_t walls = game->chaosWalls.size();
    mouseDownOn(at.x, at.y);
    frames(1);
    mouseUp();
    // Has to stop the test on failure, since back() is undefined on an empty list.
    ASSERT_EQ(game->chaosWalls.size(), walls + 1);
    EXPECT_TRUE(game->chaosWalls.back()->invading);
}

// The minion exists and must land on the clicked column. There is no balrog, so that click must
// neither create one nor move the rogue.
TEST_F(EditorPalette, TeleportsMoveTheMinionAndWithoutABossDoNothing) {
    ASSERT_TRUE(game->minion);
    const Pixel to = awayFromRogue(-7);
    choose({"debug", "editor", "teleport minion"});
    clickOn(to.x, to.y);
    // The middle of the body decides, as its left edge may lie one tile earlier: x = 92 with width
    // 10 has its middle at 97, in tile 6, but its edge in tile 5.
    const Collider& body = *game->minion->collider;
    EXPECT_EQ(static_cast<int>((body.x + body.width / 2) / 16), to.x);

    choose({"debug", "editor", "teleport balrog"});
    // Kept as an exact number, so even a slight shift of the rogue fails.
    const double rogueX = game->player->collider->x;
    clickOn(to.x + 2, to.y);
    EXPECT_FALSE(game->balrog);
    EXPECT_EQ(game->player->collider->x, rogueX);
}

TEST_F(EditorPalette, ListsCommandsAndUnavailableItems) {
    auto& p = palette();
    std::vector<std::string> top;
    // Inactive options get a suffix, so one comparison covers names, order and active state.
    for (const auto& o : p.options)
        top.push_back(o->name + (o->active ? "" : " (item)"));
    EXPECT_EQ(top, (std::vector<std::string>{"block layer", "object layer", "dungeon level",
                                             "render", "remap ai graph", "teleport minion (item)",
                                             "teleport balrog (item)", "enter dungeon level",
                                             "launch test bed"}));
    EXPECT_EQ(p.remapAIGraphOption->selectionStep, 1);
    EXPECT_EQ(p.launchTestBedOption->selectionStep, 1);
    EXPECT_EQ(p.raceList->options.size(), size_t(Character::RACE_TOTAL));
    EXPECT_EQ(p.dungeonLevelList->options.back()->name, "20 (level)");
    // Every render switch is the one shared pair, starting off.
    const MenuList* renders[] = {p.renderCollisionList.get(),
                                 p.renderAIGraphList.get(),
                                 p.renderAIEscapeGraphList.get(),
                                 p.renderAIWallWalkGraphList.get(),
                                 p.renderAIWallWalkEscapeGraphList.get(),
                                 p.renderAIPathsList.get(),
                                 p.renderSurfacesList.get(),
                                 p.lightList.get()};
    // Asserted first, because the loop indexes eight options.
    ASSERT_EQ(p.renderList->options.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(p.renderList->options[i]->target.get(), renders[i]);
        // Compared by pointer: the lists share the same two option objects, while each list keeps
        // its own selection.
        EXPECT_EQ(renders[i]->options[0], p.offOption);
        EXPECT_EQ(renders[i]->options[1], p.onOption);
        EXPECT_EQ(renders[i]->selection, EditorMenuList::OFF);
    }
    // Choosing a palette item does nothing: the menu stays on it.
    choose({"debug", "editor", "block layer", "wall"});
    menu().stepRight();
    EXPECT_EQ(menu().currentMenuList, p.blockList);
    EXPECT_EQ(menu().selectedOption()->name, "wall");
}

// Calls setLight() directly, without the menu. Off comes first, so the switch to on has something
// to change whatever the level began with.
TEST_F(EditorPalette, TheLightSwitchSetsTheMapTypeAndTheDarkness) {
    palette().setLight(EditorMenuList::OFF);
    EXPECT_EQ(game->map->type, Map::AREA);
    EXPECT_FALSE(Game::renderer->lightBitmap->visible);
    palette().setLight(EditorMenuList::ON);
    EXPECT_EQ(game->map->type, Map::MAIN_DUNGEON);
    EXPECT_TRUE(Game::renderer->lightBitmap->visible);
}

} // namespace

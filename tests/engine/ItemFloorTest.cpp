// Items on a generated level, headless: falling, resting, twinkling, parking and waking with
// the live window; the rogue's pick-up rules; what collecting keeps; items dropped into walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "ItemTestKit.h"
#include "engine/MapTileManager.h"
#include "geom/Pixel.h"
#include "gfx/BlitClip.h"
#include "gfx/CanvasCamera.h"
#include "gfx/FX.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Sprite.h"
#include "sound/SoundQueue.h"
#include "ui/menu/GameMenu.h"

namespace {

// Drops items into a generated level and follows them from the floor to a new owner or out of the
// game. dropToMap gives an item its collider in the world, running frames let it fall, rest, park
// and wake, and main, collect or destroyOnMap take it off the floor again. The fixture's helpers
// find a landing place, steer the camera and put the rogue on an item, all by way of the shared
// game and the static renderer. Two smaller fixtures further down check the teleport tile search
// on handmade grids and the measurements of an item's collider.
class ItemFloor : public InPlayItemFixture {
  protected:
    // Hands out the world's own grid by reference, not a copy. It is indexed by row first, so a
    // tile is read as [y][x].
    const std::vector<std::vector<int32_t>>& props() const { return game->world->map; }
    // Positions outside the grid count as wall, which lets callers ask about neighbours of an edge
    // tile without checking bounds. Inside, the WALL bit decides, whatever other bits are set.
    bool wall(int x, int y) const {
        const auto& m = props();
        if (y < 0 || y >= int(m.size()) || x < 0 || x >= int(m[0].size())) return true;
        return (m[size_t(y)][size_t(x)] & Collider::WALL) != 0;
    }
    // Stricter than not being a wall: the tile must have no property at all. Calling wall first
    // also protects the index, since a position off the grid ends the test there.
    bool open(int x, int y) const {
        const auto& m = props();
        return !wall(x, y) && m[size_t(y)][size_t(x)] == 0;
    }
    // A free tile two above a floor, as far left as there is one.
    std::optional<Pixel> dropSite() const {
        // Columns form the outer loop, so the leftmost site wins, and the topmost one within that
        // column. A result of (5,3) means that (5,3) and (5,4) are open and (5,5) is wall, a fall
        // of one tile. The limit on y keeps y + 2 inside the map.
        for (int x = 1; x + 1 < game->map->width; ++x)
            for (int y = 1; y + 2 < game->map->height; ++y)
                if (open(x, y) && open(x, y + 1) && wall(x, y + 2) &&
                    game->mapTileManager->getTile(x, y + 1, MapTileManager::ENTITY_LAYER).empty())
                    return Pixel(x, y);
        return std::nullopt;
    }
    // The camera aimed at a level point, and the frames it takes to get there.
    void lookAt(double x, double y) {
        // One call would not do, as the camera needs several frames to travel. The target is set
        // again before each of them, so it still holds if a frame changes it.
        for (int i = 0; i < 120; ++i) {
            Game::renderer->camera->setTarget(x, y);
            frames(1);
        }
    }
    // The rogue standing on the item, holding up (or not).
    void rogueOver(const Item& it, bool up = true) {
        auto& rogue = *game->player;
        // The box starts 2 pixels left of the item and 10 above it and measures 12 by 20, so it
        // covers the item's top left corner. It replaces whatever body she had, including its
        // position.
        rogue.collider = std::make_shared<Collider>(it.collider->x - 2, it.collider->y - 10, 12, 20,
                                                    16, Collider::PLAYER | Collider::SOLID);
        // Overwrites all her actions, so nothing left from an earlier step can count as holding
        // up.
        rogue.actions = up ? Collider::UP : 0;
    }
    bool listed(const std::shared_ptr<Item>& it) const {
        return std::find(game->items.begin(), game->items.end(), it) != game->items.end();
    }
    // A cell can hold other things than entities. get_if gives null for those, so they are
    // skipped, and an entity counts only if it is this very object.
    static bool holds(const MapCell& cell, const std::shared_ptr<Item>& it) {
        for (const auto& t : cell.things())
            if (auto* e = std::get_if<std::shared_ptr<Entity>>(&t); e && *e == it) return true;
        return false;
    }
    int twinklesOf() const {
        return int(
            std::count_if(Game::renderer->fx.begin(), Game::renderer->fx.end(), [](const auto& f) {
                // An effect that has ended may still be in the list, so active is checked too. The
                // blit tells twinkles from other effects.
                return f->active && f->blit == Game::renderer->twinkleBlit;
            }));
    }
};

TEST_F(ItemFloor, FallsRestsTwinklesParksAndWakes) {
    // The play generator fixed too, so no wandering critter lands under the drop by chance.
    game->random.r = 7;
    // deep enough for a level much wider than the view
    game->setLevel(12, Map::MAIN_DUNGEON);
    const auto site = dropSite();
    ASSERT_TRUE(site);
    // The view moves there before the drop, so the item falls inside the live window; a resting
    // item outside it would be parked, as the second half of the test shows.
    lookAt(site->x * 16.0, site->y * 16.0);
    auto sword = item(Item::SWORD, Item::WEAPON, 2);
    sword->dropToMap(site->x, site->y);
    // Far from her light it would lie hidden in the dark and never twinkle: it carries a light
    // of its own, as an enchanted one does.
    game->lightMap->setLight(sword, 3);
    EXPECT_EQ(sword->location, Item::DROPPED);
    EXPECT_TRUE(sword->active);
    EXPECT_TRUE(listed(sword));
    EXPECT_EQ(sword->collider->world, game->world.get());
    ASSERT_EQ(sword->gfx->filters.size(), 1u);
    EXPECT_EQ(sword->gfx->filters[0], Item::DROP_GLOW_FILTER);
    // For a site with y = 3 the bottom edge starts at 64. After the fall of one tile it is at 80,
    // checked further down with half a pixel of tolerance for where the physics settles.
    EXPECT_NEAR(sword->collider->y + sword->collider->height, (site->y + 1) * 16, 1e-9)
        << "it stands on the bottom of its tile";
    const double startY = sword->collider->y;

    int restedAt = -1;
    int twinklesSeen = 0;
    // The loop runs its full length even after the item has come to rest, to leave time for a
    // twinkle. The largest count is kept because a twinkle may be gone again by the last frame.
    for (int f = 0; f < 120; ++f) {
        frames(1);
        twinklesSeen = std::max(twinklesSeen, twinklesOf());
        // Remembers the first frame in which the body is stacked on something. The value -1 stands
        // for not yet, which the assertion after the loop relies on.
        if (restedAt < 0 && sword->collider->state == Collider::STACK) restedAt = f;
    }
    ASSERT_GE(restedAt, 0) << "it never came to rest";
    EXPECT_GT(sword->collider->y, startY) << "it fell";
    EXPECT_EQ(sword->mapY, site->y + 1) << "its tile follows the body";
    EXPECT_NEAR(sword->collider->y + sword->collider->height, (site->y + 2) * 16, 0.5);
    EXPECT_GE(twinklesSeen, 1) << "no twinkle in 120 frames";
    EXPECT_TRUE(sword->gfx->visible);

    // the view goes to the far side: the resting item parks in its cell
    const double restY = sword->collider->y;
    // Aims at the right edge of the map. dropSite prefers the far left, which puts the greatest
    // distance between the item and the view.
    lookAt(game->map->width * 16.0, restY);
    // What follows makes sense only if the item really is out of view, so a level that is too
    // narrow stops the test here with the measurements.
    ASSERT_FALSE(game->mapTileManager->contains(sword->collider->x, sword->collider->y))
        << "the level is too narrow for this test: view at " << Game::renderer->canvas->x << " of "
        << game->map->width << " tiles, item at " << sword->collider->x;
    EXPECT_FALSE(sword->active);
    EXPECT_FALSE(listed(sword));
    EXPECT_EQ(sword->collider->world, nullptr);
    const MapCell& cell =
        (*game->mapTileManager
              ->mapLayers)[MapTileManager::ENTITY_LAYER][size_t(sword->mapY)][size_t(sword->mapX)];
    EXPECT_TRUE(holds(cell, sword)) << "parked in its own cell";

    // and comes back with its body when the view returns
    lookAt(sword->collider->x, restY);
    // The same object is active again and its collider is back in the world; parking did not
    // replace it with a new item.
    EXPECT_TRUE(sword->active);
    EXPECT_TRUE(listed(sword));
    EXPECT_EQ(sword->collider->world, game->world.get());
}

TEST_F(ItemFloor, PickUpRules) {
    const auto site = dropSite();
    ASSERT_TRUE(site);
    auto& rogue = *game->player;
    // Asks the menu's inventory list, which is separate from the item's own location. The key and
    // the gem below leave the floor without appearing in it.
    auto carried = [this](const std::shared_ptr<Item>& it) {
        return game->gameMenu->inventoryList->countOf(*it) > 0;
    };
    auto drop = [&](std::shared_ptr<Item> it) {
        it->dropToMap(site->x, site->y);
        return it;
    };

    auto sword = drop(item(Item::SWORD, Item::WEAPON, 2));
    rogueOver(*sword, false);
    // main is called directly instead of running frames, so neither the rogue nor the item moves
    // and one rule at a time decides the outcome.
    sword->main();
    EXPECT_TRUE(sword->active) << "not without up";
    rogueOver(*sword);
    rogue.indifferent = true;
    sword->main();
    EXPECT_TRUE(sword->active) << "not while indifferent";
    rogue.indifferent = false;
    // edge to edge is no overlap
    rogue.collider->x = sword->collider->x + sword->collider->width;
    sword->main();
    EXPECT_TRUE(sword->active) << "touching is not overlapping";
    // Puts her back over the item with up held, since the previous step moved her away. Now that
    // all conditions are met, the same call succeeds.
    rogueOver(*sword);
    sword->main();
    EXPECT_FALSE(sword->active);
    EXPECT_EQ(sword->location, Item::INVENTORY);
    EXPECT_EQ(sword->collider->world, nullptr);
    EXPECT_TRUE(sword->gfx->filters.empty());
    EXPECT_TRUE(carried(sword));
    EXPECT_TRUE(game->soundQueue->sounds.count("pickUp"));
    EXPECT_NE(lines().find("rogue picked up sword"), std::string::npos) << lines();

    // one key is all her handbag holds: the second stays on the floor
    auto key = drop(item(0, Item::KEY, 0));
    rogueOver(*key);
    key->main();
    EXPECT_TRUE(rogue.keyItem);
    EXPECT_FALSE(carried(key));
    auto second = drop(item(0, Item::KEY, 0));
    rogueOver(*second);
    second->main();
    // A refused item must stay active and dropped; otherwise it would vanish from the floor
    // without anybody having it.
    EXPECT_TRUE(second->active);
    EXPECT_EQ(second->location, Item::DROPPED);

    auto gem = drop(item(0, Item::QUEST_GEM, 0));
    rogueOver(*gem);
    // The gem is taken off the floor like the others, but it goes into no inventory.
    gem->main();
    EXPECT_FALSE(gem->active);
    EXPECT_FALSE(carried(gem))
        << "quest gems are not kept";
}

TEST_F(ItemFloor, ThrownWeaponsGoBackToTheHandThatThrewThemMinionFirst) {
    auto& rogue = *game->player;
    auto& minion = *game->minion;
    // autoEquip is a bit mask of the characters the weapon may return to, and 0 means it was not
    // thrown. A null want says that it must end up in neither throwable slot.
    struct Case {
        std::string what;
        int autoEquip, weaponId;
        bool minionHasThrowable, minionHasBow;
        Character* want;
    };
    const std::vector<Case> cases = {
        {"the minion's", Character::MINION | Character::PLAYER, Item::DAGGER, false, false,
         &minion},
        {"the minion is full", Character::MINION | Character::PLAYER, Item::DAGGER, true, false,
         &rogue},
        {"the minion shoots", Character::MINION | Character::PLAYER, Item::DAGGER, false, true,
         &rogue},
        {"only the rogue's", Character::PLAYER, Item::DAGGER, false, false, &rogue},
        {"not thrown", 0, Item::DAGGER, false, false, nullptr},
        {"not throwable", Character::PLAYER, Item::SWORD, false, false, nullptr},
    };
    for (const auto& c : cases) {
        // Both characters outlive the cases, so all four slots are emptied first. A knife or bow
        // from an earlier row would otherwise decide this one.
        rogue.weapon = rogue.throwable = minion.weapon = minion.throwable = nullptr;
        // A knife equipped this way leaves the minion no room for the dagger. The bow on the next
        // line blocks it as well, though it takes the weapon slot and not the throwable one.
        if (c.minionHasThrowable) minion.equip(item(Item::KNIFE, Item::WEAPON), true);
        if (c.minionHasBow) minion.equip(item(Item::SHORT_BOW, Item::WEAPON));
        auto thrown = item(c.weaponId, Item::WEAPON);
        thrown->autoEquip = c.autoEquip;
        // The rogue is the collector in all cases, yet the weapon may go to the minion, who comes
        // first if her bit is set and she has room.
        thrown->collect(rogue);
        Character* holder = nullptr;
        if (rogue.throwable == thrown) holder = &rogue;
        if (minion.throwable == thrown) holder = &minion;
        EXPECT_EQ(holder, c.want) << c.what;
    }
}

TEST_F(ItemFloor, CollectingByOthersAndFaces) {
    auto orc = std::make_shared<Character>();
    // The name has to be set before setStats, which fills in the values for that kind of
    // character.
    orc->name = Character::ORC;
    orc->setStats();
    auto caught = item(Item::DAGGER, Item::WEAPON);
    // The last argument separates a catch from an ordinary pick-up. With true the console reports
    // it, while the knife further down, collected with false, reaches the loot without a line.
    caught->collect(*orc, true, true);
    EXPECT_EQ(orc->loot.back(), caught);
    EXPECT_NE(lines().find("orc caught dagger"), std::string::npos) << lines();
    game->console->log.clear();
    item(Item::KNIFE, Item::WEAPON)->collect(*orc, true, false);
    EXPECT_EQ(orc->loot.size(), 2u);
    EXPECT_TRUE(lines().empty()) << "a monster's pick-up is silent: " << lines();

    const auto site = dropSite();
    ASSERT_TRUE(site);
    auto f = face(Character::TROLL);
    f->dropToMap(site->x, site->y);
    // While it lies on the floor the face needs something to show. Collecting it swaps that for an
    // empty container, which the cast and the child count below confirm.
    EXPECT_NE(f->gfx->name, "") << "the dropped face shows the head";
    EXPECT_EQ(f->gfx->filters.size(), 1u);
    f->collect(*game->player, true, true);
    EXPECT_NE(lines().find("rogue picked up troll face"), std::string::npos)
        << "a face is always picked up: " << lines();
    auto empty = std::dynamic_pointer_cast<Sprite>(f->gfx);
    ASSERT_TRUE(empty) << "a worn face is an empty container";
    EXPECT_EQ(empty->numChildren(), 0);

    auto amulet = item(Item::YENDOR, Item::ARMOUR, 20);
    amulet->collect(*game->player);
    // Looks the amulet up by id and type and expects the same object back, not merely an equal
    // one.
    EXPECT_EQ(game->gameMenu->inventoryList->getItem(Item::YENDOR, Item::ARMOUR), amulet);
}

TEST_F(ItemFloor, DestroyingTakesItOffTheFloorForGood) {
    const auto site = dropSite();
    ASSERT_TRUE(site);
    auto amulet = item(Item::YENDOR, Item::ARMOUR, 20);
    amulet->dropToMap(site->x, site->y);
    amulet->destroyOnMap();
    EXPECT_FALSE(amulet->active);
    EXPECT_EQ(amulet->location, Item::UNASSIGNED);
    EXPECT_EQ(amulet->collider->world, nullptr);
    EXPECT_TRUE(amulet->gfx->filters.empty());
    // The item turns inactive at once, but it is checked against the game's list only after a
    // frame has run, when inactive items have been cleared out.
    frames(1);
    EXPECT_FALSE(listed(amulet));
}

TEST_F(ItemFloor, DroppedIntoAWallItLandsFarAwayOnAPassingTile) {
    const auto& m = props();
    const Rectangle& live = *game->mapTileManager->mapRect;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // The same generator picks the wall tile and then serves the drop, so a failure can be
        // repeated from the seed that is printed with it.
        game->random = Rng(seed);
        // a wall tile of the live map, drawn from the seed
        Pixel at;
        // Draws again until the tile is a wall, so the search for a new place is sure to be
        // needed.
        do {
            at = Pixel(game->random.rangeInt(double(m[0].size())),
                       game->random.rangeInt(double(m.size())));
        } while (!wall(at.x, at.y));
        game->console->log.clear();
        auto rune = item(Item::HEAL, Item::RUNE, 0);
        rune->dropToMap(at.x, at.y);
        const int tx = int((rune->collider->x + rune->collider->width / 2) / 16);
        // Takes off one pixel because a body standing on a tile has its bottom edge on the border
        // to the next: a bottom of 64 would give row 4, while 63 gives row 3, where the rune is.
        const int ty = int((rune->collider->y + rune->collider->height - 1) / 16);
        EXPECT_EQ(tx, rune->mapX) << seed;
        EXPECT_EQ(ty, rune->mapY) << seed;
        EXPECT_FALSE(wall(tx, ty)) << seed;
        // A distance of 10 tiles along one axis is enough. From (12,5), the tile (22,5) qualifies
        // but (20,14) does not, being 8 and 9 tiles away.
        EXPECT_TRUE(std::abs(tx - at.x) >= 10 || std::abs(ty - at.y) >= 10)
            << "seed " << seed << " from " << at.toString() << " to " << tx << "," << ty;
        // Tests the centre of the tile in pixels, since the live window is measured in pixels and
        // a corner could lie right on its border.
        EXPECT_TRUE(live.contains((tx + 0.5) * 16, (ty + 0.5) * 16)) << seed;
        EXPECT_NE(lines().find("the rune of ? became displaced"), std::string::npos) << seed;
        // Clears the floor before the next seed, so the runes of earlier rounds do not pile up in
        // the level.
        rune->destroyOnMap();
    }
}

class TeleportTarget : public ItemFixture {};

TEST_F(TeleportTarget, TheBoundedSearchEndsWhereNothingPasses) {
    using Grid = std::vector<std::vector<int32_t>>;
    const int W = Collider::WALL | Collider::SOLID;
    // Six rows of eight columns without a single passing tile. A search that kept drawing until it
    // found one would not end here; this one gives up and returns the tile it started from.
    const Grid walled(6, std::vector<int32_t>(8, W));
    const Rectangle all(0, 0, 8 * 16, 6 * 16);
    traces.clear();
    EXPECT_EQ(Effect::getTeleportTarget(2, 3, walled, all, false).toString(), "(2,3)");
    ASSERT_FALSE(traces.empty()) << "a trace tells that nothing passed";

    // one passing tile, nearer than the distance: found once the distance has loosened
    Grid one = walled;
    // Row 3, column 4 is the tile (4,3), two tiles from the start at (2,3).
    one[3][4] = 0;
    EXPECT_EQ(Effect::getTeleportTarget(2, 3, one, all, false).toString(), "(4,3)");
    // one passing tile outside the window: the window test is dropped last
    EXPECT_EQ(Effect::getTeleportTarget(2, 3, one, Rectangle(0, 0, 16, 16), false).toString(),
              "(4,3)");
    // the fragmentation check keeps it out of other regions
    const auto savedMap = Surface::fragmentationMap;
    const auto savedCol = Surface::entranceCol;
    // One pixel stands for one tile, in the grid's size of 8 by 6. The fill differs from the
    // entrance colour, so the single pixel set below marks (7,1) as the one tile of the entrance's
    // region.
    Surface::fragmentationMap = std::make_shared<BitmapData>(8, 6, false, 0xFF112233);
    Surface::entranceCol = 0xFF445566;
    Grid two = one;
    two[1][7] = 0;
    Surface::fragmentationMap->setPixel32(7, 1, Surface::entranceCol);
    // Both (4,3) and (7,1) are open now, but with the check switched on only the second has the
    // entrance colour.
    EXPECT_EQ(Effect::getTeleportTarget(2, 3, two, all, true).toString(), "(7,1)");
    // Without the check either open tile may be drawn, so the test asks merely that the search
    // left its starting point.
    EXPECT_EQ(Effect::getTeleportTarget(2, 3, two, all, false).toString() != "(2,3)", true);
    Surface::fragmentationMap = savedMap;
    Surface::entranceCol = savedCol;
}

} // namespace

namespace {

class ItemBody : public ItemFixture {};

TEST_F(ItemBody, TheBodyIsTheGraphicWidenedByAPixelOrEightSquare) {
    auto sword = item(Item::SWORD, Item::WEAPON);
    const Rectangle drawn = sword->gfx->getBounds(sword->gfx.get());
    // Makes sure there is a drawing to measure, because an item without one gets the fixed size
    // tested at the end.
    ASSERT_GT(drawn.width, 0);
    sword->createCollider(100, 200, Collider::ITEM, 0);
    // The two extra pixels are one on each side, so a drawing 10 wide gets a body 12 wide.
    EXPECT_DOUBLE_EQ(sword->collider->width, drawn.width + 2);
    EXPECT_DOUBLE_EQ(sword->collider->height, drawn.height + 2);
    // The x passed in is the middle of the body and the y is its bottom edge. With a width of 12,
    // the left edge lies at 100 - 6 = 94.
    EXPECT_DOUBLE_EQ(sword->collider->x, 100 - sword->collider->width / 2);
    EXPECT_DOUBLE_EQ(sword->collider->y, 200 - sword->collider->height);
    EXPECT_EQ(sword->mapX, int((100) / 16));
    // The row comes from the middle of the body, not from its feet. A body standing on a tile
    // border, say with its bottom at 208, would otherwise be counted in row 13 instead of row 12.
    EXPECT_EQ(sword->mapY, int((200 - sword->collider->height / 2) / 16));

    // Constructed directly, without the helper, so that no graphic is attached. The body then
    // falls back to 8 by 8, with no pixels added.
    Item bare(Item::KNIFE, Item::WEAPON, 1); // no graphic at all
    bare.createCollider(40, 40, Collider::ITEM, 0);
    EXPECT_DOUBLE_EQ(bare.collider->width, 8);
    EXPECT_DOUBLE_EQ(bare.collider->height, 8);
}

} // namespace

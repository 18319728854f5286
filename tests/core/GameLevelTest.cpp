/*
 * Checks what entering a level leaves behind: the map, the collision grid made from its block
 * layer, the pre-rendered pictures, the tile window and the pool of character clips. CoreFixture
 * builds the root and enters play before a test body runs, so the first level already exists, and
 * further ones come from setLevel. The seed is fixed beforehand, which lets a test build a level
 * again or redraw it independently and compare the results.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "CoreFixture.h"
#include "Library.h"
#include "engine/Character.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "level/assembly/MapFixture.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"

namespace {

// A wall ring around one empty cell, so the eight outer cells must carry MAP_EDGE and the centre
// must not. Masking that bit out has to leave the properties of the tile itself, which shows the
// mark is added to them and does not replace them.
TEST(PropertyMap, RimIsMarkedAndCellsKeepTheirBits) {
    const int wall = MapTileConverter::WALL, empty = MapTileConverter::EMPTY;
    auto grid =
        Game::createPropertyMap({{wall, wall, wall}, {wall, empty, wall}, {wall, wall, wall}});
    ASSERT_EQ(grid.size(), 3u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const bool centre = r == 1 && c == 1;
            EXPECT_EQ((grid[r][c] & Collider::MAP_EDGE) != 0, !centre) << r << "," << c;
            EXPECT_EQ(grid[r][c] & ~Collider::MAP_EDGE,
                      MapTileConverter::getMapProperties(centre ? empty : wall));
        }
}

class LevelEntry : public CoreFixture {
  protected:
    // Runs before the root is constructed, and store() writes the profile so that the seed is in
    // place when the root starts. The fixture's TearDown puts ONLINE back.
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 12345.0;
        store();
    }
};

TEST_F(LevelEntry, PlayBuildsTheLevelAndItsCollisionWorld) {
    ASSERT_TRUE(game->map);
    ASSERT_TRUE(game->world);
    const auto& map = *game->map;
    EXPECT_EQ(map.level, 1);
    EXPECT_EQ(map.type, Map::MAIN_DUNGEON);
    // The collision grid is indexed by row first, so its outer size is the map's height and its
    // inner size the width.
    ASSERT_EQ(game->world->map.size(), static_cast<size_t>(map.height));
    ASSERT_EQ(game->world->map[0].size(), static_cast<size_t>(map.width));
    EXPECT_EQ(game->world->map, Game::createPropertyMap(map.layers[Map::BLOCKS]));
    // The level's backdrop is the renderer's, laid from the renderer's own pieces.
    ASSERT_TRUE(map.background);
    EXPECT_EQ(Game::renderer->backgroundBitmapData, map.background);
    EXPECT_EQ(Game::renderer->zoneBackgroundBitmaps[Map::CHAOS].size(), 8u);
    EXPECT_EQ(game->lastTrackEvent[2], "set level");
    EXPECT_EQ(game->lastTrackEvent[3], "dungeons:1");
}

// The same level but for the decor pieces the general generator picks.
TEST_F(LevelEntry, OneSeedGivesOneLevelAndDeepestLevelFollows) {
    // Taken as text because setLevel replaces the map, so the first one cannot be compared
    // afterwards.
    const std::string before = layersText(*game->map);
    game->setLevel(1, Map::MAIN_DUNGEON);
    EXPECT_EQ(layersText(*game->map), before);
    game->setLevel(4, Map::MAIN_DUNGEON);
    // The record rises from 1 to 4 and stays there on the way back to level 2; it follows the
    // maximum, not the current level.
    EXPECT_EQ(game->deepestLevelReached, 4);
    game->setLevel(2, Map::MAIN_DUNGEON);
    EXPECT_EQ(game->deepestLevelReached, 4);
    EXPECT_EQ(game->map->level, 2);
}

TEST_F(LevelEntry, TheLayersArePreRenderedAndTheWindowOpensAtTheStart) {
    using M = MapTileManager;
    for (auto [level, type] :
         {std::pair{3, Map::MAIN_DUNGEON}, std::pair{Map::OVERWORLD, Map::AREA}}) {
        // One dungeon level and one area are entered in turn on the same root, so the second pass
        // also checks that state left by the first is replaced.
        game->setLevel(level, type);
        const Map& map = *game->map;
        ASSERT_TRUE(game->mapTileManager);
        M& tiles = *game->mapTileManager;
        EXPECT_EQ(tiles.width, map.width);
        // Compares addresses: the tile manager must see later changes to the level's grids, which
        // a copy would miss.
        EXPECT_EQ(tiles.mapLayers.get(), &map.layers) << "the level's own grids, not a copy";
        EXPECT_EQ(*tiles.mapRect, map.bitmap->adjustedMapRect);
        ASSERT_TRUE(Game::renderer->backBitmapData);
        EXPECT_EQ(Game::renderer->backBitmapData->width(), map.width * 16);
        ASSERT_TRUE(Game::renderer->blockBitmapData);
        EXPECT_NE(Game::renderer->blockBitmapData, Game::renderer->backBitmapData);
        EXPECT_TRUE(tiles.bitmapLayers[M::BACKGROUND_LAYER]);
        // In the areas the block layer is only switched off, not drawn.
        if (type != Map::AREA) {
            EXPECT_TRUE(tiles.bitmapLayers[M::BLOCK_LAYER]);
        }
        EXPECT_FALSE(tiles.updateLayer[M::BLOCK_LAYER]);
        EXPECT_TRUE(tiles.updateLayer[M::ENTITY_LAYER]);
        // The block layer stays whole for the property map.
        EXPECT_EQ(game->world->map, Game::createPropertyMap(map.layers[Map::BLOCKS]));
        ASSERT_TRUE(map.start);
        // The window is already open around the start on the entity layer, which is why the
        // entities there, such as the stairs checked below, exist before a frame has run.
        EXPECT_TRUE(tiles.containsTile(map.start->x, map.start->y, M::ENTITY_LAYER));
        EXPECT_EQ(tiles.currentLayer, M::ENTITY_LAYER);
        EXPECT_FALSE(game->portals.empty()) << "the stairs by the start came to life";
    }
}

// The pictures are drawn in bands of rows into the last level's buffers,
// which may be larger or smaller: they must come out as a whole draw into fresh ones would.
TEST_F(LevelEntry, ThePreRenderedPicturesMatchAWholeDrawWhateverTheBuffersHeld) {
    using M = MapTileManager;
    // Draws a layer tile by tile at 16 pixels a cell into a fresh picture, as the reference for
    // the reused buffers. With a backdrop it starts from a copy of it, so the block picture
    // contains the background beneath the blocks, and without one it starts transparent.
    const auto wholeDraw = [](const Map& map, int layer, const BitmapData* backdrop) {
        BitmapData picture =
            backdrop ? *backdrop : BitmapData(map.width * 16, map.height * 16, true, 0);
        for (int r = 0; r < map.height; ++r)
            for (int c = 0; c < map.width; ++c)
                MapTileConverter::drawPicture(picture, map.layers[layer][r][c].id(), c, r);
        return picture;
    };
    // Collects the distinct map sizes, because the test means something only if the buffers really
    // had to change size between levels.
    std::set<std::pair<int, int>> sizes;
    // Past the story levels, whose writings join the backdrop.
    for (int level : {12, 17, 13, 20, 15}) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        const Map& map = *game->map;
        sizes.insert({map.width, map.height});
        const BitmapData back = wholeDraw(map, M::BACKGROUND_LAYER, nullptr);
        const BitmapData blocks = wholeDraw(map, M::BLOCK_LAYER, &back);
        // These two guard the comparison: an empty background, or blocks that added nothing, would
        // let the equality checks pass without proving much.
        ASSERT_FALSE(back.equals(BitmapData(back.width(), back.height(), true, 0)));
        ASSERT_FALSE(blocks.equals(back));
        ASSERT_TRUE(Game::renderer->backBitmapData && Game::renderer->blockBitmapData);
        EXPECT_TRUE(Game::renderer->backBitmapData->equals(back)) << "level " << level;
        EXPECT_TRUE(Game::renderer->blockBitmapData->equals(blocks)) << "level " << level;
    }
    EXPECT_GT(sizes.size(), 2u) << "the levels are to differ in size";
}

// The level left's monsters are let go before the new level is made, so the new level's wear
// their clips; what is left free afterwards is let go too, so the pool holds no more than play.
TEST_F(LevelEntry, TheNewLevelsMonstersWearTheClipsOfTheLevelLeft) {
    // Gathers the clips of characters in play and of those still waiting in the cells of the
    // entity layer. Being a set of addresses, it counts a character found in both places once.
    const auto wornClips = [this] {
        std::set<const DisplayObject*> clips;
        const auto add = [&clips](const std::shared_ptr<Entity>& e) {
            if (auto* c = dynamic_cast<Character*>(e.get()); c && c->gfx)
                clips.insert(c->gfx.get());
        };
        for (const auto& e : game->entities)
            add(e);
        for (const auto& row : game->map->layers[Map::ENTITIES])
            for (const MapCell& cell : row)
                for (const MapCell::Thing& thing : cell.things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&thing)) add(*e);
        return clips;
    };
    // Held by reference, so the counts read after each setLevel are those of the live pool.
    const auto& pool = game->library->characterClipPool();
    game->setLevel(12, Map::MAIN_DUNGEON);
    const auto first = wornClips();
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(pool.freeCount(), 0u);
    game->setLevel(13, Map::MAIN_DUNGEON);
    const auto second = wornClips();
    size_t rewornClips = 0;
    for (const DisplayObject* clip : second)
        rewornClips += first.count(clip);
    // At least a third of the clips must be old ones: with 30 worn now, 10 or more have to come
    // from the level before. The share is kept low because the two levels need not hold the same
    // races.
    EXPECT_GE(rewornClips * 3, second.size()) << "races the two levels share wear old clips";
    EXPECT_EQ(pool.freeCount(), 0u);
    // Without the trimming after a level change, the pool would grow towards the sum of both
    // levels' clips.
    EXPECT_LE(pool.size(), second.size() + 2) << "the pool holds what is worn (rogue, minion)";
}

// Once on level -1, a request for level 3 is expected to leave the map as it is.
TEST_F(LevelEntry, TheTestBedHoldsOnToItsVisitor) {
    game->setLevel(-1, Map::MAIN_DUNGEON);
    game->setLevel(3, Map::MAIN_DUNGEON);
    EXPECT_EQ(game->map->level, -1);
}

} // namespace

// Level entry on a story level draws its writings into both level pictures; deeper levels
// show none.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/MapTileManager.h"
#include "engine/Writing.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/BitmapData.h"

namespace {

class WritingsEntry : public SeededCoreFixture {};

// Pixels of the writing's three tiles that differ from the bare background layer.
int marked(const BitmapData& picture, const BitmapData& bare, const Writing& w) {
    int n = 0;
    for (int y = int(w.rect.y); y < int(w.rect.y + w.rect.height); ++y)
        for (int x = int(w.rect.x); x < int(w.rect.x + w.rect.width); ++x)
            n += picture.getPixel32(x, y) != bare.getPixel32(x, y);
    return n;
}

TEST_F(WritingsEntry, StoryLevelsShowTheirWritingsInBothPicturesAndDeeperLevelsNone) {
    for (const int level : {1, 3, 11, 12}) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        const auto bare = game->mapTileManager->layerToBitmapData(MapTileManager::BACKGROUND_LAYER);
        if (level > int(Writing::story.size())) {
            EXPECT_TRUE(Writing::writings.empty()) << "level " << level;
            continue;
        }
        ASSERT_FALSE(Writing::writings.empty()) << "level " << level;
        EXPECT_LE(Writing::writings.size(), 3u);
        for (const auto& w : Writing::writings) {
            EXPECT_GT(marked(*Game::renderer->backBitmapData, *bare, *w), 0) << w->text;
            EXPECT_GT(marked(*Game::renderer->blockBitmapData, *bare, *w), 0) << w->text;
        }
    }
}

} // namespace

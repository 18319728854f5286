// Window, search outline, reveal, markers and renderTo of the minimap.
#include "ui/MiniMap.h"

#include "gfx/LightMap.h"
#include "phys/Collider.h"
#include <gtest/gtest.h>

namespace {
// A level of 10 x 8: solid rock on the rim, an open room inside with one wall column.
MiniMap::PropertyMap level() {
    // Rows come first: tile (x, y) is m[y][x], with 8 rows of 10 columns.
    MiniMap::PropertyMap m(8, std::vector<int32_t>(10, 0));
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 10; c++)
            if (r == 0 || c == 0 || r == 7 || c == 9 || c == 5)
                m[size_t(r)][size_t(c)] = Collider::SOLID | Collider::WALL;
    return m;
}

// Gives each test a fresh minimap over the small level, with callbacks that stand in for the game.
// The rogue callback returns the fixture's current value, so a test moves her by assigning to
// rogue before the next render. The third number is the search radius, and -1 draws no outline.
class MiniMapTest : public ::testing::Test {
  protected:
    MiniMap::PropertyMap props = level();
    std::shared_ptr<MiniMap> mini;
    MiniMap::Rogue rogue;
    int pings = 0;
    void SetUp() override {
        mini = std::make_shared<MiniMap>(props);
        mini->rogue = [this] { return std::optional<MiniMap::Rogue>(rogue); };
        mini->ping = [this] { pings++; };
        // Stairs and portals are empty by default, so reveal adds no markers unless a test
        // replaces one of these.
        mini->stairsUp = [] { return std::vector<Pixel>{}; };
        mini->stairsDown = [] { return std::vector<Pixel>{}; };
        mini->portalPositions = [] { return std::vector<Pixel>{}; };
    }
    // Reads the drawn window, not the map bitmap; the rogue's own tile lands at (27, 20).
    uint32_t win(int x, int y) { return mini->window->bitmapData->getPixel32(x, y); }
};
} // namespace

TEST_F(MiniMapTest, WindowCentresOnTheRogue) {
    // Filling the whole map with one colour tells map tiles from the window's background. With the
    // rogue on tile (0, 0), tile (x, y) shows at (27 + x, 20 + y), so the last tile (9, 7) is at
    // (36, 27) and the pixels just beyond keep WINDOW_COL.
    mini->bitmapData->fillRect(mini->bitmapData->rect(), 0xFF00FF00);
    rogue = {0, 0, -1};
    mini->render();
    EXPECT_EQ(win(27, 20), 0xFF00FF00u);
    EXPECT_EQ(win(36, 27), 0xFF00FF00u); // the map's last tile
    EXPECT_EQ(win(37, 20), MiniMap::WINDOW_COL);
    EXPECT_EQ(win(26, 20), MiniMap::WINDOW_COL);
    EXPECT_EQ(win(27, 19), MiniMap::WINDOW_COL);
}

TEST_F(MiniMapTest, SearchOutline) {
    rogue = {0, 0, 0};
    mini->render();
    EXPECT_EQ(win(27, 20), MiniMap::SEARCH_COL);
    EXPECT_NE(win(28, 20), MiniMap::SEARCH_COL);
    // Radius 3 gives a square from 24 to 30 across and 17 to 23 down; i - 7 turns the column range
    // into the row range. The centre pixel marked by the render before must be gone, and nothing
    // may be drawn one pixel outside the corner.
    rogue = {0, 0, 3};
    mini->render();
    for (int i = 24; i <= 30; i++) {
        EXPECT_EQ(win(i, 17), MiniMap::SEARCH_COL);
        EXPECT_EQ(win(i, 23), MiniMap::SEARCH_COL);
        EXPECT_EQ(win(24, i - 7), MiniMap::SEARCH_COL);
        EXPECT_EQ(win(30, i - 7), MiniMap::SEARCH_COL);
    }
    EXPECT_NE(win(27, 20), MiniMap::SEARCH_COL);
    EXPECT_NE(win(23, 17), MiniMap::SEARCH_COL);
    EXPECT_NE(win(24, 16), MiniMap::SEARCH_COL);
}

TEST_F(MiniMapTest, RevealGreysUnseenOpenTilesAndDarkensTheirWalls) {
    mini->bitmapData->setPixel32(2, 2, LightMap::MINIMAP_EMPTY_COL); // seen already
    mini->reveal();
    const BitmapData& b = *mini->bitmapData;
    EXPECT_EQ(b.getPixel32(2, 2), LightMap::MINIMAP_EMPTY_COL);
    EXPECT_EQ(b.getPixel32(3, 3), LightMap::MINIMAP_REVEAL_COL);
    EXPECT_EQ(b.getPixel32(5, 3), LightMap::MINIMAP_WALL_COL); // the inner wall
    // The corner (0, 0) touches the room only diagonally, through the open tile (1, 1), and (9, 7)
    // likewise through (8, 6).
    EXPECT_EQ(b.getPixel32(0, 0), LightMap::MINIMAP_WALL_COL); // rim walls, diagonally too
    EXPECT_EQ(b.getPixel32(9, 7), LightMap::MINIMAP_WALL_COL);
    EXPECT_TRUE(mini->flashPrompt->visible);
    // the flash is seen six steps and gone on the seventh
    for (int i = 0; i < 6; i++) {
        EXPECT_TRUE(mini->flashPrompt->visible) << i;
        mini->render();
    }
    EXPECT_FALSE(mini->flashPrompt->visible);
}

TEST_F(MiniMapTest, RevealNeverGreysASolidTile) {
    // Without the WALL flag the tile gets neither the reveal grey nor the wall colour, so its
    // pixel stays 0. newMap passes the changed properties to the minimap.
    props[3][3] = Collider::SOLID; // solid but not a wall
    mini->newMap(props);
    mini->reveal();
    EXPECT_EQ(mini->bitmapData->getPixel32(3, 3), 0u);
}

TEST_F(MiniMapTest, RevealMarksUnreachedStairsOnce) {
    mini->stairsDown = [] { return std::vector<Pixel>{Pixel(7, 5)}; };
    mini->reveal();
    ASSERT_EQ(mini->fx.size(), 2u); // the looped marker and its one-shot flash
    EXPECT_EQ(mini->fx[0]->blit, mini->stairsDownBlit);
    EXPECT_TRUE(mini->fx[0]->looped);
    EXPECT_EQ(pings, 1);
    // A second reveal must find the marker already there: no new marker, flash or ping.
    mini->reveal();
    EXPECT_EQ(mini->fx.size(), 2u);
    EXPECT_EQ(pings, 1);

    // stairs whose portal has been seen get no second marker from reveal
    auto other = std::make_shared<MiniMap>(props);
    other->rogue = mini->rogue;
    other->ping = [this] { pings++; };
    other->stairsUp = [] { return std::vector<Pixel>{Pixel(2, 2)}; };
    other->stairsDown = [] { return std::vector<Pixel>{}; };
    other->portalPositions = [] { return std::vector<Pixel>{}; };
    int asked = 0;
    // Answers 1 to the first call and 2 to later ones, so the portal's state changes while reveal
    // is running.
    other->revealPortalAt = [&](int, int) { return ++asked == 1 ? 1 : 2; };
    other->reveal(); // the unseen portal reveals itself: no marker from us
    EXPECT_TRUE(other->fx.empty());
}

TEST_F(MiniMapTest, MarkerDelayAndOneShotEnd) {
    // Two single-pixel frames, red then blue, so each render shows which frame is up.
    auto blit = MinimapFX::centred({std::make_shared<BitmapData>(1, 1, true, 0xFFFF0000),
                                    std::make_shared<BitmapData>(1, 1, true, 0xFF0000FF)});
    rogue = {5, 5, -1};
    // With a delay of 3, renders one to three show nothing, the fourth shows red and the fifth
    // blue. The marker turns inactive on that last frame but stays in fx until the sixth render
    // removes it.
    auto m = mini->addFX(5, 5, blit, std::nullopt, 3);
    for (int i = 0; i < 3; i++) {
        mini->render();
        EXPECT_EQ(win(27, 20), MiniMap::WINDOW_COL) << i;
    }
    mini->render();
    EXPECT_EQ(win(27, 20), 0xFFFF0000u);
    mini->render();
    EXPECT_EQ(win(27, 20), 0xFF0000FFu);
    EXPECT_FALSE(m->active);
    EXPECT_EQ(mini->fx.size(), 1u);
    mini->render();
    EXPECT_TRUE(mini->fx.empty()); // dropped at the next redraw
}

TEST_F(MiniMapTest, RenderToCentresTheRogue) {
    mini->bitmapData->setPixel32(3, 4, 0xFF00FF00);
    rogue = {3, 4, -1};
    // The centre of 110 x 169 is (55, 84) in whole numbers, and the rogue's tile (3, 4) goes
    // there. The white mark's corners lie one pixel out, at (54, 83) and (56, 85), leaving her own
    // tile's colour visible.
    BitmapData target(110, 169, true, 0);
    mini->renderTo(target);
    EXPECT_EQ(target.getPixel32(55, 84), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(54, 83), 0xFFFFFFFFu); // the mark's top-left
    EXPECT_EQ(target.getPixel32(56, 85), 0xFFFFFFFFu);
    EXPECT_EQ(target.getPixel32(53, 83), 0u);
}

// The editor's mouse over scripted frames: the tile under it kept off the map's rim wherever
// the mouse is, a click on the frame of the press and a hold on every later one, and the
// overlay shown exactly while the menu's cursor has switched the editor on.
#include <algorithm>
#include <cmath>
#include <string>

#include "EditorFixture.h"
#include "ai/Brain.h"
#include "engine/MapTileConverter.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "ui/TextBox.h"

namespace {

// Plays the mouse against a live game on the test bed: each test picks a tool through the menu,
// moves or presses at a tile's root pixel, and lets a frame pass so the editor acts on it. Results
// are read from the collision world's cells, the monster list and the overlay's pixels. The
// palette choice has to come first, because the menu's cursor is what switches the editor on.
class EditorMouse : public EditorFixture {};

TEST_F(EditorMouse, TheTileUnderTheMouseStaysOffTheRim) {
    choose({"debug", "editor", "block layer"});
    ASSERT_TRUE(editor().active);
    const int w = game->map->width, h = game->map->height;
    const double cx = Game::renderer->canvas->x, cy = Game::renderer->canvas->y;
    // The canvas offset is taken off and the rest divided by 16, then kept within 1 to w - 2 and 1
    // to h - 2. For example, cx + 12 * 16 + 3 is 195 pixels in, tile 12, while cx + 5 gives tile 0
    // and is raised to 1.
    const struct {
        const char* where;
        double x, y; // root pixels
        int mapX, mapY;
    } cases[] = {
        {"a tile inside", cx + 12 * 16 + 3, cy + 7 * 16 + 15, 12, 7},
        {"the left rim", cx + 5, cy + 7 * 16, 1, 7},
        {"off the canvas up and left", -1000, -1000, 1, 1},
        {"past the map right and down", cx + w * 16 + 500, cy + h * 16 + 500, w - 2, h - 2},
        {"under the console", cx + 12 * 16, Game::HEIGHT - 2, 12,
         std::min(h - 2, static_cast<int>((Game::HEIGHT - 2 - cy) / 16))},
        {"a huge value", 1e300, -1e300, w - 2, 1},
        {"not a number", std::nan(""), std::nan(""), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The last two cases matter because converting a NaN or an out-of-range double to int is
        // undefined in C++, so the limits have to apply before the conversion.
        game->mouseMove(c.x, c.y);
        frames(1);
        EXPECT_EQ(editor().mapX, c.mapX);
        EXPECT_EQ(editor().mapY, c.mapY);
        EXPECT_EQ(editor().textBox->text(), std::to_string(c.mapX) + "," + std::to_string(c.mapY));
    }
    EXPECT_GE(editor().topLeft.x, 1);
    EXPECT_GE(editor().topLeft.y, 1);
    EXPECT_LE(editor().bottomRight.x, w - 2);
    EXPECT_LE(editor().bottomRight.y, h - 2);
    // The first visible column follows from the scroll: a canvas at -40 gives 40 / 16, cut to 2,
    // while a canvas at 0 gives 0 and is raised to 1.
    EXPECT_EQ(editor().topLeft.x, std::max(1, static_cast<int>(-Game::renderer->canvas->x / 16)));
}

TEST_F(EditorMouse, ADragPaintsEveryTileCrossedAndMonsterPlacesOne) {
    const int row = floorRow() - 3;
    const int from = game->player->mapX - 8;
    // Moves one tile per frame, so the mouse rests on each tile for a frame. A length of 6 covers
    // from to from + 5, which is why from + 6 must stay empty.
    auto drag = [&](int length) {
        mouseDownOn(from, row);
        frames(1);
        for (int x = from + 1; x < from + length; ++x) {
            mouseMoveTo(x, row);
            frames(1);
        }
        mouseUp();
        frames(1);
    };
    choose({"debug", "editor", "block layer", "wall"});
    drag(6);
    for (int x = from; x < from + 6; ++x)
        EXPECT_EQ(cell(x, row), Collider::SOLID | Collider::WALL) << x;
    EXPECT_EQ(cell(from + 6, row), 0) << "not crossed";
    EXPECT_EQ(cell(from, row - 1), 0);

    // Moving with the button up paints nothing.
    mouseMoveTo(from, row - 2);
    frames(1);
    mouseMoveTo(from + 3, row - 2);
    frames(1);
    for (int x = from; x <= from + 3; ++x)
        EXPECT_EQ(cell(x, row - 2), 0) << x;

    choose({"debug", "editor", "object layer", "monster", "orc"});
    const size_t monsters = Brain::monsterCharacters.size();
    // The same six-tile drag adds a single monster, because monsters are placed on the click and
    // not on held frames.
    drag(6);
    EXPECT_EQ(Brain::monsterCharacters.size(), monsters + 1);
}

TEST_F(EditorMouse, APressBetweenFramesIsAClickAndEveryLaterFrameAHold) {
    // A wall press held still paints again on every frame; released, it paints no more.
    choose({"debug", "editor", "block layer", "wall"});
    const Pixel at(game->player->mapX - 6, floorRow() - 2);
    mouseDownOn(at.x, at.y);
    frames(1);
    ASSERT_EQ(cell(at.x, at.y), Collider::SOLID | Collider::WALL) << "the click";
    // The cell is emptied behind the editor's back, so only a new paint on the held frame can fill
    // it again.
    game->world->map[at.y][at.x] = 0;
    frames(1);
    EXPECT_EQ(cell(at.x, at.y), Collider::SOLID | Collider::WALL) << "a held frame";
    mouseUp();
    // Emptied again after the release and before the next frame, so a hold that outlived the
    // button would show as a wall.
    game->world->map[at.y][at.x] = 0;
    frames(1);
    EXPECT_EQ(cell(at.x, at.y), 0) << "released";
}

TEST_F(EditorMouse, TheOverlayShowsExactlyWhileTheEditorRuns) {
    EXPECT_FALSE(editor().active);
    EXPECT_FALSE(editor().bitmap->visible);
    ASSERT_TRUE(editor().bitmap->parent()) << "on the play screen";
    choose({"debug", "editor", "block layer"});
    EXPECT_TRUE(editor().active) << "the cursor in the palette's top list";
    EXPECT_TRUE(editor().bitmap->visible);
    menu().stepRight();
    menu().select(1);
    EXPECT_TRUE(editor().active) << "deeper in the palette";
    menu().stepLeft();
    // The first step left returns to the palette's top list and the second leaves the palette,
    // with the cursor on "editor".
    menu().stepLeft();
    EXPECT_EQ(menu().selectedOption(), menu().editorOption);
    EXPECT_FALSE(editor().active) << "resting on \"editor\"";
    EXPECT_FALSE(editor().bitmap->visible);

    choose({"debug", "editor", "render", "collision"});
    ASSERT_TRUE(editor().active);
    mouseMoveTo(5, 5);
    frames(1);
    // The overlay is in root pixels and does not scroll with the canvas, so the tile's corner is
    // shifted by the canvas offset before it is read.
    EXPECT_NE(editor().bitmap->bitmapData->getPixel32(
                  static_cast<int>(editor().mapX * 16 + Game::renderer->canvas->x),
                  static_cast<int>(editor().mapY * 16 + Game::renderer->canvas->y)),
              0u)
        << "the tile cursor is drawn";
    // Entering a level switches the editor off even though the menu's cursor has not left the
    // palette.
    game->setLevel(-1, Map::MAIN_DUNGEON);
    EXPECT_FALSE(editor().active) << "level entry";
    EXPECT_FALSE(editor().bitmap->visible);
    EXPECT_EQ(menu().currentMenuList, palette().renderList) << "the cursor stays";
}

TEST_F(EditorMouse, TheOverlayIsClearedEveryFrameItIsDrawn) {
    choose({"debug", "editor", "block layer", "wall"});
    game->mouseMove(rootX(5), rootY(5));
    frames(1);
    const auto& overlay = *editor().bitmap->bitmapData;
    const int px = static_cast<int>(5 * 16 + Game::renderer->canvas->x);
    const int py = static_cast<int>(5 * 16 + Game::renderer->canvas->y);
    // The sampled pixel is the top left corner of tile 5,5, where the cursor is opaque white.
    ASSERT_EQ(overlay.getPixel32(px, py), 0xFFFFFFFFu);
    // Tile 9 starts 64 pixels further right, so the new cursor cannot cover the sampled pixel; it
    // reads 0 only if the old drawing was wiped.
    mouseMoveTo(9, 5);
    frames(1);
    EXPECT_EQ(overlay.getPixel32(px, py), 0u) << "the old cursor is gone";
}

} // namespace

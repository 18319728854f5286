// The overlay with every debug view switched on through the menu, over the test bed with
// monsters on patrol and one chasing the rogue, pinned pixel for pixel by a committed picture
// (tests/ui/menu/data/editor_overlay.png); regenerate it on purpose with
// VESSAMINE_UPDATE_GOLDEN=1 and look at it before committing.
#include <string>

#include "EditorFixture.h"
#include "GoldenPicture.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"

namespace {

class EditorOverlay : public EditorFixture {
  protected:
    void switchOn(const std::string& view) { choose({"debug", "editor", "render", view, "on"}); }
    // One drag of a block from one tile to another along a row or a column.
    void paint(const std::string& block, Pixel from, Pixel to) {
        choose({"debug", "editor", "block layer", block});
        mouseDownOn(from.x, from.y);
        frames(1);
        while (!(from == to)) {
            from.x += (to.x > from.x) - (to.x < from.x);
            from.y += (to.y > from.y) - (to.y < from.y);
            mouseMoveTo(from.x, from.y);
            frames(1);
        }
        mouseUp();
    }
    void place(int race, int x, int y) {
        choose({"debug", "editor", "object layer", "monster", Item::raceName(race)});
        clickOn(x, y);
    }
    int inState(int state) const {
        int n = 0;
        for (const auto& c : Brain::monsterCharacters)
            n += c->brain && c->brain->state == state;
        return n;
    }
    uint32_t overlayAt(double mapPixelX, double mapPixelY) const {
        return game->editor->bitmap->bitmapData->getPixel32(
            static_cast<int>(mapPixelX + Game::renderer->canvas->x),
            static_cast<int>(mapPixelY + Game::renderer->canvas->y));
    }
};

TEST_F(EditorOverlay, CollidersOverTheirParents) {
    switchOn("collision");
    frames(2);
    const Collider& body = *game->player->collider;
    ASSERT_TRUE(body.parent) << "she stands on the floor";
    const Collider& floor = *body.parent;
    EXPECT_EQ(overlayAt(body.x + 1, body.y + 1), 0xCC00FF00u) << "her body";
    // A corner of the floor cell her body does not cover.
    const double fx = body.x - floor.x >= 2 ? floor.x : floor.x + floor.width - 1;
    EXPECT_EQ(overlayAt(fx, floor.y + floor.height - 1), 0xCC0000FFu) << "what she stands on";
}

TEST_F(EditorOverlay, EveryViewOverMonstersOnPatrolAndChasing) {
    for (const char* view : {"collision", "ai graph", "ai escape graph", "ai wall walk graph",
                             "ai wall walk escape graph", "ai paths", "surfaces", "light"})
        switchOn(view);
    const int px = game->player->mapX, floor = floorRow();
    // A ledge reached by a ladder, and a block of rock; the graphs rebuilt to match.
    paint("ledge", Pixel(px + 7, floor - 4), Pixel(px + 11, floor - 4));
    paint("ladder ledge", Pixel(px + 6, floor - 4), Pixel(px + 6, floor - 4));
    // Upward: a downward drag is a swipe down, which takes her through the portal she stands on.
    paint("ladder", Pixel(px + 6, floor), Pixel(px + 6, floor - 3));
    paint("wall", Pixel(px - 5, floor), Pixel(px - 5, floor - 1));
    remap();
    game->random = Rng(2026);
    place(Character::KOBOLD, px - 9, floor);
    place(Character::GOBLIN, px + 9, floor - 5);
    place(Character::ORC, px + 4, floor);
    // The orc is set on her; the others keep to their patrols.
    frames(20);
    ASSERT_EQ(Brain::monsterCharacters.size(), 3u);
    auto orc = Brain::monsterCharacters.back();
    ASSERT_EQ(orc->name, Character::ORC);
    orc->brain->attack(game->player);
    frames(20);
    ASSERT_GE(inState(Brain::ATTACK), 1) << "one chases her";
    ASSERT_GE(inState(Brain::PATROL) + inState(Brain::PAUSE), 1) << "one is on patrol";
    game->mouseMove(rootX(px - 3), rootY(floor - 2));
    frames(1);
    expectGoldenPicture(*game->editor->bitmap->bitmapData, VESSAMINE_TEST_DATA, "editor_overlay");
}

} // namespace

// Worn special equipment drawn frame after frame takes nothing from the heap once warmed:
// followers changing pose with a walking wearer, indifference, and the refraction of an
// invisible wearer, on screen and off it.
#include <gtest/gtest.h>

#include "CountingHeap.h"
#include "Library.h"
#include "engine/CharacterFixture.h"
#include "engine/Item.h"
#include "runtime/Bitmap.h"

namespace {

class ItemClipFrames : public CharacterWorld {
  protected:
    std::shared_ptr<Item> made(int id, int type) {
        return std::make_shared<Item>(game->library->getItemGfx(id, type), id, type, 1);
    }
};

TEST_F(ItemClipFrames, WornClipsAndTheRefractionAllocateNothing) {
    std::vector<std::string> rows(4, "#" + std::string(38, '.') + "#");
    rows.front() = rows.back() = std::string(40, '#');
    useMap(rows);
    auto walker = spawn(Character::ROGUE, Character::PLAYER, 3, 2);
    walker->equip(made(Item::SHORT_BOW, Item::WEAPON));
    walker->equip(made(Item::LEECH_WEAPON, Item::WEAPON), true);
    walker->equip(made(Item::TIARA, Item::ARMOUR));
    auto faded = spawn(Character::ORC, Character::MONSTER, 12, 2);
    faded->equip(made(Item::INDIFFERENCE, Item::ARMOUR));
    auto unseen = spawn(Character::ROGUE, Character::MINION, 15, 2);
    unseen->equip(made(Item::INVISIBILITY, Item::ARMOUR));
    settle();
    Renderer& renderer = *Game::renderer;
    auto frameOfAll = [&](int i) {
        walker->dir = (i / 30) % 2 ? Character::LEFT : Character::RIGHT;
        // the invisible wearer's box leaves the screen now and then
        renderer.bitmap->x = i % 25 < 5 ? 400 : 0;
        frame();
    };
    for (int i = 0; i < 60; ++i)
        frameOfAll(i);
    const size_t before = CountingHeap::allocationCount();
    for (int i = 60; i < 120; ++i)
        frameOfAll(i);
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    renderer.bitmap->x = 0;
}

} // namespace

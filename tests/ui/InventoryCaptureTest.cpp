// Pictures of the inventory in the command menu, for looking at rather than comparing: with
// VESSAMINE_INVENTORY_PNG_DIR set, play starts, the rogue carries a stack of runes and some
// enchanted equipment, and the open menu is written there as PNG files twice: on the runes
// list with its stack, and on an enchanted sword's actions with its enchantment lines beside.
#include "PlayCaptureFixture.h"

#include <string>

#include "Library.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "runtime/PngFile.h"
#include "ui/TextBox.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"

namespace {

class InventoryCapture : public PlayCaptureFixture {
  protected:
    InventoryCapture() : PlayCaptureFixture("VESSAMINE_INVENTORY_PNG_DIR") {}

    std::shared_ptr<Item> pickUp(int id, int type, int level) {
        auto it = std::make_shared<Item>(game->library->getItemGfx(id, type), id, type, level);
        it->collect(*game->player, false);
        return it;
    }
    // From the trunk, right through each position in turn, resting on the last.
    void walk(GameMenu& menu, const std::vector<int>& path) {
        menu.setTrunk(menu.trunk);
        for (size_t i = 0; i < path.size(); ++i) {
            menu.select(path[i]);
            if (i + 1 < path.size()) menu.stepRight();
        }
        frames(12);
    }
};

TEST_F(InventoryCapture, TheRunesStackAndASwordsEnchantments) {
    Item::revealName(Item::HEAL);
    Item::revealName(Item::LIGHT);
    auto sword = pickUp(Item::SWORD, Item::WEAPON, 6);
    std::make_shared<Effect>(Effect::LIGHT, 3)->enchant(sword);
    std::make_shared<Effect>(Effect::BLEED, 2)->enchant(sword);
    sword->holyState = Item::BLESSED;
    game->gameMenu->inventoryList->updateItem(*sword);
    pickUp(Item::DAGGER, Item::WEAPON, 2);
    pickUp(Item::HELMET, Item::ARMOUR, 4);
    for (int i = 0; i < 3; ++i)
        pickUp(Item::HEAL, Item::RUNE, 0);
    pickUp(Item::LIGHT, Item::RUNE, 0);
    game->player->equip(sword);

    auto& menu = *game->gameMenu;
    menu.inventoryOption->active = true;
    game->menuToggle();
    ASSERT_TRUE(menu.active);
    auto& inv = *menu.inventoryList;
    walk(menu, {1, 2, 0}); // inventory, runes, the stack
    EXPECT_EQ(menu.currentMenuList, inv.runesList);
    EXPECT_EQ(inv.runesList->options[0]->name, "3 x rune of heal");
    write("inventory_rune_stack");

    int at = 0;
    for (int i = 0; i < int(inv.weaponsList->options.size()); ++i)
        if (GameMenu::itemOf(*inv.weaponsList->options[size_t(i)]) == sword) at = i;
    walk(menu, {1, 0, at, 5}); // inventory, weapons, the sword, "enchantments"
    EXPECT_EQ(menu.selectedOption(), inv.enchantmentsOption);
    EXPECT_TRUE(inv.enchantmentsOption->active);
    EXPECT_EQ(menu.nextMenuList, inv.enchantmentList);
    ASSERT_EQ(inv.enchantmentList->options.size(), 3u);
    EXPECT_EQ(inv.enchantmentList->options[1]->name, "light 3");
    write("inventory_enchantments");
}

} // namespace

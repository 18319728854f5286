// The enchant command walked through the menu: the targets a rune may enchant, the item
// enchanted and put back on its holder, the rune used up, and the inventory kept whole when
// the item changes kind or type.
#include <gtest/gtest.h>

#include "ConsoleLines.h"
#include "InventoryFixture.h"
#include "level/Content.h"
#include "runtime/Amf3Value.h"

namespace {

// Enchants carried items by walking the menu and checks the item, its holder, the lists and the
// console afterwards. A test fills the inventory with carry, equips an item where the holder
// matters, and calls walkToTarget, which stops on the target without choosing it; one more
// stepRight does the enchanting. The item object stays the same throughout, so a change of kind or
// type has to be followed by the lists and the equipment slots.
class InventoryEnchant : public InventoryFixture {
  protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        menu->inventoryOption->active = true;
        inv->autoSort = false;
    }
    // Compares item pointers, not names, so two items of the same kind stay apart. An item that is
    // not in the list gives -1.
    static int indexOf(const MenuList& list, const std::shared_ptr<Item>& it) {
        for (int i = 0; i < int(list.options.size()); ++i)
            if (GameMenu::itemOf(*list.options[size_t(i)]) == it) return i;
        return -1;
    }
    // inventory, runes, the rune, enchant, the target's list: the menu stands on the target.
    void walkToTarget(const std::shared_ptr<Item>& rune, const std::shared_ptr<Item>& target) {
        menu->setTrunk(menu->trunk);
        menu->select(1);
        menu->stepRight();
        menu->select(2);
        menu->stepRight();
        menu->select(indexOf(*inv->runesList, rune));
        menu->stepRight();
        menu->select(0);
        menu->stepRight();
        menu->select(target->type == Item::WEAPON ? 0 : 1);
        menu->stepRight();
        // The index is looked up in the list just entered, because an item's place among the
        // enchantable items need not be its place in the weapons or armour list.
        menu->select(indexOf(*menu->currentMenuList, target));
    }
};

TEST_F(InventoryEnchant, OnlyTheItemsTheRuneMayEnchantCanBeChosen) {
    auto full = carry(Item::SWORD, Item::WEAPON, 20);
    auto young = carry(Item::KNIFE, Item::WEAPON, 3);
    auto xp = carry(Item::XP, Item::RUNE, 0);
    // Which targets are active depends on the rune, so the walk through the xp rune has to come
    // before the checks.
    walkToTarget(xp, young);
    EXPECT_FALSE(targetOf(full)->active) << "xp refused at level 20";
    EXPECT_TRUE(targetOf(young)->active);
}

TEST_F(InventoryEnchant, AWornItemIsEnchantedAndPutBackOnAndTheRuneIsUsed) {
    Item::revealName(Item::LIGHT);
    auto sword = carry(Item::SWORD, Item::WEAPON, 2);
    auto dagger = carry(Item::DAGGER, Item::WEAPON, 2);
    auto light = carry(Item::LIGHT, Item::RUNE, 0);
    // With two light runes carried, one is left after the enchanting: its label loses the count,
    // and the runes list still has an entry for the menu to return to. In the null rune test the
    // last rune goes, and the menu ends at the trunk instead.
    carry(Item::LIGHT, Item::RUNE, 0);
    game->minion->equip(dagger, true);
    walkToTarget(light, dagger);
    menu->stepRight();
    ASSERT_EQ(dagger->effects.size(), 1u);
    EXPECT_EQ(dagger->effects[0]->name, Effect::LIGHT);
    EXPECT_EQ(game->minion->throwable, dagger) << "back in the hand it came from";
    EXPECT_EQ(timesPrinted(*game->console, "mt: dagger enchanted with rune of light"), 1);
    EXPECT_EQ(entryOf(light)->name, "rune of light") << "one rune used";
    EXPECT_EQ(entryOf(dagger)->name, "mt: + dagger");
    EXPECT_EQ(targetOf(dagger)->help,
              "this weapon is a \nlevel 2 enchanted dagger\nstep right to enchant this item");
    EXPECT_EQ(menu->currentMenuList, inv->runesList) << "four lists back, into the runes";
    expectInvariants("after enchanting");
    (void)sword;
}

TEST_F(InventoryEnchant, AnItemOfAnotherTypeAfterwardsStaysOffItsHolder) {
    auto leech = carry(Item::LEECH_WEAPON, Item::WEAPON, 7);
    auto null = carry(Item::NULL_RUNE, Item::RUNE, 0);
    game->player->equip(leech);
    walkToTarget(null, leech);
    menu->stepRight();
    // The weapon itself turns into armour and keeps its level 7. Its entry must leave the weapons
    // list and appear in both armour lists, and neither of the player's slots may still hold it.
    EXPECT_EQ(leech->type, Item::ARMOUR);
    EXPECT_EQ(leech->name, Item::BLOOD);
    EXPECT_EQ(leech->level, 7);
    EXPECT_EQ(game->player->weapon, nullptr);
    EXPECT_EQ(game->player->armour, nullptr) << "another type is not put back on";
    EXPECT_TRUE(inv->weaponsList->options.empty());
    EXPECT_EQ(indexOf(*inv->armourList, leech), 0) << "filed anew as armour";
    EXPECT_EQ(indexOf(*inv->enchantableArmourList, leech), 0);
    EXPECT_EQ(timesPrinted(*game->console, "blood armour created"), 1);
    EXPECT_EQ(menu->currentMenuList, menu->trunk) << "the runes list was emptied";
    expectInvariants("after the null rune");
}

TEST_F(InventoryEnchant, PolymorphRefilesTheItemUnderItsNewKind) {
    // The deck is cut down to three kinds so that the draw is limited. The helmet is one of them,
    // so the test also covers the item's own kind being passed over.
    Content::armourNameDeck = Amf3Value::array();
    for (int id : {Item::FLIES, Item::HELMET, Item::FEZ})
        Content::armourNameDeck.push(id);
    game->deepestLevelReached = 3;
    auto helm = carry(Item::HELMET, Item::ARMOUR, 4);
    carry(Item::POLYMORPH, Item::RUNE, 0);
    auto polymorph = carry(Item::POLYMORPH, Item::RUNE, 0);
    game->player->equip(helm);
    walkToTarget(polymorph, helm);
    menu->stepRight();
    EXPECT_NE(helm->name, Item::HELMET);
    EXPECT_EQ(game->player->armour, helm) << "still armour: worn again";
    // The new kind is not fixed, so the expected label comes from the item itself. The single
    // armour entry then shows that the old one was replaced, not joined by a second.
    EXPECT_EQ(entryOf(helm)->name, helm->toString());
    EXPECT_EQ(inv->armourList->options.size(), 1u);
    expectInvariants("after polymorph");
}

} // namespace

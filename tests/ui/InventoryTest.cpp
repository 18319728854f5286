// The shared inventory: entries and stacks, taking items out with the cursors fixed, the
// auto-sort, the enchantment lines, lookups and reveals, and the epitaph.
#include <gtest/gtest.h>

#include "ConsoleLines.h"
#include "InventoryFixture.h"
#include "engine/EffectReach.h"

namespace {

class Inventory : public InventoryFixture {};

TEST_F(Inventory, LikeRunesAndHeartsStackAndComeOutOneAtATime) {
    auto light = carry(Item::LIGHT, Item::RUNE, 0);
    auto second = item(Item::LIGHT, Item::RUNE, 0);
    // Both runes share id, type and level, so the second adds to the count and the first object
    // goes on standing for the whole stack.
    EXPECT_EQ(inv->addItem(second), light) << "the stack's own rune is kept";
    EXPECT_TRUE(light->stacked);
    EXPECT_EQ(labels(*inv->runesList), std::vector<std::string>{"2 x rune of ?"});
    Item::revealName(Item::LIGHT);
    EXPECT_EQ(labels(*inv->runesList), std::vector<std::string>{"2 x rune of light"})
        << "revealing the name keeps the count";

    auto otherLevel = carry(Item::LIGHT, Item::RUNE, 3);
    EXPECT_NE(otherLevel, light);
    EXPECT_EQ(inv->runesList->options.size(), 2u) << "another level is another entry";

    inv->reset();
    Item::revealName(Item::HEAL);
    auto heal = carry(Item::HEAL, Item::RUNE, 0);
    carry(Item::HEAL, Item::RUNE, 0);
    carry(Item::HEAL, Item::RUNE, 0);
    EXPECT_EQ(entryOf(heal)->name, "3 x rune of heal");
    // Removal from a stack of 3 lowers the count to 2 and hands out a new object, while the listed
    // item stays the one the map is keyed by.
    auto taken = inv->removeItem(heal);
    ASSERT_TRUE(taken);
    EXPECT_NE(taken, heal) << "a fresh copy leaves the stack";
    EXPECT_EQ(taken->name, Item::HEAL);
    EXPECT_EQ(taken->type, Item::RUNE);
    EXPECT_EQ(entryOf(heal)->name, "2 x rune of heal");
    EXPECT_EQ(GameMenu::itemOf(*inv->runesList->options[0]), heal);
    inv->removeItem(heal);
    EXPECT_EQ(entryOf(heal)->name, "rune of heal");
    // A single rune is no stack any more, so the flag has to go back as the count falls from 2 to
    // 1.
    EXPECT_FALSE(heal->stacked);
    EXPECT_EQ(inv->removeItem(heal), heal) << "the last one is the item itself";
    EXPECT_TRUE(inv->runesList->options.empty());

    auto heart = carry(Character::ORC, Item::HEART, 0);
    carry(Character::ORC, Item::HEART, 0);
    EXPECT_EQ(entryOf(heart)->context, "heart");
    EXPECT_EQ(entryOf(heart)->total(), 2);
    EXPECT_EQ(entryOf(heart)->target, inv->heartActionList);
    expectInvariants("after the hearts");
}

TEST_F(Inventory, NewEntriesShowAsNewUnlessVisited) {
    carry(Item::SWORD, Item::WEAPON);
    EXPECT_FALSE(inv->weaponsOption->visited);
    inv->weaponsOption->visited = true;
    auto thrown = item(Item::DAGGER, Item::WEAPON);
    // The true argument marks the item as returning, so the weapons option keeps its visited flag;
    // the sword above, filed without it, left the flag false.
    inv->addItem(thrown, true);
    EXPECT_TRUE(inv->weaponsOption->visited) << "a weapon caught again is no news";
    inv->reset();
    EXPECT_TRUE(inv->weaponsOption->visited);
    EXPECT_FALSE(inv->weaponsOption->active);
    expectInvariants("after reset");
}

TEST_F(Inventory, ANewGameEmptiesItButKeepsTheAutoSortSwitch) {
    carry(Item::SWORD, Item::WEAPON);
    carry(Item::HEAL, Item::RUNE, 0);
    inv->autoSort = false;
    menu->reset();
    EXPECT_TRUE(inv->carriedItems().empty());
    EXPECT_FALSE(inv->autoSort);
    expectInvariants("after a new game");
}

TEST_F(Inventory, DroppingTheOnlyWeaponClosesItsOptions) {
    auto sword = carry(Item::SWORD, Item::WEAPON);
    expectInvariants("one weapon");
    // The enchant option depends on both target lists together, which the second half of the test
    // checks with armour left over.
    EXPECT_TRUE(inv->enchantOption->active);
    inv->removeItem(sword);
    EXPECT_FALSE(inv->weaponsOption->active);
    EXPECT_FALSE(inv->enchantableWeaponsOption->active);
    EXPECT_FALSE(inv->enchantOption->active);
    EXPECT_FALSE(entryOf(sword));
    expectInvariants("none left");

    auto helm = carry(Item::HELMET, Item::ARMOUR);
    auto knife = carry(Item::KNIFE, Item::WEAPON);
    inv->removeItem(knife);
    EXPECT_TRUE(inv->enchantOption->active) << "the armour can still be enchanted";
    EXPECT_EQ(inv->removeItem(knife), nullptr) << "not carried: nothing taken";
    // The helmet is already filed, so this must leave one list entry and one enchant target.
    inv->addItem(helm);
    EXPECT_EQ(inv->armourList->options.size(), 1u) << "filing a carried item again adds nothing";
    inv->removeItem(helm);
    expectInvariants("emptied again");
}

TEST_F(Inventory, TakingOutKeepsTheCursorsInsideTheirLists) {
    // Sorting stays off because the index checks count on the order knife, dagger, mace, sword.
    inv->autoSort = false;
    std::vector<std::shared_ptr<Item>> weapons;
    for (int id : {Item::KNIFE, Item::DAGGER, Item::MACE, Item::SWORD})
        weapons.push_back(carry(id, Item::WEAPON));
    // the weapons list's cursor on the last entry, the targets' higher up
    inv->weaponsList->selection = 3;
    inv->enchantableWeaponsList->selection = 1;
    // Removes index 3 of 4. The weapons cursor stood on it and steps back from 3 to 2; the target
    // list's cursor stood at 1, still a valid place, and yet goes to 0.
    inv->removeItem(weapons[3]);
    EXPECT_EQ(inv->weaponsList->selection, 2) << "onto the new last entry";
    EXPECT_EQ(inv->enchantableWeaponsList->selection, 0)
        << "the target list's last entry went: its cursor goes to the top";
    inv->weaponsList->selection = 0;
    inv->enchantableWeaponsList->selection = 2;
    // Index 1 of 3 goes, leaving indices 0 and 1, so a target cursor left at 2 would point past
    // the end.
    inv->removeItem(weapons[1]);
    EXPECT_EQ(inv->weaponsList->selection, 0) << "a cursor higher up stays";
    EXPECT_EQ(inv->enchantableWeaponsList->selection, 1) << "past the end: onto the last";
    expectInvariants("two left");
}

TEST_F(Inventory, AnEmptiedListSendsTheMenuBackToItsTrunk) {
    auto sword = carry(Item::SWORD, Item::WEAPON);
    menu->setTrunk(menu->trunk);
    // The menu is walked step by step from the trunk, so that the weapons list is really the open
    // one when its last entry goes.
    menu->select(1); // inventory
    menu->stepRight();
    menu->select(0); // weapons
    menu->stepRight();
    ASSERT_EQ(menu->currentMenuList, inv->weaponsList);
    inv->removeItem(sword);
    // Staying would leave the menu in a list with nothing to select, so the branch is cut back to
    // the trunk alone.
    EXPECT_EQ(menu->currentMenuList, menu->trunk);
    EXPECT_EQ(menu->branch.size(), 1u);
}

TEST_F(Inventory, EnchantTargetsSayPressRightUntilRefreshed) {
    auto sword = carry(Item::SWORD, Item::WEAPON, 4);
    auto target = targetOf(sword);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->help, "this weapon is a \nlevel 4 sword\npress right to enchant this item");
    EXPECT_EQ(target->selectionStep, 4);
    EXPECT_EQ(target->target, nullptr);
    // Equipping refreshes both options of the sword, which changes press right to step right in
    // the help text and adds the w mark to the names.
    game->player->equip(sword);
    EXPECT_EQ(target->help, "this weapon is a \nlevel 4 sword\nstep right to enchant this item");
    EXPECT_EQ(target->name, "w: sword");
    EXPECT_EQ(entryOf(sword)->name, sword->toString()) << "the holder's mark shows";
    game->player->unequip(sword);
    EXPECT_EQ(entryOf(sword)->name, "sword");
}

TEST_F(Inventory, AutoSortOrdersByCombatValueOnlyWhenANewEntryArrives) {
    inv->autoSort = false;
    // The knife and the flies arrive first but do not sort first, so either would leave index 0 if
    // a sort ran too early.
    auto knife = carry(Item::KNIFE, Item::WEAPON, 1);
    auto hammer = carry(Item::HAMMER, Item::WEAPON, 20);
    auto dagger = carry(Item::DAGGER, Item::WEAPON, 5);
    auto flies = carry(Item::FLIES, Item::ARMOUR, 1);
    auto helm = carry(Item::HELMET, Item::ARMOUR, 3);
    auto thorny = item(Item::HELMET, Item::ARMOUR, 3);
    // Same id and level as helm, so the thorns from the enchantment are what must lift this one
    // above it.
    std::make_shared<Effect>(Effect::THORNS, 20)->enchant(thorny);
    inv->addItem(thorny);
    EXPECT_EQ(GameMenu::itemOf(*inv->weaponsList->options[0]), knife) << "off: arrival order";
    EXPECT_EQ(GameMenu::itemOf(*inv->armourList->options[0]), flies);
    auto rune = carry(Item::LIGHT, Item::RUNE, 0);
    carry(Item::HEAL, Item::RUNE, 0);

    inv->autoSort = true;
    EXPECT_EQ(GameMenu::itemOf(*inv->weaponsList->options[0]), knife)
        << "switching it on sorts nothing yet";
    inv->weaponsList->selection = 2;
    // The stack grows to 2 without a new entry, so the cursor at 2 would give away an unwanted
    // sort by falling to 0.
    carry(Item::LIGHT, Item::RUNE, 0);
    EXPECT_EQ(inv->weaponsList->selection, 2) << "a rune joining a stack sorts nothing";
    inv->armourList->selection = 1;
    inv->enchantableArmourList->selection = 2;
    // A new rune entry triggers the sort of the weapon, armour and target lists though none of
    // them gained an item, and their cursors return to 0.
    carry(Item::XP, Item::RUNE, 0);
    for (const auto& list : {inv->weaponsList, inv->armourList, inv->enchantableWeaponsList,
                             inv->enchantableArmourList})
        EXPECT_EQ(list->selection, 0);
    // The sort key is worked out here again, so the order is checked against separate arithmetic:
    // attack counts tenfold, so 2 attack and 5 damage give 25 before the other terms.
    auto weaponValue = [](const Item& w) {
        return w.damage + 10 * w.attack + w.knockback / 16 + w.stun + w.butcher + w.leech;
    };
    auto armourValue = [](const Item& a) { return 10 * a.defence + a.endurance + a.thorns; };
    for (const auto& list : {inv->weaponsList, inv->enchantableWeaponsList}) {
        ASSERT_EQ(list->options.size(), 3u);
        for (size_t i = 1; i < list->options.size(); ++i)
            EXPECT_GE(weaponValue(*GameMenu::itemOf(*list->options[i - 1])),
                      weaponValue(*GameMenu::itemOf(*list->options[i])));
    }
    EXPECT_EQ(GameMenu::itemOf(*inv->weaponsList->options[0]), hammer);
    for (const auto& list : {inv->armourList, inv->enchantableArmourList}) {
        ASSERT_EQ(list->options.size(), 3u);
        for (size_t i = 1; i < list->options.size(); ++i)
            EXPECT_GE(armourValue(*GameMenu::itemOf(*list->options[i - 1])),
                      armourValue(*GameMenu::itemOf(*list->options[i])));
        EXPECT_EQ(GameMenu::itemOf(*list->options[0]), thorny) << "thorns of enchantments count";
        EXPECT_EQ(GameMenu::itemOf(*list->options[1]), helm);
    }
    EXPECT_EQ(GameMenu::itemOf(*inv->runesList->options[0]), rune) << "runes are never sorted";
    EXPECT_EQ(inv->runesList->options.size(), 3u);
    (void)dagger;
}

TEST_F(Inventory, TheEnchantmentListShowsCurseBlessingAndEachEnchantment) {
    auto& lines = *inv->enchantmentList;
    auto plain = item(Item::HELMET, Item::ARMOUR, 2);
    lines.update(*plain);
    EXPECT_FALSE(inv->enchantmentsOption->active);

    auto blessed = item(Item::HELMET, Item::ARMOUR, 2);
    blessed->holyState = Item::BLESSED;
    lines.update(*blessed);
    EXPECT_TRUE(inv->enchantmentsOption->active);
    EXPECT_EQ(labels(lines), std::vector<std::string>{"blessed"});

    (*Item::runeNames)[Item::LIGHT] = "light";
    auto cursed = item(Item::SWORD, Item::WEAPON, 2);
    cursed->holyState = Item::CURSE_REVEALED;
    // Light was given its name above and bleed was not, so bleed is listed as a question mark with
    // its level.
    std::make_shared<Effect>(Effect::LIGHT, 3)->enchant(cursed);
    std::make_shared<Effect>(Effect::BLEED, 1)->enchant(cursed);
    // The cursor is moved off the top to show that update() puts it back, since another item may
    // have fewer lines.
    lines.selection = 2;
    lines.update(*cursed);
    EXPECT_EQ(labels(lines), (std::vector<std::string>{"cursed", "light 3", "? 1"}));
    EXPECT_EQ(lines.selection, 0);
    for (const auto& option : lines.options) {
        EXPECT_FALSE(option->active);
        EXPECT_EQ(option->target, nullptr);
    }

    auto hidden = item(Item::SWORD, Item::WEAPON, 2);
    hidden->holyState = Item::CURSE_HIDDEN;
    lines.update(*hidden);
    // The player must not learn of the curse from the menu, so the option is shut even though
    // holyState is set.
    EXPECT_FALSE(inv->enchantmentsOption->active) << "a hidden curse lists nothing";
    EXPECT_EQ(lines.options.size(), 3u) << "the old lines stay, out of reach";
}

TEST_F(Inventory, LookupsAndReveals) {
    EXPECT_EQ(inv->getItem(Item::YENDOR, Item::ARMOUR), nullptr);
    EXPECT_FALSE(game->carriesAmulet());
    auto amulet = carry(Item::YENDOR, Item::ARMOUR, 1);
    EXPECT_EQ(inv->getItem(Item::YENDOR, Item::ARMOUR), amulet);
    EXPECT_TRUE(game->carriesAmulet());
    EXPECT_EQ(inv->getItem(Item::YENDOR, Item::WEAPON), nullptr);
    EXPECT_EQ(inv->getItem(0, Item::KEY), nullptr) << "a type without a list";

    carry(Item::HEAL, Item::RUNE, 0);
    carry(Item::HEAL, Item::RUNE, 0);
    carry(Item::CHAOS, Item::RUNE, 0);
    auto hidden = carry(Item::SWORD, Item::WEAPON, 2);
    // Set by hand after filing; the minus sign checked below on both the entry and the target
    // shows that revealing the curse refreshes the two options.
    hidden->holyState = Item::CURSE_HIDDEN;
    auto known = carry(Item::MACE, Item::WEAPON, 2);
    game->console->log.clear();
    ASSERT_TRUE(EffectReach::identifyRunes && EffectReach::revealCurses);
    EffectReach::identifyRunes();
    EffectReach::revealCurses();
    EXPECT_EQ(labels(*inv->runesList), (std::vector<std::string>{"2 x rune of heal", "rune of ?"}))
        << "chaos stays unknown";
    EXPECT_EQ(hidden->holyState, Item::CURSE_REVEALED);
    EXPECT_EQ(entryOf(hidden)->name, "- sword");
    EXPECT_EQ(targetOf(hidden)->name, "- sword");
    EXPECT_EQ(known->holyState, Item::NO_CURSE);
    // The mace carries no curse, so one line in the console is what the two weapons must produce.
    EXPECT_EQ(timesPrinted(*game->console, "the sword is cursed!"), 1);
}

TEST_F(Inventory, TheEffectsReachFilesPickUpsAndTakesItemsOut) {
    ASSERT_TRUE(EffectReach::collect && EffectReach::leaveInventory);
    auto spear = item(Item::SPEAR, Item::WEAPON, 2);
    // No location is set beforehand; collect() has to mark the spear as INVENTORY as well as file
    // it.
    EffectReach::collect(spear, *game->minion, false);
    EXPECT_TRUE(entryOf(spear)) << "the minion's pick-up joins the shared inventory";
    EXPECT_EQ(spear->location, Item::INVENTORY);
    EffectReach::leaveInventory(spear);
    EXPECT_FALSE(entryOf(spear));
    expectInvariants("after the reach");
}

TEST_F(Inventory, TheEpitaphListsEachCategoryAndEachStackOnce) {
    // Empty categories are still printed, with the word none, so the text keeps its four lines.
    EXPECT_EQ(inv->getEpitaph(), "INVENTORY:\n\n"
                                 "weapons: none\narmour: none\nrunes: none\nhearts: none");
    inv->autoSort = false;
    (*Item::runeNames)[Item::LIGHT] = "light";
    (*Item::runeNames)[Item::HEAL] = "heal";
    auto sword = carry(Item::SWORD, Item::WEAPON, 3);
    // Shows up twice in the text: as the plus before the name and as the level and name in
    // brackets, here (2 light).
    std::make_shared<Effect>(Effect::LIGHT, 2)->enchant(sword);
    carry(Item::KNIFE, Item::WEAPON, 1);
    carry(Item::TIARA, Item::ARMOUR, 1);
    carry(Item::HEAL, Item::RUNE, 0);
    // The second heal makes a stack labelled 2 x in the menu, but the epitaph leaves the count
    // out.
    carry(Item::HEAL, Item::RUNE, 0);
    carry(Item::BLEED, Item::RUNE, 0);
    carry(Character::ORC, Item::HEART, 0);
    EXPECT_EQ(inv->getEpitaph(), "INVENTORY:\n\n"
                                 "weapons: + sword(2 light), knife\narmour: tiara\n"
                                 "runes: rune of heal, rune of ?\nhearts: orc heart");
}

} // namespace

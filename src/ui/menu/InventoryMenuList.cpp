// The inventory's tree: the categories, the action lists with their shared options, the
// enchantment lines and the enchant lists.
#include "ui/menu/InventoryMenuList.h"

#include "UserData.h"
#include "engine/Item.h"

namespace {
// "equip main" gets "unequip main" as its second label. The order matters: hot keys store the
// first label, whichever one is showing.
std::shared_ptr<ToggleMenuOption> equipToggle(const std::string& label) {
    auto toggle = std::make_shared<ToggleMenuOption>(std::vector<std::string>{label, "un" + label});
    toggle->selectionStep = InventoryMenuList::SELECTION_STEP;
    return toggle;
}

std::shared_ptr<MenuOption> action(const std::string& label) {
    auto option = std::make_shared<MenuOption>(label);
    option->selectionStep = InventoryMenuList::SELECTION_STEP;
    return option;
}

// The option starts inactive, as its list is empty; filing the first item switches it on.
std::shared_ptr<MenuOption>
category(const std::string& label, const std::shared_ptr<MenuList>& list, const std::string& help) {
    auto option = std::make_shared<MenuOption>(label, list, false);
    option->help = help;
    return option;
}
} // namespace

// buildActionLists has to run before buildEnchantLists, which fills the enchantableList created
// there.
InventoryMenuList::InventoryMenuList(Menu* menu) : menu(menu) {
    const Amf3Value& stored = UserData::settings["autoSortInventory"];
    // A setting that is missing or not a boolean counts as on.
    autoSort = stored.isBool() ? stored.toBool() : true;
    buildCategories();
    buildActionLists();
    buildEnchantLists();
}

void InventoryMenuList::buildCategories() {
    weaponsList = std::make_shared<MenuList>();
    armourList = std::make_shared<MenuList>();
    runesList = std::make_shared<MenuList>();
    heartsList = std::make_shared<MenuList>();
    weaponsOption =
        category("weapons", weaponsList, "The list of weapons you and the minion can equip.");
    armourOption =
        category("armour", armourList, "The list of armour you and the minion can equip.");
    runesOption = category("runes", runesList,
                           "The list of runes that can be used on yourself, the minion, "
                           "monsters and your equipment.");
    heartsOption = category("hearts", heartsList,
                            "The list of hearts you and the minion can eat to regain health.");
    // Its target, the game menu's shared on/off list, is set by the game menu.
    autoSortOption = std::make_shared<MenuOption>("auto-sort");
    autoSortOption->recordable = false;
    autoSortOption->help = "auto-sort sorts weapons and armour according to the highest combat "
                           "stats. does not consider special abilities or enchantments.";
    // Hot key paths record positions in this order. If it changes, a replay still finds an entry
    // by its label.
    options = {weaponsOption, armourOption, runesOption, heartsOption, autoSortOption};
}

// The options have to exist before the lists at the end, which take their pointers as they are at
// that moment. Drop, eat, feed minion and enchantments are single objects placed in several lists,
// so changing the state of one shows in every list that has it. The lists belong to a category,
// not to an item: all entries of a category open the same one, and its options have to be set for
// whichever item is selected.
void InventoryMenuList::buildActionLists() {
    equipMainOption = equipToggle("equip main");
    equipThrowOption = equipToggle("equip throw");
    equipMinionMainOption = equipToggle("equip minion main");
    equipMinionThrowOption = equipToggle("equip minion throw");
    equipOption = equipToggle("equip");
    equipMinionOption = equipToggle("equip minion");
    dropOption = action("drop");
    eatOption = action("eat");
    throwRuneOption = action("throw");
    feedMinionOption = action("feed minion");
    enchantmentList = std::make_shared<EnchantmentList>();
    enchantmentsOption = std::make_shared<MenuOption>("enchantments", enchantmentList);
    // The option needs the list as its target and the list needs the option in its pointers, so
    // the link is closed once both exist.
    enchantmentList->pointers.push_back(enchantmentsOption);
    enchantableList = std::make_shared<MenuList>();
    // Created with a target that is still empty, and inactive until fileEnchantTarget files the
    // first weapon or armour.
    enchantOption = std::make_shared<MenuOption>("enchant", enchantableList, false);

    weaponActionList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        equipMainOption, equipThrowOption, equipMinionMainOption, equipMinionThrowOption,
        dropOption, enchantmentsOption});
    armourActionList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        equipOption, equipMinionOption, dropOption, enchantmentsOption});
    runeActionList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        enchantOption, eatOption, throwRuneOption, feedMinionOption, dropOption});
    heartActionList = std::make_shared<MenuList>(
        std::vector<std::shared_ptr<MenuOption>>{eatOption, feedMinionOption, dropOption});
}

// The target lists start empty and are filled by fileEnchantTarget as equipment arrives. Because
// the options share ownership of the lists, later additions show up without relinking.
void InventoryMenuList::buildEnchantLists() {
    enchantableWeaponsList = std::make_shared<MenuList>();
    enchantableArmourList = std::make_shared<MenuList>();
    enchantableWeaponsOption =
        category("weapons", enchantableWeaponsList, "The list of weapons you can enchant.");
    enchantableArmourOption =
        category("armour", enchantableArmourList, "The list of armour you can enchant.");
    // Both entries stay in this list for good; whether there is something to enchant shows in
    // their active flags.
    enchantableList->options = {enchantableWeaponsOption, enchantableArmourOption};
}

// Compares addresses, not labels, so a toggle is recognised whichever of its two labels it shows.
bool InventoryMenuList::isEquipToggle(const MenuOption* option) const {
    for (const MenuOption* toggle :
         {equipMainOption.get(), equipThrowOption.get(), equipMinionMainOption.get(),
          equipMinionThrowOption.get(), equipOption.get(), equipMinionOption.get()})
        if (option == toggle) return true;
    return false;
}

// Ties together the three parts that filing needs: the list holding the items, the option that
// opens it, and the action list given to new entries.
InventoryMenuList::Category InventoryMenuList::categoryOf(int type) const {
    switch (type) {
    case Item::WEAPON:
        return {weaponsList, weaponsOption, weaponActionList};
    case Item::ARMOUR:
        return {armourList, armourOption, armourActionList};
    case Item::RUNE:
        return {runesList, runesOption, runeActionList};
    case Item::HEART:
        return {heartsList, heartsOption, heartActionList};
    default:
        // An unknown type gives a category of null pointers. addItem and getItem test the list
        // before using the rest, and new callers must do the same.
        return {};
    }
}

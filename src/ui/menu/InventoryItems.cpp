// Filing, taking out, refreshing, finding and sorting the inventory's entries. Every change
// ends with the menu's update, which redraws it and re-runs the rules for the selection.
#include <algorithm>

#include "Game.h"
#include "engine/Character.h"
#include "engine/EffectReach.h"
#include "engine/Item.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

std::shared_ptr<Item> entryItem(const MenuOption& option) {
    return GameMenu::itemOf(option);
}

// An option that is not in the list leaves the selection as it was.
void moveSelectionTo(MenuList& list, const std::shared_ptr<MenuOption>& option) {
    const auto it = std::find(list.options.begin(), list.options.end(), option);
    if (it != list.options.end()) list.selection = int(it - list.options.begin());
}

// The selection is not adjusted here, so callers have to bring it back inside the list themselves.
void erase(MenuList& list, const std::shared_ptr<MenuOption>& option) {
    list.options.erase(std::remove(list.options.begin(), list.options.end(), option),
                       list.options.end());
}

// A selection that points past the end moves to the last entry.
void keepSelectionInside(MenuList& list) {
    // With three entries left, a selection of 3 becomes 2; in an empty list the result is 0 rather
    // than -1.
    if (list.selection >= int(list.options.size()))
        list.selection = std::max(0, int(list.options.size()) - 1);
}

} // namespace

bool InventoryMenuList::equipment(int type) {
    return type == Item::WEAPON || type == Item::ARMOUR;
}

// Whatever is not a weapon gets the armour list, so callers check equipment() first.
std::shared_ptr<MenuList> InventoryMenuList::enchantTargetsOf(int type) const {
    return type == Item::WEAPON ? enchantableWeaponsList : enchantableArmourList;
}

std::shared_ptr<MenuOption> InventoryMenuList::enchantTargetOptionOf(int type) const {
    return type == Item::WEAPON ? enchantableWeaponsOption : enchantableArmourOption;
}

void InventoryMenuList::refreshMenu() {
    if (menu) menu->update();
}

// Returns the object that stands for the item from now on: the item itself, or the one already
// held when it joined a stack. Callers should go on with the returned object, because a joined
// item is not filed and lookups by its address find nothing. An item of a type without a category
// comes back unfiled.
std::shared_ptr<Item> InventoryMenuList::addItem(const std::shared_ptr<Item>& item, bool visited) {
    if (!item) return item;
    const Category category = categoryOf(item->type);
    // Filed already: a second entry for one object would split what it counts.
    if (!category.list || itemToOption.count(item.get())) return item;
    if (!visited) category.option->visited = false;
    if (!equipment(item->type))
        if (auto kept = joinStack(category, item)) return kept;
    fileEntry(category, item);
    if (equipment(item->type)) fileEnchantTarget(item);
    // sortEquipment refreshes the menu itself, so both branches redraw. It also puts the equipment
    // selections back to 0, which overrides the move to the new entry made while filing.
    if (autoSort)
        sortEquipment();
    else
        refreshMenu();
    return item;
}

std::shared_ptr<Item> InventoryMenuList::joinStack(const Category& category,
                                                   const std::shared_ptr<Item>& item) {
    for (const auto& option : category.list->options) {
        const auto held = entryItem(*option);
        if (!held || !held->stackable(item.get())) continue;
        // The cast holds because fileEntry, which fills the category lists, creates every entry as
        // a MenuOptionStack.
        auto& stack = static_cast<MenuOptionStack&>(*option);
        stack.setTotal(stack.total() + 1);
        held->stacked = true;
        refreshMenu();
        return held;
    }
    return nullptr;
}

void InventoryMenuList::fileEntry(const Category& category, const std::shared_ptr<Item>& item) {
    auto entry = std::make_shared<MenuOptionStack>(item->toString(), category.actions);
    // The shared context lets a hot key that ended on one heart fall back to another when the
    // first is used up.
    if (item->type == Item::HEART) entry->context = "heart";
    entry->userData = item;
    entry->help = item->getHelpText();
    itemToOption[item.get()] = entry;
    category.list->options.push_back(entry);
    moveSelectionTo(*category.list, entry);
    // The first entry switches the category on; removeItem switches it off when the last one
    // leaves.
    if (category.list->options.size() == 1) category.option->active = true;
}

// Equipment gets a second entry, under its bare name, in the lists a rune's "enchant" leads to.
// Both entries refer to the same item, so updateItem and removeItem have to handle the two
// together.
void InventoryMenuList::fileEnchantTarget(const std::shared_ptr<Item>& item) {
    auto entry = std::make_shared<MenuOptionStack>(item->nameToString());
    entry->userData = item;
    entry->selectionStep = ENCHANT_SELECTION_STEP;
    entry->help = item->getHelpText() + PRESS_RIGHT_HELP;
    enchantableToOption[item.get()] = entry;
    const auto targets = enchantTargetsOf(item->type);
    targets->options.push_back(entry);
    moveSelectionTo(*targets, entry);
    enchantTargetOptionOf(item->type)->active = true;
    enchantOption->active = true;
}

// Returns null when the item is not filed. From a stack it hands out a copy, while the held object
// stays behind for the rest; otherwise it returns the item itself.
std::shared_ptr<Item> InventoryMenuList::removeItem(const std::shared_ptr<Item>& item) {
    if (!item) return nullptr;
    const auto found = itemToOption.find(item.get());
    if (found == itemToOption.end()) return nullptr;
    const auto entry = found->second;
    if (entry->total() > 1) return takeFromStack(*entry, *item);
    const Category category = categoryOf(item->type);
    erase(*category.list, entry);
    // Hot key steps may still hold this entry. Being inactive tells replayStep that it is gone and
    // that a replacement is needed.
    entry->active = false;
    // The map is keyed by address, so the key has to go with the entry: a later item could be
    // allocated at the same address and would then look filed already.
    itemToOption.erase(found);
    if (equipment(item->type)) dropEnchantTarget(*item);
    if (category.list->options.empty())
        category.option->active = false;
    else
        keepSelectionInside(*category.list);
    // The menu must leave an emptied list before the redraw.
    leaveEmptiedList();
    refreshMenu();
    return item;
}

std::shared_ptr<Item> InventoryMenuList::takeFromStack(MenuOptionStack& entry, Item& item) {
    entry.setTotal(entry.total() - 1);
    // Taking from a stack of 3 leaves 2 and the flag stays set; taking from a stack of 2 leaves a
    // single item, which no longer counts as stacked.
    if (entry.total() == 1) item.stacked = false;
    refreshMenu();
    return item.copy();
}

void InventoryMenuList::dropEnchantTarget(const Item& item) {
    const auto found = enchantableToOption.find(&item);
    if (found == enchantableToOption.end()) return;
    const auto entry = found->second;
    const auto targets = enchantTargetsOf(item.type);
    // Has to be read before the erase, after which the entry's place is lost. Removing the last
    // entry sends the selection to the top; removing another one just keeps it within the list.
    const bool wasLast = !targets->options.empty() && targets->options.back() == entry;
    erase(*targets, entry);
    entry->active = false;
    enchantableToOption.erase(found);
    if (wasLast) targets->selection = 0;
    if (targets->options.empty()) {
        enchantTargetOptionOf(item.type)->active = false;
        // "enchant" stays available as long as either target list has an entry.
        if (enchantableWeaponsList->options.empty() && enchantableArmourList->options.empty())
            enchantOption->active = false;
    } else {
        keepSelectionInside(*targets);
    }
}

// Acts when the list on display is itself empty, and then goes back all the way to the trunk, not
// just one level.
void InventoryMenuList::leaveEmptiedList() {
    if (!menu || !menu->currentMenuList || !menu->currentMenuList->options.empty()) return;
    while (menu->branch.size() > 1)
        menu->stepLeft();
}

// Equipment is found in both maps, with its full text in the category list and its bare name among
// the enchant targets. Runes and hearts are found in the first map alone.
void InventoryMenuList::updateItem(const Item& item) {
    if (const auto found = itemToOption.find(&item); found != itemToOption.end()) {
        found->second->singleName = item.toString();
        found->second->updateName();
        found->second->help = item.getHelpText();
    }
    if (const auto found = enchantableToOption.find(&item); found != enchantableToOption.end()) {
        found->second->singleName = item.nameToString();
        found->second->updateName();
        found->second->help = item.getHelpText() + STEP_RIGHT_HELP;
    }
    refreshMenu();
}

std::shared_ptr<Item> InventoryMenuList::getItem(int name, int type) const {
    const Category category = categoryOf(type);
    if (!category.list) return nullptr;
    for (const auto& option : category.list->options)
        if (const auto held = entryItem(*option); held && held->name == name) return held;
    return nullptr;
}

// The lookup is by address: an equal item that is a different object counts as 0.
int InventoryMenuList::countOf(const Item& item) const {
    const auto found = itemToOption.find(&item);
    return found == itemToOption.end() ? 0 : found->second->total();
}

// A stack contributes one object here; countOf tells how many it stands for.
std::vector<std::shared_ptr<Item>> InventoryMenuList::carriedItems() const {
    std::vector<std::shared_ptr<Item>> items;
    for (const auto& list : {weaponsList, armourList, runesList, heartsList})
        for (const auto& option : list->options)
            if (auto held = entryItem(*option)) items.push_back(std::move(held));
    return items;
}

void InventoryMenuList::identifyRunes() {
    for (const auto& option : runesList->options)
        if (const auto rune = entryItem(*option)) Item::revealName(rune->name, runesList.get());
    refreshMenu();
}

void InventoryMenuList::revealCurses() {
    for (const auto& list : {weaponsList, armourList}) {
        // Looping over a copy keeps the iteration valid even if the calls below change the list.
        const auto entries = list->options;
        for (const auto& option : entries) {
            const auto held = entryItem(*option);
            if (!held || held->holyState != Item::CURSE_HIDDEN) continue;
            held->revealCurse(true);
            updateItem(*held);
        }
    }
}

// Attack weighs ten times as much as damage: damage 3 with attack 1 scores 13 and beats damage 12
// with attack 0, other stats being equal.
double InventoryMenuList::getWeaponValue(const Item& item) {
    return item.damage + 10 * item.attack + item.knockback / Character::KNOCKBACK_DIST + item.stun +
           item.butcher + item.leech;
}

double InventoryMenuList::getArmourValue(const Item& item) {
    return 10 * item.defence + item.endurance + item.thorns;
}

// Puts the higher value first. The comparison has to stay strict, as stable_sort requires, and
// equal items then keep their order. Both entries must hold an item, since the result of entryItem
// is dereferenced unchecked.
bool InventoryMenuList::weaponSortCallback(const std::shared_ptr<MenuOption>& a,
                                           const std::shared_ptr<MenuOption>& b) {
    return getWeaponValue(*entryItem(*a)) > getWeaponValue(*entryItem(*b));
}

bool InventoryMenuList::armourSortCallback(const std::shared_ptr<MenuOption>& a,
                                           const std::shared_ptr<MenuOption>& b) {
    return getArmourValue(*entryItem(*a)) > getArmourValue(*entryItem(*b));
}

void InventoryMenuList::sortEquipment() {
    for (const auto& list : {weaponsList, enchantableWeaponsList}) {
        // Sorting moves entries under the index, so the old selection would point at a different
        // item.
        list->selection = 0;
        std::stable_sort(list->options.begin(), list->options.end(), weaponSortCallback);
    }
    for (const auto& list : {armourList, enchantableArmourList}) {
        list->selection = 0;
        std::stable_sort(list->options.begin(), list->options.end(), armourSortCallback);
    }
    refreshMenu();
}

void InventoryMenuList::reset() {
    for (const auto& list : {weaponsList, armourList, runesList, heartsList, enchantableWeaponsList,
                             enchantableArmourList}) {
        list->options.clear();
        list->selection = 0;
    }
    enchantableList->selection = 0;
    for (const auto& option : {weaponsOption, armourOption, runesOption, heartsOption}) {
        option->active = false;
        // Empty categories have nothing new to show; addItem clears the flag when an unvisited
        // item arrives.
        option->visited = true;
    }
    enchantableWeaponsOption->active = false;
    enchantableArmourOption->active = false;
    enchantOption->active = false;
    itemToOption.clear();
    enchantableToOption.clear();
}

// The hooks look the inventory up through Menu::game when they run instead of keeping a pointer,
// so they follow a replaced game menu and do nothing while there is none.
void InventoryMenuList::reachFromEffects() {
    auto inventory = []() -> InventoryMenuList* {
        Game* game = Menu::game;
        return game && game->gameMenu ? game->gameMenu->inventoryList.get() : nullptr;
    };
    EffectReach::collect = [](const std::shared_ptr<Item>& item, Character& taker, bool print) {
        if (item) item->collect(taker, print);
    };
    EffectReach::leaveInventory = [inventory](const std::shared_ptr<Item>& item) {
        if (auto* list = inventory()) list->removeItem(item);
    };
    EffectReach::identifyRunes = [inventory] {
        if (auto* list = inventory()) list->identifyRunes();
    };
    EffectReach::revealCurses = [inventory] {
        if (auto* list = inventory()) list->revealCurses();
    };
}

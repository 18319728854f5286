/*
 * Lets the player put together an item step by step and adds it to the inventory. The path runs
 * from type to name to level to a finishing list, but runes skip the level and hearts skip the
 * finishing list. One level list and one list of rune names serve both for choosing an item and
 * for enchanting it, so update() compares the menu's current and previous lists to redirect them
 * and to build or extend itemXML. createItem() then hands over that XML, so update() has to run
 * after the menu moves and before the item is created.
 */
#include "ui/menu/GiveItemMenuList.h"

#include <algorithm>
#include <string>

#include "Game.h"
#include "UserData.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/Menu.h"

namespace {

// Indexed by item type: the same number picks the entry in options and in nameLists, and
// Item::RUNE and the other types are used as indexes into them.
const char* const TYPE_NAMES[GiveItemMenuList::TYPE_TOTAL] = {"weapon", "armour", "rune", "heart"};

// Gives every entry the same target; a null target makes them leaves.
std::shared_ptr<MenuList> listOf(const std::vector<std::string>& labels,
                                 const std::shared_ptr<MenuList>& target, bool active = true) {
    auto list = std::make_shared<MenuList>();
    for (const auto& label : labels)
        list->options.push_back(std::make_shared<MenuOption>(label, target, active));
    return list;
}

// An entry's position becomes the name number in the item XML, so the order must follow the item
// tables. An unknown type gives an empty list.
std::vector<std::string> namesOf(int type) {
    std::vector<std::string> names;
    if (type == Item::WEAPON)
        for (int i = 0; i < Item::WEAPON_TOTAL; ++i)
            names.push_back(Item::tableName(Item::WEAPON, i));
    if (type == Item::ARMOUR)
        for (int i = 0; i < Item::ARMOUR_TOTAL; ++i)
            names.push_back(Item::tableName(Item::ARMOUR, i));
    if (type == Item::RUNE) names = UserData::runeNameTable();
    if (type == Item::HEART)
        for (int i = 0; i < Character::RACE_TOTAL; ++i)
            names.push_back(Item::raceName(i));
    return names;
}

// The level is the index plus one: index 0 reads "1 (level)".
std::vector<std::string> levelLabels() {
    std::vector<std::string> labels;
    for (int level = 1; level <= Game::MAX_LEVEL; ++level)
        labels.push_back(std::to_string(level) + " (level)");
    return labels;
}

} // namespace

GiveItemMenuList::GiveItemMenuList(Menu* menu, Game* game) : menu(menu), game(game) {
    // The name lists take itemLevelList as their target, so it has to exist before they are built.
    buildFinishingLists();
    buildNameLists();
    for (int type = 0; type < TYPE_TOTAL; ++type)
        options.push_back(std::make_shared<MenuOption>(TYPE_NAMES[type], nameLists[size_t(type)]));
}

// "enchant" leads back into the rune names, so the lists hold each other in a loop.
GiveItemMenuList::~GiveItemMenuList() {
    // The loop runs from finishing list to enchantOption, rune names, level list and back. Shared
    // pointers would keep it alive for good, so it is cut here.
    finaliseItemList->options.clear();
}

// The level list leads to the finishing list until retargeting says otherwise.
void GiveItemMenuList::buildFinishingLists() {
    createOption = std::make_shared<MenuOption>("create");
    // The index is what createItem() writes as holyState, from 0 for "none" to 3 for "blessed".
    holyStateList = listOf({"none", "hidden curse", "cursed", "blessed"}, nullptr, false);
    createList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{createOption});
    // Left empty for now because "enchant" needs the rune names, which buildNameLists() makes.
    finaliseItemList = std::make_shared<MenuList>();
    itemLevelList = listOf(levelLabels(), finaliseItemList);
}

void GiveItemMenuList::buildNameLists() {
    for (int type = 0; type < TYPE_TOTAL; ++type)
        nameLists[size_t(type)] = listOf(namesOf(type), itemLevelList);
    enchantOption = std::make_shared<MenuOption>("enchant", nameLists[Item::RUNE]);
    holyStateOption = std::make_shared<MenuOption>("holy state", holyStateList);
    finaliseItemList->options = {createOption, enchantOption, holyStateOption};
}

// The entry the player came through. The clamp keeps a selection out of range on a real entry: 7
// in a list of five gives index 4.
std::shared_ptr<MenuOption> GiveItemMenuList::previousEntry() const {
    const auto& before = menu->previousMenuList;
    if (!before || before->options.empty()) return nullptr;
    return before
        ->options[size_t(std::clamp(before->selection, 0, int(before->options.size()) - 1))];
}

bool GiveItemMenuList::currentIs(const MenuList* list) const {
    return menu->currentMenuList.get() == list;
}

void GiveItemMenuList::update() {
    // Goes first because buildXML() reads the flag it sets.
    followEnchanting();
    retarget();
    buildXML();
}

void GiveItemMenuList::followEnchanting() {
    // Only ever sets the flag. It has to last through the level list, where the previous entry is
    // a rune name, until buildXML() clears it.
    if (previousEntry() == enchantOption) enchanting = true;
}

// Where the level list and the rune names lead depends on the way in.
void GiveItemMenuList::retarget() {
    // Only hearts go straight to createList; a rune being enchanted returns to the finishing list.
    if (currentIs(itemLevelList.get()))
        itemLevelList->changeTargets(
            menu->previousMenuList == nameLists[Item::HEART] ? createList : finaliseItemList);
    else if (currentIs(nameLists[Item::RUNE].get()))
        nameLists[Item::RUNE]->changeTargets(
            previousEntry() == options[Item::RUNE] ? createList : itemLevelList);
    else
        return;
    // The column beside the cursor shows the new way on.
    if (const auto option = menu->selectedOption()) menu->nextMenuList = option->target;
}

void GiveItemMenuList::buildXML() {
    if (currentIs(this)) {
        // Back at the type list, the item is dropped so that the next one starts fresh.
        itemXML = Amf3Value();
    } else if (currentIs(createList.get())) {
        itemXML = createItemXML();
    } else if (currentIs(finaliseItemList.get())) {
        // An item already begun is kept, since rebuilding it would lose its effects.
        if (!itemXML.isXml())
            itemXML = createItemXML();
        else if (enchanting && menu->previousMenuList == itemLevelList)
            enchantItemXML(itemXML);
        // Cleared so that the next update() does not add the same effect again.
        enchanting = false;
    }
}

Amf3Value GiveItemMenuList::itemElement(int type, int name, int level,
                                        const std::vector<std::pair<int, int>>& effects) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node item = doc->append_child("item");
    item.append_attribute("type") = type;
    item.append_attribute("name") = name;
    item.append_attribute("level") = level;
    for (const auto& [rune, runeLevel] : effects) {
        pugi::xml_node effect = item.append_child("effect");
        effect.append_attribute("name") = rune;
        effect.append_attribute("level") = runeLevel;
    }
    return Amf3Value(doc);
}

Amf3Value GiveItemMenuList::createItemXML() const {
    const int type = std::clamp(selection, 0, TYPE_TOTAL - 1);
    // Runes get level 0; otherwise level index 2 gives level 3.
    return itemElement(type, nameLists[size_t(type)]->selection,
                       type == Item::RUNE ? 0 : itemLevelList->selection + 1);
}

void GiveItemMenuList::enchantItemXML(Amf3Value& xml) const {
    if (!xml.isXml()) return;
    // Each enchantment adds another effect: rune index 4 with level index 1 gives name 4, level 2.
    pugi::xml_node effect = xml.xml().append_child("effect");
    effect.append_attribute("name") = nameLists[Item::RUNE]->selection;
    effect.append_attribute("level") = itemLevelList->selection + 1;
}

void GiveItemMenuList::createItem() {
    active = false;
    if (!itemXML.isXml() || !game || !game->gameMenu) return;
    pugi::xml_node item = itemXML.xml();
    const int type = item.attribute("type").as_int();
    // Runes and hearts carry no holyState.
    if (type == Item::WEAPON || type == Item::ARMOUR) {
        pugi::xml_attribute holy = item.attribute("holyState");
        // Added only if absent, so a repeated call overwrites the value instead of adding a second
        // attribute.
        if (!holy) holy = item.append_attribute("holyState");
        holy = holyStateList->selection;
    }
    game->gameMenu->inventoryList->addItemFromXML(itemXML, true);
}

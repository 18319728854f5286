// The inventory's share of the epitaph: each category in turn, a stack named once.
#include <array>

#include "engine/Item.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

// The categories come in fixed order, and one without items still gets its heading, followed by
// "none".
std::string InventoryMenuList::getEpitaph() const {
    const std::array<std::pair<const MenuList*, const char*>, 4> categories = {
        {{weaponsList.get(), "weapons:"},
         {armourList.get(), "armour:"},
         {runesList.get(), "runes:"},
         {heartsList.get(), "hearts:"}}};
    std::string s = "INVENTORY:\n";
    for (const auto& [list, heading] : categories) {
        std::string entries;
        for (const auto& option : list->options) {
            const auto item = GameMenu::itemOf(*option);
            if (!item) continue;
            // The comma goes before every item but the first and the space belongs to the item, so
            // items a and b give "weapons: a, b".
            if (!entries.empty()) entries += ",";
            entries += " " + item->getEpitaph();
        }
        s += std::string("\n") + heading + (entries.empty() ? " none" : entries);
    }
    return s;
}

// The inventory's share of the epitaph: each category in turn, a stack named once.
#include "ui/menu/InventoryMenuList.h"

#include <array>

#include "engine/Item.h"

namespace {

bool listedBefore(const std::vector<std::shared_ptr<Item>>& items, size_t index) {
    for (size_t i = 0; i < index; ++i)
        if (items[index]->stackable(items[i].get())) return true;
    return false;
}

} // namespace

std::string InventoryMenuList::getEpitaph() const {
    static const std::array<std::pair<int, const char*>, 4> categories = {
        {{Item::WEAPON, "weapons:"},
         {Item::ARMOUR, "armour:"},
         {Item::RUNE, "runes:"},
         {Item::HEART, "hearts:"}}};
    std::string s = "INVENTORY:\n";
    for (const auto& [type, heading] : categories) {
        std::string entries;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i] || items[i]->type != type || listedBefore(items, i)) continue;
            if (!entries.empty()) entries += ",";
            entries += " " + items[i]->getEpitaph();
        }
        s += std::string("\n") + heading + (entries.empty() ? " none" : entries);
    }
    return s;
}

#include "ui/menu/InventoryMenuList.h"

#include <algorithm>

#include "engine/Item.h"

void InventoryMenuList::addItem(const std::shared_ptr<Item>& item, bool) {
    if (item) items.push_back(item);
}

std::shared_ptr<Item> InventoryMenuList::getItem(int name, int type) const {
    for (const auto& item : items)
        if (item && item->name == name && item->type == type) return item;
    return nullptr;
}

std::shared_ptr<Item> InventoryMenuList::removeItem(const std::shared_ptr<Item>& item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (!item || it == items.end()) return nullptr;
    items.erase(it);
    return item;
}

#include "engine/Character.h"

#include <algorithm>

#include "engine/Effect.h"
#include "engine/Item.h"

nlohmann::json Character::stats;
int Character::characterNumCount = 0;

bool Character::decodeStats() {
    stats = nlohmann::json::parse(statsData, nullptr, false);
    if (stats.is_discarded() || !stats.is_object()) {
        stats = nlohmann::json::object();
        return false;
    }
    return true;
}

std::shared_ptr<Item> Character::unequip(const std::shared_ptr<Item>& item) {
    if (!item) return nullptr;
    for (auto* slot : {&weapon, &armour, &throwable}) {
        if (*slot != item) continue;
        slot->reset();
        item->location = Item::INVENTORY;
        item->user.reset();
        return item;
    }
    return nullptr;
}

void Character::dropItem(const std::shared_ptr<Item>& item) {
    auto it = std::find(loot.begin(), loot.end(), item);
    if (it != loot.end()) loot.erase(it);
}

void Character::removeEffects() {
    for (auto& e : effects)
        e->active = false;
    effects.clear();
}

void Character::restoreEffects() {
    for (auto& e : effectsBuffer) {
        e->active = true;
        effects.push_back(e);
    }
    effectsBuffer.clear();
}

void Character::remove() {
    for (auto& e : effects) {
        e->active = false;
        effectsBuffer.push_back(e);
    }
    effects.clear();
    ColliderEntity::remove();
}

std::string Character::nameToString() const {
    if (!uniqueNameStr.empty()) return uniqueNameStr;
    if (!nameStr.empty()) return nameStr;
    if (stats.contains("names") && name >= 0 && name < static_cast<int>(stats["names"].size()))
        return stats["names"][name].get<std::string>();
    return "none";
}

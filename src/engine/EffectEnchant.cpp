// What a rune does to an item: the runes that become enchantments, merged one per rune.
#include <algorithm>

#include "engine/Effect.h"
#include "engine/Item.h"

std::shared_ptr<Item> Effect::enchant(const std::shared_ptr<Item>& item, bool levelBonus) {
    if (!item) return item;
    source = item->type;
    switch (name) {
    case POLYMORPH:
    case XP:
    case PORTAL:
    case NULL_RUNE:
    case IDENTIFY:
    case HOLY:
    case CHAOS:
        // These transform the item rather than enchant it; they come with the enchant command.
        return item;
    case LEECH:
        if ((item->type == Item::WEAPON &&
             (item->name == Item::LEECH_WEAPON || item->name == Item::GUN_LEECH)) ||
            (item->type == Item::ARMOUR && item->name == Item::BLOOD)) {
            for (int i = 0; i < level; ++i)
                item->levelUp();
            return item;
        }
        if (item->holyState != Item::BLESSED) item->applyCurse();
        break;
    default:
        break;
    }
    addToItem(*item, levelBonus);
    // Their strength counts in the item's own stats, never on a character.
    for (const auto& e : item->effects) {
        if ((item->type == Item::WEAPON && (e->name == LEECH || e->name == STUN)) ||
            (item->type == Item::ARMOUR && e->name == THORNS))
            e->applicable = false;
    }
    item->setStats();
    return item;
}

void Effect::addToItem(Item& item, bool levelBonus) {
    consolePrint = false;
    if (!item.effects.empty()) {
        auto same = std::find_if(item.effects.begin(), item.effects.end(), [this](const auto& e) {
            return e->name == name && e->level < Item::MAX_LEVEL;
        });
        if (same != item.effects.end()) {
            (*same)->level = std::min(Item::MAX_LEVEL, (*same)->level + level);
            return;
        }
    }
    if (levelBonus && item.type == Item::ARMOUR && item.name == Item::WIZARD_HAT) ++level;
    item.effects.push_back(shared_from_this());
}

// The inventory's part of the stored run, written from the lists and read back into them,
// with the items stored as worn put on again.
#include <pugixml.hpp>

#include "Game.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "runtime/Amf3Value.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

// Indexed by item type: saveToObject uses KEYS[type] beside lists[type], so the order here has to
// follow the Item constants from WEAPON to HEART. The strings are also the keys loadFromObject
// looks up, so renaming one makes runs already stored under the old name load without that
// category.
const char* const KEYS[] = {"weapons", "armour", "runes", "hearts"};

void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

// A name she was saved under: the one she shows now or either of her two shown names, so a
// name changed since the save still finds her.
bool answersTo(const Character& c, const std::string& user, const std::string& shown,
               const std::string& other) {
    // An empty user matches nobody, so an item stored without a wearer is not put on anyone.
    return !user.empty() && (user == c.nameToString() || user == shown || user == other);
}

// reEquip asks this before equipping, so a loaded item does not displace one already worn. For
// armour the throwable flag plays no part, as there is a single armour slot.
bool rogueSlotFree(const Character& c, const Item& item, bool throwable) {
    if (item.type == Item::ARMOUR) return !c.armour;
    return throwable ? !c.throwable : !c.weapon;
}

} // namespace

Amf3Value InventoryMenuList::saveToObject() const {
    Amf3Value record = Amf3Value::object();
    const std::shared_ptr<MenuList> lists[] = {weaponsList, armourList, runesList, heartsList};
    for (int type = Item::WEAPON; type <= Item::HEART; ++type) {
        Amf3Value array = Amf3Value::array();
        for (const auto& option : lists[type]->options) {
            const auto item = GameMenu::itemOf(*option);
            if (!item) continue;
            const auto* stack = dynamic_cast<const MenuOptionStack*>(option.get());
            // A stack has one entry but is written out in full: a stack of 3 runes pushes the same
            // element three times, and loadArray then collects three separate items.
            const int repeats = stack ? stack->total() : 1;
            for (int i = 0; i < repeats; ++i)
                array.push(item->toXML());
        }
        record[KEYS[type]] = array;
    }
    return record;
}

Amf3Value InventoryMenuList::toXML() const {
    return saveToObject();
}

std::shared_ptr<Item> InventoryMenuList::addItemFromXML(const Amf3Value& itemXML, bool print) {
    // The player is needed as well as the element, because the new item is collected on her
    // behalf.
    if (!itemXML.isXml() || !Menu::game || !Menu::game->player) return nullptr;
    auto item = std::dynamic_pointer_cast<Item>(Content::XMLToEntity(0, 0, itemXML));
    if (!item) return nullptr;
    item->collect(*Menu::game->player, print);
    return item;
}

void InventoryMenuList::loadFromObject(const Amf3Value& obj) {
    // A key that is absent or holds something other than an array is passed over, so the other
    // categories still load. Nothing here empties the lists first.
    for (const char* key : KEYS) {
        const Amf3Value& list = obj[key];
        if (list.isArray()) loadArray(list);
    }
}

void InventoryMenuList::loadArray(const Amf3Value& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Amf3Value& element = list[i];
        // Anything that is not XML becomes an empty node, which tests false, so one check below
        // turns away both wrong values and wrong elements.
        const pugi::xml_node xml = element.isXml() ? element.xml() : pugi::xml_node();
        if (!xml || std::string(xml.name()) != "item") {
            trace("skipped an inventory entry that is not an item");
            continue;
        }
        // A missing type reads as -1 and fails the range check, which runs before the item is
        // built so that a rejected one is never collected.
        const auto type = xml.attribute("type").as_int(-1);
        if (type < Item::WEAPON || type > Item::HEART) {
            trace("skipped an inventory item that cannot be carried");
            continue;
        }
        const auto item = addItemFromXML(element);
        if (!item) continue;
        if (std::string(xml.attribute("location").value()) == std::to_string(Item::EQUIPPED))
            reEquip(item, xml.attribute("user").value(),
                    std::string(xml.attribute("equippedToThrowable").value()) == "true");
    }
}

void InventoryMenuList::reEquip(const std::shared_ptr<Item>& item, const std::string& user,
                                bool throwable) {
    if (!Menu::game || !equipment(item->type)) return;
    if (item->type == Item::ARMOUR) throwable = false;
    // An item stored in the throwing slot that lacks the THROWN bit stays unequipped; it does not
    // fall back to the main slot.
    if (throwable && !(item->range & Item::THROWN)) return;
    const auto& rogue = Menu::game->player;
    const auto& minion = Menu::game->minion;
    // The rogue is tried first. If the name is not hers or her slot is taken, the minion gets the
    // same two tests, and if those fail too the item is simply left as collected.
    if (rogue &&
        answersTo(*rogue, user, Player::DEFAULT_UNIQUE_NAME_STR,
                  Player::ASCENDED_UNIQUE_NAME_STR) &&
        rogueSlotFree(*rogue, *item, throwable)) {
        rogue->equip(item, throwable);
    } else if (minion &&
               answersTo(*minion, user, Minion::DEFAULT_UNIQUE_NAME_STR,
                         Minion::REVEALED_UNIQUE_NAME_STR) &&
               rogueSlotFree(*minion, *item, throwable)) {
        minion->equip(item, throwable);
    }
}

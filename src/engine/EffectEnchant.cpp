// What a rune does to an item: the runes that transform it, and those that become its
// enchantments, merged one per rune. With the inventory given, its entries follow.
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "Library.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "phys/CollisionWorld.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

constexpr int PORTAL_SPARKS = 10;
constexpr int TELEPORT_SPARKS = 20;
constexpr int BLOOD_DEBRIS = 30;
constexpr double BLOOD_DEBRIS_SPEED = 8;
// Draws of a kind equal to the item's before the deck counts as holding no other.
constexpr int POLYMORPH_DRAW_LIMIT = 1000;

// A character without a collider gives an empty rectangle, so the particle calls below need no
// check of their own.
Rectangle bodyOf(const Character& c) {
    return c.collider
               ? Rectangle(c.collider->x, c.collider->y, c.collider->width, c.collider->height)
               : Rectangle();
}

// The list is optional throughout: an item enchanted with no inventory given has no entry to
// update.
void refresh(InventoryMenuList* list, const Item& item) {
    if (list) list->updateItem(item);
}

// Null when no game or library exists, so an item changed without them ends up with no picture.
std::shared_ptr<DisplayObject> itemGfx(int name, int type, int curseState = 0) {
    Game* game = Effect::game;
    return game && game->library ? game->library->getItemGfx(name, type, curseState) : nullptr;
}

// Clears a hidden or a revealed curse alike, but leaves a blessing in place.
void loseCurse(Item& item) {
    if (item.holyState == Item::CURSE_HIDDEN || item.holyState == Item::CURSE_REVEALED)
        item.holyState = Item::NO_CURSE;
}

// The two leech weapons and blood armour. Leech feeds these kinds instead of cursing them.
bool leechKind(const Item& item) {
    return (item.type == Item::WEAPON &&
            (item.name == Item::LEECH_WEAPON || item.name == Item::GUN_LEECH)) ||
           (item.type == Item::ARMOUR && item.name == Item::BLOOD);
}

int currentLevel() {
    return Effect::game && Effect::game->map ? Effect::game->map->level : 0;
}

int currentMapType() {
    return Effect::game && Effect::game->map ? Effect::game->map->type : Map::MAIN_DUNGEON;
}

} // namespace

// Runs this rune on the item. The cases that return change the item on the spot and do not store
// the rune; the others, including leech on an item that is not a leech kind, go on to be kept as
// enchantments. The pointer passed in is also the one returned, null included. Without an
// inventory list a portal rune leaves the item untouched, and a teleport rune is stored but moves
// nothing.
std::shared_ptr<Item> Effect::enchant(const std::shared_ptr<Item>& item,
                                      InventoryMenuList* inventoryList, Character* user,
                                      bool levelBonus) {
    if (!item) return item;
    // A stored effect must know whether a weapon or armour carries it, since its later per-frame
    // behaviour depends on the source.
    source = item->type;
    switch (name) {
    case POLYMORPH:
        polymorphItem(item, inventoryList);
        return item;
    case XP:
        // Each rune level gives one to three level-ups, so a level 2 rune gives between two and
        // six; without a game each gives exactly one.
        for (int i = 0; i < level; ++i) {
            const int ups = (game ? game->random.rangeInt(3) : 0) + 1;
            for (int u = 0; u < ups; ++u)
                item->levelUp();
        }
        refresh(inventoryList, *item);
        return item;
    case LEECH:
        if (leechKind(*item)) {
            for (int i = 0; i < level; ++i)
                item->levelUp();
            refresh(inventoryList, *item);
            return item;
        }
        // A blessing shields the item from the curse, but the leech enchantment is still added
        // below.
        if (item->holyState != Item::BLESSED) item->applyCurse();
        break;
    case PORTAL:
        if (inventoryList) sendToPocketDungeon(item, *inventoryList, user);
        return item;
    case NULL_RUNE:
        nullItem(item, inventoryList, user);
        return item;
    case IDENTIFY:
        identifyItem(item);
        refresh(inventoryList, *item);
        return item;
    case HOLY:
        blessItem(item);
        refresh(inventoryList, *item);
        return item;
    case CHAOS:
        randomEnchant(item, Item::MAX_LEVEL);
        refresh(inventoryList, *item);
        return item;
    default:
        break;
    }
    // The order matters: the flags are set once the new entry is in the list, and the stats are
    // computed from the finished list before the display is refreshed.
    addToItem(*item, levelBonus);
    markShares(*item);
    item->setStats();
    refresh(inventoryList, *item);
    // Comes last because it takes the item out of the list; by then the stored enchantment and
    // stats travel with it.
    if (name == TELEPORT && inventoryList) teleportItem(item, *inventoryList, user);
    return item;
}

// Either raises an entry of the same rune or stores this very object, which must therefore be
// owned by a shared pointer. Console output is switched off so that the effect does not announce
// itself wearing off.
void Effect::addToItem(Item& item, bool levelBonus) {
    consolePrint = false;
    if (!item.effects.empty()) {
        auto same = std::find_if(item.effects.begin(), item.effects.end(), [this](const auto& e) {
            return e->name == name && e->level < Item::MAX_LEVEL;
        });
        // Levels add up to the cap: 3 and 2 make 5. This object is then dropped, and the wizard
        // hat's extra level below is not granted on a merge.
        if (same != item.effects.end()) {
            (*same)->level = std::min(Item::MAX_LEVEL, (*same)->level + level);
            return;
        }
    }
    if (levelBonus && item.type == Item::ARMOUR && item.name == Item::WIZARD_HAT) ++level;
    item.effects.push_back(shared_from_this());
}

// Their strength counts in the item's own stats, never on a character.
void Effect::markShares(Item& item) {
    // Every entry is marked afresh, not just the new one, because an item can change type: leech
    // held back on a weapon becomes applicable once nullItem turns that weapon into armour.
    for (const auto& e : item.effects)
        e->applicable = !((item.type == Item::WEAPON && (e->name == LEECH || e->name == STUN)) ||
                          (item.type == Item::ARMOUR && e->name == THORNS));
}

// Turns the item into another kind of the same type. It leaves the list before its name and
// picture change and is added again afterwards, so the entry is rebuilt rather than updated.
void Effect::polymorphItem(const std::shared_ptr<Item>& item, InventoryMenuList* list) {
    if (list) list->removeItem(item);
    const Amf3Value& deck =
        item->type == Item::WEAPON ? Content::weaponNameDeck : Content::armourNameDeck;
    const int deepest = game ? game->deepestLevelReached : 1;
    // The deepest level reached sets how many deck entries are open, from one up to the whole
    // deck: with 12 entries and level 5, the first five can be drawn.
    const int range = std::max(1, std::min(int(deck.size()), deepest));
    // An index past the end reads as kind 0, which covers an empty deck.
    auto entry = [&](int i) { return i < int(deck.size()) ? deck[i].toInt() : 0; };
    int id = item->name;
    // Redraws until the kind differs. The draw limit ends the loop when the open entries all
    // repeat the item's own kind.
    for (int draws = 0; range > 1 && id == item->name && draws < POLYMORPH_DRAW_LIMIT; ++draws)
        id = entry(game ? game->random.rangeInt(range) : 0);
    // Only one kind unlocked (or a stored deck repeating it): anything else becomes the first
    // kind, and the first kind the next id.
    if (id == item->name) id = entry(0) == item->name ? (item->name == 0 ? 1 : 0) : entry(0);
    item->gfx = itemGfx(id, item->type);
    item->name = id;
    // Armour of this kind does not keep a curse it had before the change.
    if (item->type == Item::ARMOUR && id == Item::INDIFFERENCE) loseCurse(*item);
    item->setStats();
    if (list) list->addItem(item);
    SoundManager::playSound(POLYMORPH_SOUND);
}

// Takes the item from the inventory and opens a portal to an item dungeon, whose content is set
// from the item's XML.
void Effect::sendToPocketDungeon(const std::shared_ptr<Item>& item, InventoryMenuList& list,
                                 Character* user) {
    // The player stands in when no user is given, and the portal opens at that character's tile.
    Character* at = user ? user : (game ? static_cast<Character*>(game->player.get()) : nullptr);
    if (renderer && at) renderer->createSparkRect(bodyOf(*at), PORTAL_SPARKS, 0, -1);
    list.removeItem(item);
    // Must run before the item is written to XML below, or the new enchantments would be missing
    // from the record.
    randomEnchant(item, currentLevel());
    item->location = Item::UNASSIGNED;
    if (at)
        Portal::createPortal(Portal::PORTAL, at->mapX, at->mapY, currentLevel(), Map::ITEM_DUNGEON,
                             currentLevel(), currentMapType());
    if (game && game->content)
        game->content->setItemDungeonContent(item->toXML(), currentLevel(), currentMapType());
    print("the " + item->nameToString() + " is sent into another dimension");
}

// Strips an item of enchantments, curse or blessing, and unique name. The leech weapon is the
// exception: it becomes blood armour and keeps its enchantments.
void Effect::nullItem(const std::shared_ptr<Item>& item, InventoryMenuList* list, Character* user) {
    if (item->type != Item::WEAPON || item->name != Item::LEECH_WEAPON) {
        item->effects.clear();
        item->holyState = Item::NO_CURSE;
        item->uniqueNameStr.clear();
        item->setStats();
        refresh(list, *item);
        return;
    }
    if (list) list->removeItem(item);
    item->type = Item::ARMOUR;
    item->name = Item::BLOOD;
    item->gfx = itemGfx(Item::BLOOD, Item::ARMOUR);
    loseCurse(*item);
    // The type has just changed, so which enchantments act on the wearer has to be decided again
    // before the stats are computed.
    markShares(*item);
    item->setStats();
    if (list) list->addItem(item);
    print("blood armour created");
    if (renderer && user)
        renderer->createDebrisExplosion(bodyOf(*user), BLOOD_DEBRIS_SPEED, BLOOD_DEBRIS,
                                        Renderer::BLOOD);
}

void Effect::identifyItem(const std::shared_ptr<Item>& self) {
    Item& item = *self;
    // The last argument limits this to strengthening enchantments already there, so a plain item
    // gains none.
    randomEnchant(self, game ? game->deepestLevelReached : 1, true);
    if (item.uniqueNameStr.empty()) {
        item.createUniqueNameStr();
        if (!item.uniqueNameStr.empty()) {
            const std::string kind = Item::tableName(item.type, item.name);
            // A kind ending in s takes a bare apostrophe, as in "gloves' true name".
            const bool plural = !kind.empty() && kind.back() == 's';
            print("the " + kind + (plural ? "'" : "'s") + " true name is " + item.uniqueNameStr);
        }
    }
    if (EffectReach::unlockItemLore) EffectReach::unlockItemLore(item);
}

void Effect::blessItem(const std::shared_ptr<Item>& self) {
    Item& item = *self;
    // Runs before the blessed check, so a repeated blessing still adds favourable enchantments
    // while the name, picture and message are left alone.
    favourableEnchant(self, game ? game->deepestLevelReached : 1);
    if (item.holyState == Item::BLESSED) return;
    if (item.type == Item::WEAPON && item.name == Item::LEECH_WEAPON) {
        item.uniqueNameStr = "plated leech";
        item.gfx = itemGfx(Item::LEECH_WEAPON, Item::WEAPON, Item::BLESSED);
    }
    print((item.uniqueNameStr.empty() ? item.nameStr : item.uniqueNameStr) +
          " has been blessed by the gods");
    // Replaces any curse. From here on leech no longer curses the item and randomEnchant no longer
    // flips its state.
    item.holyState = Item::BLESSED;
}

void Effect::teleportItem(const std::shared_ptr<Item>& item, InventoryMenuList& list,
                          Character* user) {
    list.removeItem(item);
    const Player* rogue = game ? game->player.get() : nullptr;
    if (!rogue || !game->world || !game->mapTileManager || !game->mapTileManager->mapRect) return;
    // The destination is worked out from the rogue's tile, even when someone else is the user.
    const Pixel to =
        getTeleportTarget(rogue->mapX, rogue->mapY, game->world->map,
                          *game->mapTileManager->mapRect, Surface::fragmentationMap != nullptr);
    if (renderer && user) {
        // The sparks fly towards the destination along a vector of length 1: an offset of 3 and 4
        // becomes 0.6 and 0.8. A zero offset is left as it is, which avoids dividing by zero.
        double vx = to.x - rogue->mapX, vy = to.y - rogue->mapY;
        const double length = std::sqrt(vx * vx + vy * vy);
        if (length > 0) vx /= length, vy /= length;
        renderer->createSparkRect(bodyOf(*user), TELEPORT_SPARKS, vx, vy);
    }
    item->dropToMap(to.x, to.y, true);
    if (game->soundQueue) game->soundQueue->addRandom("teleport", TELEPORT_SOUNDS);
    print("the " + item->nameToString() + " teleports away");
}

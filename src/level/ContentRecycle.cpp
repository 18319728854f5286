// What is left on a level when it is left goes back into its stored records: monsters
// with their XP, the boss's state, closed chests, loose items (and items thrown still in
// flight) packed into chests, quest gems counted, and open portals other than stairs.
#include <unordered_set>

#include "Game.h"
#include "UserData.h"
#include "ai/BalrogBrain.h"
#include "engine/Balrog.h"
#include "engine/Chest.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Missile.h"
#include "engine/Monster.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "level/Content.h"
#include "level/Map.h"
#include "util/Rng.h"

namespace {

// The item's element is deep-copied under a new chest root, so the record does not depend on the
// document the item came from. The returned value shares ownership of the new document.
Amf3Value chestHolding(const Amf3Value& item) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child("chest").append_copy(item.xml());
    return Amf3Value(doc);
}

size_t itemChildren(const Amf3Value& chest) {
    size_t n = 0;
    for (const pugi::xml_node child : chest.xml().children("item")) {
        (void)child;
        ++n;
    }
    return n;
}

// The last chest takes the item while it holds fewer than 1 + range(3) (at most four
// items); otherwise the item starts a chest of its own.
void pack(Amf3Value chests, const Amf3Value& item) {
    // The limit is drawn afresh for each item and can be fractional, so the count is compared as a
    // double. With a draw of 1.5 the limit is 2.5: a chest of two items takes a third, a chest of
    // three does not. An empty list or a last record that is not XML draws nothing.
    if (chests.size() > 0) {
        Amf3Value last = chests[chests.size() - 1];
        if (last.isXml() && static_cast<double>(itemChildren(last)) < 1 + Content::rng().range(3)) {
            // This edits the stored record in place, so nothing has to be written back to the
            // list.
            last.xml().append_copy(item.xml());
            return;
        }
    }
    chests.push(chestHolding(item));
}

// The stored cells, live objects found in the game's lists.
std::shared_ptr<Entity::StoredLayers> storedLayers(Game& game) {
    if (game.mapTileManager && game.mapTileManager->mapLayers)
        return game.mapTileManager->mapLayers;
    // The pointer aims at the map's layers but shares ownership of the map itself, which keeps the
    // layers alive while they are walked.
    if (game.map) return std::shared_ptr<Entity::StoredLayers>(game.map, &game.map->layers);
    return nullptr;
}

} // namespace

// Compaction comes last because it works on the finished lists. They are fetched again here and
// are the same stored arrays that recycleThings filled.
void Content::recycleLevel(int mapLevel, int mapType) {
    if (mapLevel < 0 || !game) return;
    recycleThings(mapLevel, mapType);
    const RecycleLists lists = recycleLists(mapLevel, mapType);
    compactRecords(lists.monsters);
    compactRecords(lists.chests);
}

void Content::recycleThings(int mapLevel, int mapType) {
    RecycleLists lists = recycleLists(mapLevel, mapType);
    // The old records describe the level as it was last stored; keeping them would duplicate
    // whatever is still there. The arrays are emptied in place, so the stored state keeps pointing
    // at them.
    for (Amf3Value* l : {&lists.monsters, &lists.chests, &lists.portals})
        if (auto a = l->arrayPtr()) a->dense.clear();
    // A thing is stored once, however many ways it is found.
    std::unordered_set<const Entity*> seen;
    auto recycle = [&](const std::shared_ptr<Entity>& e) {
        if (e && seen.insert(e.get()).second) recycleEntityInto(e, mapLevel, mapType, lists);
    };
    // The loops walk copies, so a change to the game's lists during recycling cannot upset the
    // iteration.
    const std::vector<std::shared_ptr<Entity>> entities = game->entities, items = game->items;
    for (const auto& e : entities)
        recycle(e);
    for (const auto& e : items)
        recycle(e);
    if (game->balrog) {
        recycle(game->balrog);
        game->balrog.reset();
    }
    for (const auto& p : std::vector<std::shared_ptr<Portal>>(game->portals)) {
        if (p && p->type != Portal::STAIRS &&
            (p->state == Portal::OPEN || p->state == Portal::OPENING))
            recycle(p);
        // Portals that were not stored are marked too, otherwise the cell scan below would find
        // them and store them whatever their state.
        if (p) seen.insert(p.get());
    }
    const std::shared_ptr<Entity::StoredLayers> layers = storedLayers(*game);
    if (!layers || layers->size() <= static_cast<size_t>(Map::ENTITIES)) return;
    for (const auto& row : (*layers)[Map::ENTITIES])
        for (const MapCell& cell : row)
            for (const MapCell::Thing& thing : cell.things())
                if (const auto* object = std::get_if<std::shared_ptr<Entity>>(&thing))
                    recycle(*object);
}

// Adds one entity to the records already stored, without clearing them or checking for repeats: a
// second call for the same entity stores it twice.
void Content::recycleEntity(const std::shared_ptr<Entity>& entity, int level, int mapType) {
    if (!entity) return;
    RecycleLists lists = recycleLists(level, mapType);
    recycleEntityInto(entity, level, mapType, lists);
}

void Content::recycleEntityInto(const std::shared_ptr<Entity>& entity, int level, int mapType,
                                RecycleLists& lists) {
    Entity* e = entity.get();
    if (!e) return;
    const bool main = mapType == Map::MAIN_DUNGEON, pocket = mapType == Map::ITEM_DUNGEON;
    Amf3Value& store = gameState;
    // Adds to a counter that takeLevelRecords zeroed when the level was built, so three gems left
    // behind bring it from 0 to 3. The main lists must already reach this level, which
    // recycleLists ensures. Areas keep no such counters.
    auto addTo = [&](const char* mainKey, const char* pocketKey, double n) {
        if (main) {
            Amf3Value l = store[mainKey];
            l[capLevel(level)] = l[capLevel(level)].toNumber() + n;
        } else if (pocket && store["itemDungeonContent"].isObject()) {
            Amf3Value p = store["itemDungeonContent"];
            p[pocketKey] = p[pocketKey].toNumber() + n;
        }
    };
    if (auto* stone = dynamic_cast<Stone*>(e); stone && stone->name == Stone::DEATH) {
        if (std::shared_ptr<Item> scythe = stone->weapon) {
            // The local pointer keeps the scythe alive while the stone lets go of it. It is then
            // held in deathsScythe rather than in any stored record.
            stone->unequip(scythe);
            deathsScythe = scythe;
            scythe->location = Item::UNASSIGNED;
        }
    } else if (auto* monster = dynamic_cast<Monster*>(e)) {
        // The scythe has to leave the loot before toXML runs below, so that the monster's record
        // is made without it.
        if (deathsScythe && deathsScythe->location != Item::UNASSIGNED)
            for (size_t i = monster->loot.size(); i-- > 0;)
                if (monster->loot[i] == deathsScythe) {
                    monster->dropItem(deathsScythe);
                    deathsScythe->location = Item::UNASSIGNED;
                    break;
                }
        // XP is credited before the character number is checked, so a monster with a negative
        // number still counts here though it leaves no record.
        addTo("monsterXpByLevel", "monsterXp", monster->xpReward);
        if (monster->characterNum >= 0) {
            const Amf3Value record = monster->toXML();
            if (record.isXml()) lists.monsters.push(record);
        }
    } else if (auto* boss = dynamic_cast<Balrog*>(e)) {
        const bool taunting = boss->brain && boss->brain->state == BalrogBrain::TAUNT;
        // Set before toXML is called, so the record is made from the new state. Any state but
        // taunting, or a missing brain, becomes wandering.
        boss->levelState = taunting ? Balrog::STAIRS_DOWN_TAUNT : Balrog::WANDER_LEVEL;
        if (store["balrog"].isObject()) {
            Amf3Value stored = store["balrog"];
            const Amf3Value record = boss->toXML();
            // A boss that gives no record keeps the stored one.
            if (record.isXml()) stored["xml"] = record;
            stored["health"] = boss->health;
        }
    } else if (auto* item = dynamic_cast<Item*>(e)) {
        if (item == deathsScythe.get()) {
            item->location = Item::UNASSIGNED;
        } else if (item->type == Item::QUEST_GEM) {
            // Quest gems go back as a count, not as chest contents. Keys match neither this branch
            // nor the next and leave nothing.
            addTo("questGemsByLevel", "questGems", 1);
        } else if (item->type != Item::KEY && lists.chests.isArray()) {
            pack(lists.chests, item->toXML());
        }
    } else if (auto* missile = dynamic_cast<Missile*>(e)) {
        if (const std::shared_ptr<Item> thrown = missile->packThrownItem())
            if (lists.chests.isArray()) pack(lists.chests, thrown->toXML());
    } else if (auto* chest = dynamic_cast<Chest*>(e)) {
        const Amf3Value record = chest->toXML();
        if (mapType == Map::AREA && level == Map::OVERWORLD) {
            auto empty = std::make_shared<pugi::xml_document>();
            empty->append_child("chest");
            // The overworld's chest has its own slot, which takeLevelRecords reads back as the
            // special chest. With no record an empty chest element is written, so the earlier
            // contents do not return.
            UserData::settings["specialItemChest"] = record.isXml() ? record : Amf3Value(empty);
        } else if (record.isXml() && lists.chests.isArray()) {
            lists.chests.push(record);
        }
    } else if (auto* portal = dynamic_cast<Portal*>(e); portal && portal->type != Portal::STAIRS) {
        // Only the type is tested here; recycleThings checks the open state for the game's portal
        // list before calling.
        if (lists.portals.isArray()) lists.portals.push(portal->toXML());
    }
}

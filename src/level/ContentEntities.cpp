// Stored records made into world objects at a tile: items (the gate key among them),
// chests, monsters and the demon boss, and portals.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <sstream>

#include "Game.h"
#include "Library.h"
#include "engine/Balrog.h"
#include "engine/Chest.h"
#include "engine/Effect.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "engine/Portal.h"
#include "geom/Tile.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/MovieClip.h"

namespace {

// A whole number written out in full, and nothing else.
bool readInt(const pugi::xml_node& node, const char* name, int& out) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return false;
    const char* text = a.value();
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && ptr != text;
}

int intOr(const pugi::xml_node& node, const char* name, int fallback) {
    int v = fallback;
    return readInt(node, name, v) ? v : fallback;
}

void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

// A record's unique name; "null" and an empty name are none.
std::string uniqueName(const pugi::xml_node& xml) {
    const pugi::xml_attribute unique = xml.attribute("uniqueNameStr");
    if (!unique || std::strcmp(unique.value(), "null") == 0) return "";
    return unique.value();
}

// The element as it was read, for the trace.
std::string elementText(const pugi::xml_node& xml) {
    std::ostringstream out;
    xml.print(out, "", pugi::format_raw);
    return out.str();
}

// How many ids an item type has; 0 for an unknown type.
int idCount(int type) {
    switch (type) {
    case Item::WEAPON:
        return Item::WEAPON_TOTAL;
    case Item::ARMOUR:
        return Item::ARMOUR_TOTAL;
    case Item::RUNE:
        return Item::RUNE_TOTAL;
    case Item::HEART:
        return Character::RACE_TOTAL;
    case Item::QUEST_GEM:
    case Item::KEY:
        return 1;
    default:
        return 0;
    }
}

// Every effect child, in order: chaos joins the list as it stands, the others are cast on
// the item, which may come back changed. Levels stay as stored: no wizard hat bonus.
std::shared_ptr<Item> readEnchantments(std::shared_ptr<Item> item, const pugi::xml_node& xml) {
    for (const pugi::xml_node child : xml.children("effect")) {
        const int id = intOr(child, "name", 0);
        if (id < 0 || id >= RuneId::RUNE_TOTAL) {
            trace("skipped an effect of unknown id in " + elementText(child));
            continue;
        }
        const int level = std::clamp(intOr(child, "level", 0), 0, Game::MAX_LEVEL);
        auto effect = std::make_shared<Effect>(id, level, Effect::WEAPON);
        if (id == Effect::CHAOS) {
            effect->source = item->type;
            effect->addToItem(*item, false);
        } else {
            item = effect->enchant(item, nullptr, nullptr, false);
        }
    }
    return item;
}

std::shared_ptr<Entity> makeItem(int x, int y, const pugi::xml_node& xml) {
    const int name = intOr(xml, "name", 0), type = intOr(xml, "type", 0);
    int level = intOr(xml, "level", 0);
    const bool face =
        type == Item::ARMOUR &&
        (name == Item::FACE ||
         std::strcmp(xml.attribute(Face::POLYMORPHED_ATTRIBUTE).value(), "true") == 0);
    if (name < 0 || name >= idCount(type) ||
        (face && (level < 0 || level >= Character::RACE_TOTAL))) {
        trace("skipped an item record: " + elementText(xml));
        return nullptr;
    }
    if (!face) level = std::clamp(level, 0, Game::MAX_LEVEL);
    std::shared_ptr<DisplayObject> mc;
    if (Content::game && Content::game->library)
        mc = Content::game->library->getItemGfx(name, type);
    std::shared_ptr<Item> item;
    if (face) {
        auto f = std::make_shared<Face>(mc, level);
        f->theBalrog = std::strcmp(xml.attribute("theBalrog").value(), "true") == 0;
        // A face polymorphed into another kind keeps being a face of that kind.
        f->name = name;
        f->setStats();
        item = f;
    } else {
        item = std::make_shared<Item>(mc, name, type, level);
    }
    item = readEnchantments(item, xml);
    // After the enchantments: it replaces the curse a leech child brings.
    const int holy = intOr(xml, "holyState", Item::NO_CURSE);
    item->holyState = holy >= Item::NO_CURSE && holy <= Item::BLESSED ? holy : Item::NO_CURSE;
    item->uniqueNameStr = uniqueName(xml);
    item->mapX = x;
    item->mapY = y;
    return item;
}

// A whole number of a character record: missing, it reads as the fallback; malformed or out
// of range, it is traced and defaulted or clamped, so a damaged record still gives a monster.
int characterInt(const pugi::xml_node& xml, const char* name, int fallback, int lo, int hi) {
    const pugi::xml_attribute a = xml.attribute(name);
    if (!a) return fallback;
    int v = fallback;
    if (!readInt(xml, name, v)) {
        trace(std::string("character record ") + name + " \"" + a.value() +
              "\" is not a whole number; using " + std::to_string(fallback));
        return fallback;
    }
    const int kept = std::clamp(v, lo, hi);
    if (kept != v)
        trace(std::string("character record ") + name + " " + std::to_string(v) +
              " out of range; using " + std::to_string(kept));
    return kept;
}

bool characterFlag(const pugi::xml_node& xml, const char* name) {
    const pugi::xml_attribute a = xml.attribute(name);
    if (!a || std::strcmp(a.value(), "false") == 0) return false;
    if (std::strcmp(a.value(), "true") == 0) return true;
    trace(std::string("character record ") + name + " \"" + a.value() +
          "\" is not a flag; using false");
    return false;
}

// A clip from the game's library; none without a game.
std::shared_ptr<DisplayObject> libraryClip(const std::string& name) {
    if (Content::game && Content::game->library) return Content::game->library->newClip(name);
    return nullptr;
}

std::vector<std::shared_ptr<Item>> readLoot(int x, int y, const pugi::xml_node& xml) {
    std::vector<std::shared_ptr<Item>> loot;
    for (const pugi::xml_node item : xml.children("item"))
        if (auto made = std::static_pointer_cast<Item>(makeItem(x, y, item)))
            loot.push_back(std::move(made));
    return loot;
}

// Only monsters come from records: minions and the rogue are made by play. Their effects
// are not read: a monster comes back without them.
std::shared_ptr<Entity> makeCharacter(int x, int y, const pugi::xml_node& xml) {
    const std::string problem = Content::characterRecordProblem(xml);
    if (!problem.empty()) {
        if (problem != Content::NOT_A_MONSTER)
            trace("skipped a character record (" + problem + "): " + elementText(xml));
        return nullptr;
    }
    const int race = intOr(xml, "name", 0);
    const int level = characterInt(xml, "level", 0, -1, Game::MAX_LEVEL);
    const int rank =
        characterInt(xml, "rank", Character::NORMAL, Character::NORMAL, Character::ELITE);
    std::shared_ptr<DisplayObject> gfx;
    if (Content::game && Content::game->library)
        gfx = Content::game->library->getCharacterGfx(race);
    std::shared_ptr<Character> made;
    if (race == Character::BALROG) {
        const int state = intOr(xml, "levelState", Balrog::STAIRS_DOWN_TAUNT);
        made = std::make_shared<Balrog>(gfx, readLoot(x, y, xml),
                                        state >= Balrog::STAIRS_DOWN_TAUNT &&
                                                state <= Balrog::RESURRECT
                                            ? state
                                            : Balrog::STAIRS_DOWN_TAUNT);
    } else {
        made = std::make_shared<Monster>(gfx, Tile::SCALE * (x + 0.5), Tile::SCALE * (y + 1.0),
                                         race, level, readLoot(x, y, xml), rank);
    }
    made->characterNum = characterInt(xml, "characterNum", -1, -1, INT_MAX);
    // A record without a name keeps the one the rank gave (an elite's title).
    if (const std::string named = uniqueName(xml); !named.empty()) made->uniqueNameStr = named;
    if (characterFlag(xml, "questVictim")) made->questTarget();
    made->mapX = x;
    made->mapY = y;
    return made;
}

// Every child is read at the chest's tile; a chest without children stands open. The
// overworld's chest has its own colours.
std::shared_ptr<Entity> makeChest(int x, int y, const pugi::xml_node& xml, int mapLevel,
                                  int mapType) {
    std::vector<std::shared_ptr<Item>> items;
    bool childless = true;
    for (const pugi::xml_node child : xml.children()) {
        if (child.type() != pugi::node_element) continue;
        childless = false;
        if (std::strcmp(child.name(), "item") != 0) {
            trace("skipped a chest's child on " + Map::getName(mapLevel, mapType) + " " +
                  std::to_string(mapLevel) + ": " + elementText(child));
            continue;
        }
        if (auto item = std::static_pointer_cast<Item>(makeItem(x, y, child)))
            items.push_back(std::move(item));
    }
    const bool overworld = mapType == Map::AREA && mapLevel == Map::OVERWORLD;
    return std::make_shared<Chest>(libraryClip(overworld ? "ChestColMC" : "ChestMC"),
                                   Tile::SCALE * x + Tile::SCALE / 2, Tile::SCALE * (y + 1.0),
                                   std::move(items), childless);
}

// Stored portals come back open but parked: they join the game's portals when the live
// window reaches them.
std::shared_ptr<Entity> makePortal(int x, int y, const pugi::xml_node& xml, int mapLevel,
                                   int mapType) {
    const int type = intOr(xml, "type", 0);
    const int targetLevel = intOr(xml, "targetLevel", 0);
    const int targetType = intOr(xml, "targetType", 0);
    auto portal = std::make_shared<Portal>(
        Portal::getPortalGfx(type, x, y, targetLevel, targetType, mapLevel, mapType),
        Rectangle(x * Tile::SCALE, y * Tile::SCALE, Tile::SCALE, Tile::SCALE), type, targetLevel,
        targetType, Portal::OPEN, false);
    if (Content::game &&
        Map::isPortalToPreviousLevel(x, y, portal->type, portal->targetLevel, portal->targetType))
        Content::game->entrance = portal;
    return portal;
}

} // namespace

std::string Content::portalRecordProblem(const Amf3Value& record) {
    const pugi::xml_node xml = record.xml();
    if (!record.isXml() || std::strcmp(xml.name(), "portal") != 0) return "not a portal record";
    int type = 0, targetLevel = 0, targetType = 0;
    if (!readInt(xml, "type", type) || !readInt(xml, "targetLevel", targetLevel) ||
        !readInt(xml, "targetType", targetType))
        return "missing or non-numeric attributes";
    if (type < Portal::STAIRS || type > Portal::MINION) return "unknown type";
    // Every main-dungeon number is a level (0 and below the editor's test bed).
    const bool exists = targetType == Map::MAIN_DUNGEON ||
                        (targetType == Map::ITEM_DUNGEON && targetLevel >= 0) ||
                        (targetType == Map::AREA &&
                         (targetLevel == Map::OVERWORLD || targetLevel == Map::UNDERWORLD));
    return exists ? "" : "target does not exist";
}

std::string Content::characterRecordProblem(const pugi::xml_node& xml) {
    int type = 0, race = 0, level = 0;
    if (std::strcmp(xml.name(), "character") != 0) return "not a character record";
    if (!readInt(xml, "type", type) || !readInt(xml, "name", race) || !readInt(xml, "level", level))
        return "missing or non-numeric attributes";
    if (type != Character::PLAYER && type != Character::MONSTER && type != Character::MINION)
        return "unknown type";
    if (type != Character::MONSTER) return NOT_A_MONSTER;
    if (race < 0 || race >= Character::RACE_TOTAL) return "race outside the race table";
    return "";
}

bool Content::portalRecordOk(const Amf3Value& record, int mapLevel, int mapType) {
    const std::string problem = portalRecordProblem(record);
    if (problem.empty()) return true;
    trace("skipped a portal record on " + Map::getName(mapLevel, mapType) + " " +
          std::to_string(mapLevel) + ": " + problem);
    return false;
}

std::shared_ptr<Entity> Content::XMLToEntity(int x, int y, const Amf3Value& record, int mapLevel,
                                             int mapType) {
    const pugi::xml_node xml = record.xml();
    std::shared_ptr<Entity> made;
    if (std::strcmp(xml.name(), "item") == 0) {
        made = makeItem(x, y, xml);
    } else if (std::strcmp(xml.name(), "portal") == 0) {
        if (!portalRecordOk(record, mapLevel, mapType)) return nullptr;
        made = makePortal(x, y, xml, mapLevel, mapType);
    } else if (std::strcmp(xml.name(), "character") == 0) {
        made = makeCharacter(x, y, xml);
    } else if (std::strcmp(xml.name(), "chest") == 0) {
        made = makeChest(x, y, xml, mapLevel, mapType);
    }
    if (made) made->mapZ = Map::ENTITIES;
    return made;
}

// Stored records made into world objects at a tile: items (the gate key among them) and
// portals. Chests and characters come with the population of levels.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <sstream>

#include "Game.h"
#include "Library.h"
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
            item = effect->enchant(item, false);
        }
    }
    return item;
}

std::shared_ptr<Entity> makeItem(int x, int y, const pugi::xml_node& xml) {
    const int name = intOr(xml, "name", 0), type = intOr(xml, "type", 0);
    int level = intOr(xml, "level", 0);
    const bool face = type == Item::ARMOUR && name == Item::FACE;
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

// The stored types; anything else is a damaged monster record.
int characterType(const pugi::xml_node& xml) {
    const int type = characterInt(xml, "type", Character::MONSTER, INT_MIN, INT_MAX);
    if (type == Character::PLAYER || type == Character::MONSTER || type == Character::MINION)
        return type;
    trace("character record type " + std::to_string(type) + " unknown; read as a monster");
    return Character::MONSTER;
}

// Only monsters come from records: minions and the rogue are made by play. The race's
// clip and the quest marks arrive with the level's population; the demon boss too.
std::shared_ptr<Entity> makeCharacter(int x, int y, const pugi::xml_node& xml) {
    const int race = characterInt(xml, "name", 0, 0, Character::RACE_TOTAL - 1);
    if (characterType(xml) != Character::MONSTER || race == Character::BALROG) return nullptr;
    std::vector<std::shared_ptr<Item>> loot;
    for (const pugi::xml_node item : xml.children("item"))
        if (auto made = std::static_pointer_cast<Item>(makeItem(x, y, item)))
            loot.push_back(std::move(made));
    const int level = characterInt(xml, "level", 0, 0, Game::MAX_LEVEL);
    const int rank =
        characterInt(xml, "rank", Character::NORMAL, Character::NORMAL, Character::ELITE);
    auto monster = std::make_shared<Monster>(nullptr, race, level, std::move(loot), rank);
    monster->characterNum = characterInt(xml, "characterNum", -1, -1, INT_MAX);
    monster->questVictim = characterFlag(xml, "questVictim");
    monster->uniqueNameStr = uniqueName(xml);
    monster->mapX = x;
    monster->mapY = y;
    return monster;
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
    }
    if (made) made->mapZ = Map::ENTITIES;
    return made;
}

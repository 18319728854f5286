// The stored records a level's build takes and its recycling writes back: the main
// dungeon's per-level lists (planned on demand past the plan), the pocket dungeon's and the
// areas'.
#include <cstring>
#include <functional>
#include <utility>

#include "Game.h"
#include "UserData.h"
#include "engine/Character.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/SharedXmlRecords.h"

namespace {

void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

// The list under the key, made when it is missing or not a list.
Amf3Value listAt(Amf3Value& owner, const char* key) {
    if (!owner[key].isArray()) owner[key] = Amf3Value::array();
    return owner[key];
}

// Entries of `fill` until the list has one at `level`.
void padTo(Amf3Value list, int level, const std::function<Amf3Value()>& fill) {
    while (list.size() <= static_cast<size_t>(level))
        list.push(fill());
}

Amf3Value emptyList() {
    return Amf3Value::array();
}

// A stored boss that can be made: a character element of the boss's race.
bool readableBoss(const Amf3Value& xml) {
    if (!xml.isXml()) return false;
    const pugi::xml_node c = xml.xml();
    return std::strcmp(c.name(), "character") == 0 &&
           c.attribute("name").as_int(-1) == Character::BALROG;
}

std::vector<Amf3Value> elementsOf(const Amf3Value& list) {
    std::vector<Amf3Value> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(list[i]);
    return out;
}

// The entry at the level, made a list when it is not one.
Amf3Value levelList(Amf3Value byLevel, int level) {
    if (!byLevel[level].isArray()) byLevel[level] = Amf3Value::array();
    return byLevel[level];
}

} // namespace

void Content::planUpTo(int level) {
    Amf3Value monsters = listAt(gameState, "monstersByLevel");
    Amf3Value chests = listAt(gameState, "chestsByLevel");
    for (size_t L = monsters.size(); L <= static_cast<size_t>(level); ++L) {
        Amf3Value planned = getLevelContent(static_cast<int>(L));
        monsters.push(planned["monsters"]);
        if (chests.size() == L) chests.push(planned["chests"]);
        padTo(listAt(gameState, "questGemsByLevel"), static_cast<int>(L), [] { return 0; });
        padTo(listAt(gameState, "monsterXpByLevel"), static_cast<int>(L), [] { return 0; });
        padTo(listAt(gameState, "clearedByLevel"), static_cast<int>(L), [] { return false; });
    }
    extendStoredLists(level);
}

void Content::extendStoredLists(int level) {
    for (const char* key : {"monstersByLevel", "chestsByLevel", "portalsByLevel"})
        padTo(listAt(gameState, key), level, emptyList);
    for (const char* key : {"questGemsByLevel", "monsterXpByLevel"})
        padTo(listAt(gameState, key), level, [] { return 0; });
}

Content::LevelRecords Content::takeLevelRecords(int mapType, int mapLevel) {
    LevelRecords out;
    if (mapType == Map::AREA) {
        if (mapLevel != Map::OVERWORLD && mapLevel != Map::UNDERWORLD) return out;
        const Amf3Value& settings = UserData::settings;
        out.chests = elementsOf(settings["areaContent"][mapLevel]["chests"]);
        if (mapLevel == Map::OVERWORLD) out.specialChest = settings["specialItemChest"];
        return out;
    }
    if (mapType == Map::ITEM_DUNGEON) {
        if (!gameState["itemDungeonContent"].isObject()) {
            trace("no stored pocket dungeon to populate");
            return out;
        }
        Amf3Value pocket = gameState["itemDungeonContent"];
        out.monsters = elementsOf(pocket["monsters"]);
        out.chests = elementsOf(pocket["chests"]);
        out.questGems = pocket["questGems"].toInt();
        out.xp = pocket["monsterXp"].toNumber();
        pocket["questGems"] = 0;
        pocket["monsterXp"] = 0;
        return out;
    }
    if (mapLevel < 0) return out;
    mapLevel = capLevel(mapLevel);
    planUpTo(mapLevel);
    Amf3Value monsters = levelList(gameState["monstersByLevel"], mapLevel);
    Amf3Value gems = gameState["questGemsByLevel"], xp = gameState["monsterXpByLevel"];
    out.questGems = gems[mapLevel].toInt();
    out.xp = xp[mapLevel].toNumber();
    gems[mapLevel] = 0;
    xp[mapLevel] = 0;
    out.monsters = elementsOf(monsters);
    // The boss joins the level's records, not its stored list: a level built twice without
    // being left holds one boss.
    const Amf3Value& balrog = std::as_const(gameState)["balrog"];
    if (balrog.isObject() && balrog["mapLevel"].toInt() == mapLevel) {
        // A damaged save must not leave the run without its amulet: the plan's boss stands in.
        if (readableBoss(balrog["xml"])) {
            out.monsters.push_back(balrog["xml"]);
        } else {
            trace("the stored boss is damaged; the planned boss takes its place");
            out.monsters.push_back(createBalrogXML());
        }
    }
    out.chests = elementsOf(levelList(gameState["chestsByLevel"], mapLevel));
    return out;
}

Content::RecycleLists Content::recycleLists(int level, int mapType) {
    if (mapType == Map::ITEM_DUNGEON) {
        if (!gameState["itemDungeonContent"].isObject()) return {};
        Amf3Value pocket = gameState["itemDungeonContent"];
        return {listAt(pocket, "monsters"), listAt(pocket, "chests"), listAt(pocket, "portals")};
    }
    if (mapType == Map::AREA) {
        if (level != Map::OVERWORLD && level != Map::UNDERWORLD) return {};
        Amf3Value areas = UserData::settings["areaContent"];
        if (!areas[level].isObject()) return {};
        Amf3Value area = areas[level];
        return {listAt(area, "monsters"), listAt(area, "chests"), listAt(area, "portals")};
    }
    level = capLevel(level);
    extendStoredLists(level);
    return {levelList(gameState["monstersByLevel"], level),
            levelList(gameState["chestsByLevel"], level),
            levelList(gameState["portalsByLevel"], level)};
}

void Content::compactRecords(const Amf3Value& list) {
    auto lists = list.arrayPtr();
    if (!lists) return;
    // One document a list; a record already moved from another list stays that one record.
    SharedXmlRecords moved;
    auto compact = [&moved](Amf3Array& records) {
        moved.nextDocument();
        for (Amf3Value& record : records.dense)
            record = moved.move(record);
    };
    compact(*lists);
    for (Amf3Value& inner : lists->dense)
        if (auto records = inner.arrayPtr()) compact(*records);
}

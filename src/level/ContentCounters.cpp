// The per-level counts and portal lists kept between visits. Counts never go below 0.
#include <algorithm>

#include "Game.h"
#include "UserData.h"
#include "UserDataSchema.h"
#include "level/Content.h"
#include "level/Map.h"
#include "util/Rng.h"

namespace {

// The main-dungeon list of a counter, grown with fill() until it has the level.
template <typename Fill>
Amf3Value grown(Amf3Value& gameState, const char* key, int level, Fill fill) {
    // Returns a handle to the stored list, so what callers write through it reaches the run.
    // fill() runs once per missing entry, which gives new portal lists their own arrays and new
    // altar counts their own draws.
    Amf3Value l = gameState[key];
    if (!l.isArray()) {
        l = Amf3Value::array();
        gameState[key] = l;
    }
    while (l.size() <= static_cast<size_t>(level))
        l.push(fill());
    return l;
}

// The list is new but its elements are pushed as they are: adding or removing entries leaves the
// stored list alone.
Amf3Value copyOf(const Amf3Value& l) {
    Amf3Value out = Amf3Value::array();
    for (size_t i = 0; i < l.size(); ++i)
        out.push(l[i]);
    return out;
}

// Works on the stored slot by reference: 2 becomes 1, and 0 stays 0.
void lower(Amf3Value& slot) {
    slot = std::max(0, slot.toInt() - 1);
}

} // namespace

// Returned by reference, so draws made here advance the same generator that map building uses.
Rng& Content::rng() {
    return Map::random;
}

Rng& Content::generalRng() {
    return UserData::generalRandom();
}

int Content::loadedLevel() {
    return NO_LEVEL;
}

bool Content::getCleared(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        // Negative levels must be turned away before grown(): cast to size_t they become huge, and
        // the list would grow until memory ran out.
        if (level < 0) return false;
        level = capLevel(level);
        return grown(gameState, "clearedByLevel", level, [] { return Amf3Value(false); })[level]
            .toBool();
    }
    if (type == Map::ITEM_DUNGEON) return gameState["itemDungeonContent"]["cleared"].toBool();
    return false;
}

// A level already listed gives a copy, so taking a portal out of the run goes through
// removePortal, not through this result.
Amf3Value Content::getPortals(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        if (level < 0) return Amf3Value::array();
        level = capLevel(level);
        Amf3Value byLevel = gameState["portalsByLevel"];
        if (byLevel.isArray() && static_cast<size_t>(level) < byLevel.size() &&
            byLevel[level].isArray())
            return copyOf(byLevel[level]);
        // A level past the lists gets its own new list, handed out itself.
        byLevel = grown(gameState, "portalsByLevel", level, [] { return Amf3Value::array(); });
        if (!byLevel[level].isArray()) byLevel[level] = Amf3Value::array();
        return byLevel[level];
    }
    if (type == Map::ITEM_DUNGEON) return copyOf(gameState["itemDungeonContent"]["portals"]);
    // For areas, level is the area's index, and the portals come from the settings rather than
    // from the run.
    return copyOf(UserData::settings["areaContent"][level]["portals"]);
}

// A level without an entry starts with 2 secrets, the same number planLevels stores.
int Content::getSecrets(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        if (level < 0) return 0;
        level = capLevel(level);
        return grown(gameState, "secretsByLevel", level, [] { return Amf3Value(2); })[level]
            .toInt();
    }
    if (type == Map::ITEM_DUNGEON) return gameState["itemDungeonContent"]["secrets"].toInt();
    return 0;
}

// A missing count is drawn once and stored, so later calls agree with the first.
int Content::getTraps(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        if (level < 0) return 0;
        level = capLevel(level);
        return grown(gameState, "trapsByLevel", level,
                     [level] { return Amf3Value(trapQuantityPerLevel(level)); })[level]
            .toInt();
    }
    if (type == Map::ITEM_DUNGEON) return gameState["itemDungeonContent"]["traps"].toInt();
    return 0;
}

int Content::getAltars(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        if (level < 0) return 0;
        level = capLevel(level);
        // Levels past the list draw from the general generator, which leaves the run's own
        // sequence where it was.
        return grown(gameState, "altarsByLevel", level,
                     [] { return Amf3Value(generalRng().rangeInt(3)); })[level]
            .toInt();
    }
    if (type == Map::ITEM_DUNGEON) return gameState["itemDungeonContent"]["altars"].toInt();
    return 0;
}

// Does not grow the list: a level without an entry has nothing to lower and is ignored. The pocket
// is checked to be an object first, so that no counter is written where no pocket exists.
void Content::removeSecret(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        Amf3Value l = gameState["secretsByLevel"];
        if (level >= 0 && static_cast<size_t>(level) < l.size()) lower(l[level]);
    } else if (type == Map::ITEM_DUNGEON && gameState["itemDungeonContent"].isObject()) {
        Amf3Value pocket = gameState["itemDungeonContent"];
        lower(pocket["secrets"]);
    }
}

void Content::removeTrap(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        Amf3Value l = gameState["trapsByLevel"];
        if (level >= 0 && static_cast<size_t>(level) < l.size()) lower(l[level]);
    } else if (type == Map::ITEM_DUNGEON && gameState["itemDungeonContent"].isObject()) {
        Amf3Value pocket = gameState["itemDungeonContent"];
        lower(pocket["traps"]);
    }
}

void Content::removeAltar(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        Amf3Value l = gameState["altarsByLevel"];
        if (level >= 0 && static_cast<size_t>(level) < l.size()) lower(l[level]);
    } else if (type == Map::ITEM_DUNGEON && gameState["itemDungeonContent"].isObject()) {
        Amf3Value pocket = gameState["itemDungeonContent"];
        lower(pocket["altars"]);
    }
}

void Content::clearLevel(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        if (level < 0) return;
        level = capLevel(level);
        // Called for their side effect: they grow the three lists up to this level, which the
        // assignments below need. A trap count drawn on the way is overwritten with 0. Altars are
        // left as they are.
        getTraps(level, type);
        getSecrets(level, type);
        getCleared(level, type);
        Amf3Value traps = gameState["trapsByLevel"], secrets = gameState["secretsByLevel"],
                  cleared = gameState["clearedByLevel"];
        traps[level] = 0;
        secrets[level] = 0;
        cleared[level] = true;
    } else if (type == Map::ITEM_DUNGEON && gameState["itemDungeonContent"].isObject()) {
        Amf3Value pocket = gameState["itemDungeonContent"];
        pocket["traps"] = 0;
        pocket["secrets"] = 0;
        pocket["cleared"] = true;
    }
}

// Removes one portal at most, searching the main levels from 0 upwards and then the pocket
// dungeon. Portals kept in the settings for areas are not searched.
void Content::removePortal(int targetLevel, int targetType) {
    auto matches = [&](const Amf3Value& p) {
        pugi::xml_node n = p.xml();
        // There is one pocket dungeon, so a portal to it matches whatever its level. A missing
        // attribute reads as -1, which keeps it from passing for level 0 or type 0.
        return n.attribute("targetType").as_int(-1) == targetType &&
               (targetType == Map::ITEM_DUNGEON ||
                n.attribute("targetLevel").as_int(-1) == targetLevel);
    };
    auto takeFrom = [&](const Amf3Value& list) {
        // Works on the stored array itself, since a copy from getPortals would leave the run
        // unchanged. The loop must stop after erase, which invalidates the iterator.
        auto a = list.arrayPtr();
        if (!a) return false;
        for (auto it = a->dense.begin(); it != a->dense.end(); ++it)
            if (matches(*it)) {
                a->dense.erase(it);
                return true;
            }
        return false;
    };
    const Amf3Value byLevel = gameState["portalsByLevel"];
    for (size_t level = 0; level < byLevel.size(); ++level)
        if (takeFrom(byLevel[level])) return;
    if (gameState["itemDungeonContent"].isObject())
        takeFrom(gameState["itemDungeonContent"]["portals"]);
}

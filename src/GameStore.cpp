/*
 * Translates between the stored profile and run records and the plain values the root works with.
 * Reads go through const views of UserData's two records. Characters and the last passage pass
 * through range checks that replace a bad field and trace it, while the simple getters convert
 * what they find. Some calls also write: a new run, a lost minion, the visited levels and the
 * static fields of Player and Item that level entry uses.
 */
#include "GameStore.h"

#include <cmath>
#include <utility>

#include "Game.h"
#include "UserData.h"
#include "UserDataSchema.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Map.h"
#include "ui/Key.h"

namespace {

// The trace hook is optional; without one the message is dropped.
void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

// A whole number within [lo, hi], else the fallback with a trace line naming the field.
int wholeOr(const Amf3Value& v, const std::string& what, int lo, int hi, int fallback) {
    // A value that is not a number becomes NAN, which fails the finite test and so takes the same
    // path as a fraction or a number out of range.
    const double n = v.isNumber() ? v.toNumber() : NAN;
    if (std::isfinite(n) && n == std::floor(n) && n >= lo && n <= hi) return static_cast<int>(n);
    trace(what + " out of range; using the default");
    return fallback;
}

// A whole-number attribute within [lo, hi], else the fallback with a trace line.
int attributeOr(const pugi::xml_node& xml, const std::string& what, const char* key, int lo, int hi,
                int fallback) {
    long long n = 0;
    // The text must parse as a whole number and lie in range, so a missing or malformed attribute
    // also ends in the fallback.
    if (UserDataSchema::parseWhole(xml.attribute(key).value(), n) && n >= lo && n <= hi)
        return static_cast<int>(n);
    trace(what + " " + key + " out of range; using " + std::to_string(fallback));
    return fallback;
}

// A record's level, race and xp, and the run's health for it.
GameStore::StoredCharacter storedCharacter(const Amf3Value& record, const std::string& what,
                                           int race) {
    GameStore::StoredCharacter out;
    out.race = race;
    const Amf3Value& xml = record["xml"];
    // Without a record or its xml the defaults are returned with present false, and nothing is
    // traced, since a run may well have no such character.
    if (!record.isObject() || !xml.isXml()) return out;
    const pugi::xml_node c = xml.xml();
    out.present = true;
    out.xml = xml;
    out.level = attributeOr(c, what, "level", 1, Game::MAX_LEVEL, 1);
    out.race = attributeOr(c, what, "name", 0, Character::RACE_TOTAL - 1, race);
    // A missing xp attribute quietly leaves 0; one that is there but negative or not a number is
    // traced.
    if (c.attribute("xp")) {
        const double xp = c.attribute("xp").as_double(-1);
        if (std::isfinite(xp) && xp >= 0)
            out.xp = xp;
        else
            trace(what + " xp out of range; using 0");
    }
    // Health is a field beside the xml, not an attribute in it. If it is missing or bad,
    // out.health stays 0, which keeps the health the character is made with.
    const Amf3Value& health = record["health"];
    const double h = health.isNumber() ? health.toNumber() : NAN;
    if (std::isfinite(h) && h >= 0)
        out.health = h;
    else
        trace(what + " health out of range; using the health it is made with");
    return out;
}

} // namespace

void GameStore::load(bool clearSave) {
    UserData::load(clearSave);
}

void GameStore::newRun() {
    UserData::initGameState();
    UserData::push();
}

void GameStore::disable() {
    UserData::disabled = true;
}

uint32_t GameStore::profileSeed() {
    return static_cast<uint32_t>(std::as_const(UserData::settings)["randomSeed"].toNumber());
}

int GameStore::profileInt(const std::string& key, int fallback) {
    const Amf3Value& v = std::as_const(UserData::settings)[key];
    // The fallback is for a null value alone: a stored 0 is returned as 0. profileBool treats a
    // stored false in the same way.
    return v.isNull() ? fallback : v.toInt();
}

bool GameStore::profileBool(const std::string& key, bool fallback) {
    const Amf3Value& v = std::as_const(UserData::settings)[key];
    return v.isNull() ? fallback : v.toBool();
}

std::vector<int> GameStore::customKeys() {
    const Amf3Value& keys = std::as_const(UserData::settings)["customKeys"];
    // The list is taken whole or not at all: any other number of slots gives the default keys, so
    // an index by slot stays in range.
    if (keys.size() != Key::SLOT_TOTAL) return Key::defaultKeys();
    std::vector<int> out;
    for (size_t i = 0; i < keys.size(); ++i)
        out.push_back(keys[i].toInt());
    return out;
}

uint32_t GameStore::runSeed() {
    return static_cast<uint32_t>(std::as_const(UserData::gameState)["randomSeed"].toNumber());
}

int GameStore::runLevel() {
    return std::as_const(UserData::gameState)["player"]["currentLevel"].toInt();
}
int GameStore::runMapType() {
    return std::as_const(UserData::gameState)["player"]["currentMapType"].toInt();
}
bool GameStore::runHasRogue() {
    return !std::as_const(UserData::gameState)["player"]["xml"].isNull();
}

bool GameStore::runHusband() {
    return std::as_const(UserData::gameState)["husband"].toBool();
}
bool GameStore::runKeyItem() {
    return std::as_const(UserData::gameState)["player"]["keyItem"].toBool();
}

// Whatever the record says her race is, the rogue stays the player's character: only the
// record's race, level and xp are read.
GameStore::StoredCharacter GameStore::storedRogue() {
    // ROGUE is the fallback for an unreadable race; a valid one in the record is still returned in
    // the result.
    return storedCharacter(std::as_const(UserData::gameState)["player"], "stored rogue",
                           Character::ROGUE);
}
GameStore::StoredCharacter GameStore::storedMinion() {
    return storedCharacter(std::as_const(UserData::gameState)["minion"], "stored minion",
                           Character::SKELETON);
}

// The record has three cases: a character object, a plain false for a lost minion, or something
// else such as null. Only false counts as lost, and storedMinion reports it as not present.
bool GameStore::minionLost() {
    const Amf3Value& m = std::as_const(UserData::gameState)["minion"];
    return m.isBool() && !m.toBool();
}
void GameStore::loseMinion() {
    UserData::gameState["minion"] = false;
}

void GameStore::bindRuneNames() {
    auto names = std::make_shared<std::vector<std::string>>();
    const Amf3Value& stored = std::as_const(UserData::gameState)["runeNames"];
    for (size_t i = 0; i < stored.size(); ++i)
        names->push_back(stored[i].str());
    // A list of the wrong length is replaced whole, with all runes unidentified except IDENTIFY,
    // whose real name is known from the start.
    if (names->size() != static_cast<size_t>(Item::RUNE_TOTAL)) {
        names->assign(Item::RUNE_TOTAL, Item::UNIDENTIFIED);
        (*names)[Item::IDENTIFY] = UserData::runeNameTable()[Item::IDENTIFY];
    }
    // The list must be in place before loadRuneNames, which reveals the profile's known names in
    // it.
    Item::runeNames = names;
    UserData::loadRuneNames();
}

void GameStore::loadPreviousPassage() {
    const Amf3Value& p = std::as_const(UserData::gameState)["player"];
    // The map type comes first because it decides which levels are valid below.
    Player::previousMapType = wholeOr(p["previousMapType"], "last exit map type", Map::MAIN_DUNGEON,
                                      Map::AREA, Map::AREA);
    // A level its map type cannot have falls back with its type: the new run's overworld.
    const bool area = Player::previousMapType == Map::AREA;
    // Areas count from 0 to UNDERWORLD, other map types from 1 to MAX_LEVEL. The fallback of -1
    // lies outside both ranges and marks a failure: a main dungeon record with level 0 gives -1,
    // and the passage becomes the overworld with type AREA.
    Player::previousLevel = wholeOr(p["previousLevel"], "last exit level", area ? 0 : 1,
                                    area ? Map::UNDERWORLD : Game::MAX_LEVEL, -1);
    if (Player::previousLevel < 0) {
        Player::previousLevel = Map::OVERWORLD;
        Player::previousMapType = Map::AREA;
    }
    Player::previousPortalType = wholeOr(p["previousPortalType"], "last exit portal type",
                                         Portal::STAIRS, Portal::MINION, Portal::STAIRS);
}

void GameStore::markVisited(const std::string& levelName) {
    Amf3Value& g = UserData::gameState;
    // A run that already has a table of visited levels keeps it unchanged; otherwise a new one is
    // stored with this level as its single entry.
    if (g.has("visitedHash") && !g["visitedHash"].isNull()) return;
    Amf3Value visited = Amf3Value::object();
    visited[levelName] = true;
    g["visitedHash"] = visited;
}

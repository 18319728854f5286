#include "GameStore.h"

#include <utility>

#include "UserData.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "ui/Key.h"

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
    return v.isNull() ? fallback : v.toInt();
}

bool GameStore::profileBool(const std::string& key, bool fallback) {
    const Amf3Value& v = std::as_const(UserData::settings)[key];
    return v.isNull() ? fallback : v.toBool();
}

std::vector<int> GameStore::customKeys() {
    const Amf3Value& keys = std::as_const(UserData::settings)["customKeys"];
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

void GameStore::bindRuneNames() {
    auto names = std::make_shared<std::vector<std::string>>();
    const Amf3Value& stored = std::as_const(UserData::gameState)["runeNames"];
    for (size_t i = 0; i < stored.size(); ++i)
        names->push_back(stored[i].str());
    if (names->size() != static_cast<size_t>(Item::RUNE_TOTAL)) {
        names->assign(Item::RUNE_TOTAL, Item::UNIDENTIFIED);
        (*names)[Item::IDENTIFY] = UserData::runeNameTable()[Item::IDENTIFY];
    }
    Item::runeNames = names;
    UserData::loadRuneNames();
}

void GameStore::loadPreviousPassage() {
    const Amf3Value& p = std::as_const(UserData::gameState)["player"];
    Player::previousLevel = p["previousLevel"].toInt();
    Player::previousPortalType = p["previousPortalType"].toInt();
    Player::previousMapType = p["previousMapType"].toInt();
}

void GameStore::markVisited(const std::string& levelName) {
    Amf3Value& g = UserData::gameState;
    if (g.has("visitedHash") && !g["visitedHash"].isNull()) return;
    Amf3Value visited = Amf3Value::object();
    visited[levelName] = true;
    g["visitedHash"] = visited;
}

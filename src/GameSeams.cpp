/*
 * Forwards the root's requests to the level, stored data, tile table and console classes, largely
 * through their static members. Because those statics are shared, order counts: the map seed has
 * to be set before the run generator is seeded from it, and the story character codes are made
 * with that same generator.
 */
#include "GameSeams.h"

#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "engine/MapTileConverter.h"
#include "engine/Writing.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/AssetLibrary.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/MiniMap.h"
#include "util/Rng.h"

namespace seams {

// UserData::random points into the game object, so passing null must clear it as well, before that
// object goes away.
void setStaticGame(Game* game) {
    UserData::game = game;
    UserData::random = game ? &game->random : nullptr;
    Map::game = game;
    Content::game = game;
    Dialog::game = game;
}

void setMapSeed(uint32_t seed) {
    Map::seed = seed;
}
uint32_t mapSeed() {
    return Map::seed;
}
void seedRunGenerator(uint32_t runSeed) {
    // A map seed other than 0 overrides the run's: with Map::seed 0 and a run seed of 77, the
    // generator starts from 77.
    Map::random = Rng(Map::seed != 0 ? Map::seed : runSeed);
}
uint32_t runGeneratorSeed() {
    return Map::random.seed;
}
void makeContent(Game& game) {
    game.content = std::make_shared<Content>();
}
void createStoryCharCodes() {
    Writing::createStoryCharCodes(Map::random);
}

std::string levelName(const Game& game) {
    return game.map ? Map::getName(game.map->level, game.map->type) : "";
}

std::string levelLabel(const Game& game) {
    if (!game.map) return "";
    std::string label = Map::getName(game.map->level, game.map->type);
    // The level number is added in the main dungeon alone, as in "name:3".
    if (game.map->type == Map::MAIN_DUNGEON) label += ":" + std::to_string(game.map->level);
    return label;
}

void initTileTables(const Library& library) {
    MapTileConverter::init(MapTileConverter::sourceFrom(*library.assets));
}

void drawMiniMap(Game& game) {
    if (game.miniMap) game.miniMap->render();
}

void clearConsole(Game& game) {
    if (!game.console) return;
    game.console->log.clear();
    game.console->logLines = 0;
}

} // namespace seams

#pragma once
#include <cstdint>
#include <string>

class Game;
class Library;

// Where the root meets pieces owned by other parts of the game (stored data, map, tile
// tables, physics). Each function is the root's one call into that piece.
namespace seams {
void setStaticGame(Game* game);
// The rune effects' hooks into the level's portals, light, camera and item curses; none
// without a root.
void reachEffects(Game* game);

void setMapSeed(uint32_t seed);
uint32_t mapSeed();
void seedRunGenerator(uint32_t runSeed);
uint32_t runGeneratorSeed();
void makeContent(Game& game);
void createStoryCharCodes();
std::string levelLabel(const Game& game);
std::string levelName(const Game& game);

void initTileTables(const Library& library);

void drawMiniMap(Game& game);
void clearConsole(Game& game);
} // namespace seams

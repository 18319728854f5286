#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Game;

// The root's reads and writes of the stored profile and run, in the root's own terms.
class GameStore {
  public:
    static void load(bool clearSave);
    static void newRun();
    static void disable();

    static uint32_t profileSeed();
    static int profileInt(const std::string& key, int fallback);
    static bool profileBool(const std::string& key, bool fallback);
    static std::vector<int> customKeys();
    static uint32_t runSeed();
    static int runLevel();
    static int runMapType();
    static bool runHasRogue();
    // Item::runeNames becomes the run's list; the names the profile keeps are revealed.
    static void bindRuneNames();
    static void loadPreviousPassage();
    static void markVisited(const std::string& levelName);
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"

class Game;

// The root's reads and writes of the stored profile and run, in the root's own terms.
// Whatever the root takes from a stored record is range-checked here: a field out of range
// takes its default, with a trace line.
class GameStore {
  public:
    // A stored rogue or minion as level entry restores it.
    struct StoredCharacter {
        bool present = false; // the run holds a record
        int level = 1;
        double xp = 0;
        int race = 0;
        double health = 0; // 0 keeps the health the character is made with
        Amf3Value xml;     // the record, for its effect children
    };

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
    static bool runHusband();
    static bool runKeyItem();
    static StoredCharacter storedRogue();
    static StoredCharacter storedMinion();
    // The run's minion record is false: it died or its soul was consumed.
    static bool minionLost();
    static void loseMinion();
    // Item::runeNames becomes the run's list; the names the profile keeps are revealed.
    static void bindRuneNames();
    // The record of the level last left becomes Player's; a field out of range takes the
    // new run's value.
    static void loadPreviousPassage();
    static void markVisited(const std::string& levelName);
};

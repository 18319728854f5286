#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"

// The shape of the stored profile and run, checked before anything of a loaded record
// reaches the game: only keys of the master tables pass, each with the type the table
// gives, and every value that later indexes a table (key codes, hot-key paths, race and
// item ids, levels) is range-checked. What passes is a fresh copy, never shared with the
// decoded input.
class UserDataSchema {
  public:
    // The deepest main-dungeon level a stored record may name, and the longest stored list.
    static constexpr int LEVEL_LIMIT = 1000;
    static constexpr size_t LIST_LIMIT = 1000;
    static constexpr int KEY_CODE_MAX = 255;
    static constexpr size_t TEXT_LIMIT = 64;     // longest stored name or label
    static constexpr double NUMBER_LIMIT = 1e15; // largest stored health, XP or pool
    static constexpr int PORTAL_KINDS = 5;       // stairs, portal, monster, ending, minion
    static constexpr int MAP_TYPES = 3;          // main dungeon, pocket dungeon, area
    static constexpr int AREA_TOTAL = 2;
    static constexpr int HOT_KEY_TOTAL = 10;
    static constexpr int KEY_TOTAL = 15;
    static constexpr int DEFAULT_KEYS[KEY_TOTAL] = {87, 83, 65, 68, 32, 70, 90, 88,
                                                    67, 86, 77, 49, 50, 51, 52};

    // The valid master-table keys of a decoded record go into out (a new record); the
    // names of keys that were present but bad go into rejected. False when the value is
    // not a record at all, and then out is left alone.
    static bool cleanSettings(const Amf3Value& in, Amf3Value& out,
                              std::vector<std::string>& rejected);
    static bool cleanGameState(const Amf3Value& in, Amf3Value& out,
                               std::vector<std::string>& rejected);

    // One stored element, checked and copied; undefined when it is not acceptable.
    // Bad children of a chest or a character are dropped from the copy.
    static Amf3Value cleanItem(const Amf3Value& v);
    static Amf3Value cleanCharacter(const Amf3Value& v);
    static Amf3Value cleanChest(const Amf3Value& v);
    static Amf3Value cleanPortal(const Amf3Value& v);
    static Amf3Value cleanHotKey(const Amf3Value& v);
    static Amf3Value cleanQuest(const Amf3Value& v);

    // A whole number written in decimal, nothing else; false for anything but.
    static bool parseWhole(const char* text, long long& out);
};

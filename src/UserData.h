#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"

class Game;
class LocalStore;
class Renderer;
class Rng;

// The two records that outlive the process: the profile (settings), which survives every
// run, and the stored run (gameState). Both live in the local store "vessamine"; a record
// is always written and read whole, as one AMF3 value. Loading is defensive: an entry that
// does not read leaves its record at the defaults, and one that reads only in part (a key
// dropped, a value reset) loads what passes; either way its bytes stay beside the store as
// a ".bad" copy, once, so the next save destroys nothing.
class UserData {
  public:
    static Game* game;
    static Renderer* renderer;

    static Amf3Value settings;
    static Amf3Value gameState;
    // Set by the editor's test bed: nothing is loaded or saved.
    static bool disabled;

    static inline const std::string STORE_NAME = "vessamine";
    static inline const std::string SETTINGS_KEY = "settingsBytes";
    static inline const std::string GAME_STATE_KEY = "gameStateBytes";
    static inline const std::string SETTINGS_FILE = "settings.dat";
    static constexpr int LIVES_MAX = 3;
    static constexpr int HOT_KEY_TOTAL = 10;
    static constexpr int BALROG_NOT_PLANNED = 2147483647;
    // Largest stored entry or settings file read, and written: a profile is about 1.4 KB
    // but grows with what the areas' chests hold (90 chests of 30 items take 136 KB); a
    // planned run takes about 58 KB. A hostile file is refused before it is decoded, and a
    // record that would not fit once loaded is refused too, so whatever loads can be saved.
    static constexpr size_t SETTINGS_BYTES_LIMIT = 512u << 10;
    static constexpr size_t GAME_STATE_BYTES_LIMIT = 4u << 20;

    // Where the game reaches out; the root object sets these at start-up. Without them
    // lines go to the trace. random overrides the root's general generator (tests).
    static Rng* random;
    static std::function<void(const std::string&)> print;          // a console line
    static std::function<void(const std::string&)> storageRefused; // a save was refused
    static std::function<void(int)> revealRune;                    // Item.revealName

    // What a profile refresh copies from the live game.
    struct ProfileRefresh {
        std::vector<int> customKeys;
        bool sfx = true;
        bool music = true;
        bool autoSortInventory = true;
        int menuMoveSpeed = 4;
        int consoleScrollDir = -1;
        uint32_t randomSeed = 0;
        bool dogmaticMode = false;
        bool multiplayer = false;
        bool screenshakeOff = false;
        int livesAvailable = 0;         // the pool
        int livesUnspent = 0;           // lives the run holds and has not spent
        std::vector<Amf3Value> hotKeys; // by hot-key index: a hotKey element or null
        std::vector<bool> loreRaces, loreWeapons, loreArmour;
    };

    // What a run refresh copies from the live game.
    struct RunRefresh {
        int previousLevel = 0;
        int previousPortalType = 0;
        int previousMapType = 2;
        Amf3Value playerXml = nullptr;
        double health = 0;
        double xp = 0;
        bool keyItem = false;
        bool minionAlive = false; // a live minion to take the record from
        Amf3Value minionXml = nullptr;
        double minionHealth = 0;
        Amf3Value inventory;
        Amf3Value quests;
        bool leavingArea = false; // the level being left is one of the two areas
    };

    static void initSettings();
    static void initGameState();
    static void initMinion();
    static void initBalrog();
    static void overwrite(Amf3Value& target, const Amf3Value& source);
    // Start-up: defaults, then the store; a dead (or cleared) run starts afresh.
    static void load(bool clearSave = false);
    static void pull();
    // False when the store refused a write (reported through storageRefused).
    static bool push(bool settingsOnly = false);
    static void reset();
    static void saveSettings(const ProfileRefresh& live);
    static void saveGameState(int currentLevel, int currentMapType, const RunRefresh& live);
    static void saveRuneNamesFromFloor();
    static void loadRuneNames();
    // At the start of play: the items' live rune names become the run's list.
    static void bindRuneNames();

    static void saveSettingsFile();
    static void loadSettingsFile(std::function<void()> callback = nullptr);

    // The item table's rune names (21 of them).
    static std::vector<std::string> runeNameTable();
    static Amf3Value defaultHotKeyMaps();
    // Keys rejected by the last load or import, for the trace and the tests.
    static std::vector<std::string> lastRejected;

    // The general generator: the root's, else a private clock-seeded one.
    static Rng& generalRandom();

  private:
    // How much of a stored record came through: all of it, part (what failed its checks was
    // dropped or reset), or none.
    enum class Decoded { WHOLE, PART, NONE };
    static Decoded decodeRecord(const std::vector<uint8_t>& bytes, bool settingsRecord,
                                Amf3Value& out, std::string& why);
    static void pullEntry(const LocalStore& store, bool settingsRecord);
    // Writes one record, only when the next start would read it (within the entry limit and
    // what one decode may build); false with a reason otherwise.
    static bool pushEntry(const LocalStore& store, bool settingsRecord, std::string& error);
    static size_t bytesLimit(bool settingsRecord);
    // Keeps the original bytes of an entry that did not load whole beside the store.
    static void keepOriginal(const LocalStore& store, const std::string& key,
                             const std::vector<uint8_t>* bytes, const std::string& why);
    static void loadSettingsFileComplete();
    static void say(const std::string& line);
    static std::function<void()> importCallback;
};

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/TileLayerBuilder.h"
#include "runtime/Amf3Value.h"

class Entity;
class Game;
class Item;
class MapBitmap;
class Renderer;
class Rng;

// The run's content plan: which zone each level belongs to, the order in which races and
// items unlock, each planned level's monsters, chests, counts and layout seed, the elites
// and the demon boss, and the pocket dungeon. The plan lives in the stored run and is
// drawn from the run's generator only where the stored run lacks it, so a continued run
// draws nothing. Also the makers of stored records, the per-level counters, the placing
// of a level's stored content on each build and its recycling when the level is left.
class Content {
  public:
    static Game* game;
    static Renderer* renderer;

    static constexpr int TOTAL_LEVELS = 20;
    static constexpr int TOTAL_AREAS = 2;
    static constexpr double CURSED_CHANCE = 0.1;
    static constexpr double BLESSED_CHANCE = 0.9;
    static constexpr double XP_TABLE_SEED = 10;
    static constexpr double XP_RATE = 2;
    static constexpr double MONSTER_XP_BY_LEVEL_RATE = 1.2;
    static constexpr int UNDERWORLD_PORTAL_LEVEL = 11;

    static const std::array<std::vector<int>, 4> MONSTER_ZONE_DECKS;
    static const std::array<std::vector<int>, 4> WEAPON_ZONE_DECKS;
    static const std::array<std::vector<int>, 4> ARMOUR_ZONE_DECKS;
    static const std::array<std::vector<int>, 4> RUNE_ZONE_DECKS;
    static const std::vector<int> FEM_DECK;

    // Entry L is the XP total a character of level L must pass to reach L + 1.
    static std::vector<double> xpTable;
    // The run's unlock decks: the stored run's own lists.
    static Amf3Value monsterNameDeck, weaponNameDeck, armourNameDeck, runeNameDeck;
    static int sewersFirstLevel;

    // The stored run this plan belongs to.
    Amf3Value gameState;
    // The run's one scythe, made anew with every plan; it belongs to no stored list.
    std::shared_ptr<Item> deathsScythe;

    // Binds the stored run (UserData::gameState) and plans what it lacks.
    Content();

    // The five special items, one of which a new profile puts into the overworld's chest.
    static std::vector<Amf3Value> specialItems();

    static double getLevelXp(int level);
    static int equipmentQuantityPerLevel(int level);
    static int runeQuantityPerLevel(int level);
    static int monsterQuantityPerLevel(int level);
    static int trapQuantityPerLevel(int level);

    int getLevelZone(int level) const;
    // {monsters, chests}; with an item record it plans a pocket dungeon holding it.
    Amf3Value getLevelContent(int level, const Amf3Value& item = Amf3Value());
    uint32_t getSeed(int level, int type);
    // A new pocket dungeon holding the item (its stored record), opened from level/type.
    void setItemDungeonContent(const Amf3Value& item, int level, int type);

    // Stored-record makers.
    static void setUnderworldPortal(int level, int type);
    static void setOverworldPortal(int level, int type);
    static void removeItemDungeonPortals();
    static Amf3Value createCharacterXML(int mapLevel, int characterType);
    static Amf3Value createEliteXML(int mapLevel, Amf3Value eliteNames);
    static Amf3Value createBalrogXML();
    static Amf3Value createItemXML(int mapLevel, int type);
    static Amf3Value portalXML(int type, int targetLevel, int targetType);
    // A character record of a race, type and level; characterNum -1 is one never stored.
    static Amf3Value characterXML(int characterNum, int race, int characterType, int level);

    // The world object a stored record describes, at a tile; not put in any layer: items
    // (the gate key among them), chests, monsters and the demon boss, and portals. A bad
    // record builds nothing and leaves one trace line.
    static std::shared_ptr<Entity> XMLToEntity(int x, int y, const Amf3Value& xml, int mapLevel = 0,
                                               int mapType = 0);
    // What is wrong with a character record, or "" when it builds a monster; NOT_A_MONSTER
    // for the records of other types, which build nothing.
    static std::string characterRecordProblem(const pugi::xml_node& xml);
    static constexpr const char* NOT_A_MONSTER = "not a monster";
    // What is wrong with a stored portal record, or "" when it can be built.
    static std::string portalRecordProblem(const Amf3Value& xml);
    // True when the record can be built; otherwise one trace line naming the level.
    static bool portalRecordOk(const Amf3Value& xml, int mapLevel, int mapType);

    // Level counters; they never go below 0.
    bool getCleared(int level, int type);
    Amf3Value getPortals(int level, int type);
    int getSecrets(int level, int type);
    int getTraps(int level, int type);
    int getAltars(int level, int type);
    void removeSecret(int level, int type);
    void removeTrap(int level, int type);
    void removeAltar(int level, int type);
    void clearLevel(int level, int type);
    void removePortal(int targetLevel, int targetType);

    // What one build of a level places: its monster and chest records (the boss's among
    // the monsters on its level), its quest gems and XP pool, and the overworld's chest.
    struct LevelRecords {
        std::vector<Amf3Value> monsters;
        std::vector<Amf3Value> chests;
        int questGems = 0;
        double xp = 0;
        Amf3Value specialChest;
    };
    using TileGrid = TileLayerBuilder::TileGrid;
    // Places the level's stored content in the entity layer and returns how many placed
    // things count toward clearing it. The stored gem count and XP pool go to 0 (the
    // gems and the pool are now on the level); gems that found no cell, and a pool that no
    // monster shares, stay stored.
    int populateLevel(int mapType, int mapLevel, MapBitmap& bitmap, std::vector<TileGrid>& layers,
                      Rng& random);
    // The records a build of the level places, taken as populating takes them.
    LevelRecords takeLevelRecords(int mapType, int mapLevel);
    // What a build placed, and what it could not: gems without a cell, and a pool with no
    // monster to share it.
    struct Placed {
        int count = 0;
        int gemsLeft = 0;
        double xpLeft = 0;
    };
    // Places the given records, drawing from `random` (the general generator for gems).
    static Placed placeLevelRecords(LevelRecords records, int mapType, int mapLevel,
                                    MapBitmap& bitmap, std::vector<TileGrid>& layers, Rng& random);
    // Puts quest gems on random floor cells; returns how many found no cell.
    static int dropQuestGems(int total, std::vector<TileGrid>& layers, const MapBitmap& bitmap,
                             bool dropToMap = false);

    // What is left on the level being left goes back into its stored records.
    void recycleLevel(int mapLevel, int mapType);
    void recycleEntity(const std::shared_ptr<Entity>& entity, int level, int mapType);

    // The run's generator (Map.random) and the general one (game.random).
    static Rng& rng();
    static Rng& generalRng();
    // The number of the level loaded now, or NO_LEVEL; read when the underworld's
    // portal must move off a level being played.
    static constexpr int NO_LEVEL = -2147483647;
    static int loadedLevel();

  private:
    void planZones();
    void planDecks();
    void planLevels();
    void bindDecks();
    // The main-dungeon lists planned up to the level (beyond the plan: level 20's amounts).
    void planUpTo(int level);
    // Every per-level list of stored content reaches the level, with empty entries.
    void extendStoredLists(int level);
    // The monster, chest and portal lists recycling writes, or none.
    struct RecycleLists {
        Amf3Value monsters, chests, portals;
    };
    RecycleLists recycleLists(int level, int mapType);
    // The entity written into lists a caller already found (a level's worth at once).
    void recycleEntityInto(const std::shared_ptr<Entity>& entity, int level, int mapType,
                           RecycleLists& lists);
    // The things left on the level written into its lists (emptied first).
    void recycleThings(int mapLevel, int mapType);
    // The XML records of a list, or of each list it holds, moved into one document per list:
    // a plan's hundreds of small records would take a memory page each. A record listed twice
    // stays one record.
    static void compactRecords(const Amf3Value& list);
    Amf3Value list(const char* key);
    static bool ascended();
    static int capLevel(int level);
};

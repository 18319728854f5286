#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geom/Pixel.h"
#include "level/MapBitmap.h"
#include "level/MapCell.h"
#include "level/TileLayerBuilder.h"
#include "runtime/Amf3Value.h"
#include "util/Rng.h"

class BitmapData;
class Content;
class Entity;
class Game;
class Portal;
class Renderer;
class Room;
class Surface;

// The level being played: its type, number and zone, its layout bitmap and the three
// tile layers built from it. Every entry regenerates the level from its stored seed.
class Map {
  public:
    static constexpr int MAIN_DUNGEON = MapBitmap::MAIN_DUNGEON;
    static constexpr int ITEM_DUNGEON = MapBitmap::ITEM_DUNGEON;
    static constexpr int AREA = MapBitmap::AREA;
    static constexpr int OVERWORLD = MapBitmap::OVERWORLD;
    static constexpr int UNDERWORLD = MapBitmap::UNDERWORLD;
    static constexpr int DUNGEONS = MapBitmap::DUNGEONS;
    static constexpr int SEWERS = MapBitmap::SEWERS;
    static constexpr int CAVES = MapBitmap::CAVES;
    static constexpr int CHAOS = MapBitmap::CHAOS;
    static inline const std::array<std::string, 4> ZONE_NAMES = {"dungeons", "sewers", "caves",
                                                                 "chaos"};
    static constexpr int LEVELS_PER_ZONE = 3;
    static constexpr int ZONE_TOTAL = 4;
    static constexpr int BACKGROUND = 0;
    static constexpr int BLOCKS = 1;
    static constexpr int ENTITIES = 2;
    static constexpr int LAYER_NUM = 3;
    static constexpr int BACKGROUND_WIDTH = 8;
    static constexpr int BACKGROUND_HEIGHT = 8;
    static constexpr int UNDERWORLD_BOAT_MIN = 8;
    static constexpr int UNDERWORLD_BOAT_MAX = 17;
    static constexpr int UNDERWORLD_PORTAL_X = 13;
    static constexpr int OVERWORLD_STAIRS_X = 12;
    static constexpr int OVERWORLD_PORTAL_X = 17;
    // Main-dungeon levels that have story lines for their walls.
    static constexpr int STORY_LEVELS = 11;

    // A tile layer: `height` rows of `width` cells.
    using TileGrid = TileLayerBuilder::TileGrid;

    // What generation reads from the run's content plan: the run's `Content` when the
    // game has one, else the stand-in `plan`.
    struct Plan {
        std::function<uint32_t(int level, int type)> getSeed;
        std::function<int(int level)> getLevelZone;
        std::function<int(int level, int type)> getTraps;
        std::function<int(int level, int type)> getSecrets;
        std::function<bool(int level, int type)> getCleared;
        // The stored portal records of a level (a list); none when unset.
        std::function<Amf3Value(int level, int type)> getPortals;
        std::function<int(int level, int type)> getAltars;
        // Places the level's stored content and returns what counts toward clearing it;
        // unset, the level gets no stored content (its rooms are still shuffled).
        std::function<int(Map& map)> populate = nullptr;
    };
    static Plan plan;
    static Plan currentPlan();
    // What a run's content plan answers.
    static Plan planOf(Content& run);

    static Game* game;
    static Renderer* renderer;
    // The run's generator: the content plan and every seeded draw of level generation.
    static Rng random;
    // The seed chosen in the options, 0 when none is.
    static uint32_t seed;
    // The test bed's zone comes from the editor's "dungeon level" list: the index of the
    // selected level (0 for level 1), set by the editor.
    static inline int testBedSelection = 0;

    int level = 0;
    int type = MAIN_DUNGEON;
    int zone = DUNGEONS;
    int width = 0;
    int height = 0;
    std::shared_ptr<MapBitmap> bitmap;
    std::vector<TileGrid> layers;
    std::optional<Pixel> start;
    std::optional<Pixel> stairsUp;
    std::optional<Pixel> stairsDown;
    std::vector<Pixel> portals;
    int completionCount = 0;
    int completionTotal = 0;
    bool cleared = false;

    explicit Map(int level, int type = MAIN_DUNGEON);

    static std::string getName(int level, int type);
    static TileGrid createGrid(int base, int width, int height) {
        return TileLayerBuilder::createGrid(base, width, height);
    }
    static bool onEdge(const Pixel& p, int width, int height) {
        return MapBitmap::onEdge(p, width, height);
    }
    static int sortRoomsTopWards(const Room& a, const Room& b);
    static int sortRoomsBottomWards(const Room& a, const Room& b);
    // Sorts rooms in place by a comparison; ties keep their order.
    static void sortRooms(std::vector<std::shared_ptr<Room>>& rooms,
                          int (*compare)(const Room&, const Room&));
    static bool isPortalToPreviousLevel(int x, int y, int type, int targetLevel, int targetType);

    // The layout and the steps of assembly, in their fixed order.
    void convertMapBitmap();
    bool createAccessPoints();
    void createGates();
    void populate();
    void createOtherTraps();
    void createWritings();
    void createAltars();
    void createTorches();
    void createDecor();
    void createChaosWalls();
    void createCritters();
    void createBackground();
    void createOverworld();
    void createUnderworld();
    void createTestBed();
    void createPitTrap(int x, int y);
    void createSecretWall(int x, int y);

    // The working copy of the layout's pixels read after the access points are placed.
    std::vector<uint32_t> pixels;

    // Access points, the two areas, gates and the key, and wall writings.
    using RoomOrder = int (*)(const Room&, const Room&);
    // Chooses a cell and places one access point there; false when no room has one.
    bool createAccessPoint(int type, RoomOrder comparison = nullptr,
                           const Amf3Value* record = nullptr);
    bool goodPortalPosition(int x, int y, bool ledgeAllowed = true) const;
    void setStairsUp(int x, int y);
    void setStairsDown(int x, int y);
    void setPortal(int x, int y, const Amf3Value& record);
    // What the underworld's water does to what touches it.
    static void underworldWaterCallback(Entity& colliderEntity);
    // Parks an object of assembly in a cell of an entity layer, beside what the cell holds.
    static void parkIn(TileGrid& entities, const std::shared_ptr<Entity>& e, int x, int y);
    // Puts a thing into a cell of the entity layer beside what the cell holds.
    void addToEntityLayer(const MapCell::Thing& thing, int x, int y);
    // The layout restarts after an access point found no cell.
    int accessPointRestarts = 0;

    // Features, hazards and the backdrop: traps, secret walls, altars, torches, decor,
    // chaos walls, critters, and the picture behind the tiles.
    static const std::array<std::vector<int>, ZONE_TOTAL> ZONE_TRAPS;
    static const std::array<std::vector<int>, ZONE_TOTAL> ZONE_CRITTERS;
    // The backdrop made for this level; also the renderer's when there is one.
    std::shared_ptr<BitmapData> background;
    // The sewer backdrop's pipes: a set of direction bits per cell, [row][column].
    std::array<std::array<int, BACKGROUND_WIDTH>, BACKGROUND_HEIGHT> pipeMap{};
    void setValue(int x, int y, int layer, const MapCell& value);
    const MapCell& getValue(int x, int y, int layer) const;
    // Puts a monster of a race and level into an entity cell.
    void createCharacter(int x, int y, int race, int level);
    void createPipes(BitmapData& backdrop);
    // Lays one pipe into `pipeMap`, from an edge until it meets a pipe.
    void layPipe();
    // Carries every pipe that leaves by one edge on from the opposite edge.
    void joinPipeEdges();
    // Free floor cells on rock with free floor on both sides: where altars (and wall
    // writings) may stand, in the pool's order.
    std::vector<std::shared_ptr<Surface>> floorCandidates() const;

  private:
    std::vector<std::shared_ptr<Portal>> placedPortals;
    std::optional<std::vector<Amf3Value>> storedPortalRecords;
    // Each access point's cell with the room whose surface it took.
    std::vector<std::pair<Pixel, std::weak_ptr<Room>>> accessRooms;

    // The level's name and number for trace lines.
    std::string label() const;
    void park(const std::shared_ptr<Entity>& e, int x, int y);
    uint32_t pixelAt(int x, int y) const;
    bool entityEmpty(int x, int y) const;
    bool onWallFloor(const Surface& s) const;
    std::vector<std::shared_ptr<Surface>> trapPositions() const;
    std::optional<Pixel> ceilingAbove(int x, int y) const;
    void placeTrap(int x, int y, int kind, std::optional<Pixel> dartPos);
    void placeDecor(int x, int y);
    void dungeonPillarOrChain(int x, int y);
    void chaosRun(int x, int y);
    void placeChaosWall(int x, int y);
    bool chaosFree(int x, int y) const;
    bool critterHolds(int x, int y, int critter) const;
    void generate(int layoutLevel);
    void buildHall(int areaLevel);
    void clearAccessPointMarks();
    void forgetAccessPoints();
    void chooseFallbackStart();
    void markStartRoom(int x, int y);
    void markAccessPoint(int x, int y);
    const std::vector<Amf3Value>& storedPortals();
    void placeAreaPortal(int x, int y);
    void createWater();
    void createDeath();
    void placeGate(const Pixel& site, int kind);
    void placeLockGateAndKey(const std::vector<Pixel>& chokePoints);
    void placeExtraGates();
};

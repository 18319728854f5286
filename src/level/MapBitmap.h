#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geom/Pixel.h"
#include "level/Room.h"
#include "runtime/BitmapData.h"
#include "runtime/Rectangle.h"
#include "util/Rng.h"

// The layout generator: draws a level as a bitmap of one pixel a tile, each pixel a code
// saying what the tile is, and keeps the rooms, gate sites and secret rooms it made.
// Everything it draws comes from the generator it is given, so one seed is one layout.
class MapBitmap {
  public:
    // Pixel codes of the finished layout.
    static constexpr uint32_t WALL = 0xFFFF0000;
    static constexpr uint32_t EMPTY = 0xFFFFFF00;
    static constexpr uint32_t LADDER = 0xFF0000FF;
    static constexpr uint32_t LEDGE = 0xFF00FF00;
    static constexpr uint32_t LADDER_LEDGE = 0xFF00FFFF;
    static constexpr uint32_t PIT = 0xFFFFFFFF;
    static constexpr uint32_t SECRET = 0xFFCCCCCC;
    static constexpr uint32_t GATE = 0xFFF0F0F0;
    // Codes that exist only while the generator works.
    static constexpr uint32_t DIGGING = 0xFF00FF00;
    static constexpr uint32_t TUNNELLING = 0xFF00CC00;
    static constexpr uint32_t PATH = 0xFFFFFF88;
    static constexpr uint32_t NODE = 0xFFFF00FF;
    static constexpr uint32_t CONNECTIVITY_TEST = 0x99660000;

    static constexpr int MIN_ROOM_WIDTH = 4;
    static constexpr int MIN_ROOM_HEIGHT = 3;
    static constexpr int MIN_SIZE = 3;
    static constexpr int MAX_SIZE = 5;
    static constexpr std::array<int, 4> ZONE_HORIZ_PACE = {3, 4, 2, 3};
    static constexpr std::array<int, 4> ZONE_VERT_PACE = {2, 1, 2, 1};
    static constexpr int OVERWORLD_WIDTH = 25;
    static constexpr int OVERWORLD_HEIGHT = 13;
    static constexpr int UNDERWORLD_WIDTH = 20;
    static constexpr int UNDERWORLD_HEIGHT = 13;
    static constexpr int LEDGE_LENGTH = 4;
    static constexpr int LADDER_TREE_HEIGHT = 6;
    static constexpr double LEDGINESS = 0.4;
    static constexpr double LADDERINESS = 0.1;
    static constexpr double SECRET_FREQ = 0.5;

    static constexpr int MAIN_DUNGEON = 0;
    static constexpr int ITEM_DUNGEON = 1;
    static constexpr int AREA = 2;
    static constexpr int OVERWORLD = 0;
    static constexpr int UNDERWORLD = 1;
    static constexpr int DUNGEONS = 0;
    static constexpr int SEWERS = 1;
    static constexpr int CAVES = 2;
    static constexpr int CHAOS = 3;

    // Bounds on retries. Past MAX_ROOM_ATTEMPTS digs, or MAX_ROUTE_ATTEMPTS plans on one
    // dig, the layout starts again from the rooms, continuing the same generator.
    static constexpr int MAX_ROOM_ATTEMPTS = 50;
    static constexpr int MAX_ROUTE_ATTEMPTS = 12;
    static constexpr int MAX_DOOR_TRIES = 400;
    // Past this many restarts the level becomes one plain hall, which needs no routes, so
    // generation ends for every seed. No seed of the test sweeps comes near it.
    static constexpr int MAX_LAYOUT_RESTARTS = 64;
    // The bounds in force; tests lower them to reach the restart and the hall.
    static inline int roomAttemptLimit = MAX_ROOM_ATTEMPTS;
    static inline int routeAttemptLimit = MAX_ROUTE_ATTEMPTS;
    static inline int layoutRestartLimit = MAX_LAYOUT_RESTARTS;

    // The level counters generation reads, asked for at the moment the step needs them
    // (the run's content may draw from the generator when it answers).
    struct Counters {
        std::function<int()> traps;
        std::function<int()> secrets;
    };

    // Developer traces of failed attempts go here when set.
    static std::function<void(const std::string&)> trace;

    // The four unit steps; the tunnel digger shuffles them in place.
    static std::vector<Pixel> directions;

    BitmapData bitmapData{1, 1, true, WALL};
    int level = 0;
    int type = 0;
    int zone = 0;
    int size = 0;
    int horizPace = 0;
    int vertPace = 0;
    std::vector<std::shared_ptr<Room>> rooms;
    std::vector<Pixel> gates;
    std::shared_ptr<Room> leftSecretRoom;
    std::shared_ptr<Room> rightSecretRoom;
    double leftSecretWidth = 0;
    double rightSecretWidth = 0;
    Rectangle adjustedMapRect;
    int pitTraps = 0;

    // How many tries each stage needed, for tests and tuning.
    int roomAttempts = 0;
    int routeAttempts = 0;
    int layoutRestarts = 0;
    // The layout is the plain hall.
    bool hall = false;

    MapBitmap(int level, int type, int zone, Rng& random, Counters counters = {});

    int width() const { return bitmapData.width(); }
    int height() const { return bitmapData.height(); }

    static bool onEdge(const Pixel& p, int width, int height) {
        return p.x <= 0 || p.x >= width - 1 || p.y <= 0 || p.y >= height - 1;
    }

    // Digs the layout again from the rooms, continuing the generator, and finishes it;
    // with `asHall` the level becomes the plain hall. Level assembly restarts here when
    // an access point finds no cell.
    void restartFromRooms(bool asHall);
    BitmapData createOverworld();
    BitmapData createUnderworld();
    // One dig of rooms and tunnels; false when the rooms did not all join.
    bool createRoomsAndTunnels();
    // One route plan on the layout; false when the level is not yet walkable.
    bool createRoutes();
    void createPits();
    void createSecrets();
    void createGates();
    void createSurfaces();

  private:
    Rng& random;
    Counters counters;

    void workOutSize();
    void createHall();
    BitmapData createArea(int w, int h);
    bool drawDoor(Room& room, int grow, int scratchW, int scratchH, Pixel& out);
    void dig(BitmapData& scratch, const Pixel& exit, const Pixel& entrance);
    void addSecretRoom(bool left, std::vector<int>& candidates);

    // The steps of createRoutes, in order.
    struct RoutePlan;
    void markFloorsAndCliffs(RoutePlan& plan);
    void markDrops(RoutePlan& plan);
    void buildRouteGraph(RoutePlan& plan);
    void growSpanningTree(RoutePlan& plan);
    void clearRouteMarks(RoutePlan& plan);
    void placeTreeLadders(RoutePlan& plan);
    void addLadderStubs(RoutePlan& plan);
    void shiftLadderTops(RoutePlan& plan);
    void extendLaddersDown(RoutePlan& plan);
    void raiseLadderTrees(RoutePlan& plan);
    void addSideLedges(RoutePlan& plan);
    bool allStandingJoined(const RoutePlan& plan) const;
};

#pragma once
#include <memory>
#include <vector>

#include "engine/ColliderEntity.h"
#include "geom/Pixel.h"

class Collider;

// A wall tile that is alive. A builder's wall looks like plain wall until the rogue comes
// near; then it shows its cogs, draws back one tile into the wall and vanishes, waking its
// neighbours (in the caves it crumbles instead, sometimes freeing a golem). A chaos bolt
// striking a wall starts an invasion: walls move out tile after tile into open space.
class ChaosWall : public ColliderEntity {
  public:
    static constexpr int IDLE = 0;
    static constexpr int READY = 1;
    static constexpr int MOVING = 2;
    static constexpr int RETIRE = 3;
    static constexpr int DEAD = 5;
    static constexpr int READY_DIST = 4;
    static constexpr double SPEED = 2;
    static constexpr int READY_DELAY = 10;
    static constexpr int RETIRE_DELAY = 10;
    static constexpr double GOLEM_CHANCE = 1.0 / 20;
    static constexpr double GOLEM_XP_REWARD = 1.0 / 30;
    static constexpr double CHAOS_CRUMBLE_CHANCE = 1.0 / 5;
    static constexpr int COG_DISPLACEMENT_MAX = 8;

    static int mapWidth;
    static int mapHeight;
    // The grid of non-invading chaos walls still part of the wall, [row][column].
    static std::vector<std::vector<std::weak_ptr<ChaosWall>>> chaosWalls;
    static void init(int width, int height);
    // The wall of the grid at a tile, or null (also off the grid).
    static std::shared_ptr<ChaosWall> gridAt(int x, int y);

    int state = IDLE;
    // The tile moved into held another chaos wall: this one vanishes on arrival.
    bool fuse = false;
    bool invading = false;
    Pixel target;

    ChaosWall(int mapX, int mapY, bool invading = false);
    // A wall whose body knows its owner; the way every wall is made.
    static std::shared_ptr<ChaosWall> create(int mapX, int mapY, bool invading = false);

    // A new invader moving out of the wall tile into a free neighbour, or null when the rogue
    // is too near or no neighbour is free.
    static std::shared_ptr<ChaosWall> initInvasionSite(int mapX, int mapY,
                                                       const Collider* ignore = nullptr);

    void main() override;
    void ready();
    void retreat();
    void invade();
    void rest();
    void crumble();
    void kill();
    void render() override;
    void remove() override;

  private:
    int count = 0;
    double cogDisplacement = 0;
    int cogFrame = 0;
    // The query list of the invader's target tile, kept so a frame allocates nothing.
    std::vector<std::shared_ptr<Collider>> meeting;

    std::shared_ptr<ChaosWall> self() {
        return std::static_pointer_cast<ChaosWall>(shared_from_this());
    }
    static bool insideMap(int x, int y) {
        return x >= 0 && y >= 0 && x < mapWidth && y < mapHeight;
    }
    static int rogueDistance(int x, int y);
    static bool freeForInvasion(int x, int y, bool belowMatters, const Collider* ignore);
    static int propertiesAt(int x, int y);
    void stepIdle();
    void stepMoving();
    bool arrived() const;
    void arrive();
    void breakUp();
    void goLive();
    void leaveTheWall();
    void restorePicture();
    void setOffToward(const Pixel& to);
    void freeGolem();
    void shedMovingDebris();
    void drawCogs();
};

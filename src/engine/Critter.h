#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ColliderEntity.h"

// The small vermin of a level: rats on floors, spiders on threads, bats that fly and roost,
// and in the chaos zone clockwork cogs clinging to any face beside their clockwork kin. Any
// touch squashes one (a rat only a moving or vertical one); one clockwork critter in twenty
// fires a few chaos bolts. They are never stored.
class Critter : public ColliderEntity {
  public:
    static constexpr int SPIDER = 1;
    static constexpr int RAT = 2;
    static constexpr int BAT = 4;
    static constexpr int COG = 8;

    static constexpr int PATROL = 0;
    static constexpr int PAUSE = 1;
    static constexpr int DROP = 2;

    static constexpr double CHAOS_MISSILE_CHANCE = 1.0 / 20;
    static constexpr int CHAOS_MISSILE_DELAY = 90;
    static constexpr double CHAOS_MISSILE_SPEED = 5;
    static constexpr int CLOCKWORK_SIZE = 4;
    static inline const std::vector<std::string> SPIDER_DEATH_SOUNDS = {
        "spiderDeath1", "spiderDeath2", "spiderDeath3", "spiderDeath4"};
    static inline const std::vector<std::string> RAT_DEATH_SOUNDS = {"ratDeath1", "ratDeath2",
                                                                     "ratDeath3", "ratDeath4"};
    static inline const std::vector<std::string> BAT_DEATH_SOUNDS = {"batDeath1", "batDeath2",
                                                                     "batDeath3", "batDeath4"};
    static inline const std::vector<std::string> COG_DEATH_SOUNDS = {"cogDeath1", "cogDeath2",
                                                                     "cogDeath3", "cogDeath4"};

    int dir = 0;
    int state = PATROL;
    int count = 0;
    int delay = 0;
    double speed = 0;
    bool patrolAreaSet = false;
    double patrolMin = 0;
    double patrolMax = 0;
    double topOfThreadY = 0;
    // Plain cogs: the direction bit of the face clung to, 0 for none.
    int surface = 0;
    int debrisType = 0;
    int chaosMissiles = 0;
    int chaosMissileCount = 0;

    // A critter of kind `name` (its bits) with its spawn point at pixel (x, y). Use `create`,
    // which also binds the body to its owner.
    Critter(std::shared_ptr<DisplayObject> gfx, double x, double y, int name);
    // A critter in game.entities with its body bound to it; its body is not yet in a world.
    static std::shared_ptr<Critter> create(std::shared_ptr<DisplayObject> gfx, double x, double y,
                                           int name);

    bool clockwork() const { return (name & COG) != 0; }
    // The first kind bit of the order rat, spider, bat, cog that the critter has.
    int kind() const;

    void main() override;
    void patrol();
    void setPatrolArea(const std::vector<std::vector<int32_t>>& map);
    void kill();
    void shootChaos();
    void render() override;

  private:
    void setUpKind(double x, double y);
    void makeBody(double x, double y);
    void chooseSurface(double& x, double& y);
    void arm();
    void onLanding();
    void stepPatrol();
    void stepPause();
    void stepDrop();
    void checkSurface();
    bool squashed();
    void stepBolts();
    void pushAlong();
    void turnHorizontally();
    void turnVertically();
    void horizontalSpan(const std::vector<std::vector<int32_t>>& map, int floorRow, int bit);
    void verticalSpan(const std::vector<std::vector<int32_t>>& map);
    void wallSpan(const std::vector<std::vector<int32_t>>& map);
    void drawThread();
    void sayDeath();
};

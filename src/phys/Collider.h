#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Rectangle.h"

class CollisionWorld;

// The axis-aligned body of everything that moves in a level. It falls, walks, stands on map
// cells and on other colliders, pushes and carries them, and records what it met in the last
// world step. Colliders live in std::shared_ptr (the world's list holds them); the links
// between them (parent, children, world) are plain non-owning pointers that the collider and
// the world keep consistent, so no link can outlive its target.
class Collider : public Rectangle, public std::enable_shared_from_this<Collider> {
  public:
    // Property bits: one vocabulary for map cells and colliders. The four faces double as
    // the direction bits of the whole game.
    static constexpr int32_t EMPTY = 0;
    static constexpr int32_t UP = 1;
    static constexpr int32_t RIGHT = 2;
    static constexpr int32_t DOWN = 4;
    static constexpr int32_t LEFT = 8;
    static constexpr int32_t SOLID = 15;
    static constexpr int32_t MONSTER = 1 << 8;
    static constexpr int32_t PLAYER = 1 << 9;
    static constexpr int32_t LEDGE = 1 << 10;
    static constexpr int32_t WALL = 1 << 11;
    static constexpr int32_t CHARACTER = 1 << 12;
    static constexpr int32_t HEAD = 1 << 13;
    static constexpr int32_t LADDER = 1 << 14;
    static constexpr int32_t MINION = 1 << 15;
    static constexpr int32_t CORPSE = 1 << 16;
    static constexpr int32_t MISSILE = 1 << 17;
    static constexpr int32_t ITEM = 1 << 18;
    static constexpr int32_t STONE = 1 << 19;
    static constexpr int32_t CHAOS = 1 << 20;
    static constexpr int32_t PLAYER_MISSILE = 1 << 21;
    static constexpr int32_t MONSTER_MISSILE = 1 << 22;
    static constexpr int32_t HORROR = 1 << 23;
    static constexpr int32_t MAP_EDGE = 1 << 24;
    static constexpr int32_t GATE = 1 << 25;
    static constexpr int32_t BALROG = 1 << 26;

    // States.
    static constexpr int32_t FALL = 0;
    static constexpr int32_t STACK = 1;
    static constexpr int32_t HOVER = 2;
    static constexpr int32_t MAP_COLLIDER = 3;

    static constexpr double MOVEMENT_TOLERANCE = 0.0001;
    static constexpr double INTERVAL_TOLERANCE = 1e-8;
    static constexpr int32_t AWAKE_DELAY = 3;
    static constexpr double DEFAULT_GRAVITY = 0.8;
    static constexpr double DEFAULT_DAMPING_X = 0.45;
    static constexpr double DEFAULT_DAMPING_Y = 0.99;
    static constexpr double DEFAULT_PUSH_DAMPING = 1;

    CollisionWorld* world = nullptr;
    Collider* parent = nullptr;
    // Our own one-cell proxy: our parent while we stand on the map. Null for a proxy itself.
    std::shared_ptr<Collider> mapCollider;
    // Riders, in ascending x as of their insertion.
    std::vector<Collider*> children;
    // The owning world object (store a shared_ptr of the owner's common base); never read here.
    std::weak_ptr<void> userData;
    std::function<void()> stackCallback;
    std::function<void(Collider* stomper)> stompCallback;
    // For owners that mark a body crushed; the physics itself never calls it.
    std::function<void()> crushCallback;
    std::weak_ptr<Collider> upContact;
    std::weak_ptr<Collider> rightContact;
    std::weak_ptr<Collider> downContact;
    std::weak_ptr<Collider> leftContact;
    int32_t state = FALL;
    int32_t properties = SOLID;
    int32_t ignoreProperties = 0;
    int32_t stompProperties = 0;
    double vx = 0;
    double vy = 0;
    double gravity = DEFAULT_GRAVITY;
    double dampingX = DEFAULT_DAMPING_X;
    double dampingY = DEFAULT_DAMPING_Y;
    double pushDamping = DEFAULT_PUSH_DAMPING;
    int32_t pressure = 0;
    int32_t awake = AWAKE_DELAY;
    bool stackable = true;

    Collider(double x = 0, double y = 0, double width = 0, double height = 0, double scale = 0,
             int32_t properties = SOLID, int32_t ignoreProperties = 0, int32_t state = FALL);
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;
    virtual ~Collider();

    virtual void main();
    virtual void addChild(Collider* collider);
    virtual void removeChild(Collider* collider);
    virtual void divorce();
    // Move along one axis; return the displacement made. `source` is the pusher, if any.
    virtual double moveX(double vx, Collider* source = nullptr);
    virtual double moveY(double vy, Collider* source = nullptr);
    virtual std::shared_ptr<Collider> getContact() const;
    virtual void resolveMapInsertion(CollisionWorld* world = nullptr);

    static int sortLeftWards(const Collider& a, const Collider& b);
    static int sortRightWards(const Collider& a, const Collider& b);
    static int sortTopWards(const Collider& a, const Collider& b);
    static int sortBottomWards(const Collider& a, const Collider& b);

  protected:
    // How a sweep reads the map and reacts to blocks: plain colliders use the defaults,
    // filter colliders rewrite cells and follow their own stricter rules.
    struct SweepRules {
        int32_t mapTarget = 0;
        int32_t mapResult = 0;
        int32_t targetIgnore = 0;
        bool filter = false;
    };

    double sweepX(double d, Collider* source, const SweepRules& rules);
    double sweepY(double d, Collider* source, const SweepRules& rules);

  private:
    friend class ColliderGrid;
    // Our entry in the grid of the world we are in; -1 outside a world.
    int gridEntry = -1;

    static int32_t readCell(int32_t bits, const SweepRules& rules);
    bool wouldLoop(const Collider* child) const;
    void detachAll();
    double sweepCellsX(const CollisionWorld& w, double d, bool forward, const SweepRules& rules);
    double sweepCellsY(const CollisionWorld& w, double d, bool forward, const SweepRules& rules);
    double clampToBoundsX(const Rectangle& bounds, double d, bool forward);
    double clampToBoundsY(const Rectangle& bounds, double d, bool forward);
    void followMoveX(double d);
    void followMoveY(double d, const Collider* source);
    double pushRight(CollisionWorld& w, double d, const SweepRules& rules);
    double pushLeft(CollisionWorld& w, double d, const SweepRules& rules);
    double pushDown(CollisionWorld& w, double d, const SweepRules& rules);
    double pushUp(CollisionWorld& w, double d, const SweepRules& rules);
    void stomp(Collider& o, double overlap);
    void landOnCell(const CollisionWorld& w, int row, int column, int32_t bits);
    void carryX(double d);
    void carryY(double d, bool hoverOnly, const Collider* pusher);
};

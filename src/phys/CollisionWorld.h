#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "phys/Collider.h"
#include "phys/ColliderGrid.h"
#include "phys/Force.h"
#include "runtime/Rectangle.h"

// The physics of one level: its property map (one integer of property bits per cell, indexed
// [row][column]), the colliders taking part, the pushes in progress and the once-a-frame step.
// Area queries go through a coarse grid of the map rather than the whole list.
class CollisionWorld {
  public:
    static constexpr double INTERVAL_TOLERANCE = 1e-8;
    // Pushes made with the world; a fight with more at once than this takes more from the heap.
    static constexpr int POOLED_FORCES = 128;

    double scale;
    double invScale;
    Rectangle bounds;
    // Stepped in this order, the order in which they joined. Join and leave only through
    // restoreCollider and removeCollider, which keep the grid in step with it.
    std::vector<std::shared_ptr<Collider>> colliders;
    std::vector<std::shared_ptr<Force>> forces;
    std::vector<std::vector<int32_t>> map;
    int width;
    int height;

    CollisionWorld(int width, int height, double scale);
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;
    ~CollisionWorld();

    void main();
    void restoreCollider(const std::shared_ptr<Collider>& collider);
    void removeCollider(Collider* collider);
    void removeCollider(const std::shared_ptr<Collider>& collider) {
        removeCollider(collider.get());
    }
    std::vector<std::shared_ptr<Collider>> getCollidersIn(const Rectangle& area,
                                                          const Collider* ignore = nullptr,
                                                          int32_t properties = -1,
                                                          int32_t ignoreProperties = 0) const;
    // As getCollidersIn, appending to a list the caller keeps (no allocation per query).
    void collectIn(const Rectangle& area, const Collider* ignore, int32_t properties,
                   int32_t ignoreProperties, std::vector<std::shared_ptr<Collider>>& out) const;
    void removeMapPosition(int mapX, int mapY);
    std::shared_ptr<Force> addForce(const std::shared_ptr<Collider>& collider, double x = 0,
                                    double y = 0, double dampingX = 0.5, double dampingY = 0.5);

  private:
    friend class Collider; // reports its own moves to the grid

    mutable ColliderGrid grid;
    // The owner turn the grid last caught up with (see PhysicsScope).
    mutable uint64_t gridTurn = 0;
    // The step's walk: the list as it stood when the walk began. Colliders leaving during the
    // walk stay in it, marked, until the walk ends, so it keeps its order without a copy.
    std::vector<std::shared_ptr<Collider>> walk;
    std::vector<bool> walkLeft;
    // Spent pushes, given out again by addForce.
    std::vector<std::shared_ptr<Force>> spareForces;
    int walking = 0;
    bool walkChanged = false;

    void moved(Collider& collider) { grid.update(collider); }
    void catchUpWithOwners() const;
    void applyForces();
    void clearMarks();
    void stepAwakeColliders();
    void dropFromWalk(const Collider* collider);
    void dropLeaversFromWalk();
};

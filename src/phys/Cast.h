#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "phys/Vec2.h"

class Collider;
class CollisionWorld;

// Casts through a level's property map and colliders, and the record of what one hit: short
// row and column casts, a grid ray and a line-of-sight test. A cast changes nothing.
class Cast {
  public:
    // A world collider, or for a cell a fresh one-cell collider outside the world.
    std::shared_ptr<Collider> collider;
    // Ray parameter of the hit (pixels for a unit direction); rays only.
    double distance = 0;
    // Face of the hit thing the ray met, as a direction bit; rays only.
    int32_t surface = 0;

    static std::optional<Cast> horiz(double x, double y, int dir, int length, int32_t ignore,
                                     const CollisionWorld& world);
    static std::optional<Cast> vert(double x, double y, int dir, int length, int32_t ignore,
                                    const CollisionWorld& world);
    static std::optional<Cast> ray(double x, double y, double dx, double dy,
                                   const CollisionWorld& world, int32_t ignoreProperties = 0);
    static bool los(const Vec2& source, const Collider& target, const Vec2& vector, double radians,
                    const CollisionWorld& world, int32_t ignoreProperties = 0);
};

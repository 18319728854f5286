#pragma once
#include <cstdint>

#include "phys/Collider.h"

// The body of the wall walkers: it sees the property map through a filter (cells sharing a
// bit with mapTarget, and none with targetIgnore, read as exactly mapResult) and moves by
// slightly stricter rules, so it can pass through inner walls sideways but not the map's rim.
class FilterCollider : public Collider {
  public:
    int32_t mapTarget = 0;
    int32_t mapResult = 0;
    int32_t targetIgnore = 0;

    FilterCollider(double x = 0, double y = 0, double width = 0, double height = 0,
                   double scale = 0, int32_t properties = SOLID, int32_t ignoreProperties = 0,
                   int32_t state = FALL)
        : Collider(x, y, width, height, scale, properties, ignoreProperties, state) {}

    void setFilter(int32_t target, int32_t result, int32_t ignore = 0) {
        mapTarget = target;
        mapResult = result;
        targetIgnore = ignore;
    }

    double moveX(double vx, Collider* source = nullptr) override;
    double moveY(double vy, Collider* source = nullptr) override;

  private:
    SweepRules rules() const;
};

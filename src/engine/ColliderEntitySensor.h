#pragma once
#include <functional>
#include <memory>

#include "engine/Entity.h"
#include "runtime/Rectangle.h"

// An invisible trigger rectangle that calls back with whatever overlaps it. Not built yet:
// it keeps its rectangle and callback but never calls back.
class ColliderEntitySensor : public Entity {
  public:
    Rectangle rect;
    std::function<void(Entity&)> callback;

    ColliderEntitySensor(const Rectangle& rect, std::function<void(Entity&)> callback)
        : Entity(nullptr, false, true), rect(rect), callback(std::move(callback)) {
        callMain = true;
    }
};

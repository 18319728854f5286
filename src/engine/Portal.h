#pragma once
#include <string>

#include "engine/Entity.h"
#include "runtime/Rectangle.h"

// A passage between levels: stairs and portals. Not built yet: only its kind, target and key.
class Portal : public Entity {
  public:
    // types
    static constexpr int STAIRS = 0;
    static constexpr int PORTAL = 1;
    static constexpr int MONSTER = 2;
    static constexpr int ENDING = 3;
    static constexpr int MINION = 4;
    // states
    static constexpr int OPEN = 0;
    static constexpr int OPENING = 1;
    static constexpr int CLOSING = 2;

    int type = STAIRS;
    int state = OPEN;
    int targetLevel = 0;
    int targetType = 0;
    bool seen = false;
    // The tile it stands on, in pixels.
    Rectangle rect;

    Portal() : Entity(nullptr, false, false) {}
    std::string hashKey() const {
        return "type" + std::to_string(type) + "targetLevel" + std::to_string(targetLevel) +
               "targetType" + std::to_string(targetType);
    }
};

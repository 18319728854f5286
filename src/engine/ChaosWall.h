#pragma once
#include "engine/Entity.h"

// A hovering block of the chaos zone.
class ChaosWall : public Entity {
public:
    ChaosWall() : Entity(nullptr, false, false) {}
};

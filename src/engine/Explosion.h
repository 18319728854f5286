#pragma once
#include "engine/Entity.h"

// An explosion spreading tile by tile.
class Explosion : public Entity {
public:
    Explosion() : Entity(nullptr, false, false) {}
};

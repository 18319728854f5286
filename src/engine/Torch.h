#pragma once
#include "engine/Entity.h"

// A wall torch that lights its surroundings.
class Torch : public Entity {
public:
    Torch() : Entity(nullptr, false, false) {}
};

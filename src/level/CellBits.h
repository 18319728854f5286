#pragma once
#include "phys/Collider.h"

// The collider property bits that generation writes into surfaces and tile properties:
// the physics' own, read from its header only, so the generator needs no link to it.
class CellBits {
  public:
    static constexpr int UP = Collider::UP;
    static constexpr int RIGHT = Collider::RIGHT;
    static constexpr int DOWN = Collider::DOWN;
    static constexpr int LEFT = Collider::LEFT;
    static constexpr int SOLID = Collider::SOLID;
    static constexpr int LEDGE = Collider::LEDGE;
    static constexpr int WALL = Collider::WALL;
    static constexpr int LADDER = Collider::LADDER;
};

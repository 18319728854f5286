#pragma once
#include "engine/Character.h"

// A one-tile block that takes hits: secret walls, healing and grinding stones, Death. Not built
// yet: only its kind, its side and whether it was found (only secret walls start hidden);
// the position is for its body, which is not built either.
class Stone : public Character {
  public:
    static constexpr int SECRET_WALL = 0;
    static constexpr int HEAL = 1;
    static constexpr int GRIND = 2;
    static constexpr int DEATH = 3;
    int side = 0;
    bool revealed = true;

    Stone(double, double, int kind, int side = 0) : side(side) {
        name = kind;
        type = STONE;
        free = false;
        revealed = kind != SECRET_WALL;
    }
    virtual void reveal() { revealed = true; }
};

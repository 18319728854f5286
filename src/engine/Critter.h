#pragma once
#include "engine/ColliderEntity.h"

// Rats, spiders and bats (and their clockwork kind) that wander the level. Not built yet:
// only its kind.
class Critter : public ColliderEntity {
  public:
    static constexpr int SPIDER = 1;
    static constexpr int RAT = 2;
    static constexpr int BAT = 4;
    static constexpr int COG = 8;

    Critter(std::shared_ptr<DisplayObject> gfx, int kind) : ColliderEntity(std::move(gfx), true) {
        name = kind;
    }
};

#pragma once
// The race and item tables as the root object decodes them at start-up, for benchmarks that
// build levels without a root: run alone, nothing else would have loaded them.
#include "engine/Character.h"
#include "engine/Item.h"

inline void decodeStatTables() {
    Character::decodeStats();
    Item::decodeStats();
}

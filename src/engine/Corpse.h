#pragma once
#include <memory>

#include "engine/ColliderEntity.h"

class Character;

// The headless body a decapitating death leaves. Not built yet: it only holds its victim; it
// has no body, walk or burst.
class Corpse : public ColliderEntity {
  public:
    std::weak_ptr<Character> victim;

    explicit Corpse(const std::shared_ptr<Character>& victim);
};

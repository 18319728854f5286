#pragma once
#include <memory>

#include "engine/ColliderEntity.h"

class Character;

// The severed head a decapitating death leaves. Not built yet: it only holds its victim and
// the damage it will deal when kicked into a monster; it has no body, flight or face.
class Head : public ColliderEntity {
  public:
    std::weak_ptr<Character> victim;
    double damage = 0;

    Head(const std::shared_ptr<Character>& victim, double damage);
};

#include "engine/Corpse.h"

#include "engine/Character.h"

Corpse::Corpse(const std::shared_ptr<Character>& victim) : victim(victim) {}

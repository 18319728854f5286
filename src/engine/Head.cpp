#include "engine/Head.h"

#include "engine/Character.h"

Head::Head(const std::shared_ptr<Character>& victim, double damage)
    : victim(victim), damage(damage) {}

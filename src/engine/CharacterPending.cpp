// Character operations whose behaviour is not built yet. Each block leaves this file when
// its own file arrives; until then they do nothing, so callers link.
#include "engine/Character.h"
#include "engine/Effect.h"

// melee, to-hit and damage

void Character::applyDamage(double, const std::string&, double, bool, Character*, bool) {}

void Character::applyHealth(double) {}

void Character::applyStun(double) {}

void Character::stompCallback(Collider*) {}

void Character::meleeAttack(const std::shared_ptr<Character>&) {}

// Movement strikes, bolts and back-strikes ask who may fight whom; the rule stands here
// until the fighting rules bring their own.
bool Character::enemy(const Character& target) const {
    if (!target.active || target.state == QUICKENING || target.state == ENTERING ||
        target.state == EXITING)
        return false;
    if (type & (PLAYER | MINION)) return target.type & (MONSTER | STONE | GATE);
    if (type & MONSTER) return target.type & (PLAYER | MINION);
    return false;
}

// death, levels and quickening

void Character::death(const std::string&, bool, Character*) {}

void Character::levelUp() {}

void Character::smite(int, double) {}

void Character::quicken() {}

void Character::finishQuicken() {}

// Parking sets the effects aside as it always has until the effects buffer arrives.
void Character::bufferEffects() {
    for (auto& e : effects) {
        e->active = false;
        effectsBuffer.push_back(e);
    }
    effects.clear();
}

// racial attacks and race change

void Character::changeName(int, std::shared_ptr<DisplayObject>) {}

// Character operations whose behaviour is not built yet. Each block leaves this file when
// its own file arrives; until then they do nothing, so callers link.
#include "engine/Character.h"
#include "runtime/Amf3Value.h"

// movement and states

Character::Character(std::shared_ptr<DisplayObject> g, double, double, int race, int t, int l,
                     bool add)
    : ColliderEntity(std::move(g), add) {
    name = race;
    type = t;
    level = l;
}

void Character::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                               int32_t state, bool positionByBase) {
    ColliderEntity::createCollider(x, y, properties, ignoreProperties, state, positionByBase);
}

void Character::main() {}

void Character::move() {}

void Character::hitFloor() {}

// melee, to-hit and damage

void Character::applyDamage(double, const std::string&, double, bool, Character*, bool) {}

void Character::applyHealth(double) {}

void Character::applyStun(double) {}

void Character::stompCallback(Collider*) {}

void Character::meleeAttack(const std::shared_ptr<Character>&) {}

// death, levels and quickening

void Character::death(const std::string&, bool, Character*) {}

void Character::levelUp() {}

void Character::smite(int, double) {}

// racial attacks and race change

void Character::changeName(int, std::shared_ptr<DisplayObject>) {}

// record and drawing

Amf3Value Character::toXML() const {
    return Amf3Value();
}

void Character::render() {
    Entity::render();
}

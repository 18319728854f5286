// Character operations whose behaviour is not built yet. Each block leaves this file when
// its own file arrives; until then they do nothing, so callers link.
#include "engine/Character.h"
#include <cmath>

#include "Game.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Amf3Value.h"
#include "sound/SoundQueue.h"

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

// equipment and shooting

void Character::shoot(int) {}

// Operations the brains call, held here until their own files arrive. Each is weak, so the
// real definition replaces it at link time with no edit here; each does what its own
// definition will do, so what the brains are tested against does not change when it lands.

__attribute__((weak)) bool Character::isWallWalker(int race, int rank) {
    return race == WRAITH || (race == BANSHEE && rank == ELITE);
}

__attribute__((weak)) bool Character::canClimb() const {
    if (!collider || !game || !game->world) return false;
    const auto& map = game->world->map;
    auto ladderAt = [&map](int column, int row) {
        return row >= 0 && row < int(map.size()) && column >= 0 &&
               column < int(map[size_t(row)].size()) &&
               (map[size_t(row)][size_t(column)] & Collider::LADDER) != 0;
    };
    const int feetRow = int(
        std::floor((collider->y + collider->height + Collider::INTERVAL_TOLERANCE) * INV_SCALE));
    if (!(mapProperties & Collider::LADDER) && !ladderAt(mapX, feetRow)) return false;
    return collider->x + collider->width >= mapX * SCALE + LADDER_LEFT &&
           collider->x <= mapX * SCALE + LADDER_RIGHT;
}

__attribute__((weak)) void Character::ledgeDrop() {
    collider->ignoreProperties |= Collider::LEDGE;
    collider->divorce();
    collider->state = Collider::FALL;
    dir &= ~(UP | DOWN);
}

__attribute__((weak)) void Character::jump() {
    if (state != WALKING || !collider || collider->state == Collider::FALL) return;
    collider->divorce();
    collider->state = Collider::FALL;
    collider->vy = JUMP_VELOCITY;
    if (game && game->soundQueue) game->soundQueue->add("jump");
    setAsleep(false);
}

__attribute__((weak)) bool Character::enemy(const Character& target) const {
    if (!target.active || target.state == QUICKENING || target.state == ENTERING ||
        target.state == EXITING)
        return false;
    if (type & (PLAYER | MINION)) return (target.type & (MONSTER | STONE | GATE)) != 0;
    if (type & MONSTER) return (target.type & (PLAYER | MINION)) != 0;
    return false;
}

// Character operations the brains call whose own files have not arrived yet. Each is weak, so
// the real definition replaces it at link time with no edit here, and each does what its
// declaration says, so what the brains are tested against does not change when it lands.
// The file goes once they are all in.
#include <cmath>

#include "Game.h"
#include "engine/Character.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "sound/SoundQueue.h"

// Shooting arrives with the missiles; until then nothing is fired.
__attribute__((weak)) void Character::shoot(int) {}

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

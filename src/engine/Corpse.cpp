/*
 * Walks a headless body onward from a dead character until it bursts. The constructor copies
 * facing, speed and debris type from the victim, and create() then builds the body and adds the
 * corpse to the game. main() pushes the body along and decides when it bursts, while render()
 * mirrors and animates the clip, sprays blood and moves the graphic to the body. Both work on the
 * same collider, which kill() takes out of its world.
 */
#include "engine/Corpse.h"

#include <cmath>

#include "Game.h"
#include "Library.h"
#include "engine/Balrog.h"
#include "engine/Character.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"

namespace {
const char* const CORPSE_FRAMES[] = {"corpse0", "corpse1"};
const char* const BLOOD_MARKER = "blood";
constexpr double BLOOD_DROP = 5;
} // namespace

Corpse::Corpse(const std::shared_ptr<Character>& victim)
    : ColliderEntity(nullptr, true), victim(victim) {
    if (!victim) return;
    looking = victim->looking;
    speed = victim->speed;
    moving = victim->moving;
    dir = victim->looking;
    // The corpse can only walk sideways. A victim facing neither way gets a random side, or left
    // when there is no game.
    if (!(dir & (Character::LEFT | Character::RIGHT))) {
        const bool right = game && game->random.coinFlip();
        dir = looking = right ? Character::RIGHT : Character::LEFT;
    }
    dir &= Character::LEFT | Character::RIGHT;
    // With both side bits set, left wins, so dir ends up as a single direction.
    if (dir == (Character::LEFT | Character::RIGHT)) dir = Character::LEFT;
    debrisType = victim->debrisType;
    theBalrog = dynamic_cast<const Balrog*>(victim.get()) != nullptr;
    state = Character::WALKING;
    callMain = true;
}

std::shared_ptr<Corpse> Corpse::create(const std::shared_ptr<Character>& victim) {
    auto corpse = std::make_shared<Corpse>(victim);
    // The body is made here and not in the constructor because createCollider() stores
    // weak_from_this(), which is empty until make_shared has returned.
    if (victim) corpse->makeBody(*victim);
    corpse->addToGame();
    return corpse;
}

// A fresh copy of the victim's own clip, lying down, its body on the victim's feet.
void Corpse::makeBody(const Character& victim) {
    if (game && game->library) gfx = game->library->getCharacterGfx(victim.name);
    if (auto* clip = dynamic_cast<MovieClip*>(gfx.get())) clip->gotoAndStop(CORPSE_FRAMES[0]);
    double x = victim.gfx ? victim.gfx->x : 0;
    double y = victim.gfx ? victim.gfx->y : 0;
    // A victim without a graphic is located by the bottom centre of its body, the same point
    // createCollider() expects.
    if (!victim.gfx && victim.collider) {
        x = victim.collider->x + victim.collider->width * 0.5;
        y = victim.collider->y + victim.collider->height;
    }
    createCollider(x, y, Collider::CORPSE | Collider::SOLID, Collider::CORPSE | Collider::ITEM);
    if (game && game->world) game->world->restoreCollider(collider);
    if (gfx) placeGfx();
}

void Corpse::placeGfx() {
    gfx->x = std::trunc(collider->x + collider->width * 0.5);
    gfx->y = std::round(collider->y + collider->height);
}

void Corpse::main() {
    if (!collider) return;
    mapX = static_cast<int>((collider->x + collider->width * 0.5) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height * 0.5) * INV_SCALE);
    collider->vx += dir & Character::RIGHT ? speed : -speed;
    // Turning comes before the burst test, but it leaves pressure untouched: with a boss in the
    // game, the wall that turns this corpse also bursts it.
    if (theBalrog) turnAtWalls();
    if (shouldBurst()) kill();
}

void Corpse::turnAtWalls() {
    const int pressure = collider->pressure;
    if (!(pressure & (Collider::LEFT | Collider::RIGHT))) return;
    // Pressure on the left sends it right, and so does pressure on both sides.
    dir = looking = pressure & Collider::LEFT ? Character::RIGHT : Character::LEFT;
}

// Side pressure bursts it at once; otherwise the count runs down and it bursts the frame
// after it reached zero. The boss's corpse waits for a boss to come back.
bool Corpse::shouldBurst() {
    // Returning here also holds boomCount still, so the time spent waiting is not taken off the
    // countdown.
    if (theBalrog && !(game && game->balrog)) return false;
    if (collider->pressure & (Collider::LEFT | Collider::RIGHT)) return true;
    // From 90, ninety unobstructed calls count down to zero and the next one bursts.
    if (boomCount == 0) return true;
    --boomCount;
    return false;
}

void Corpse::kill() {
    // A second call does nothing, so the debris is thrown once.
    if (!active) return;
    if (renderer && collider) {
        renderer->createDebrisExplosion(*collider, 10, 20, debrisType);
        renderer->createDebrisRect(*collider, 0, 20, debrisType);
    }
    if (collider && collider->world) collider->world->removeCollider(collider);
    active = false;
}

void Corpse::render() {
    if (!gfx || !collider) return;
    // Set before bleed(), which uses scaleX to mirror the neck.
    gfx->scaleX = looking & Character::LEFT ? -1 : 1;
    countWalk();
    showWalkFrame();
    // Must come before placeGfx(). bleed() adds this frame's drift to the old graphic position;
    // after placing, the movement would be counted twice.
    bleed();
    placeGfx();
    // Fades a faint clip in by a tenth per frame, capped at fully opaque.
    if (gfx->alpha < 1) gfx->alpha = std::min(1.0, gfx->alpha + 0.1);
    Entity::render();
}

void Corpse::countWalk() {
    if (!moving) {
        moveCount = 0;
        return;
    }
    moveCount = (moveCount + 1) % Character::MOVE_DELAY;
    // Flips between frames 0 and 1 once every MOVE_DELAY calls while moving.
    if (moveCount == 0) moveFrame ^= 1;
}

void Corpse::showWalkFrame() {
    auto* clip = dynamic_cast<MovieClip*>(gfx.get());
    if (!clip) return;
    const char* frame = CORPSE_FRAMES[moveFrame == 1 ? 1 : 0];
    if (clip->currentLabel() != frame) clip->gotoAndStop(frame);
}

// From the neck where the clip stood last frame, carried on by the body's drift.
void Corpse::bleed() {
    auto* clip = dynamic_cast<MovieClip*>(gfx.get());
    const Point* neck = clip ? clip->namedPoint(BLOOD_MARKER) : nullptr;
    if (!renderer || !game || !neck) return;
    const auto type = static_cast<size_t>(debrisType);
    // A negative type becomes a huge index in the cast and is turned away here too.
    if (type >= renderer->smallDebrisBlits.size()) return;
    // A neck 3 pixels right of the origin lies 3 pixels left of it when scaleX is -1.
    const double x = gfx->x + neck->x * gfx->scaleX + collider->vx * collider->dampingX;
    const double y = gfx->y + neck->y + BLOOD_DROP;
    for (int i = 0; i < BLOOD_PER_FRAME; ++i) {
        const bool small = game->random.value() < SMALL_BLOOD_CHANCE;
        const auto& blit =
            small ? renderer->smallDebrisBlits[type] : renderer->bigDebrisBlits[type];
        const auto& print = small ? renderer->smallFadeBlits[type] : renderer->bigFadeBlits[type];
        const double vx = -1 + game->random.range(2);
        // Between 5 and 10 upward, with at most 1 to either side, so the blood spurts up in a
        // narrow fan.
        const double vy = -5 - game->random.range(5);
        renderer->addDebris(x, y, blit, vx, vy, print, true);
    }
}

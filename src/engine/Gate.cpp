/*
 * A tile-sized body that slides between its closed place and the tile above, driven by gateState.
 * Hits or a timer set the state, main runs the step for that state, and each step only sets the
 * collider's speed for the physics world to apply; the next frame measures the distance again.
 * callMain is off while a gate other than the chaos kind rests closed, so open has to switch it
 * on. holdCount times the pauses, raiseHits limits how far a raise gate climbs, and the cog
 * drawing feeds back into the logic, because a lock gate is removed only when its cogs are in.
 */
#include "engine/Gate.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "gfx/CogRectBlit.h"
#include "gfx/Renderer.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/DisplayObject.h"
#include "sound/SoundQueue.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"

namespace {

constexpr double TILE = Tile::SCALE;
constexpr double TOLERANCE = Collider::MOVEMENT_TOLERANCE;
constexpr int SPARKS = 20;
constexpr int DEBRIS = 50;
constexpr int COG_DISPLACEMENT_MAX = 8;
// A raise gate holds for 45 frames and a chaos gate for at least 60.
constexpr int RAISE_HOLD = Gate::HOLD_DELAY + 15;
constexpr int CHAOS_HOLD = 2 * Gate::HOLD_DELAY;

// Indexed by kind, so the order has to follow RAISE, LOCK, PRESSURE, CHAOS.
const char* const GRAPHICS[] = {"RaiseGateMC", "LockGateMC", "PressureGateMC", "ChaosGateMC"};

std::shared_ptr<DisplayObject> graphicOf(int kind, double x, double y) {
    if (!Entity::game || !Entity::game->library || kind < Gate::RAISE || kind > Gate::CHAOS)
        return nullptr;
    auto gfx = Entity::game->library->newClip(GRAPHICS[kind]);
    if (gfx) {
        gfx->x = x;
        gfx->y = y;
    }
    return gfx;
}

} // namespace

Gate::Gate(double x, double y, int kind)
    : Character(graphicOf(kind, x, y), x, y, kind, GATE, 0, false) {
    createCollider(x, y, 0, 0);
    gateState = CLOSED;
    openY = y - TILE;
    fleeRect = Rectangle(x, y, TILE, TILE);
    defence = 0;
    callMain = kind == CHAOS;
    // The first opening comes on the 30th frame; later waits come from holdForChaos.
    if (kind == CHAOS) holdCount = HOLD_DELAY;
    debrisType = Renderer::STONE;
    free = false;
    addToEntities = true;
}

// It moves into the wall above and through other gates; nothing pushes or rides on it.
void Gate::createCollider(double x, double y, int32_t, int32_t, int32_t, bool) {
    // The property, state and base arguments are ignored: x and y are the top-left corner here.
    // mapX and mapY are set once from the closed place and do not follow the body as it rises.
    collider = std::make_shared<Collider>(x, y, TILE, TILE, TILE,
                                          Collider::CHARACTER | Collider::SOLID | Collider::GATE,
                                          Collider::CORPSE | Collider::ITEM | Collider::WALL |
                                              Collider::CHAOS | Collider::GATE | Collider::HORROR,
                                          Collider::HOVER);
    collider->pushDamping = 0;
    collider->dampingX = collider->dampingY = 1;
    collider->stackable = false;
    mapX = static_cast<int>(x * INV_SCALE);
    mapY = static_cast<int>(y * INV_SCALE);
}

double Gate::drop() const {
    return collider->y - openY;
}

std::shared_ptr<Character> Gate::self() {
    return std::static_pointer_cast<Character>(shared_from_this());
}

bool Gate::struckByRogue(const Character* aggressor) const {
    return aggressor && game && game->player && aggressor == game->player.get();
}

// The amount of damage is ignored; what counts is the kind of gate, its state and who struck. A
// lock or pressure gate that is not closed skips its own reaction, yet every hit still plays the
// hit sound and tries to mark the minimap. Prys past the fourth add nothing to raiseHits but still
// call open, which restarts the hold.
void Gate::applyDamage(double, const std::string&, double, bool, Character* aggressor, bool) {
    switch (name) {
    case RAISE:
        if (raiseHits < RAISE_HIT_TOTAL) {
            ++raiseHits;
            if (game) game->createDistSound(mapX, mapY, "gatePry", PRY_SOUNDS);
        }
        open();
        break;
    case LOCK:
        if (gateState != CLOSED) break;
        throwSparks();
        unlock(aggressor);
        break;
    case PRESSURE:
        if (gateState != CLOSED) break;
        throwSparks();
        if (struckByRogue(aggressor)) print("find a pressure pad");
        break;
    case CHAOS:
        if (struckByRogue(aggressor)) print("?");
        break;
    default:
        break;
    }
    if (game && game->soundQueue) game->soundQueue->addRandom("gateHit", HIT_SOUNDS);
    markOnMinimap();
}

// Only the rogue's own strike tries the lock: her missiles pass no aggressor.
void Gate::unlock(const Character* aggressor) {
    if (!struckByRogue(aggressor)) return;
    Player& rogue = *game->player;
    if (!rogue.keyItem) {
        print("find a key");
        return;
    }
    open();
    rogue.setKeyItem(false);
    print("unlocked gate");
    queueSound("gateUnlock");
}

void Gate::throwSparks() const {
    if (renderer && collider)
        renderer->createSparkRect(
            Rectangle(collider->x, collider->y, collider->width, collider->height), SPARKS, 0, -1);
}

void Gate::markOnMinimap() {
    if (!active || minimapFeature || !game || !game->miniMap || !renderer) return;
    minimapFeature = game->miniMap->addFeature(mapX, mapY, renderer->gateFeatureBlit, true);
}

// A gate already running, such as a raise gate that is holding or falling, skips the first block
// and just turns upward again. A raise gate gets no opening sound because its pry sound has been
// handled in applyDamage. The collider is woken because a sleeping body would not act on the new
// speed.
void Gate::open() {
    if (!callMain) {
        callMain = true;
        if (gateState == CLOSED || gateState == CLOSING || gateState == OPEN) {
            collider->vy = 0;
            if (name != RAISE && game) game->createDistSound(mapX, mapY, "gateOpen");
        }
    }
    collider->awake = Collider::AWAKE_DELAY;
    holdCount = 0;
    gateState = OPENING;
}

void Gate::main() {
    ownCollider();
    switch (gateState) {
    case OPENING:
        stepOpening();
        break;
    case OPEN:
        stepOpen();
        break;
    case CLOSING:
        stepClosing();
        break;
    case CLOSED:
        stepClosed();
        break;
    case RETIRING:
        stepRetiring();
        break;
    default:
        break;
    }
}

// A raise gate stops at the height its prys so far allow; the others open fully.
void Gate::stepOpening() {
    const double d = drop();
    // The last step is cut to the distance left, so the body lands on openY and does not
    // overshoot: at 1 pixel below, the speed is -1 and not -2.
    collider->vy = d < SPEED ? -d : -SPEED;
    if (name == RAISE) {
        // Each pry allows 4 of the 16 pixels. After one hit the limit is (4 - 1) * 4 = 12, so a
        // closed gate rises from 16 to 12 and holds there; after four hits the limit is 0, fully
        // open.
        if (d <= (RAISE_HIT_TOTAL - raiseHits) * RAISE_STEP + TOLERANCE) {
            holdCount = RAISE_HOLD;
            gateState = OPEN;
            collider->vy = 0;
        }
    } else if (d < TOLERANCE) {
        arriveOpen();
    }
}

void Gate::arriveOpen() {
    collider->vy = 0;
    if (game) game->createDistSound(mapX, mapY, "chaosWallStop");
    if (renderer) {
        const Pixel from(mapX, mapY);
        renderer->shake(0, -2, &from);
    }
    gateState = OPEN;
    if (name == CHAOS) holdForChaos();
    // A lock gate never enters the hold: it goes straight on to wait for its cogs and then
    // disappears.
    if (name == LOCK) gateState = RETIRING;
}

void Gate::holdForChaos() {
    holdCount = CHAOS_HOLD + (game ? static_cast<int>(game->random.range(CHAOS_HOLD)) : 0);
}

void Gate::stepOpen() {
    if (name != RAISE && name != CHAOS) return;
    if (--holdCount > 0) return;
    gateState = CLOSING;
    // Prys are counted afresh from here. One hit on a gate that has fallen to 14 lifts it back to
    // 12, while at 10 it is already within the limit and stops where it is.
    raiseHits = 0;
    collider->awake = Collider::AWAKE_DELAY;
    if (game) game->createDistSound(mapX, mapY, "gateShut");
}

void Gate::stepClosing() {
    const double d = drop();
    const double left = TILE - d;
    collider->vy = left < SPEED ? left : SPEED;
    fleeUnderneath();
    // Pressure from below is tested before arrival, so a gate with something under it in the last
    // pixels springs open and does not count as closed.
    if (collider->pressure & Collider::DOWN)
        crush();
    else if (d >= TILE - TOLERANCE)
        arriveClosed();
}

// Every brain with a body in the closed tile runs from the gate, each frame it closes.
void Gate::fleeUnderneath() {
    if (!game || !game->world) return;
    underneath.clear();
    game->world->collectIn(fleeRect, collider.get(), Collider::CHARACTER,
                           Collider::GATE | Collider::STONE, underneath);
    for (const auto& body : underneath) {
        auto owner = std::static_pointer_cast<Entity>(body->userData.lock());
        auto* c = dynamic_cast<Character*>(owner.get());
        if (c && c->brain) c->brain->flee(self());
    }
    // Emptied again so that the list keeps no body alive until the next frame; the vector's
    // capacity stays for reuse.
    underneath.clear();
}

// Landing on something: a character under it loses its share, and the gate springs open.
void Gate::crush() {
    if (game) game->createDistSound(mapX, mapY, "thud");
    if (auto below = collider->downContact.lock()) {
        auto owner = std::static_pointer_cast<Entity>(below->userData.lock());
        if (auto* c = dynamic_cast<Character*>(owner.get()))
            c->applyDamage(c->totalHealth * STOMP_DAMAGE_RATIO, "gate", 0, false, this);
    }
    // stepOpen has set raiseHits to 0, which would give a limit of 16 and stop the gate at once on
    // top of its victim. A full count sends it all the way up.
    if (name == RAISE) raiseHits = RAISE_HIT_TOTAL;
    gateState = OPENING;
    collider->vy = 0;
}

void Gate::arriveClosed() {
    gateState = CLOSED;
    collider->vy = 0;
    if (game) game->createDistSound(mapX, mapY, "chaosWallStop");
    // Only the chaos gate keeps running while closed, since its next opening depends on holdCount
    // being counted down in stepClosed.
    if (name == CHAOS)
        holdForChaos();
    else
        callMain = false;
}

void Gate::stepClosed() {
    if (--holdCount > 0) return;
    gateState = OPENING;
    collider->awake = Collider::AWAKE_DELAY;
    if (game) game->createDistSound(mapX, mapY, "gateOpen");
}

// Once the cogs are drawn back the way past is free for good, key or none.
void Gate::stepRetiring() {
    // turnCogs lowers cogDisplacement by one per render, so this wait of up to 8 frames ends only
    // if the gate is still being drawn.
    if (cogDisplacement > 0) return;
    Surface::fragmentationMap.reset();
    death();
}

void Gate::death(const std::string&, bool, Character*) {
    // A second call does nothing, so the tile, marker and collider are released once and the
    // debris is thrown once.
    if (!active) return;
    active = false;
    const Pixel here(mapX, mapY);
    if (renderer) renderer->shake(0, 3, &here);
    if (game && game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY, mapZ);
    if (minimapFeature) minimapFeature->active = false;
    minimapFeature.reset();
    if (collider && collider->world) collider->world->removeCollider(collider);
    if (renderer && collider)
        renderer->createDebrisRect(
            Rectangle(collider->x, collider->y, collider->width, collider->height), 0, DEBRIS,
            Renderer::STONE);
}

void Gate::render() {
    if (!collider) return;
    if (collider->vy != 0) shedGrit();
    if (gfx) {
        gfx->x = std::round(collider->x);
        gfx->y = std::round(collider->y);
    }
    Entity::render();
    turnCogs();
}

// Grit falls from where the gate grinds against the wall above.
void Gate::shedGrit() {
    if (!game || !renderer || renderer->smallDebrisBlits.size() <= Renderer::STONE) return;
    Rng& r = game->random;
    const double x = collider->x + r.range(collider->width);
    auto [blit, print] = renderer->pickDebris(Renderer::STONE);
    // The height comes from the fixed map cell, one pixel below the top of the closed tile, and
    // not from the moving body.
    renderer->addDebris(x, 1 + mapY * TILE, blit, 0, r.range(3), print, true);
}

// The two bottom cogs stand out while it opens or is open and turn only while it moves.
void Gate::turnCogs() {
    const bool out = gateState == OPENING || gateState == OPEN;
    // Moves one pixel per frame towards 8 or 0, so the cogs slide in and out and do not jump.
    cogDisplacement = out ? std::min(COG_DISPLACEMENT_MAX, cogDisplacement + 1)
                          : std::max(0, cogDisplacement - 1);
    if (cogDisplacement <= 0 || !renderer || !renderer->cogRectBlit || !renderer->bitmapData ||
        !renderer->bitmap)
        return;
    CogRectBlit& cogs = *renderer->cogRectBlit;
    if (gateState == OPENING || gateState == CLOSING)
        cogFrame = cogs.totalFrames > 0 ? (cogFrame + 1) % cogs.totalFrames : 0;
    const int turn = out ? 1 : -1;
    cogs.allVisible = false;
    cogs.visibles = {false, false, true, true};
    cogs.dirs = {0, 0, turn, -turn};
    cogs.displacement = cogDisplacement;
    // The cogs are centred on the open tile and stay there while the gate moves; subtracting the
    // bitmap's position turns world coordinates into bitmap ones.
    cogs.x = static_cast<int>(collider->x + TILE / 2 - renderer->bitmap->x);
    cogs.y = static_cast<int>(openY + TILE / 2 - renderer->bitmap->y);
    cogs.render(*renderer->bitmapData, cogFrame);
}

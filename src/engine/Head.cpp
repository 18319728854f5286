/*
 * A severed head that flies off its victim, can be kicked about, hurts monsters it runs into and
 * bursts when squeezed, sometimes leaving a wearable face. Creation copies what is needed from the
 * victim, builds the body and throws it, then lists the head. Each frame updates the map cell
 * first, then handles kicks, blood, monsters and squeezing in turn, all reading the contacts,
 * speed and pressure on the shared collider. A burst uses that map cell to place the face.
 */
#include "engine/Head.h"

#include <cmath>

#include "Game.h"
#include "Library.h"
#include "engine/Balrog.h"
#include "engine/Character.h"
#include "engine/Face.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/HostServices.h"

namespace {

constexpr double TOLERANCE = Collider::MOVEMENT_TOLERANCE;

// "Sam's face", or "Boris' face" for a name ending in s.
std::string faceName(const std::string& unique) {
    if (unique.empty()) return {};
    return unique + (unique.back() == 's' ? "'" : "'s") + " face";
}

// Gives null for an expired contact, a body without the wanted bit or an owner that is not a
// Character. The static cast is unchecked, so userData has to hold an Entity. The raw pointer
// keeps nothing alive and is meant for use at once.
Character* ownerOf(const std::weak_ptr<Collider>& contact, int32_t bit) {
    const auto c = contact.lock();
    if (!c || !(c->properties & bit)) return nullptr;
    return dynamic_cast<Character*>(static_cast<Entity*>(c->userData.lock().get()));
}

} // namespace

Head::Head(const std::shared_ptr<Character>& victim, double damage)
    : ColliderEntity(nullptr, true), victim(victim), damage(damage) {
    callMain = true;
    if (!victim) return;
    name = victim->name;
    debrisType = victim->debrisType;
    uniqueNameStr = faceName(victim->uniqueNameStr);
    theBalrog = dynamic_cast<const Balrog*>(victim.get()) != nullptr;
}

// The body is made here and not in the constructor because makeBody needs shared_from_this.
// Without a victim the head is listed but has no collider, and main and render then return at
// once.
std::shared_ptr<Head> Head::create(const std::shared_ptr<Character>& victim, double damage) {
    auto head = std::make_shared<Head>(victim, damage);
    if (victim) {
        head->makeBody(*victim);
        head->throwAway(*victim);
    }
    head->addToGame();
    return head;
}

// Where the victim's head was: its bottom a head's height below the top of the body.
void Head::makeBody(const Character& victim) {
    if (game && game->library) gfx = game->library->getCharacterHeadGfx(name);
    const double height = gfx ? gfx->getBounds(gfx.get()).height : 0;
    const double x = victim.gfx        ? victim.gfx->x
                     : victim.collider ? victim.collider->x + victim.collider->width * 0.5
                                       : 0;
    const double top = victim.collider ? victim.collider->y : 0;
    createCollider(x, top + height, Collider::HEAD | Collider::SOLID,
                   Collider::CORPSE | Collider::ITEM);
    collider->dampingX = DAMPING_X;
    collider->dampingY = DAMPING_Y;
    collider->gravity = GRAVITY;
    // The callback is stored in the collider that the head itself holds, so a strong pointer would
    // form a cycle and neither would be freed.
    std::weak_ptr<Head> weak = std::static_pointer_cast<Head>(shared_from_this());
    collider->crushCallback = [weak] {
        if (auto h = weak.lock()) h->kill();
    };
    if (!game || !game->world) return;
    game->world->restoreCollider(collider);
    collider->resolveMapInsertion(game->world.get());
}

// Away from where the victim was going, and up.
void Head::throwAway(const Character& victim) {
    // A victim with neither direction bit set sends its head straight up; y grows downwards, so up
    // is negative.
    if (victim.dir & Character::RIGHT)
        collider->vx = -INIT_V;
    else if (victim.dir & Character::LEFT)
        collider->vx = INIT_V;
    collider->vy = -INIT_V;
    bloodCount = BLOOD_DELAY;
}

void Head::main() {
    if (!collider) return;
    mapX = static_cast<int>((collider->x + collider->width * 0.5) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height * 0.5) * INV_SCALE);
    takeKicks();
    bleed();
    soccerCheck();
    if (active && squeezed()) kill();
}

// The left contact is tried first and at most one kick is taken per frame, so a head between two
// characters is not punted twice.
void Head::takeKicks() {
    for (const auto* side : {&collider->leftContact, &collider->rightContact}) {
        const auto kicker = side->lock();
        if (kicker && (kicker->properties & Collider::CHARACTER)) {
            punt(*kicker);
            return;
        }
    }
}

void Head::punt(const Collider& kicker) {
    bloodCount = BLOOD_DELAY;
    // a head lying still is asleep in the world: the kick must wake it to take effect
    collider->awake = Collider::AWAKE_DELAY;
    // Half the kicker's sideways speed is added, and the same amount always goes upwards: a kicker
    // moving at -4 adds -2 to vx and -2 to vy.
    collider->vy -= std::abs(kicker.vx * 0.5);
    collider->vx += kicker.vx * 0.5;
}

// bloodCount falls only on frames when the head moves, so a resting head keeps what is left for
// its next movement; a kick refills it.
void Head::bleed() {
    const bool moving = std::abs(collider->vx) > TOLERANCE || std::abs(collider->vy) > TOLERANCE;
    if (!moving || bloodCount <= 0) return;
    --bloodCount;
    if (!renderer || !game) return;
    // A negative debrisType becomes a huge size_t, so this one test rejects both ends of the
    // range.
    if (static_cast<size_t>(debrisType) >= renderer->smallDebrisBlits.size()) return;
    auto [blit, print] = renderer->pickDebris(debrisType);
    const double vx = -1 + collider->vx + game->random.range(1);
    const double vy = -game->random.range(1);
    renderer->addDebris(collider->x + collider->width * 0.5, collider->y + collider->height, blit,
                        vx, vy, print, true);
}

// Only a contact on a side the head is moving towards counts, so a head at rest does no harm. The
// sides are tried in the order up, right, down, left and the first monster found takes the damage,
// at most one per frame.
void Head::soccerCheck() {
    Character* struck = nullptr;
    if (collider->vy < -TOLERANCE) struck = ownerOf(collider->upContact, Collider::MONSTER);
    if (!struck && collider->vx > TOLERANCE)
        struck = ownerOf(collider->rightContact, Collider::MONSTER);
    if (!struck && collider->vy > TOLERANCE)
        struck = ownerOf(collider->downContact, Collider::MONSTER);
    if (!struck && collider->vx < -TOLERANCE)
        struck = ownerOf(collider->leftContact, Collider::MONSTER);
    if (struck) struck->applyDamage(damage, nameToString());
}

bool Head::squeezed() const {
    const int p = collider->pressure;
    return ((p & Collider::LEFT) && (p & Collider::RIGHT)) ||
           ((p & Collider::UP) && (p & Collider::DOWN));
}

// Both the crush callback and the squeeze test in main lead here, and the active test keeps a head
// from bursting twice. The demon boss's race skips the random draw and always tries to drop its
// face.
void Head::kill() {
    if (!active) return;
    if (name == Character::BALROG || (game && game->random.value() <= FACE_DROP_CHANCE)) dropFace();
    if (renderer && collider) {
        renderer->createDebrisExplosion(*collider, 4, 10, debrisType);
        renderer->createDebrisRect(*collider, 0, 10, debrisType);
    }
    if (collider && collider->world) collider->world->removeCollider(collider);
    active = false;
}

void Head::dropFace() {
    auto clip = game && game->library ? game->library->getCharacterHeadGfx(name) : nullptr;
    if (!clip) {
        HostServices::trace("no face for a head of race " + std::to_string(name));
        return;
    }
    // The race goes in as the face's level, which decides what the wearer turns into.
    auto face = std::make_shared<Face>(clip, name);
    face->uniqueNameStr = uniqueNameStr;
    face->theBalrog = theBalrog;
    face->dropToMap(mapX, mapY);
    print("a " + Item::raceName(name) + " face is created");
}

void Head::render() {
    if (!gfx || !collider) return;
    // The graphic is placed by the middle of its bottom edge, while the collider is kept by its
    // top-left corner. A faded graphic gains 0.1 alpha per frame, so from 0 it takes about ten
    // frames to become solid.
    gfx->x = std::trunc(collider->x + collider->width * 0.5);
    gfx->y = std::round(collider->y + collider->height);
    if (gfx->alpha < 1) gfx->alpha = std::min(1.0, gfx->alpha + 0.1);
    Entity::render();
}

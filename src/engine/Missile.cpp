// A missile's making and its flight: the body, its place beside the sender, light and look,
// the point-blank check, the frame's contact and the drawing.
#include "engine/Missile.h"

#include <cmath>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/DisplayObject.h"
#include "util/PoolAllocator.h"

Character* Missile::target = nullptr;

namespace {
constexpr double EDGE = 1e-8;
constexpr int EFFECT_LIGHT_RADIUS = 3;
constexpr int EFFECT_LIGHT_STRENGTH = 112;
constexpr int HOLY_LIGHT_RADIUS = 15;
const ColorTransform BLACK(0, 0, 0, 1, 0, 0, 0, 0);
const ColorTransform WHITE(0, 0, 0, 1, 255, 255, 255, 0);
const ColorTransform CRIMSON(0.7, 0, 0, 1, 0, 0, 0, 0);
// Debris material of a drip trail.
constexpr int DRIP_TRAIL = -1;

Character* ownerOf(const Collider& c) {
    return dynamic_cast<Character*>(static_cast<Entity*>(c.userData.lock().get()));
}

int32_t cellAt(const CollisionWorld& world, int column, int row) {
    if (row < 0 || column < 0 || row >= static_cast<int>(world.map.size()) ||
        column >= static_cast<int>(world.map[static_cast<size_t>(row)].size()))
        return 0;
    return world.map[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
} // namespace

std::shared_ptr<Missile> Missile::launch(const MissileLaunch& l) {
    // archers keep loosing arrows all fight long: the memory is the pool's, not the heap's
    auto m = std::allocate_shared<Missile>(PoolAllocator<Missile>(), l.mc);
    m->type = l.type;
    m->dx = l.dx;
    m->dy = l.dy;
    m->speed = l.speed;
    m->effect = l.effect;
    m->sender = l.sender;
    m->item = l.item;
    m->clipRect = l.clipRect;
    m->reflections = l.reflections;
    m->alchemical = l.alchemical;
    m->ammunition = l.type == ITEM && l.item && l.item->location == Item::EQUIPPED;
    m->callMain = true;
    m->addToGame();
    m->createBody(l);
    m->lightAndLook();
    m->placeOffsets();
    m->ghostCheck();
    return m;
}

// The graphic's bounds at (x, y) as its registration point; a cog's bolt is a small square.
// A missile without a graphic takes the bolt's square too, so it still has a body.
void Missile::createBody(const MissileLaunch& l) {
    const int32_t properties = Collider::LEFT | Collider::RIGHT | Collider::MISSILE | l.firingTeam;
    graphicBounds = gfx ? gfx->getBounds(gfx.get()) : Rectangle();
    if (type == CHAOS || graphicBounds.width <= 0 || graphicBounds.height <= 0) {
        const double side = 2 * CHAOS_MISSILE_RADIUS;
        collider = std::allocate_shared<Collider>(
            PoolAllocator<Collider>(), l.x - CHAOS_MISSILE_RADIUS, l.y - CHAOS_MISSILE_RADIUS, side,
            side, SCALE, properties, l.ignore, Collider::HOVER);
        collider->userData = weak_from_this();
    } else {
        createCollider(l.x, l.y, properties, l.ignore, Collider::HOVER, false);
    }
    placeBySender();
    collider->dampingX = 1;
    collider->dampingY = 1;
    if (item && item->type == Item::WEAPON && item->name == Item::HARPOON) {
        // characters can stand on it, and brains do not see it coming
        collider->properties = (collider->properties | Collider::UP) & ~l.firingTeam;
        speed *= 0.5;
        reflections = HARPOON_REFLECTIONS;
    }
    tileOfCentre(mapX, mapY);
    if (game && game->world) game->world->restoreCollider(collider);
}

void Missile::placeBySender() {
    if (!sender || !sender->collider) return;
    const Collider& s = *sender->collider;
    Collider& c = *collider;
    const double centre = s.x + s.width * 0.5;
    if (dx < 0) c.x = centre - c.width;
    if (dx > 0) c.x = centre;
    c.y = s.y + (s.height - c.height) * 0.5;
    if (c.y + c.height > s.y + s.height) c.y = s.y + s.height - c.height;
}

// The effect that counts lights it and gives it its look: the carried one (not a dart's), else
// one of the item's enchantments.
void Missile::lightAndLook() {
    std::shared_ptr<Effect> counting = type != DART ? effect : nullptr;
    if (!counting && item && !item->effects.empty() && game)
        counting = item->effects[static_cast<size_t>(
            game->random.rangeInt(static_cast<double>(item->effects.size())))];
    if (gfx && item && !ammunition) itemTint = gfx->colorTransform;
    if (counting) {
        int radius = EFFECT_LIGHT_RADIUS, strength = EFFECT_LIGHT_STRENGTH;
        if (counting->name == Effect::LIGHT) {
            radius = 5 + static_cast<int>(std::ceil(counting->level / 2.0));
            strength = 255;
        }
        if (counting->name == Effect::HOLY) {
            radius = HOLY_LIGHT_RADIUS;
            strength = 255;
        }
        if (game && game->lightMap)
            game->lightMap->setLight(shared_from_this(), radius, strength);
        else
            light = radius;
        switch (counting->name) {
        case Effect::CHAOS:
            if (gfx) gfx->colorTransform = BLACK;
            trail(Renderer::STONE);
            break;
        case Effect::LIGHT:
        case Effect::XP:
        case Effect::HOLY:
            if (gfx) gfx->colorTransform = WHITE;
            break;
        case Effect::LEECH:
            if (gfx) gfx->colorTransform = CRIMSON;
            break;
        case Effect::BLEED:
            trail(Renderer::BLOOD);
            break;
        case Effect::FEAR:
            if (gfx) gfx->colorTransform = BLACK;
            trail(DRIP_TRAIL);
            break;
        default:
            break;
        }
    }
    lookOfItem();
}

void Missile::lookOfItem() {
    if (!item || item->type != Item::WEAPON || item->name != Item::GUN_LEECH) return;
    if (gfx) gfx->colorTransform = CRIMSON;
    trail(Renderer::BLOOD);
}

// From the body's corner to the graphic's registration point; a mirrored graphic reaches
// the other way.
void Missile::placeOffsets() {
    offsetX = -graphicBounds.x;
    offsetY = -graphicBounds.y;
    if (gfx && gfx->scaleX < 0) offsetX = graphicBounds.width + graphicBounds.x;
    if (gfx && gfx->scaleY < 0) offsetY = graphicBounds.height + graphicBounds.y;
}

void Missile::tileOfCentre(int& column, int& row) const {
    column = static_cast<int>(std::floor((collider->x + collider->width * 0.5) * INV_SCALE));
    row = static_cast<int>(std::floor((collider->y + collider->height * 0.5) * INV_SCALE));
}

// Out of a wall face it was fired into, then onto whoever it was fired inside. It flies on
// either way; a miss lets it pass out of the one it missed.
void Missile::ghostCheck() {
    if (!game || !game->world) return;
    const CollisionWorld& world = *game->world;
    Collider& c = *collider;
    if (type == ITEM || type == RUNE) {
        const int left = static_cast<int>(std::floor(c.x * INV_SCALE));
        const int top = static_cast<int>(std::floor(c.y * INV_SCALE));
        if (cellAt(world, left, top) & Collider::RIGHT) c.x = (left + 1) * SCALE + EDGE;
        const int right = static_cast<int>(std::floor((c.x + c.width - EDGE) * INV_SCALE));
        const int bottom = static_cast<int>(std::floor((c.y + c.height - EDGE) * INV_SCALE));
        if (cellAt(world, right, bottom) & Collider::LEFT) c.x = right * SCALE - c.width;
    }
    const auto touching = world.getCollidersIn(c, collider.get(), -1, c.ignoreProperties);
    for (const auto& body : touching) {
        Character* character = ownerOf(*body);
        if (!character || character == sender.get()) continue;
        if (type != ITEM) {
            hitCharacter(*character);
            // spent: flying on, it must not lay the same effect on someone else
            effect.reset();
            return;
        }
        if (!sender) return;
        const int result = sender->hit(*character, Item::MISSILE | Item::THROWN);
        if (result != Character::MISS) {
            hitCharacter(*character, result);
            return;
        }
        c.ignoreProperties |= Collider::SOLID;
    }
}

void Missile::main() {
    if (!active || !collider) return;
    tileOfCentre(mapX, mapY);
    collider->vx = speed * dx;
    collider->vy = speed * dy;
    collider->awake = Collider::AWAKE_DELAY;
    if (collider->pressure != 0)
        meetContact();
    else if (leavingTheMap())
        kill();
    else
        flyFree();
}

// The world's bounds stop a body without pressing it: a missile that reaches them has left.
bool Missile::leavingTheMap() const {
    if (!game || !game->world) return false;
    const Rectangle& b = game->world->bounds;
    const Collider& c = *collider;
    return (dx < 0 && c.x <= b.x) || (dx > 0 && c.x + c.width >= b.x + b.width) ||
           (dy < 0 && c.y <= b.y) || (dy > 0 && c.y + c.height >= b.y + b.height);
}

void Missile::meetContact() {
    const std::shared_ptr<Collider> contact = collider->getContact();
    if (!contact) {
        meetMap();
        return;
    }
    Character* character = ownerOf(*contact);
    if (!character) {
        if (reflections > 0)
            reflect();
        else
            kill();
        return;
    }
    if (character == sender.get() || (sender && !sender->enemy(*character))) return;
    target = character;
    const auto keep = character->weak_from_this().lock();
    meetCharacter(*character);
    target = nullptr;
}

void Missile::meetCharacter(Character& character) {
    if (reflectedByProtection(character)) return;
    if (type != ITEM) {
        hitCharacter(character);
        kill();
        return;
    }
    const int result = sender ? sender->hit(character, Item::MISSILE | Item::THROWN, item.get())
                              : static_cast<int>(Character::MISS);
    if (result != Character::MISS) {
        hitCharacter(character, result);
        kill();
        return;
    }
    if (character.type & (Character::STONE | Character::GATE)) {
        kill();
        return;
    }
    const bool facing = (dx < 0 && (character.looking & Character::RIGHT)) ||
                        (dx > 0 && (character.looking & Character::LEFT));
    if (carriesThrownItem() && facing) {
        const std::shared_ptr<Item> caught = std::move(item);
        character.catchThrowable(caught);
        kill();
        return;
    }
    passThru(*character.collider);
}

// A protected character turns the missile back with a chance of 1 - max(p, 0.5).
bool Missile::reflectedByProtection(Character& character) {
    if (character.protectionModifier >= 1 || !game) return false;
    if (game->random.value() <=
        std::max(character.protectionModifier, Character::MIN_PROTECTION_MODIFIER))
        return false;
    reflect(&character);
    return true;
}

// A wall: turned to chaos when the tile beside it in x can be, else a bounce or the end. A
// missile flying straight up or down tests the tile to its left.
void Missile::meetMap() {
    const int beside = dx > 0 ? mapX + 1 : mapX - 1;
    if (alchemical && transmutable(beside, mapY))
        alchemy(beside, mapY);
    else if (reflections > 0)
        reflect();
    else
        kill();
}

void Missile::flyFree() {
    collider->ignoreProperties &= ~Collider::SOLID;
    layTrail();
    if (!sender || !sender->active) return;
    if (strikesWithLightning()) quickening();
    if (catchable && sender->collider && collider->intersects(*sender->collider)) {
        const std::shared_ptr<Character> thrower = sender;
        const std::shared_ptr<Item> returned = item;
        const bool landed =
            returned && !(returned->type == Item::WEAPON && returned->name == Item::BOMB);
        kill();
        if (landed) returned->collect(*thrower, true);
    }
}

void Missile::layTrail() {
    if (!debris || !renderer) return;
    if (debrisType == DRIP_TRAIL)
        renderer->createDrips(collider, 1, Renderer::STONE);
    else
        renderer->createDebrisRect(*collider, -dx, 2, debrisType);
}

bool Missile::strikesWithLightning() const {
    if (type == ITEM) return item && item->type == Item::WEAPON && item->name == Item::LIGHTNING;
    return type == RUNE && effect && effect->name == Effect::XP;
}

void Missile::render() {
    if (!gfx || !collider) return;
    gfx->x = std::trunc(collider->x + offsetX);
    gfx->y = std::trunc(collider->y + offsetY);
    if (!clipRect || !renderer || !renderer->bitmap) {
        drawGfx();
        return;
    }
    Rectangle clip = *clipRect;
    clip.x -= renderer->bitmap->x;
    clip.y -= renderer->bitmap->y;
    drawGfx(&clip);
}

// What a missile does to what it meets: the hit of each kind, passing through, reflection,
// its end with the thrown item's landing or the bomb's blast, alchemy and the lightning.
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Missile.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "engine/Trap.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/Lightning.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/Shape.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"

namespace {
// Used twice: as the piece count of the explosion and as the number of passes in smear, which adds
// four pieces a pass, so 120 there.
constexpr int ALCHEMY_DEBRIS = 30;
constexpr double ALCHEMY_DEBRIS_SPEED = 5;
const std::string ALCHEMY_SOUND_KEY = "alchemy";
const std::string LIGHTNING_SOUND_KEY = "lightning";

// The type is tested as bits, so one mask covers both kinds. Rune, dart and chaos hits on such a
// character return before anything is applied, which also leaves a rune item unspent.
bool isBlock(const Character& c) {
    return (c.type & (Character::STONE | Character::GATE)) != 0;
}

void queue(const std::string& name) {
    Entity::queueSound(name);
}
} // namespace

// The result bits in hitResult matter to ITEM alone, where they decide critical and stun. The
// other kinds work through the effect, and without one the hit does nothing.
void Missile::hitCharacter(Character& character, int hitResult) {
    switch (type) {
    case ITEM:
        if (sender && item) applyItem(character, hitResult);
        break;
    case RUNE:
        if (isBlock(character) || !effect) return;
        Item::revealName(effect->name);
        applyEffect(character, effect->nameToString() + " cast upon " + character.nameToString());
        item.reset(); // the rune is used up
        break;
    case DART:
        if (isBlock(character) || !effect) return;
        applyEffect(character, effect->nameToString() + " dart hits " + character.nameToString());
        break;
    case CHAOS:
        if (isBlock(character) || !effect) return;
        applyEffect(character, "? hits " + character.nameToString());
        break;
    default:
        break;
    }
}

void Missile::applyEffect(Character& character, const std::string& line) {
    print(line);
    // The effect wants a shared owner of the victim; a character not held by a shared_ptr gets the
    // message and the sound but no effect.
    if (auto victim = std::static_pointer_cast<Character>(character.weak_from_this().lock()))
        effect->apply(victim);
    queue("runeHit");
}

// The shot or throw of a weapon: the sender's numbers and the item's together.
void Missile::applyItem(Character& c, int hitResult) {
    const auto victim = std::static_pointer_cast<Character>(c.weak_from_this().lock());
    // The hit provokes the victim against the sender, unless it is already attacking or fleeing; a
    // fight or flight under way is not redirected.
    if (c.brain && c.brain->state != Brain::ATTACK && c.brain->state != Brain::FLEE)
        c.brain->attack(sender);
    // Set before the damage below, because Monster::applyDamage compares itself with the player's
    // victim to decide whether the enemy health bar shows.
    if (sender->type == Character::PLAYER) sender->victim = victim;
    const bool critical = (hitResult & Character::CRITICAL) != 0;
    if (critical && renderer) renderer->shake(0, SHAKE);
    if (!item->effects.empty() && c.active && !isBlock(c)) c.applyWeaponEffects(*item);
    // Endurance of body and armour add up: 0.3 and 0.2 leave a damping of 0.5, halving knockback
    // and stun. A sum of 1 or more gives 0, never a negative push.
    const double damping = std::max(0.0, 1 - (c.endurance + (c.armour ? c.armour->endurance : 0)));
    double knockback = (item->knockback + sender->knockback) * damping;
    // The sign carries the direction: negative pushes left. A missile with no sideways movement
    // keeps the positive value.
    if (dx < 0) knockback = -knockback;
    if (hitResult & Character::STUN) {
        const double stun = (item->stun + sender->stun) * damping;
        if (stun != 0) c.applyStun(stun);
    }
    // A thrown item gets the sender's full damage, any other a quarter of it. With item damage 10
    // and sender damage 8 that is 18 for a throw and 12 for a shot.
    double damage =
        item->damage + ((item->range & Item::THROWN) ? sender->damage : sender->damage * 0.25);
    // A modifier below 1 scales the damage down, but no further than the minimum, so protection
    // can't cancel a hit entirely.
    if (c.protectionModifier < 1)
        damage *= std::max(c.protectionModifier, Character::MIN_PROTECTION_MODIFIER);
    if (critical) damage *= 2;
    // A critical hit with a blessed item always smites, without a random draw; otherwise the
    // chance grows with the item's level. Smiting splits the damage rather than adding to it: 10
    // doubled to 20 by a critical gives 10 to the smite and leaves 10 for the hit.
    if (item->holyState == Item::BLESSED &&
        (critical || (game && game->random.value() < Character::SMITE_PER_LEVEL * item->level))) {
        c.smite(dx < 0 ? Character::LEFT : Character::RIGHT, damage * 0.5);
        damage *= 0.5;
    }
    const bool bloodArmour =
        c.armour && c.armour->type == Item::ARMOUR && c.armour->name == Item::BLOOD;
    // Must run before applyDamage, since the gain is capped by the health the victim still has.
    // Leech of 0.3 and 0.9 counts as 1, so 12 damage on a victim with 5 health heals the sender by
    // 5.
    if ((sender->leech > 0 || item->leech > 0) && !bloodArmour && !(c.type & Character::STONE))
        sender->applyHealth(
            std::min(std::min(1.0, sender->leech + item->leech) * damage, c.health));
    c.applyDamage(damage, sender->nameToString(), knockback, critical, sender.get());
    if (renderer)
        renderer->createDebrisSpurt(
            collider->x + collider->width * 0.5, collider->y + collider->height * 0.5,
            dx < 0 ? -SPURT_SPEED : SPURT_SPEED, SPURT_PIECES, c.debrisType);
}

// Into the far side of the body so the missile flies on out of it.
void Missile::passThru(const Collider& other) {
    // One unit of overlap is kept. For a body at 100 with width 16 and a missile of width 4,
    // flying right puts the missile at 111, its right edge at 115 against the body's 116; flying
    // left puts it at 101.
    if (dx > 0) collider->x = other.x + other.width - 1 - collider->width;
    if (dx < 0) collider->x = other.x + 1;
}

// Turns the missile back the way it came. Called without a reflector, as alchemy does, it changes
// the direction and keeps the side and sender.
void Missile::reflect(Character* reflector) {
    // The count stops at zero and does not forbid the bounce; whether one is left is for the
    // caller to test, as alchemy does.
    if (reflections > 0) --reflections;
    if (type != ITEM && renderer)
        renderer->createSparks(collider->x + collider->width * 0.5,
                               collider->y + collider->height * 0.5, -dx, -dy, SPARKS);
    if (dx != 0) {
        dx = -dx;
        // The scale is negated rather than set, so a clip already mirrored turns back to its first
        // facing.
        if (gfx) gfx->scaleX = -gfx->scaleX;
    }
    if (dy != 0) {
        dy = -dy;
        if (gfx) gfx->scaleY = -gfx->scaleY;
    }
    placeOffsets();
    queue("thud");
    // Clears the speed the body still has from the old heading.
    collider->vx = 0;
    collider->vy = 0;
    if (carriesThrownItem()) catchable = true;
    // Changing sides needs both brains, since the team bits are read from them; lacking either,
    // the missile stays the old sender's.
    if (!reflector || !reflector->brain || !sender || !sender->brain) return;
    // it now flies for the reflector's side
    collider->properties =
        (collider->properties & ~sender->brain->firingTeam) | reflector->brain->firingTeam;
    // The old sender's bits go first and the reflector's come second, so bits both share survive.
    // With 0110 for the sender and 0011 for the reflector, 0110 becomes 0011.
    collider->ignoreProperties =
        (collider->ignoreProperties & ~sender->missileIgnore) | reflector->missileIgnore;
    // Comes last because the lines above still read the old sender. From here on hits and blasts
    // are credited to the reflector.
    sender = std::static_pointer_cast<Character>(reflector->weak_from_this().lock());
}

// Ends the flight once; a repeated call returns at the active test, so an item can't land twice.
void Missile::kill() {
    if (!active) return;
    if (type != ITEM && renderer && collider)
        renderer->createSparks(collider->x + collider->width * 0.5,
                               collider->y + collider->height * 0.5, dx, dy, SPARKS);
    if (collider && collider->world) collider->world->removeCollider(collider);
    // Cleared before the item is set off, so that a call to kill during the landing or blast finds
    // the missile already ended.
    active = false;
    if (carriesThrownItem()) setOffThrownItem();
    item.reset(); // ammunition vanishes
}

// A bomb blows up at the missile's tile; anything else thrown lands there, facing right again.
// A tile off the grid is brought to the nearest one on it.
void Missile::setOffThrownItem() {
    landingTile();
    // Moving the item out empties the missile's own pointer, so it no longer holds what now lies
    // on the map or has gone into the blast.
    const std::shared_ptr<Item> thrown = std::move(item);
    if (thrown->type == Item::WEAPON && thrown->name == Item::BOMB) {
        // Dividing by 4.0 keeps the fraction for ceil: level 0 gives 1, levels 1 to 4 give 2, and
        // level 5 gives 3.
        Explosion::create(0, mapX, mapY, 1 + static_cast<int>(std::ceil(thrown->level / 4.0)),
                          thrown->damage, sender, thrown,
                          collider ? collider->ignoreProperties : 0);
        // A bomb is spent, so it is marked as belonging nowhere instead of being dropped.
        thrown->location = Item::UNASSIGNED;
        return;
    }
    restoreItemLook();
    thrown->dropToMap(mapX, mapY);
}

void Missile::landingTile() {
    tileOfCentre(mapX, mapY);
    if (!game || !game->world) return;
    // In a world 40 columns wide, column 40 becomes 39 and -1 becomes 0. The inner max keeps the
    // upper bound from falling below the lower one in an empty world, which std::clamp does not
    // allow.
    mapX = std::clamp(mapX, 0, std::max(0, game->world->width - 1));
    mapY = std::clamp(mapY, 0, std::max(0, game->world->height - 1));
}

void Missile::restoreItemLook() {
    if (!gfx) return;
    gfx->scaleX = 1;
    gfx->scaleY = 1;
    // The tint is optional; without a stored one the clip keeps the colours it has.
    if (itemTint) gfx->colorTransform = *itemTint;
}

// Takes the thrown item out of flight with no landing and no blast, even for a bomb. The item
// comes back marked as dropped on the tile it was over, and the missile is finished. Null means it
// was already inactive or carried nothing thrown.
std::shared_ptr<Item> Missile::packThrownItem() {
    if (!active || !carriesThrownItem()) return nullptr;
    landingTile();
    if (collider && collider->world) collider->world->removeCollider(collider);
    active = false;
    const std::shared_ptr<Item> thrown = std::move(item);
    restoreItemLook();
    thrown->location = Item::DROPPED;
    thrown->mapX = mapX;
    thrown->mapY = mapY;
    return thrown;
}

// Chaos takes any full wall. A heal or XP rune needs a wall tile that is free: no pit beside
// it, no chaos or stone in it, nobody in it, nothing in its entity cell. Open air is refused
// too: a stone that never breaks would seal a corridor for good.
bool Missile::transmutable(int column, int row) const {
    if (!effect || !game || !game->world) return false;
    const auto& cells = game->world->map;
    // Bounds are tested before any indexing, and the column against its own row, so rows need not
    // be equally long.
    if (row < 0 || column < 0 || row >= static_cast<int>(cells.size()) ||
        column >= static_cast<int>(cells[static_cast<size_t>(row)].size()))
        return false;
    const int32_t cell = cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // Comparing with the whole mask demands every SOLID bit; a cell with just some of them is no
    // full wall.
    const bool wall = (cell & Collider::SOLID) == Collider::SOLID;
    if (effect->name == Effect::CHAOS) return wall;
    if (effect->name != Effect::HEAL && effect->name != Effect::XP) return false;
    if (!wall || (cell & (Collider::CHAOS | Collider::STONE))) return false;
    const Rectangle tile(column * SCALE, row * SCALE, SCALE, SCALE);
    // The missile's own body is left out of the search, since it may touch the tile it strikes and
    // would otherwise block itself.
    if (pitTouches(tile) || !game->world->getCollidersIn(tile, collider.get()).empty())
        return false;
    // With no tile manager there is no entity cell to be occupied, so the tile passes.
    return !game->mapTileManager ||
           game->mapTileManager->getTile(column, row, MapTileManager::ENTITY_LAYER).empty();
}

bool Missile::pitTouches(const Rectangle& tile) const {
    for (const auto& e : game->entities) {
        // The cast yields null for other entities and for empty pointers, so both are skipped. An
        // inactive pit does not count.
        const auto* trap = dynamic_cast<const Trap*>(e.get());
        if (trap && trap->active && trap->name == Trap::PIT && trap->rect.intersects(tile))
            return true;
    }
    return false;
}

// Turns the struck tile into a chaos wall or a stone, then ends the missile. Every effect but
// chaos raises a stone with no further test, so the tile must have passed transmutable beforehand.
void Missile::alchemy(int column, int row) {
    if (!effect) {
        kill();
        return;
    }
    int material = Renderer::STONE;
    if (effect->name == Effect::CHAOS) {
        // The hook is null while no game is installed; that counts as a failed wall.
        const std::shared_ptr<Entity> wall =
            initInvasionSite ? initInvasionSite(column, row, collider.get()) : nullptr;
        // When no wall comes about, the missile bounces if it has reflections left and dies
        // otherwise. It keeps its item, so a thrown one still lands.
        if (!wall) {
            if (reflections > 0)
                reflect();
            else
                kill();
            return;
        }
        // Only a missile that carries an item announces the wall; one without changes it silently.
        if (item) print("chaos wall created");
    } else {
        material = raiseStone(column, row);
        Item::revealName(effect->name);
    }
    const Rectangle block(column * SCALE, row * SCALE, SCALE, SCALE);
    if (renderer) {
        renderer->createDebrisExplosion(block, ALCHEMY_DEBRIS_SPEED, ALCHEMY_DEBRIS, material);
        smear(block, material);
    }
    if (game && game->soundQueue)
        game->soundQueue->addRandom(ALCHEMY_SOUND_KEY, SoundGroups::STONE_DEATHS);
    item.reset(); // the rune is used up
    // The item has to be gone by now, or kill would land a carried one on the map after its magic
    // was spent.
    kill();
}

// A heal rune leaves a heal stone, an XP rune a grind wheel; returns the debris material.
int Missile::raiseStone(int column, int row) {
    const bool heal = effect->name == Effect::HEAL;
    const int layer = MapTileManager::ENTITY_LAYER;
    // The stone is made for the same layer it is then entered in, the one transmutable found
    // empty.
    auto stone = Stone::createOnTile(column, row, heal ? Stone::HEAL : Stone::GRIND, layer);
    if (game && game->mapTileManager) game->mapTileManager->addTile(stone, column, row, layer);
    print(heal ? "healstone created" : "grindstone created");
    return heal ? Renderer::BLOOD : Renderer::STONE;
}

// Smearing pieces leave every edge of the new block.
void Missile::smear(const Rectangle& b, int material) {
    Renderer& r = *renderer;
    Rng& random = game->random;
    const auto m = static_cast<size_t>(material);
    for (int i = 0; i < ALCHEMY_DEBRIS; ++i) {
        // One coin flip fixes the size for all four pieces of the pass, and the print is chosen to
        // match the piece.
        const bool small = random.coinFlip();
        const std::shared_ptr<BlitRect> blit = small ? r.smallDebrisBlits[m] : r.bigDebrisBlits[m];
        const std::shared_ptr<BlitRect> print = small
                                                    ? std::shared_ptr<BlitRect>(r.smallFadeBlits[m])
                                                    : std::shared_ptr<BlitRect>(r.bigFadeBlits[m]);
        r.addDebris(b.x + random.range(b.width), b.y + b.height, blit, 0, random.range(3), print,
                    true);
        r.addDebris(b.x + b.width, b.y + random.range(b.height), blit, -random.range(3), 0, print,
                    true);
        r.addDebris(b.x + random.range(b.width), b.y - 1, blit, 0, -random.range(5), print, true);
        r.addDebris(b.x - 1, b.y + random.range(b.height), blit, random.range(3), 0, print, true);
    }
}

// Two bolts a frame from opposite corners of the body, at the side the missile's kind aims at.
void Missile::quickening() {
    const Collider& c = *collider;
    // The far edges are one less than position plus size, so both corners lie within the body: x
    // 100 and width 8 give 100 and 107.
    const double left = c.x, right = c.x + c.width - 1, top = c.y, bottom = c.y + c.height - 1;
    if (dx > 0) {
        bolt(left, top, false);
        bolt(right, bottom, true);
    } else {
        bolt(left, bottom, false);
        bolt(right, top, true);
    }
    // The sound is asked for on even frames only, while the bolts come with each call.
    if (game && game->frameCount % 2 == 0)
        game->createDistSound(mapX, mapY, LIGHTNING_SOUND_KEY, SoundGroups::LIGHTNINGS);
}

// Picks one random character of the side aimed at and strikes towards it, or towards a random
// height at the world's edge when that pick is unsuitable. There is no second pick, so some bolts
// go wide even with a good target about.
void Missile::bolt(double startX, double startY, bool rightBolt) {
    if (!game || !game->world) return;
    const auto& side = type == ITEM ? Brain::monsterCharacters : Brain::playerCharacters;
    std::shared_ptr<Character> aim;
    if (!side.empty())
        aim = side[static_cast<size_t>(game->random.rangeInt(static_cast<double>(side.size())))];
    const double centre = collider->x + collider->width * 0.5;
    if (aim) {
        const Collider* body = aim->collider.get();
        const double aimCentre = body ? body->x + body->width * 0.5 : centre;
        // A bolt must not cross the missile: with the centre at 50, a right bolt drops an aim at
        // 40 and a left bolt keeps it. An aim exactly at the centre suits both.
        const bool wrongSide = rightBolt ? aimCentre < centre : aimCentre > centre;
        if (!aim->active || !body || aim->state == Character::QUICKENING ||
            aim->state == Character::ENTERING || aim->state == Character::EXITING || wrongSide)
            aim.reset();
    }
    const CollisionWorld& w = *game->world;
    double finishX = rightBolt ? w.width * SCALE : 0;
    double finishY = 0;
    if (aim) {
        finishX = aim->collider->x + aim->collider->width * 0.5;
        finishY = aim->collider->y + aim->collider->height * 0.5;
    } else {
        finishY = game->random.range(w.height) * SCALE;
    }
    if (!game->lightning || !renderer || !renderer->lightningShape) return;
    const bool arrived = game->lightning->strike(renderer->lightningShape->graphics, w.map, startX,
                                                 startY, finishX, finishY);
    // The bolt has been drawn by now whatever it met; harm needs it to arrive at an aim that the
    // sender counts as an enemy.
    if (!arrived || !aim || !sender || !sender->enemy(*aim)) return;
    // A random part of the item's damage times the ratio: a draw of 0.5 with item damage 20 gives
    // 10 times the ratio. Without an item the share is 0.
    double share = game->random.value() * LIGHTNING_DAMAGE_RATIO * (item ? item->damage : 0);
    if (aim->name == Character::BALROG) share *= 0.5;
    aim->applyDamage(share, "lightning");
    renderer->createDebrisSpurt(finishX, finishY, rightBolt ? SPURT_SPEED : -SPURT_SPEED,
                                SPURT_PIECES, aim->debrisType);
}

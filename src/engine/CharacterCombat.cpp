// Melee, the to-hit roll and the receiving side: damage, health, stuns and weapon effects.
#include <algorithm>
#include <array>

#include "Game.h"
#include "ai/Brain.h"
#include "ai/PlayerBrain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Stone.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/DisplayObjectContainer.h"
#include "sound/SoundQueue.h"

namespace {
// The keys of the hit sound groups, by debris material.
const std::array<std::string, 3> HIT_SOUND_KEYS = {"hit0", "hit1", "hit2"};
const std::string MISS_SOUND = "miss";
const std::string STUN_SOUND_KEY = "stun";
const std::string WEAPON_POINT = "weapon";

bool rangeMatches(const Item* item, int range) {
    return item && (item->range & range) != 0;
}
} // namespace

double Character::damping() const {
    // Endurance 0.25 with armour 0.25 leaves 0.5; a sum above 1 leaves 0 rather than reversing the
    // push.
    return std::max(0.0, 1 - (endurance + (armour ? armour->endurance : 0)));
}

int Character::hit(Character& target, int range, const Item* item) {
    if (indifferent) return MISS;
    const double roll = game->random.value();
    if (!item) item = lungeState == LUNGE_FORWARD ? weapon.get() : throwable.get();
    if (roll >= CRITICAL_HIT) return CRITICAL | STUN;
    if (roll <= CRITICAL_MISS) return MISS;
    const bool matches = rangeMatches(item, range);
    const double attackValue = attack + roll + (matches ? item->attack : 0);
    const double defenceValue = target.defence + (target.armour ? target.armour->defence : 0);
    if (attackValue <= defenceValue) return MISS;
    const double stunChance = (stun + (matches ? item->stun : 0)) * target.damping();
    // A zero chance uses no second draw. With 0.5 from attacker and weapon and a target damping of
    // 0.5, the chance is 0.25.
    if (stunChance != 0 && game->random.value() <= stunChance) return HIT | STUN;
    return HIT;
}

// The order matters: startStrike sets hitResult, which later steps read, and the damage is built
// up before it is spent. A base of 10 becomes 20 by a backstab and 40 by a critical result; a
// smite then takes 20 and leaves 20. Leeching comes before damageTarget because it is capped by
// the health the target still has.
void Character::meleeAttack(const std::shared_ptr<Character>& target) {
    if (!target) return;
    Character& t = *target;
    Strike s;
    startStrike(s, t);
    if (hitResult == MISS) {
        if (game->soundQueue) game->soundQueue->add(MISS_SOUND);
    } else {
        takeStrikingHand(s);
        holdTarget(t);
        enchantTarget(s, t);
        racialStrike(t);
        // Read after the enchantments and the racial attack, so that any change they made to
        // endurance or armour counts.
        s.damping = t.damping();
        strikeKnockback(s);
        strikeStun(s, t);
        strikeDamage(s, t);
        backstab(s, t);
        criticalDamage(s);
        smiteTarget(s, t);
        leechTarget(s, t);
        damageTarget(s, t);
        sufferThorns(s, t);
        bloodSpurt(s, t);
    }
    endLunge(target);
    victim = target;
}

void Character::startStrike(Strike& s, Character& target) {
    // Reset before the roll, so a miss spends the attack too.
    attackCount = 0;
    hitResult = hit(target, Item::MELEE);
    s.dir = looking;
}

// The weapon point sets the height of the blood; without a graphic the body's middle does.
void Character::takeStrikingHand(Strike& s) {
    // Two views of one hand: effects, blessing and leech work through whatever item it holds,
    // while knockback, stun and damage are added only from a melee weapon.
    s.item = lungeState == LUNGE_FORWARD ? weapon.get() : throwable.get();
    s.meleeItem = rangeMatches(s.item, Item::MELEE) ? s.item : nullptr;
    if (!gfx) {
        if (collider) {
            s.weaponX = collider->x + collider->width * 0.5;
            s.weaponY = collider->y + collider->height * 0.5;
        }
        return;
    }
    s.weaponX = gfx->x;
    s.weaponY = gfx->y;
    const auto* clip = gfx->asContainer();
    if (!clip) return;
    if (auto point = clip->getChildByName(WEAPON_POINT)) {
        // The point is in the clip's own coordinates, so the scale is applied: with the clip at
        // 100 and scaleX -1, a point at 10 lands on 90.
        s.weaponX += point->x * gfx->scaleX;
        s.weaponY += point->y * gfx->scaleY;
    }
}

void Character::holdTarget(Character& target) const {
    if (!target.isBlock() && target.collider) target.collider->pushDamping = 1;
}

void Character::enchantTarget(const Strike& s, Character& target) const {
    if (s.item && !s.item->effects.empty() && target.active && !target.isBlock())
        target.applyWeaponEffects(*s.item);
}

// Only the nymph's theft reaches into stones.
void Character::racialStrike(Character& target) {
    // Active is tested again because the weapon's effects may just have killed the target.
    if (!specialAttack || !target.active || (target.type & GATE)) return;
    if ((target.type & STONE) && name != NYMPH) return;
    racialAttack(target, hitResult);
}

void Character::strikeKnockback(Strike& s) const {
    s.knockback = (knockback + (s.meleeItem ? s.meleeItem->knockback : 0)) * s.damping;
    if (s.dir & LEFT) s.knockback = -s.knockback;
}

void Character::strikeStun(const Strike& s, Character& target) const {
    if (!(hitResult & STUN)) return;
    // A critical result carries the stun bit even when neither attacker nor weapon has any stun;
    // the length is then 0 and the target is not stunned.
    const double length = (stun + (s.meleeItem ? s.meleeItem->stun : 0)) * s.damping;
    if (length != 0) target.applyStun(length);
}

void Character::strikeDamage(Strike& s, const Character& target) const {
    s.damage = damage + (s.meleeItem ? s.meleeItem->damage : 0);
    // A modifier of 0.25 still lets half the damage through; one of 1 or more changes nothing.
    if (target.protectionModifier < 1)
        s.damage *= std::max(target.protectionModifier, MIN_PROTECTION_MODIFIER);
}

void Character::backstab(Strike& s, const Character& target) const {
    if (name != ROGUE && name != HUSBAND) return;
    // Facing the same way counts as a blow from behind. The mask leaves out the up and down bits.
    if ((looking & (LEFT | RIGHT)) != (target.looking & (LEFT | RIGHT))) return;
    s.damage *= 2;
    if (renderer && target.collider)
        renderer->createDebrisRect(*target.collider, (looking & RIGHT) ? 8 : -8, 30,
                                   target.debrisType);
}

void Character::criticalDamage(Strike& s) const {
    if (hitResult & CRITICAL) s.damage *= 2;
}

// A blessed hand smites by its level (and the attacker's, falling); a fall alone by the
// attacker's level. A critical result smites at once, without a draw.
void Character::smiteTarget(Strike& s, Character& target) {
    const bool critical = (hitResult & CRITICAL) != 0;
    const bool falling = collider && collider->state == Collider::FALL;
    bool smites = false;
    // A blessed item of level 3 and a falling attacker of level 5 give 0.05 * 8 = 0.4. If that
    // draw fails, the fall gets its own at 0.25.
    if (s.item && s.item->holyState == Item::BLESSED) {
        const double levels = s.item->level + (falling ? level : 0);
        smites = critical || game->random.value() < SMITE_PER_LEVEL * levels;
    }
    if (!smites && falling) smites = critical || game->random.value() < SMITE_PER_LEVEL * level;
    if (!smites) return;
    target.smite(s.dir, s.damage * 0.5);
    s.damage *= 0.5;
}

void Character::leechTarget(const Strike& s, const Character& target) {
    const double itemLeech = s.item ? s.item->leech : 0;
    if (leech == 0 && itemLeech == 0) return;
    if (target.isBlock() || (target.armour && target.armour->name == Item::BLOOD)) return;
    // A leech of 0.25 on 20 damage heals 5, but 3 if the target has 3 health left.
    applyHealth(std::min(std::min(1.0, leech + itemLeech) * s.damage, target.health));
}

void Character::damageTarget(const Strike& s, Character& target) {
    target.applyDamage(s.damage, nameToString(), s.knockback, (hitResult & CRITICAL) != 0, this);
}

void Character::sufferThorns(const Strike& s, const Character& target) {
    if (target.thorns == 0) return;
    if (renderer && collider) renderer->createDebrisRect(*collider, 0, 10, debrisType);
    // Works from the damage left after a smite, and returns at most all of it. No push or
    // aggressor is passed on.
    applyDamage(s.damage * std::min(target.thorns, 1.0), target.nameToString());
}

void Character::bloodSpurt(const Strike& s, const Character& target) const {
    if (!renderer || !target.collider) return;
    const Collider& body = *target.collider;
    if ((s.dir & RIGHT) || lungeState == LUNGE_BACK) {
        // Keeps the spurt outside the body: with the body from 100 to 110 and the weapon at 104,
        // it starts at 99 here and at 110 in the other branch.
        const double x = s.weaponX < body.x ? s.weaponX : body.x - 1;
        renderer->createDebrisSpurt(x, s.weaponY, -2, 8, target.debrisType);
    } else {
        const double right = body.x + body.width;
        const double x = s.weaponX >= right ? s.weaponX : right;
        renderer->createDebrisSpurt(x, s.weaponY, 2, 8, target.debrisType);
    }
}

void Character::endLunge(const std::shared_ptr<Character>& target) {
    // The blow may itself have set off quickening, and writing LUNGING over that state would cut
    // it short.
    if (state == QUICKENING) {
        if (lungeState == LUNGE_BACK) {
            lungeState = LUNGE_FORWARD;
            equipmentGfxLayerUpdateCount = game->frameCount;
        }
        return;
    }
    state = LUNGING;
    hitAndRun(target);
}

void Character::hitAndRun(const std::shared_ptr<Character>& target) {
    if (!brain || dynamic_cast<PlayerBrain*>(brain.get()) || !target->brain) return;
    if (bravery >= 1) return;
    // A creature slower than its target stays. With bravery 0.75, one that is fast enough flees on
    // a draw of 0.75 or more.
    if (speed * speedModifier < target->speed * target->speedModifier) return;
    if (game->random.value() >= bravery) brain->flee(target);
}

void Character::applyDamage(double n, const std::string& source, double push, bool critical,
                            Character* aggressor, bool defaultSound) {
    // A blow landing after a blast set off by the same strike killed it finds it dead.
    if (!active) return;
    // In these states a character takes neither damage nor push.
    if (state == ENTERING || state == EXITING || state == QUICKENING) return;
    if (asleep) setAsleep(false);
    health -= n;
    if (defaultSound && game->soundQueue && debrisType >= 0 && debrisType < 3) {
        const auto material = static_cast<size_t>(debrisType);
        game->soundQueue->addRandom(HIT_SOUND_KEYS[material], HIT_SOUNDS[material]);
    }
    if (critical && renderer) renderer->shake(0, 5);
    if (health <= 0) {
        // The critical flag becomes death's decapitation flag; returning here skips the push for a
        // dead body.
        death(source, critical, aggressor);
        return;
    }
    if (push != 0 && collider && collider->world)
        collider->world->addForce(collider, push, 0, KNOCKBACK_DAMPING, KNOCKBACK_DAMPING);
}

void Character::applyHealth(double n) {
    // There is no death test here, so harm has to go through applyDamage.
    health = std::min(health + n, totalHealth);
}

void Character::applyStun(double delay) {
    // The name is compared with a stone kind only under the STONE bit, since for creatures it is a
    // race.
    if (((type & STONE) && name != Stone::DEATH) || (type & GATE)) return;
    if (state == QUICKENING) finishQuicken();
    // Silent while an earlier stun still runs. The new length replaces the old one: 0.5 over 0.8
    // leaves 0.5.
    if (stunCount <= 0) game->createDistSound(mapX, mapY, STUN_SOUND_KEY, STUN_SOUNDS);
    stunCount = delay;
    state = STUNNED;
    lungeState = LUNGE_FORWARD;
    equipmentGfxLayerUpdateCount = game->frameCount;
    if (collider && collider->state == Collider::HOVER) collider->state = Collider::FALL;
}

void Character::applyWeaponEffects(const Item& item) {
    auto on = self();
    if (!on) return;
    // Copies are applied, so the item keeps its own effects for the next hit.
    for (const auto& e : item.effects)
        if (e && e->applicable) e->copy()->apply(on);
}

bool Character::enemy(const Character& target) const {
    if (!target.active || target.state == QUICKENING || target.state == ENTERING ||
        target.state == EXITING)
        return false;
    // The relation is not symmetric: the player's side may strike stones and gates, while a plain
    // stone or gate has no enemies.
    if (type & (PLAYER | MINION)) return (target.type & (MONSTER | STONE | GATE)) != 0;
    if (type & MONSTER) return (target.type & (PLAYER | MINION)) != 0;
    return false;
}

void Character::stompCallback(Collider* stomper) {
    if (!active || state == QUICKENING || state == SMITED || !stomper) return;
    applyStun(0.5);
    auto owner = std::static_pointer_cast<Entity>(stomper->userData.lock());
    auto* stomping = dynamic_cast<Character*>(owner.get());
    if (collider) {
        const double push = stomper->width + (stomping ? stomping->knockback : 0);
        const bool leftOfIt =
            collider->x + collider->width * 0.5 < stomper->x + stomper->width * 0.5;
        // Pushes away from the stomper's centre by its width plus its knockback: 16 and 8 give 24.
        // Equal centres push right.
        collider->vx += leftOfIt ? -push : push;
    }
    if (stomping && stomper->state == Collider::FALL) stomping->stomping = true;
}

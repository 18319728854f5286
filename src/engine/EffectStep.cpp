#include <cmath>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"

// One frame of the effects that act over time: timed healing and bleeding, regeneration,
// the periodic armour effects and the decaying ones.

void Effect::main() {
    auto t = target.lock();
    if (!t) return;
    Character& c = *t;
    if (name == HEAL) healSpark(c);
    const bool armour = source == ARMOUR;
    switch (name) {
    case LIGHT:
        if (!armour) stepLightDecay(c);
        break;
    case HEAL:
        if (armour)
            stepRegeneration(c);
        else
            stepTimedHealth(c, false);
        break;
    case BLEED:
        stepTimedHealth(c, true);
        break;
    case UNDEAD:
        if (!c.undead) break;
        if (source == WEAPON)
            stepTimedHealth(c, false);
        else
            stepRegeneration(c);
        break;
    case THORNS:
    case SLOW:
    case HASTE:
    case PROTECTION:
        if (!armour) stepDecay(c);
        break;
    case TELEPORT:
    case STUN:
    case FEAR:
    case CONFUSION:
    case CHAOS:
        if (armour) stepPeriodic(c);
        break;
    default:
        break;
    }
}

void Effect::healSpark(Character& t) const {
    if (!renderer || !t.collider || game->frameCount % 2 != 0) return;
    const Collider& b = *t.collider;
    renderer->createSparkRect(Rectangle(b.x, b.y, b.width, b.height), 1, 0, -1, t.debrisType);
}

// Heal or bleed healthStep a frame while the count lasts. A finished heal leaves; worn bleed
// armour bleeds once and then stays, inactive.
void Effect::stepTimedHealth(Character& t, bool bleed) {
    if (count > 0) {
        --count;
        if (!bleed) {
            t.applyHealth(healthStep);
            return;
        }
        if (t.undead) return;
        t.applyDamage(healthStep, nameToString(), 0, false, nullptr, false);
        if (!active || !t.active) return;
        bleedDrop(t);
        return;
    }
    if (bleed && source == ARMOUR) {
        if (consolePrint && t.type == Character::PLAYER)
            print("the " + nameToString() + " wears off");
        active = false;
        return;
    }
    wearOff(t);
}

void Effect::bleedDrop(Character& t) const {
    if (!renderer || !t.collider) return;
    const auto type = size_t(t.debrisType);
    if (type >= renderer->smallDebrisBlits.size() || type >= renderer->bigDebrisBlits.size())
        return;
    const Collider& b = *t.collider;
    const double x = b.x + game->random.range(b.width);
    const double y = b.y + game->random.range(b.height);
    if (game->random.coinFlip())
        renderer->addDebris(x, y, renderer->smallDebrisBlits[type], 0, 0,
                            renderer->smallFadeBlits[type], true);
    else
        renderer->addDebris(x, y, renderer->bigDebrisBlits[type], 0, 0,
                            renderer->bigFadeBlits[type], true);
}

// Recomputed when the total health changes.
void Effect::stepRegeneration(Character& t) {
    if (t.totalHealth != targetTotalHealth) startRegeneration(t);
    t.applyHealth(healthStep);
}

void Effect::stepPeriodic(Character& t) {
    const bool held = name == TELEPORT && t.state == Character::STUNNED;
    if (count > 0 && !held) --count;
    if (count > 0 || t.state != Character::WALKING) return;
    triggerPeriodic(t);
}

void Effect::triggerPeriodic(Character& t) {
    if (name == FEAR)
        count = (21 - level) * ARMOUR_COUNTDOWN_STEP;
    else
        count = (20 - game->random.rangeInt(level)) * ARMOUR_COUNTDOWN_STEP;
    switch (name) {
    case TELEPORT:
        teleportCharacter(t);
        break;
    case STUN:
        t.applyStun(level * STUN_PER_LEVEL);
        break;
    case FEAR:
        if (EffectReach::raiseHorror) EffectReach::raiseHorror(t, FEAR_PER_LEVEL);
        break;
    case CONFUSION:
        if (Brain* b = brainOf(t)) b->confuse(CONFUSION_PER_LEVEL);
        break;
    case CHAOS:
        // Chaos armour still counts down in the areas, but casts nothing there.
        if (game->map && game->map->type == Map::AREA) break;
        if (auto self = target.lock()) create(CHAOS, game->random.rangeInt(CHAOS + 1), EATEN, self);
        break;
    default:
        break;
    }
}

// One level off on the frame that finds the count spent, then the count runs on: the first
// level lasts 91 frames, each later one 90. At level 0 it wears off; a level-0 effect stays.
void Effect::stepDecay(Character& t) {
    if (level <= 0) return;
    if (count <= 0) {
        shiftModifier(t, 1, -1);
        if (--level == 0) {
            wearOff(t);
            return;
        }
        count = DECAY_DELAY_PER_LEVEL;
    }
    --count;
}

void Effect::stepLightDecay(Character& t) {
    if (count <= 0) {
        if (level <= 1) {
            wearOff(t);
            return;
        }
        changeLight(t, -(int(std::ceil(level / 2.0)) - int(std::ceil((level - 1) / 2.0))));
        --level;
        count = DECAY_DELAY_PER_LEVEL;
    }
    --count;
}

void Effect::wearOff(Character& t) {
    if (consolePrint && t.type == Character::PLAYER && name != HEAL && name != BLEED &&
        name != UNDEAD)
        print("the " + nameToString() + " wears off");
    dismiss();
}

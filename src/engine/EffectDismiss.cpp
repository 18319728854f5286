/*
 * Detaches an effect from its character and reverses what application changed. dismiss takes it
 * off the character's list, gives an undead rune its chance to answer a death, then lets undo
 * return light, modifiers or total health by rune id. The run's list is not touched here; the
 * effect is only marked inactive. shiftModifier serves both directions, so adding and taking back
 * use the same numbers.
 */
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"

// Taking an effect off: what it still holds goes back, and an undead rune may cheat death.

namespace {
// Far below the smallest step of one level, 0.0125 for thorns, so a modifier still in force is not
// snapped away.
constexpr double SNAP = 0.00001;

// Adding and subtracting fractions such as 0.025 can leave a tiny remainder; this restores the
// exact neutral value.
void snap(double& value, double to) {
    if (std::abs(value - to) < SNAP) value = to;
}
} // namespace

void Effect::dismiss(bool buffer) {
    // Without a target there is nothing to undo, so dismissing a second time is harmless.
    auto t = target.lock();
    active = false;
    if (!t) return;
    // This pointer keeps the effect alive when erase drops the list's own reference.
    auto self = shared_from_this();
    auto& list = t->effects;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (buffer) t->effectsBuffer.push_back(self);
    // An effect set aside in the buffer does not roll for a return from death.
    if (name == UNDEAD && !buffer) mayReturnFromDeath(*t);
    undo(*t);
    target.reset();
}

void Effect::undo(Character& t) {
    switch (name) {
    case LIGHT:
        changeLight(t, -int(std::ceil(level / 2.0)));
        break;
    case THORNS:
        // Worn thorns act through the item; timed thorns give back the levels they still hold.
        if (source != ARMOUR) shiftModifier(t, level, -1);
        snapModifiers(t);
        break;
    case SLOW:
    case HASTE:
    case PROTECTION:
        shiftModifier(t, level, -1);
        snapModifiers(t);
        break;
    case LEECH:
        if (source != ARMOUR) break;
        // The total goes back to the race table's value; current health is not raised with it.
        t.totalHealth = raceHealth(t);
        showHealth(t);
        break;
    default:
        break;
    }
}

void Effect::shiftModifier(Character& t, int levels, int sign) const {
    const double n = double(levels) * sign;
    switch (name) {
    case THORNS:
        t.thorns += n * THORNS_PER_LEVEL;
        break;
    case SLOW:
        t.speedModifier -= n * SLOW_PER_LEVEL;
        t.attackSpeedModifier -= n * SLOW_PER_LEVEL;
        break;
    case HASTE:
        t.speedModifier += n * HASTE_PER_LEVEL;
        t.attackSpeedModifier += n * HASTE_PER_LEVEL;
        break;
    case PROTECTION:
        t.endurance += n * PROTECTION_PER_LEVEL;
        t.protectionModifier -= n * PROTECTION_PER_LEVEL;
        break;
    default:
        break;
    }
}

void Effect::snapModifiers(Character& t) {
    snap(t.thorns, 0);
    snap(t.speedModifier, 1);
    snap(t.attackSpeedModifier, 1);
    snap(t.protectionModifier, 1);
}

void Effect::changeLight(Character& t, int radiusChange) const {
    t.light += radiusChange;
    if (EffectReach::setLight)
        EffectReach::setLight(t, t.light, t.type == Character::PLAYER ? 255 : 150);
}

// A dying character that counts as living may come back (the rogue and her minion) or feed
// the minion, or else open the underworld; certain at level 20.
void Effect::mayReturnFromDeath(Character& t) {
    // An active character is not dying: the rune is merely coming off.
    if (t.active) return;
    bool living = !t.undead;
    // An undead character wearing a face also counts as living if the face's previous race is not
    // marked undead, or is not in the table.
    if (auto face = std::dynamic_pointer_cast<Face>(t.armour); face && face->previousName >= 0) {
        const auto& undeads = Character::stats["undeads"];
        const size_t race = size_t(face->previousName);
        living = living || !(undeads.is_array() && race < undeads.size() && undeads[race] == 1);
    }
    // At level 5 the chance is a quarter. The living test comes first, so others cost no random
    // draw.
    if (!living || game->random.value() >= CHANCE_PER_LEVEL * level) return;
    if (isRogueOrMinion(t)) {
        t.active = true;
        t.applyHealth(t.totalHealth);
        print(t.nameToString() + " returns as undead");
        t.resurrect = true;
        return;
    }
    auto minion = game->minion;
    // An active minion takes the sacrifice, so the portal is tried only without one.
    if (minion && minion->active) {
        minion->applyHealth(minion->totalHealth);
        print("the minion is healed by this sacrifice");
        if (renderer && minion->collider) {
            const Collider& b = *minion->collider;
            renderer->createSparkRect(Rectangle(b.x, b.y, b.width, b.height), 20, 0, -1);
        }
        return;
    }
    if (EffectReach::openAreaPortal && EffectReach::openAreaPortal(t.mapX, t.mapY, Map::UNDERWORLD))
        print("the underworld portal is opened by this sacrifice");
}

/*
 * Works out what a rune does to a character on application: a frame count, a health step, a shift
 * of modifiers or a one-off deed. Each act method returns true to stay attached and false when it
 * is finished, which apply turns into list membership. Health steps divide by 21 - level, so
 * strength climbs steeply towards level 20, and level 21 would divide by zero. Horror and portals
 * go through EffectReach hooks, which are tested first because they may be unset.
 */
#include "engine/Effect.h"

#include <cmath>

#include "Game.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/EffectReach.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "level/Map.h"

// The application table: what each rune does to a character by source, and whether the
// effect stays attached.

void Effect::startTimed(int givenCount, int defaultCount) {
    count = givenCount > 0 ? givenCount : defaultCount;
}

// The first trigger of a periodic armour effect: 30 frames at level 20, 600 at level 1.
void Effect::startPeriodic() {
    count = (21 - level) * ARMOUR_COUNTDOWN_STEP;
}

// A weapon's enchantment acts by chance, 1/20 a level; every other source always acts.
bool Effect::weaponChanceHolds() {
    // At level 5 the roll must fall below 0.25. Sources other than a weapon return before the
    // random draw, so they do not advance the generator.
    return source != WEAPON || game->random.value() < CHANCE_PER_LEVEL * level;
}

bool Effect::actLight(Character& t, int givenCount) {
    // Half the level rounded up, so level 5 adds 3. undo uses the same formula and the two must
    // stay in step.
    changeLight(t, int(std::ceil(level / 2.0)));
    if (source != ARMOUR) startTimed(givenCount, DECAY_DELAY_PER_LEVEL);
    return true;
}

// Worn healing restores the whole health in 180 x (21 - level) frames.
void Effect::startRegeneration(const Character& t) {
    // The total is kept beside the step derived from it. With 90 health at level 20 the step is 90
    // / 180 = 0.5 a frame.
    targetTotalHealth = t.totalHealth;
    healthStep = t.totalHealth / (HEAL_DELAY * (21.0 - level));
}

bool Effect::actHeal(Character& t, int givenCount) {
    if (source == ARMOUR) {
        startRegeneration(t);
        return true;
    }
    // Over the default 180 frames this adds up to 2 / (21 - level) of the total: a tenth at level
    // 1, a fifth at level 11. A longer given count heals more, as the step does not depend on it.
    healthStep = t.totalHealth * 2 / (21.0 - level) / HEAL_DELAY;
    startTimed(givenCount, HEAL_DELAY);
    return true;
}

bool Effect::actBleed(Character& t, int givenCount) {
    // With 100 health at level 1, the default 90 frames add up to 2.5; at level 20 they add up to
    // 50.
    healthStep = t.totalHealth * 0.5 / (21.0 - level) / DECAY_DELAY_PER_LEVEL;
    startTimed(givenCount, DECAY_DELAY_PER_LEVEL);
    return true;
}

bool Effect::actUndead(Character& t, int givenCount) {
    // A living character just carries the rune, with no count or health step; dismiss looks at it
    // when the character dies.
    if (!t.undead) {
        if (source != ARMOUR && source != WEAPON && consolePrint && isRogueOrMinion(t))
            print(t.nameToString() + " may survive death");
        return true;
    }
    switch (source) {
    case ARMOUR:
        startRegeneration(t);
        return true;
    case WEAPON:
        healthStep = t.totalHealth / (21.0 - level) / DECAY_DELAY_PER_LEVEL;
        startTimed(givenCount, DECAY_DELAY_PER_LEVEL);
        return true;
    default:
        // Eaten or thrown, it acts at once and is not kept: level 5 gives a quarter of the total
        // health.
        t.applyHealth(t.totalHealth / 20 * level);
        return false;
    }
}

bool Effect::actTeleport(Character& t) {
    if (weaponChanceHolds()) teleportCharacter(t);
    return false;
}

bool Effect::actModifier(Character& t, int givenCount) {
    // undo makes the same exception, so worn thorns are neither added nor taken back.
    if (name == THORNS && source == ARMOUR) return true;
    shiftModifier(t, level, 1);
    if (source != ARMOUR) startTimed(givenCount, DECAY_DELAY_PER_LEVEL);
    return true;
}

bool Effect::actStun(Character& t) {
    // Level 10 passes 0.5. No chance is rolled here, unlike confusion and fear.
    t.applyStun(level * STUN_PER_LEVEL * 2);
    return false;
}

bool Effect::actConfusion(Character& t) {
    if (!weaponChanceHolds()) return false;
    if (Brain* b = brainOf(t)) b->confuse(CONFUSION_PER_LEVEL * level);
    if (consolePrint) {
        // told again with every confusing blow of a fight: the line reuses its room
        static std::string line;
        line.assign(t.nameToString()).append(" is confused");
        print(line);
    }
    return false;
}

bool Effect::actFear(Character& t) {
    if (!weaponChanceHolds()) return false;
    if (EffectReach::raiseHorror) EffectReach::raiseHorror(t, FEAR_PER_LEVEL * level);
    return false;
}

bool Effect::actPortal(Character& t) {
    if (source == EATEN) {
        // -1 stands for no portal, which is what anyone but the rogue and the minion gets from
        // eating the rune.
        int area = -1;
        if (t.type == Character::PLAYER) {
            area = Map::OVERWORLD;
        } else if (t.type == Character::MINION) {
            const bool husband =
                t.name == Character::HUSBAND || UserData::gameState["husband"].toBool();
            area = husband ? Map::OVERWORLD : Map::UNDERWORLD;
        }
        if (area >= 0 && EffectReach::openAreaPortal)
            EffectReach::openAreaPortal(t.mapX, t.mapY, area);
    } else if (source == THROWN && dynamic_cast<Monster*>(&t) && EffectReach::openMonsterPortal) {
        EffectReach::openMonsterPortal(t);
    }
    return false;
}

bool Effect::actLeech(Character& t) {
    if (source == EATEN || source == THROWN) {
        forceLeech(t);
        return false;
    }
    if (source == ARMOUR) {
        // Worked out from the race table, not the current total, so applying it again does not
        // compound the penalty. At level 8 the total drops by a fifth, and health is then cut to
        // fit under it.
        t.totalHealth = raceHealth(t) * (1 - LEECH_ARMOUR_PENALTY_PER_LEVEL * level);
        t.health = std::min(t.health, t.totalHealth);
        showHealth(t);
    }
    return true;
}

// Below the top level the rogue gains exactly what passes her level's entry; anyone else
// simply levels up. At the top a quickening comes instead.
bool Effect::actXP(Character& t) {
    if (t.level >= Game::MAX_LEVEL) {
        t.quicken();
        return false;
    }
    auto* rogue = dynamic_cast<Player*>(&t);
    const auto& table = Content::xpTable;
    // With 130 xp and a table entry of 200 she is given 71, ending at 201. A level outside the
    // table falls through to levelUp.
    if (rogue && t.level >= 0 && t.level < int(table.size()))
        rogue->addXP(1 + table[size_t(t.level)] - rogue->xp);
    else
        t.levelUp();
    return false;
}

double Effect::raceHealth(const Character& t) {
    // A missing key, a race outside the array or an entry that is not a number reads as 0.
    auto number = [&](const char* key) {
        auto it = Character::stats.find(key);
        if (it == Character::stats.end() || !it->is_array() || t.name < 0 ||
            t.name >= int(it->size()))
            return 0.0;
        const auto& v = (*it)[size_t(t.name)];
        return v.is_number() ? v.get<double>() : 0.0;
    };
    return number("healths") + number("health levels") * t.level;
}

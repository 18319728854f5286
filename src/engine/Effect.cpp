/*
 * Takes a rune effect from the pool, applies it to a character and files it where it will be held
 * and stepped. apply binds the target, then act does the rune's work by rune id and source, and
 * its answer decides whether the effect stays attached. A kept effect joins its character's list,
 * and also the run's list when ticks says it needs stepping; a racial one joins neither. The game
 * pointer is shared by all effects and must be set before a chaos cast or a weapon's chance roll.
 */
#include "engine/Effect.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "ai/Brain.h"
#include "ai/PlayerBrain.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "ui/Console.h"
#include "ui/ProgressBar.h"

Game* Effect::game = nullptr;
Renderer* Effect::renderer = nullptr;
SharedPool<Effect> Effect::pool;
std::set<int> Effect::BANNED_RANDOM_ENCHANTMENTS;

std::shared_ptr<Effect> Effect::create(int name, int level, int source,
                                       const std::shared_ptr<Character>& target, int count,
                                       bool racial, bool consolePrint) {
    // A pooled effect may still carry the state of an earlier use, so a whole fresh value is
    // assigned over it. That assignment leaves the enable_shared_from_this link untouched, which
    // apply relies on when it asks for its own shared pointer.
    auto e = pool.take();
    *e = Effect(name, level, source, consolePrint);
    if (target) e->apply(target, count, racial);
    return e;
}

// Count, target, health step and the racial flag start from their defaults, and consolePrint is
// true again even when this effect was silent.
std::shared_ptr<Effect> Effect::copy() const {
    auto e = pool.take();
    *e = Effect(name, level, source);
    return e;
}

const std::string& Effect::nameToString() const {
    const auto& names = Item::runeNames;
    if (names && name >= 0 && name < int(names->size())) return (*names)[size_t(name)];
    return Item::UNIDENTIFIED;
}

namespace {
// Effect lists grow in big steps, so that spells cast all through a fight soon stop growing them.
void pushWithRoom(std::vector<std::shared_ptr<Effect>>& list, const std::shared_ptr<Effect>& e) {
    // Room grows from 0 to 16, then to 32, then to 64.
    if (list.size() == list.capacity())
        list.reserve(std::max(Effect::HELD_EFFECTS, 2 * list.capacity()));
    list.push_back(e);
}
} // namespace

void Effect::apply(const std::shared_ptr<Character>& on, int givenCount, bool asRacial) {
    if (!on) return;
    count = 0;
    target = on;
    racial = asRacial;
    // Chaos cast at a character becomes one of the other runes, never female polymorph.
    if (name == CHAOS && source != ARMOUR)
        while (name == CHAOS)
            name = game->random.rangeInt(CHAOS + 1);
    // False means nothing is left to hold or undo. Dropping the target makes a later dismiss stop
    // before it takes back modifiers.
    if (!act(*on, givenCount)) {
        target.reset();
        return;
    }
    active = true;
    if (racial) return;
    auto self = shared_from_this();
    if (std::find(on->effects.begin(), on->effects.end(), self) == on->effects.end())
        pushWithRoom(on->effects, self);
    // ticks reads the target's undead flag, so the target must be bound by now.
    if (ticks() &&
        std::find(game->effects.begin(), game->effects.end(), self) == game->effects.end())
        pushWithRoom(game->effects, self);
}

// Which kept effects the run's list steps: the timed, periodic, decaying and regenerating.
bool Effect::ticks() const {
    auto t = target.lock();
    const bool armour = source == ARMOUR;
    switch (name) {
    case LIGHT:
    case THORNS:
    case SLOW:
    case HASTE:
    case PROTECTION:
        return !armour;
    case HEAL:
    case BLEED:
        return true;
    case UNDEAD:
        // On a living character the rune only waits for death; on an undead one there is a health
        // step to work off.
        return t && t->undead;
    default:
        return armour && periodic();
    }
}

// The armour effects that trigger now and then while worn.
bool Effect::periodic() const {
    return name == TELEPORT || name == STUN || name == FEAR || name == CONFUSION || name == CHAOS;
}

bool Effect::act(Character& t, int givenCount) {
    // Caught before the switch, whose cases act at once: putting on teleport armour has to start a
    // countdown, not move the wearer. Chaos on armour also ends here, since apply leaves it
    // unresolved.
    if (source == ARMOUR && periodic()) {
        startPeriodic();
        return true;
    }
    switch (name) {
    case LIGHT:
        return actLight(t, givenCount);
    case HEAL:
        return actHeal(t, givenCount);
    case BLEED:
        return actBleed(t, givenCount);
    case IDENTIFY:
        identify(t);
        return false;
    case UNDEAD:
        return actUndead(t, givenCount);
    case TELEPORT:
        return actTeleport(t);
    case THORNS:
    case SLOW:
    case HASTE:
    case PROTECTION:
        return actModifier(t, givenCount);
    case NULL_RUNE:
        cleanse(t);
        return false;
    case PORTAL:
        return actPortal(t);
    case HOLY:
        prayer(t);
        return false;
    case STUN:
        return actStun(t);
    case POLYMORPH:
        // Kept as an enchantment without transforming the character.
        if (source == WEAPON || source == ARMOUR) return true;
        polymorph(t);
        return false;
    case CONFUSION:
        return actConfusion(t);
    case FEAR:
        return actFear(t);
    case LEECH:
        return actLeech(t);
    case XP:
        return actXP(t);
    case FEMALE_POLYMORPH:
        femalePolymorph(t);
        return false;
    default:
        return false;
    }
}

Brain* Effect::brainOf(Character& t) {
    if (auto* p = dynamic_cast<Player*>(&t); p && p->brain) return p->brain.get();
    return t.brain.get();
}

void Effect::print(const std::string& line) {
    if (game && game->console) game->console->print(line);
}

bool Effect::isRogueOrMinion(const Character& t) {
    return t.type == Character::PLAYER || t.type == Character::MINION;
}

// Other characters have no bar here and either bar may be null; in both cases nothing is drawn.
void Effect::showHealth(Character& t) {
    if (!game) return;
    ProgressBar* bar = t.type == Character::PLAYER   ? game->playerHealthBar.get()
                       : t.type == Character::MINION ? game->minionHealthBar.get()
                                                     : nullptr;
    if (bar) bar->setValue(t.health, t.totalHealth);
}

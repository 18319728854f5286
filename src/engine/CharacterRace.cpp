// Racial attacks, race change and the quest victim's mark.
#include <algorithm>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "runtime/GlowFilter.h"
#include "ui/Console.h"

namespace {
constexpr int RACE_CHANGE_SPARKS = 20;

} // namespace

void Character::racialAttack(Character& target, int hits) {
    if (!racialPowerStrikes(hits)) return;
    switch (name) {
    case NYMPH:
        steal(target);
        break;
    case WEREWOLF:
        werewolfCurse(target);
        break;
    case MIMIC:
        stealForm(target);
        break;
    case NAGA:
        castOn(target, Effect::BLEED);
        if (rank == ELITE) castOn(target, Effect::FEAR);
        break;
    case GORGON:
        castOn(target, Effect::STUN);
        if (rank == ELITE) castOn(target, Effect::SLOW);
        break;
    case UMBER_HULK:
        castOn(target, Effect::CONFUSION);
        break;
    case CACTUAR:
        if (rank == ELITE) castOn(target, Effect::CONFUSION);
        break;
    case BANSHEE:
        castOn(target, Effect::FEAR);
        break;
    case WRAITH:
        if (rank == ELITE) castOn(target, Effect::TELEPORT);
        break;
    case MIND_FLAYER:
        drainLevel(target);
        if (rank == ELITE) {
            castOn(target, Effect::FEAR);
            castOn(target, Effect::CONFUSION);
        }
        break;
    case RAKSHASA:
        castOn(target, Effect::CHAOS);
        if (rank == ELITE) castOn(target, looking == RIGHT ? Effect::BLEED : Effect::HEAL);
        break;
    default:
        break;
    }
}

// A critical always lets the power strike; otherwise a draw against level x 1/40, which a
// nymph halves (an elite nymph's is 0) and a mind flayer makes half as big again.
bool Character::racialPowerStrikes(int hits) {
    if (hits & CRITICAL) return true;
    double draw = game->random.value();
    if (name == NYMPH) draw = rank == ELITE ? 0 : draw * 0.5;
    if (name == MIND_FLAYER) draw *= 1.5;
    return draw <= level * SPECIAL_ATTACK_PER_LEVEL;
}

void Character::castOn(Character& target, int rune) {
    auto t = std::static_pointer_cast<Character>(target.weak_from_this().lock());
    if (t) Effect::create(rune, level, Effect::THROWN, t);
}

// The weapon, else the throwable, else the armour; nothing when the target holds none.
void Character::steal(Character& target) {
    std::shared_ptr<Item> item = target.weapon      ? target.weapon
                                 : target.throwable ? target.throwable
                                                    : target.armour;
    if (!item) return;
    target.unequip(item);
    if ((target.type & (PLAYER | MINION)) && EffectReach::leaveInventory)
        EffectReach::leaveInventory(item);
    target.dropItem(item);
    if (EffectReach::collect) EffectReach::collect(item, *this, false);
    if (brain) brain->flee(std::static_pointer_cast<Character>(target.weak_from_this().lock()));
    print(nameToString() + " stole " + item->nameToString());
    game->createDistSound(mapX, mapY, THEFT_SOUND);
}

void Character::werewolfCurse(Character& target) {
    if (rank == ELITE) {
        print(target.nameToString() + " falls to the " + nameToString() + " curse");
        int race = target.name;
        while (race == target.name)
            race = game->random.rangeInt(RACE_TOTAL);
        target.takeCursedRace(race);
    } else if (target.name != WEREWOLF) {
        print(target.nameToString() + " falls to the werewolf curse");
        target.takeCursedRace(WEREWOLF);
    } else {
        print(target.nameToString() + " is still a werewolf");
    }
    target.raceChangeShow();
}

void Character::stealForm(Character& target) {
    takeCursedRace(target.name);
    print("mimic stole " + target.nameToString() + " form");
    raceChangeShow();
}

// A worn face keeps the present looks: the race waits in the face until it comes off.
void Character::takeCursedRace(int race) {
    if (auto face = std::dynamic_pointer_cast<Face>(armour))
        face->previousName = race;
    else
        changeName(race);
}

void Character::raceChangeShow() {
    if (renderer && collider)
        renderer->createSparkRect(
            Rectangle(collider->x, collider->y, collider->width, collider->height),
            RACE_CHANGE_SPARKS, 0, -1);
    game->createDistSound(mapX, mapY, Effect::POLYMORPH_SOUND);
}

void Character::drainLevel(Character& target) {
    if (target.level <= 1) return;
    const int before = target.level;
    --target.level;
    target.setStats();
    print(nameToString() + " drains a level from " + target.nameToString());
    if (type == PLAYER && target.type == MONSTER)
        if (auto* rogue = dynamic_cast<Player*>(this)) rogue->addXP(before);
    if (auto* rogue = dynamic_cast<Player*>(&target)) {
        // Her experience starts her new level again, so the refresh does not undo the drain.
        const auto& table = Content::xpTable;
        const size_t start = size_t(target.level - 1);
        if (start < table.size()) rogue->xp = table[start];
        rogue->addXP(0);
    }
}

void Character::changeName(int race, std::shared_ptr<DisplayObject> newGfx) {
    if (race == name && !newGfx) return;
    const int oldRace = name;
    name = race;
    if (newGfx)
        gfx = std::move(newGfx);
    else if (game && game->library)
        gfx = game->library->getCharacterGfx(name);
    // Clips are pooled: the one given may be one this character wore before, its scripts gone.
    layeredClip.reset();
    scriptedClip.reset();
    rebuildCollider(oldRace);
    if (brain) brain->wallWalker = isWallWalker(name, rank);
    keepHealthShare();
    if (questVictim) {
        questTarget();
        if (EffectReach::updateQuestName) EffectReach::updateQuestName(*this);
    }
}

// A new body for the new race on the old one's bottom centre, back into the world only when
// the old one was there.
void Character::rebuildCollider(int oldRace) {
    if (!collider) return;
    std::shared_ptr<Collider> old = collider;
    CollisionWorld* world = old->world;
    if (world) world->removeCollider(old);
    createCollider(old->x + old->width / 2, old->y + old->height, old->properties,
                   old->ignoreProperties, Collider::FALL);
    if (!world) return;
    world->restoreCollider(collider);
    if (isWallWalker(name, rank)) return;
    collider->resolveMapInsertion(world);
    mapX = static_cast<int>((collider->x + collider->width / 2) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height / 2) * INV_SCALE);
    if (isWallWalker(oldRace, rank) && strandedAfterWalls(*world)) Effect::teleportCharacter(*this);
}

// A former wall walker inside a wall, or beyond the region reachable from the entrance.
bool Character::strandedAfterWalls(const CollisionWorld& world) const {
    const bool onMap = mapY >= 0 && mapY < int(world.map.size()) && mapX >= 0 &&
                       mapX < int(world.map[size_t(mapY)].size());
    if (!onMap) return false;
    if (world.map[size_t(mapY)][size_t(mapX)] & Collider::WALL) return true;
    const auto& frag = Surface::fragmentationMap;
    return frag && frag->getPixel32(mapX, mapY) != Surface::entranceCol;
}

void Character::keepHealthShare() {
    const double share = totalHealth > 0 ? health / totalHealth : 0;
    setStats();
    health = 0;
    applyHealth(share * totalHealth);
}

void Character::questTarget() {
    questVictim = true;
    if (gfx) gfx->filters = {std::make_shared<GlowFilter>(QUEST_VICTIM_FILTER)};
}

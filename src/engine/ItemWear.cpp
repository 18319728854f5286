// Curses and the effects of wearing: thorns, goggles and indifference.
#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "geom/Pixel.h"
#include "level/Surface.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "ui/Console.h"
#include "ui/menu/GameMenu.h"

namespace {

// What an indifferent wearer's collider passes through: the other side's bodies, plus heads and
// gates for both sides.
constexpr int32_t ROGUE_SIDE_IGNORES = Collider::MONSTER | Collider::HEAD | Collider::GATE;
constexpr int32_t MONSTER_SIDE_IGNORES = Collider::PLAYER | Collider::HEAD | Collider::GATE;

bool rogueSide(const Character& c) {
    return (c.type & (Character::PLAYER | Character::MINION)) != 0;
}

// Brains of the other side that chase the wearer forget it.
void forgetWearer(const Character& wearer) {
    // Only the opposing side is searched: monsters for a player or minion, the player's side for
    // anyone else.
    const auto& others = rogueSide(wearer) ? Brain::monsterCharacters : Brain::playerCharacters;
    for (const auto& other : others) {
        if (!other || !other->brain) continue;
        // The target is a weak pointer. One that has expired locks to null and so can't match the
        // wearer.
        if (other->brain->target.lock().get() == &wearer) other->brain->clear();
    }
}

void setShootOption(bool active) {
    if (Entity::game && Entity::game->gameMenu && Entity::game->gameMenu->missileOption)
        Entity::game->gameMenu->missileOption->active = active;
}

// Beyond a locked gate without the key, she goes back to where the level let her in.
void returnToEntranceRegion(Player& rogue) {
    Game* game = Entity::game;
    // Holding the key leaves her where she is, and so does a missing map or world.
    if (rogue.keyItem || !Surface::fragmentationMap || !game || !game->world ||
        !game->mapTileManager || !game->mapTileManager->mapRect)
        return;
    // The fragmentation map is read at tile coordinates, and its colour tells the region. The
    // entrance colour means she is already on the right side and needs no move.
    if (Surface::fragmentationMap->getPixel32(rogue.mapX, rogue.mapY) == Surface::entranceCol)
        return;
    const Pixel to = Effect::getTeleportTarget(rogue.mapX, rogue.mapY, game->world->map,
                                               *game->mapTileManager->mapRect, true);
    Effect::teleportCharacter(rogue, to);
}

} // namespace

// Leaves blessed items, items already revealed as cursed and indifference armour untouched. The
// curse stays hidden on an item lying about or carried, but an equipped one is revealed at once,
// so its hidden state lasts only until the next call.
void Item::applyCurse() {
    if (holyState == CURSE_REVEALED || holyState == BLESSED) return;
    if (type == ARMOUR && name == INDIFFERENCE) return;
    holyState = CURSE_HIDDEN;
    if (location == EQUIPPED) revealCurse();
}

// The message is printed when the item is being identified or when the player or minion wears it.
// A monster's item changes state silently.
void Item::revealCurse(bool identify) {
    auto w = wearer();
    const bool rogueOrMinion = w && game &&
                               (w.get() == static_cast<Character*>(game->player.get()) ||
                                w.get() == static_cast<Character*>(game->minion.get()));
    if ((identify || rogueOrMinion) && game && game->console) {
        game->console->print("the " + (uniqueNameStr.empty() ? nameStr : uniqueNameStr) +
                             " is cursed!");
        // No null check is needed for the wearer: without identify, this block is reached only if
        // rogueOrMinion holds, which requires one.
        if (!identify && w->undead) game->console->print("but the dead are unaffected...");
    }
    autoEquip = 0;
    holyState = CURSE_REVEALED;
}

// Each call needs one matching removeBuff on the same character. Thorns and infravision are added
// to, not set, so they stack with what the character has from elsewhere.
void Item::addBuff(Character& c) {
    c.thorns += thorns;
    if (type != ARMOUR) return;
    if (name == GOGGLES) c.setInfravision(c.infravision + 1);
    if (name != INDIFFERENCE) return;
    if (c.gfx) c.gfx->alpha = INDIFFERENCE_ALPHA;
    c.indifferent = true;
    if (c.collider) {
        c.collider->properties |= Collider::CORPSE;
        const int32_t ignores = rogueSide(c) ? ROGUE_SIDE_IGNORES : MONSTER_SIDE_IGNORES;
        // Records only the bits the collider lacked, so it must run before the mask is widened. If
        // GATE was already ignored, a player's wearer gains MONSTER and HEAD, and removeBuff later
        // clears just those two and leaves GATE.
        addedIgnores = ignores & ~c.collider->ignoreProperties;
        c.collider->ignoreProperties |= ignores;
    }
    forgetWearer(c);
    if (game && &c == static_cast<Character*>(game->player.get()) && c.weapon)
        setShootOption(false);
}

void Item::removeBuff(Character& c) {
    c.thorns -= thorns;
    if (type != ARMOUR) return;
    if (name == GOGGLES) c.setInfravision(c.infravision - 1);
    if (name != INDIFFERENCE) return;
    c.indifferent = false;
    if (c.collider) {
        c.collider->properties &= ~Collider::CORPSE;
        c.collider->ignoreProperties &= ~addedIgnores;
    }
    // With the record emptied, a stale set of bits can't be stripped from a later collider.
    addedIgnores = 0;
    if (!game || &c != static_cast<Character*>(game->player.get())) return;
    // The shoot option comes back only for a weapon whose range has the missile or thrown bit.
    if (c.weapon) setShootOption((c.weapon->range & (MISSILE | THROWN)) != 0);
    // Comes after the collider has its gate collision back, since she may have walked through a
    // locked gate while indifferent and would be shut in behind it.
    returnToEntranceRegion(*game->player);
}

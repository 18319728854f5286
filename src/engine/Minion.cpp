/*
 * Runs the player's companion: its setup, frame step, gear and death, while keeping the health
 * bar, menu options and minimap marker in step with it. make builds the object and adds it to
 * Brain::playerCharacters; death takes it out again. Each frame main first waits out any delayed
 * level entry, then handles summons, then steps the brain, whose kind setMultiplayer picks. In
 * multiplayer, main also locks and unlocks the missile command as the minion's readiness changes,
 * and equip consults the same canMenuAction flag.
 */
#include "engine/Minion.h"

#include <algorithm>

#include "Game.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "ai/PlayerBrain.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "geom/Pixel.h"
#include "geom/Tile.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"
#include "ui/ProgressBar.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/ToggleMenuOption.h"

namespace {

constexpr double TILE = Tile::SCALE;

void refreshMenu() {
    if (Entity::game && Entity::game->gameMenu) Entity::game->gameMenu->update();
}

GameMenu* menu() {
    return Entity::game ? Entity::game->gameMenu.get() : nullptr;
}

bool skeletonLoreUnlocked() {
    const Amf3Value races = UserData::settings["loreUnlocked"]["races"];
    for (size_t i = 0; i < races.size(); ++i)
        if (races[i].toInt() == Character::SKELETON) return true;
    return false;
}

} // namespace

Minion::Minion() {
    type = MINION;
    name = SKELETON;
    addToEntities = false;
}

Minion::Minion(std::shared_ptr<DisplayObject> g, double x, double y, int race)
    : Character(std::move(g), x, y, race, MINION, game && game->player ? game->player->level : 1,
                false) {
    addToEntities = true;
    missileIgnore |= Collider::PLAYER | Collider::MINION | Collider::PLAYER_MISSILE;
    // While the base constructor runs, virtual calls do not reach Minion::createCollider, so a
    // body made there would lack the side's bits; they are added here.
    if (collider) addSideBits(*collider);
    uniqueNameStr = skeletonLoreUnlocked() ? REVEALED_UNIQUE_NAME_STR : DEFAULT_UNIQUE_NAME_STR;
    setMultiplayer();
    if (game && game->minionHealthBar) {
        game->minionHealthBar->visible = true;
        game->minionHealthBar->setValue(health, totalHealth);
    }
    if (auto* m = menu(); m && m->summonOption) m->summonOption->active = true;
    queueSummons = false;
    refreshMenu();
}

std::shared_ptr<Minion> Minion::make(std::shared_ptr<DisplayObject> g, double x, double y,
                                     int race) {
    // Registration needs a shared_ptr to the minion, which does not exist until its constructor
    // has returned.
    auto minion = std::make_shared<Minion>(std::move(g), x, y, race);
    Brain::playerCharacters.push_back(minion);
    return minion;
}

// Bits are OR-ed in, so a second call on the same collider changes nothing more; stompProperties
// is overwritten, not merged.
void Minion::addSideBits(Collider& c) {
    c.properties |= Collider::MINION;
    c.ignoreProperties |=
        Collider::PLAYER | Collider::MINION | Collider::PLAYER_MISSILE | Collider::HORROR;
    c.stompProperties = Collider::MONSTER;
}

// A missile weapon is enough by itself. A throwable known to be cursed counts only for the undead,
// while a curse still hidden does not rule it out.
bool Minion::missileCondition(const Character& c) {
    if (c.indifferent) return false;
    if (c.weapon && (c.weapon->range & Item::MISSILE)) return true;
    return c.throwable && (c.throwable->holyState != Item::CURSE_REVEALED || c.undead);
}

void Minion::labelMissileOption(MenuOption& option, const Character& c) {
    if (auto* toggle = dynamic_cast<ToggleMenuOption*>(&option))
        toggle->setState(c.throwable ? GameMenu::THROW : GameMenu::SHOOT);
}

void Minion::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                            int32_t state, bool positionByBase) {
    Character::createCollider(x, y, properties, ignoreProperties, state, positionByBase);
    if (collider) addSideBits(*collider);
}

void Minion::main() {
    if (!stepDelayedEntry()) return;
    stepSummons();
    stepWithBrain();
    if (minimapFeature) {
        minimapFeature->x = mapX;
        minimapFeature->y = mapY;
    }
    if (game && game->multiplayer) {
        // Compared with canMenuAction so that the menu is refreshed on a change of readiness, not
        // on every frame.
        const bool ready = state == WALKING && attackCount >= 1;
        if (ready && !canMenuAction)
            unlockMenuActions();
        else if (!ready && canMenuAction)
            lockMenuActions();
    }
}

// Returns false while the entry is pending. From 30, the first 29 calls return false; the 30th
// enters the level and returns true, so the minion also acts in that frame.
bool Minion::stepDelayedEntry() {
    if (enterCount == 0) return true;
    if (--enterCount != 0) return false;
    const int here = game && game->map ? game->map->level : 0;
    // Coming from a lower level number passes RIGHT: previousLevel 2 and level 3 give RIGHT, 3 and
    // 2 give LEFT. lock yields null if the portal was destroyed during the wait.
    enterLevel(portal.lock(), Player::previousLevel < here ? RIGHT : LEFT);
    return true;
}

// A queued summons is kept until the minion is walking and the player is active; straying causes
// the same teleport without a request.
void Minion::stepSummons() {
    if (state != WALKING || !game || !game->player || !game->player->active) return;
    if (queueSummons || strayed()) teleportToPlayer();
}

void Minion::teleportToPlayer() {
    queueSummons = false;
    if (!game || !game->player) return;
    Effect::teleportCharacter(*this, Pixel(game->player->mapX, game->player->mapY));
}

void Minion::addMinimapFeature() {
    if (!game || !game->miniMap) return;
    if (minimapFeature) minimapFeature->active = false;
    minimapFeature = game->miniMap->addFeature(mapX, mapY, game->miniMap->minionBlit);
}

void Minion::prepareToEnter(const std::shared_ptr<Portal>& through) {
    enterCount = ENTER_DELAY;
    portal = through;
}

void Minion::setMultiplayer() {
    std::shared_ptr<Character> leader = game ? game->player : nullptr;
    auto* m = menu();
    if (game && game->multiplayer) {
        brain = std::make_shared<PlayerBrain>(this, leader);
        // When this starts out true, main sees no change and would not open the option, so it is
        // unlocked here.
        canMenuAction = attackCount >= 1;
        if (canMenuAction) unlockMenuActions();
        if (m && m->minionJumpOption) m->minionJumpOption->active = canJump;
    } else {
        brain = std::make_shared<Brain>(this, Brain::PLAYER, leader);
        if (m && m->minionMissileOption) m->minionMissileOption->active = false;
        if (m && m->minionJumpOption) m->minionJumpOption->active = false;
    }
}

void Minion::lockMenuActions() {
    canMenuAction = false;
    if (auto* m = menu(); m && m->minionMissileOption) m->minionMissileOption->active = false;
    refreshMenu();
}

void Minion::unlockMenuActions() {
    canMenuAction = true;
    if (auto* m = menu(); m && m->minionMissileOption)
        m->minionMissileOption->active = missileCondition(*this);
    refreshMenu();
}

void Minion::applyDamage(double n, const std::string& source, double knockback, bool critical,
                         Character* aggressor, bool defaultSound) {
    Character::applyDamage(n, source, knockback, critical, aggressor, defaultSound);
    updateHealthBar();
}

void Minion::applyHealth(double n) {
    Character::applyHealth(n);
    updateHealthBar();
}

void Minion::updateHealthBar() {
    if (game && game->minionHealthBar) game->minionHealthBar->setValue(health, totalHealth);
}

void Minion::setAsleep(bool value) {
    Character::setAsleep(value);
    // Waking passes from the minion to the player, but falling asleep does not; a player already
    // awake is left alone.
    if (!value && game && game->player && game->player->asleep) {
        print("your minion is in danger");
        game->player->setAsleep(false);
    }
}

std::shared_ptr<Item> Minion::equip(const std::shared_ptr<Item>& item, bool throwing) {
    if (!Character::equip(item, throwing)) return nullptr;
    if (item->holyState == Item::CURSE_HIDDEN) item->revealCurse();
    showInInventory(*item);
    auto* m = menu();
    if (!m || !game || !game->multiplayer) return item;
    if (item->type == Item::WEAPON && m->minionMissileOption) {
        // Gear alone is not enough: a missile weapon equipped while the actions are locked leaves
        // the option off until unlockMenuActions tests the gear again.
        const bool missiles = canMenuAction && missileCondition(*this);
        m->minionMissileOption->active = missiles;
        if (missiles) labelMissileOption(*m->minionMissileOption, *this);
    } else if (item->type == Item::ARMOUR && m->minionJumpOption) {
        m->minionJumpOption->active = canJump;
    }
    return item;
}

std::shared_ptr<Item> Minion::unequip(const std::shared_ptr<Item>& item) {
    auto taken = Character::unequip(item);
    if (taken) showInInventory(*taken);
    auto* m = menu();
    // canJump is read after the base has taken the armour off, so the option reflects the minion
    // without it.
    if (taken && taken->type == Item::ARMOUR && m && m->minionJumpOption && game &&
        game->multiplayer)
        m->minionJumpOption->active = canJump;
    return taken;
}

// Gear comes off before the base death runs. If the base leaves the minion active, it has
// survived: the kept items go back on, the throwable with throwing set, and the cleanup below is
// skipped.
void Minion::death(const std::string& cause, bool decapitation, Character* aggressor) {
    if (!active) return;
    auto keptWeapon = unequip(weapon);
    auto keptThrowable = unequip(throwable);
    auto keptArmour = unequip(armour);
    Character::death(cause, decapitation, aggressor);
    if (active) {
        if (keptWeapon) equip(keptWeapon);
        if (keptThrowable) equip(keptThrowable, true);
        if (keptArmour) equip(keptArmour);
        return;
    }
    // Holds a reference until the method ends: the erase and the reset of game->minion may drop
    // the others, yet members are still read afterwards.
    auto self = std::static_pointer_cast<Character>(shared_from_this());
    auto& side = Brain::playerCharacters;
    side.erase(std::remove(side.begin(), side.end(), self), side.end());
    if (!game) return;
    if (game->minion.get() == this) game->minion.reset();
    if (game->minionHealthBar) game->minionHealthBar->visible = false;
    if (auto* m = menu(); m && m->summonOption) m->summonOption->active = false;
    refreshMenu();
    if (minimapFeature) minimapFeature->active = false;
    UserData::gameState["minion"] = false;
    game->trackEvent("minion death", game->levelLabel());
}

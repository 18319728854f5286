/*
 * Carries the boss through one level after another: it arrives, fights, walks down the stairs or
 * dies, and its stored record follows. The first call of main runs mapInit; after that each frame
 * goes gates, brain, base character step, stairs. levelState says how it comes on to a level,
 * while state says what it is doing now. Both ways out, the finished stair walk and death, pass
 * through leaveTheRoot, which hands ownership to game->departedBalrog before the root lets go.
 */
#include "engine/Balrog.h"

#include <cmath>

#include "Game.h"
#include "UserData.h"
#include "ai/BalrogBrain.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Amf3Value.h"
#include "runtime/DisplayObject.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"
#include "ui/ProgressBar.h"

namespace {

// The boss's stored record, or an undefined value once the boss is dead.
Amf3Value record() {
    return UserData::gameState["balrog"];
}

} // namespace

// The character is built as a plain monster, then its stats are drawn again as an elite's
// from where the generator stood, so one stats roll is drawn; its body is made again with
// this class's bits.
Balrog::Balrog(std::shared_ptr<DisplayObject> g, std::vector<std::shared_ptr<Item>> items,
               int state)
    : Balrog(g, std::move(items), state, game ? uint32_t(game->random.r) : 0u) {}

// The public constructor reads random.r as an argument, so draws is the position from before the
// Character base ran.
Balrog::Balrog(std::shared_ptr<DisplayObject> g, std::vector<std::shared_ptr<Item>> items, int ls,
               uint32_t draws)
    : Character(std::move(g), Tile::SCALE, Tile::SCALE, BALROG, MONSTER, 1, false) {
    rank = ELITE;
    if (game) game->random.r = draws;
    setStats();
    // Called from this class's own constructor, the virtual call reaches the override below; a
    // call made while the Character base is being built cannot.
    createCollider(Tile::SCALE, Tile::SCALE, Collider::CHARACTER | Collider::SOLID,
                   Collider::CORPSE | Collider::ITEM);
    levelState = ls;
    dir = RIGHT;
    actions = 0;
    looking = RIGHT;
    active = true;
    callMain = false;
    uniqueNameStr = DEFAULT_UNIQUE_NAME_STR;
    missileIgnore |= Collider::MONSTER | Collider::MONSTER_MISSILE;
    if (gfx) gfx->visible = false;
    brain = std::make_shared<BalrogBrain>(this);
    // An empty list leaves loot as the base constructor set it.
    if (!items.empty()) loot = std::move(items);
}

// The balrog's bits are added to whatever the base was given, so callers need not pass them;
// stompProperties is replaced outright.
void Balrog::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                            int32_t colliderState, bool positionByBase) {
    Character::createCollider(x, y, properties, ignoreProperties, colliderState, positionByBase);
    if (!collider) return;
    collider->properties |= Collider::MONSTER | Collider::BALROG;
    collider->ignoreProperties |= Collider::MONSTER_MISSILE | Collider::HORROR | Collider::MONSTER;
    collider->stompProperties = Collider::PLAYER | Collider::MINION;
}

// With a total of 200, 150 comes back as 150, while 201, -1 and NaN come back as 0. mapInit takes
// 0 as nothing stored.
double Balrog::storedHealth(double value, double total) {
    return std::isfinite(value) && value >= 0 && value <= total ? value : 0;
}

// The order matters: takeLevel settles level and levelState, setStats then draws the stats anew,
// the stored health is checked against that new total, and arrive acts on the settled levelState.
void Balrog::mapInit() {
    mapInitialised = true;
    takeLevel();
    setStats();
    const double stored = storedHealth(record()["health"].toNumber(), totalHealth);
    if (stored != 0) health = stored;
    arrive();
    equipFromLoot();
    if (game && game->lightMap)
        game->lightMap->setLight(std::static_pointer_cast<Entity>(shared_from_this()),
                                 DEFAULT_LIGHT_RADIUS);
    if (auto self = std::dynamic_pointer_cast<Character>(shared_from_this()))
        Brain::join(Brain::monsterCharacters, self);
}

// Its level keeps up with the rogue's; with her soul consumed it is a monster where it stands.
void Balrog::takeLevel() {
    const auto& rogue = game ? game->player : nullptr;
    if (rogue && rogue->active) {
        // A rogue of level 12 gives a boss of level 12, or 13 when the ascended setting is on.
        level = rogue->level + (UserData::settings["ascended"].toBool() ? 1 : 0);
    } else {
        // RESURRECT matches neither teleport in arrive, so the boss gets its body back in the
        // world without being moved.
        levelState = RESURRECT;
        if (brain) brain->state = Brain::PATROL;
    }
    // A walk-in the entry did not start (she did not come down after it) would leave the
    // body outside the world for good: it wanders instead.
    if (levelState == ENTER_STAIRS_UP && state != ENTERING) levelState = WANDER_LEVEL;
}

// During a walk-in by the stairs nothing may be touched here, so the body stays out of the world.
// The other level states end with the body restored, falling, and the boss WALKING, even if there
// were no stairs to teleport to.
void Balrog::arrive() {
    if (levelState == ENTER_STAIRS_UP) return;
    if (levelState == STAIRS_DOWN_TAUNT) {
        if (game && game->map && game->map->stairsDown)
            Effect::teleportCharacter(*this, *game->map->stairsDown, true);
    } else if (levelState == WANDER_LEVEL) {
        Effect::teleportCharacter(*this, std::nullopt, true);
    }
    if (collider && game && game->world) {
        game->world->restoreCollider(collider);
        collider->state = Collider::FALL;
    }
    state = WALKING;
}

void Balrog::main() {
    if (!mapInitialised) mapInit();
    smashGates();
    tileCenter = (mapX + 0.5) * Tile::SCALE;
    // The brain steers only while walking or lunging; a walk through the stairs runs without it.
    if ((state == WALKING || state == LUNGING) && brain) brain->main();
    Character::main();
    if (minimapFX) {
        minimapFX->x = mapX;
        minimapFX->y = mapY;
    }
    // Last in the frame, because the end of the stair walk makes the boss inactive and takes it
    // out of the root.
    stepStairs();
}

void Balrog::smashGates() {
    if (!collider) return;
    auto touching = collider->leftContact.lock();
    if (!touching) touching = collider->rightContact.lock();
    if (!touching || !(touching->properties & Collider::GATE)) return;
    // The owner is read back as an Entity, the type ChaosWall::create stores it under. The cast to
    // Character is unchecked, so a body with the GATE bit must belong to a Character.
    if (auto gate = std::static_pointer_cast<Character>(
            std::static_pointer_cast<Entity>(touching->userData.lock())))
        gate->death("crushing");
}

// A contact found in one frame is acted on from the next. It is dropped as soon as the boss stops
// walking or leaves the stairs, and the descent starts only in the very frame that exitLevelCount
// names.
void Balrog::stepStairs() {
    if (state == EXITING) {
        stepExitWalk();
    } else if (portalContact) {
        if (state != WALKING || !collider || !collider->intersects(portalContact->rect))
            portalContact.reset();
        else if (game && exitLevelCount == game->frameCount)
            exitLevel(portalContact);
    } else {
        findContact();
    }
}

void Balrog::findContact() {
    if (!game || !game->map || !collider || state != WALKING) return;
    // Only stairs leading deeper count: on level 3, a portal to level 4 matches and one to level 2
    // does not.
    for (const auto& p : game->portals)
        if (p && p->type == Portal::STAIRS && p->targetLevel > game->map->level &&
            collider->intersects(p->rect)) {
            portalContact = p;
            return;
        }
}

// The argument may be the portalContact member itself, passed by reference, so portalContact must
// not be reset in here.
void Balrog::exitLevel(const std::shared_ptr<Portal>& through) {
    if (!through) return;
    portal = through;
    if (game) game->createDistSound(mapX, mapY, "laughter", BalrogBrain::LAUGHTER);
    if (gfx) gfx->x = (through->mapX + 0.5) * Tile::SCALE;
    state = EXITING;
    // Set before toXML runs below, since toXML writes levelState: the stored boss then enters the
    // next level by the stairs.
    levelState = ENTER_STAIRS_UP;
    Amf3Value stored = record();
    if (stored.isObject()) {
        // Kept as a real number: the possession value plus one still lies beyond every level.
        stored["mapLevel"] = stored["mapLevel"].toNumber() + 1.0;
        stored["xml"] = toXML();
        stored["health"] = health;
    }
    dir = looking = RIGHT;
    // With the body out of the world, the walk down moves only the picture.
    if (collider) {
        if (collider->world) collider->world->removeCollider(collider);
        collider->ignoreProperties &= ~Collider::LEDGE;
    }
}

void Balrog::stepExitWalk() {
    moving = true;
    auto through = portal.lock();
    if (!through || !gfx) return;
    // Equal steps on both axes take the picture down and to the right. For stairs at mapY 7 the
    // walk ends once y reaches 8 tiles plus PORTAL_DISTANCE.
    if (moveCount != 0) {
        gfx->x += STAIRS_SPEED;
        gfx->y += STAIRS_SPEED;
    }
    if (gfx->y >= (through->mapY + 1) * Tile::SCALE + PORTAL_DISTANCE) finishExitWalk();
}

// Gone down: it stays in the monster side list, inactive, until the next level entry.
void Balrog::finishExitWalk() {
    // Locked before the reset, as the message still needs the portal's type and target.
    auto through = portal.lock();
    portal.reset();
    if (through)
        print(nameToString() + " " +
              Portal::usageMsg(through->type, through->targetLevel, through->targetType));
    active = false;
    if (minimapFX) minimapFX->active = false;
    leaveTheRoot();
}

void Balrog::leaveTheRoot() {
    // Must come before the reset: the root may be the last owner, and the object would be
    // destroyed inside its own method. The comparison leaves another balrog in the root alone.
    holdUntilStepEnds();
    if (game && game->balrog.get() == this) game->balrog.reset();
}

// Its own calls may still be up the stack when it lets go of the root and the side list: the
// root keeps it until its world step is over.
void Balrog::holdUntilStepEnds() {
    if (game) game->departedBalrog = std::static_pointer_cast<Balrog>(shared_from_this());
}

void Balrog::applyDamage(double n, const std::string& source, double kb, bool critical,
                         Character* aggressor, bool defaultSound) {
    Character::applyDamage(n, source, kb, critical, aggressor, defaultSound);
    // If the base call ended in death, active is off and the health bar that death closed is not
    // opened again.
    if (!active || !game || !game->player || !game->enemyHealthBar) return;
    if (game->player->victim.lock().get() != this) return;
    game->enemyHealthBar->setValue(health, totalHealth);
    game->enemyHealthBar->activate();
}

void Balrog::death(const std::string& cause, bool, Character* aggressor) {
    // A second call does nothing, so loot, blast and completion count happen once.
    if (!active) return;
    holdUntilStepEnds();
    dropLootToMap();
    // The base is told true for decapitation whatever the caller passed.
    Character::death(cause, true, aggressor);
    deathBlast();
    if (game) game->createDistSound(mapX, mapY, "balrogDeath", DEATH_SOUNDS);
    if (game && game->enemyHealthBar) game->enemyHealthBar->deactivate();
    Brain::leave(Brain::monsterCharacters, this);
    Monster::countCompletion();
    forgetRecord();
}

// Sent as by the rogue, passing what her missiles pass: it spares her and her minion.
void Balrog::deathBlast() {
    if (!game) return;
    const std::shared_ptr<Player>& rogue = game->player;
    Explosion::create(0, mapX, mapY, DEATH_BLAST_REACH, totalHealth, rogue, nullptr,
                      rogue ? rogue->missileIgnore : 0);
}

void Balrog::forgetRecord() {
    if (minimapFX) minimapFX->active = false;
    leaveTheRoot();
    if (!game) return;
    // With false in place of the object, the isObject check in exitLevel finds no record to
    // update.
    UserData::gameState["balrog"] = false;
    if (!game->map) return;
    std::string label = Map::getName(game->map->level, game->map->type);
    // Only the main dungeon's label carries the level, so level 7 there ends in ":7".
    if (game->map->type == Map::MAIN_DUNGEON) label += ":" + std::to_string(game->map->level);
    game->trackEvent("balrog death", label);
}

void Balrog::snapCamera() {
    if (!renderer || !renderer->camera || !collider) return;
    // Aims at the middle of the body's top edge: x 100 with width 16 gives 108.
    renderer->camera->setTarget(collider->x + collider->width * 0.5, collider->y);
    renderer->camera->skipPan();
}

void Balrog::addMinimapFeature() {
    if (!game || !game->miniMap) return;
    // The old marker is switched off before its pointer is replaced, or it would stay active with
    // nothing here to reach it.
    if (minimapFX) minimapFX->active = false;
    minimapFX = game->miniMap->addFeature(mapX, mapY, game->miniMap->balrogBlit);
}

Amf3Value Balrog::toXML() const {
    Amf3Value xml = Character::toXML();
    if (!xml.isXml()) return xml;
    // Each item's xml is a temporary with its own document, so its node has to be copied into this
    // one.
    for (const auto& item : loot)
        if (item) xml.xml().append_copy(item->toXML().xml());
    xml.xml().append_attribute("levelState") = levelState;
    return xml;
}

// Death's scene on the underworld's boat: it takes the amulet from the rogue (or from the
// floor), walks back and raises her minion as the husband under its bolts.
#include "Game.h"
#include "UserData.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "gfx/Lightning.h"
#include "gfx/Renderer.h"
#include "phys/CollisionWorld.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

constexpr int HUSBAND_BLAST_STEPS = 3;

Rectangle bodyOf(const Collider& c) {
    return Rectangle(c.x, c.y, c.width, c.height);
}

double centreX(const Collider& c) {
    return c.x + c.width * 0.5;
}

// Null both when the inventory menu isn't built and when the list holds no amulet, so callers
// treat the two alike.
std::shared_ptr<Item> carriedAmulet() {
    const Game* game = Entity::game;
    if (!game || !game->gameMenu || !game->gameMenu->inventoryList) return nullptr;
    return game->gameMenu->inventoryList->getItem(Item::YENDOR, Item::ARMOUR);
}

} // namespace

// Starts the scene afresh with both counters full and callMain on, so that main steps it. The
// body's left edge at this moment becomes the place raiseHusband walks back to, so call it while
// Death still stands at its post.
void Stone::setEndGameEvent() {
    callMain = true;
    endGameEvent = EndGameEvent{};
    endGameEvent->startX = collider ? collider->x : 0;
}

void Stone::main() {
    ownCollider();
    if (!endGameEvent) {
        stunStepOnly();
        return;
    }
    // Without an active minion there is nobody to raise, so the scene ends here even when the
    // amulet is already taken.
    if (!game || !game->minion || !game->minion->active) {
        endEvent();
        move();
        return;
    }
    if (!endGameEvent->amuletTaken)
        fetchAmulet();
    else
        raiseHusband();
}

// Outside the scene only a stun is stepped: it runs down, then Death stands again.
void Stone::stunStepOnly() {
    if (state == STUNNED) {
        stunCount -= STUN_DECAY;
        if (stunCount > 0) return;
        stunCount = 0;
    }
    // Also reached when Death was not stunned at all: one step outside the scene puts it back to
    // WALKING and turns its own stepping off.
    state = WALKING;
    dir = 0;
    callMain = false;
}

// Destroys the event, so a reference taken from endGameEvent must not be used after this call.
void Stone::endEvent() {
    if (game) game->endGameEvent = false;
    state = WALKING;
    callMain = false;
    endGameEvent.reset();
}

void Stone::walk(int towards) {
    dir = towards;
    looking = towards;
}

void Stone::fetchAmulet() {
    EndGameEvent& e = *endGameEvent;
    // From 30, the first 30 calls only count down and don't even move; the 31st looks for the
    // amulet.
    if (e.count > 0) {
        --e.count;
        return;
    }
    // The inventory comes before the floor. With the amulet in neither, Death keeps its last
    // direction and just moves.
    if (carriedAmulet()) {
        walkToRogue();
    } else if (auto amulet = game->getFloorItem(Item::YENDOR, Item::ARMOUR)) {
        turnToFloorAmulet(amulet);
    }
    if (endGameEvent && !endGameEvent->amuletTaken) {
        move();
        return;
    }
    print("death takes yendor");
    // The same counter now serves as the pause before the quickening, 60 frames.
    endGameEvent->count = HUSBAND_PAUSE;
    move();
}

void Stone::walkToRogue() {
    const auto& rogue = game->player;
    if (rogue && rogue->collider && collider)
        walk(centreX(*collider) > centreX(*rogue->collider) ? LEFT : RIGHT);
    if (rogueTouches()) takeFromRogue();
}

// The left side decides; the right one only when nobody touches the left.
bool Stone::rogueTouches() const {
    if (!collider || !game->player) return false;
    // A contact that has expired locks to null and counts as none, so the right side is then
    // asked.
    std::shared_ptr<Collider> contact = collider->leftContact.lock();
    if (!contact) contact = collider->rightContact.lock();
    return contact && contact == game->player->collider;
}

void Stone::takeFromRogue() {
    std::shared_ptr<Item> amulet = carriedAmulet();
    if (!amulet) return;
    // The amulet may be worn by the rogue or by the minion, so both are checked, and it is
    // unequipped before it leaves the inventory list.
    for (Character* wearer :
         {static_cast<Character*>(game->player.get()), static_cast<Character*>(game->minion.get())})
        if (wearer && wearer->armour == amulet) wearer->unequip(amulet);
    game->gameMenu->inventoryList->removeItem(amulet);
    if (game->soundQueue) game->soundQueue->add("pickUp");
    endGameEvent->amuletTaken = true;
}

// Within the counter's frames the amulet comes to Death wherever it lies.
void Stone::turnToFloorAmulet(const std::shared_ptr<Item>& amulet) {
    if (amulet->mapX < mapX)
        walk(LEFT);
    else if (amulet->mapX > mapX)
        walk(RIGHT);
    EndGameEvent& e = *endGameEvent;
    // Counted down before the test: from 90, call 90 reaches 0 and still waits, and call 91
    // reaches -1 and takes the amulet without a touch.
    --e.pickUpCount;
    const bool touching =
        collider && amulet->collider && bodyOf(*collider).intersects(bodyOf(*amulet->collider));
    if (!touching && e.pickUpCount >= 0) return;
    // The tile is copied first, since the sound is placed there after the item has been destroyed
    // on the map.
    const int ax = amulet->mapX, ay = amulet->mapY;
    amulet->destroyOnMap();
    game->createDistSound(ax, ay, "teleportYendor", SoundGroups::TELEPORTS);
    e.amuletTaken = true;
}

// Runs in stages, one per call: back to the start, the pause, then the lunge with bolts until the
// minion walks again.
void Stone::raiseHusband() {
    EndGameEvent& e = *endGameEvent;
    // Only a body right of the start has a way back; at the start or left of it, Death counts as
    // returned.
    if (collider && collider->x > e.startX) {
        walkBack();
        return;
    }
    dir = 0;
    const auto& minion = game->minion;
    looking = minion->mapX < mapX ? LEFT : RIGHT;
    if (e.count > 0) {
        // Frames in which the minion is in another state don't count, so the pause stretches until
        // it has walked for 60 of them.
        if (minion->state == WALKING) --e.count;
        move();
        // Runs once, in the frame that brings the counter to 0, because later calls skip this
        // branch.
        if (e.count == 0) minion->quicken();
        return;
    }
    state = LUNGING;
    if (auto* clip = dynamic_cast<MovieClip*>(gfx.get())) clip->gotoAndStop("lunge");
    boltsToMinion();
    // A minion that walks again has finished its quickening, which ends the scene. The change to
    // husband comes earlier, at quickening count 10, while the bolts still fall.
    if (minion->state == WALKING) {
        endEvent();
        move();
    } else if (minion->state == QUICKENING && minion->quickeningCount == HUSBAND_QUICKENING_COUNT) {
        makeHusband();
    }
}

void Stone::walkBack() {
    walk(LEFT);
    move();
}

// Display only: the bolts hurt nobody.
void Stone::boltsToMinion() {
    if (!game->lightning || !renderer || !renderer->lightningShape || !game->world || !gfx ||
        !game->minion->collider)
        return;
    double px = 0, py = 0;
    if (auto* clip = dynamic_cast<MovieClip*>(gfx.get()))
        if (const Point* p = clip->namedPoint("weapon")) {
            px = p->x;
            py = p->y;
        }
    if (weapon && weapon->gfx) px += weapon->gfx->getBounds(weapon->gfx.get()).right();
    // Scaling only the x offset lets a mirrored picture mirror the weapon's tip: an offset of 10
    // with scaleX -1 starts the bolt 10 pixels left of the picture's origin.
    const double startX = gfx->x + px * gfx->scaleX;
    const double startY = gfx->y + py;
    const Collider& target = *game->minion->collider;
    for (int i = 0; i < BOLTS; ++i)
        game->lightning->strike(renderer->lightningShape->graphics, game->world->map, startX,
                                startY, centreX(target), target.y + target.height * 0.5);
}

void Stone::makeHusband() {
    const auto& minion = game->minion;
    Explosion::create(0, minion->mapX, minion->mapY, HUSBAND_BLAST_STEPS, 0, game->player, nullptr,
                      game->player ? game->player->missileIgnore : 0);
    // Renamed before the message is built, so the message carries the new name.
    minion->changeName(HUSBAND);
    print(minion->nameToString() + " became husband");
    UserData::gameState["husband"] = true;
    game->trackEvent("husband", game->levelLabel());
}

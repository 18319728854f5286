/*
 * Runs a short-lived ally on the player's side: it sets up the body's side bits and the brain,
 * steps that brain each frame, and drops the clone once it strays. make sets the follow distances
 * and adds the clone to Brain::playerCharacters, which the constructor alone does not do. main
 * tests for straying before the brain steps, and remove undoes the registration.
 */
#include "engine/MinionClone.h"

#include <algorithm>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

MinionClone::MinionClone(std::shared_ptr<DisplayObject> g, double x, double y, int race, int t,
                         int l)
    : Character(std::move(g), x, y, race, t, l, false) {
    missileIgnore |= Collider::PLAYER | Collider::MINION | Collider::PLAYER_MISSILE;
    if (collider) Minion::addSideBits(*collider);
    uniqueNameStr = "clone";
    brain = std::make_shared<Brain>(this, Brain::PLAYER, game ? game->player : nullptr);
}

std::shared_ptr<MinionClone> MinionClone::make(std::shared_ptr<DisplayObject> g, double x, double y,
                                               int race, int t, int l) {
    auto clone = std::make_shared<MinionClone>(std::move(g), x, y, race, t, l);
    // The party's size widens how far the clone keeps from her.
    const double n = static_cast<double>(Brain::playerCharacters.size());
    // These edges are squared distances, so the distance itself grows with the square root of n: 4
    // characters double it. n is counted before this clone is added.
    clone->brain->followChaseEdgeSq = Brain::FOLLOW_CHASE_EDGE * Brain::FOLLOW_CHASE_EDGE * n;
    clone->brain->followFleeEdgeSq = Brain::FOLLOW_FLEE_EDGE * Brain::FOLLOW_FLEE_EDGE * n;
    Brain::playerCharacters.push_back(clone);
    return clone;
}

void MinionClone::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                                 int32_t state, bool positionByBase) {
    Character::createCollider(x, y, properties, ignoreProperties, state, positionByBase);
    if (collider) Minion::addSideBits(*collider);
}

void MinionClone::main() {
    if (strayed()) {
        remove();
        return;
    }
    stepWithBrain();
}

// A stray leaves play for the rest of the visit; it is not parked where the window could
// bring it back.
void MinionClone::remove() {
    // Keeps the clone alive through the method, since the list may hold the last other reference
    // and members are used after the erase.
    auto self = std::static_pointer_cast<Character>(shared_from_this());
    auto& side = Brain::playerCharacters;
    side.erase(std::remove(side.begin(), side.end(), self), side.end());
    if (collider && collider->world) collider->world->removeCollider(collider);
    active = false;
}

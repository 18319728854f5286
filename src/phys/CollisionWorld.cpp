/*
 * Holds one level's cell map, colliders and forces, advances them a step at a time and finds the
 * colliders that overlap an area. A step applies the forces, wipes the contact marks and then runs
 * the awake colliders, while sweeps call back into collectIn for what stands in their way.
 * Membership is spread over the collider list, the walk list with its flags and the grid, so
 * joining and leaving must go through restoreCollider and removeCollider.
 */
#include "phys/CollisionWorld.h"

#include <algorithm>

#include "phys/PhysicsScope.h"

// The map is indexed row first, and a negative size gives no cells instead of wrapping to a huge
// unsigned count.
CollisionWorld::CollisionWorld(int width, int height, double scale)
    : scale(scale), invScale(1 / scale), bounds(0, 0, width * scale, height * scale),
      map(height > 0 ? height : 0, std::vector<int32_t>(width > 0 ? width : 0, 0)), width(width),
      height(height), grid(width, height, scale) {
    forces.reserve(POOLED_FORCES);
    spareForces.reserve(POOLED_FORCES);
    for (int i = 0; i < POOLED_FORCES; ++i)
        spareForces.push_back(std::make_shared<Force>(nullptr));
}

// Colliders can outlive their level (the rogue's does): they forget this world and every
// link into it, so nothing they keep points at a collider that is about to go.
CollisionWorld::~CollisionWorld() {
    for (const auto& c : colliders) {
        if (c->world != this) continue;
        // This also resets gridEntry; a survivor still carrying one would be turned away by the
        // next grid's insert.
        grid.erase(*c);
        c->world = nullptr;
        c->divorce();
    }
}

void CollisionWorld::main() {
    const PhysicsScope scope;
    applyForces();
    // Placed between the two so that marks left by forces do not reach the steps, while those the
    // steps make last until the next clear.
    clearMarks();
    stepAwakeColliders();
}

void CollisionWorld::applyForces() {
    // Going backwards, an erase at i shifts only entries already visited. The copied pointer keeps
    // a force alive through its own main, even if the list shrinks meanwhile.
    for (int i = static_cast<int>(forces.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(forces.size())) continue;
        std::shared_ptr<Force> f = forces[i];
        if (f->active) {
            f->main();
        } else {
            forces.erase(forces.begin() + i);
            // One nobody else holds goes back to the spares, letting its collider go.
            if (f.use_count() == 1) {
                f->collider.reset();
                spareForces.push_back(std::move(f));
            }
        }
    }
}

void CollisionWorld::clearMarks() {
    for (const auto& c : colliders) {
        c->pressure = 0;
        c->upContact.reset();
        c->rightContact.reset();
        c->downContact.reset();
        c->leftContact.reset();
    }
}

// Callbacks may add or remove colliders during the walk: those joining wait for the next step,
// those leaving are skipped (and kept alive until the walk ends), and one that leaves and
// joins again is stepped in its old place.
void CollisionWorld::stepAwakeColliders() {
    ++walking;
    // A collider that leaves and rejoins during the walk has two entries: the old one passes the
    // world test again, the new one lies past count, so this loop steps it no more than once.
    const size_t count = walk.size();
    for (size_t i = 0; i < count; ++i) {
        Collider* c = walk[i].get();
        if (c->world == this && c->awake != 0) c->main();
    }
    // Only the outermost walk compacts, as an outer loop would still be indexing the list.
    if (--walking == 0 && walkChanged) dropLeaversFromWalk();
}

void CollisionWorld::dropFromWalk(const Collider* collider) {
    for (size_t i = 0; i < walk.size(); ++i) {
        if (walk[i].get() != collider || walkLeft[i]) continue;
        if (walking > 0) {
            walkLeft[i] = true;
            walkChanged = true;
        } else {
            walk.erase(walk.begin() + static_cast<std::ptrdiff_t>(i));
            walkLeft.erase(walkLeft.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void CollisionWorld::dropLeaversFromWalk() {
    size_t kept = 0;
    // Order is kept: with A, B, C and B flagged, C moves to slot 1, kept ends at 2 and the resize
    // drops the tail.
    for (size_t i = 0; i < walk.size(); ++i) {
        if (walkLeft[i]) continue;
        if (kept != i) walk[kept] = std::move(walk[i]);
        ++kept;
    }
    walk.resize(kept);
    walkLeft.assign(kept, false);
    walkChanged = false;
}

void CollisionWorld::restoreCollider(const std::shared_ptr<Collider>& collider) {
    if (!collider || collider->world == this) return;
    // A collider belongs to one world: joining this one takes it out of any other.
    if (collider->world) collider->world->removeCollider(collider.get());
    colliders.push_back(collider);
    walk.push_back(collider);
    walkLeft.push_back(false);
    collider->world = this;
    grid.insert(*collider);
}

void CollisionWorld::removeCollider(Collider* collider) {
    if (!collider) return;
    collider->divorce();
    auto it = std::find_if(colliders.begin(), colliders.end(),
                           [collider](const auto& c) { return c.get() == collider; });
    if (it != colliders.end()) {
        colliders.erase(it);
        grid.erase(*collider);
        dropFromWalk(collider);
    }
    if (collider->world == this) collider->world = nullptr;
}

std::vector<std::shared_ptr<Collider>>
CollisionWorld::getCollidersIn(const Rectangle& area, const Collider* ignore, int32_t properties,
                               int32_t ignoreProperties) const {
    std::vector<std::shared_ptr<Collider>> out;
    collectIn(area, ignore, properties, ignoreProperties, out);
    return out;
}

// Hand placements made since owner code last ran are filed before the grid answers.
void CollisionWorld::catchUpWithOwners() const {
    // Refiling visits every grid entry, so it is skipped while the owner turn stands still; sweeps
    // report their own moves.
    if (gridTurn == PhysicsScope::ownerTurn()) return;
    grid.updateAll();
    gridTurn = PhysicsScope::ownerTurn();
}

// Appends to out without clearing it, in join order. The shared pointers keep each find alive
// while the caller moves things and runs callbacks.
void CollisionWorld::collectIn(const Rectangle& area, const Collider* ignore, int32_t properties,
                               int32_t ignoreProperties,
                               std::vector<std::shared_ptr<Collider>>& out) const {
    const PhysicsScope scope;
    catchUpWithOwners();
    const double eps = INTERVAL_TOLERANCE;
    const double ax = area.x;
    const double ay = area.y;
    const double ar = area.x + area.width - eps;
    const double ab = area.y + area.height - eps;
    for (Collider* c : grid.candidates(area)) {
        const Collider& k = *c;
        if (&k == ignore || !(k.properties & properties) || (k.properties & ignoreProperties)) {
            continue;
        }
        // Touching is no overlap: an area from 0 to 10 misses a collider starting at 10, because
        // 10 - eps > 10 fails.
        if (k.x + k.width - eps > ax && ar > k.x && k.y + k.height - eps > ay && ab > k.y) {
            out.push_back(c->shared_from_this());
        }
    }
}

void CollisionWorld::removeMapPosition(int mapX, int mapY) {
    if (mapX < 0 || mapY < 0 || mapY >= static_cast<int>(map.size()) ||
        mapX >= static_cast<int>(map[mapY].size())) {
        return;
    }
    map[mapY][mapX] = 0;
    const double px = mapX * scale;
    const double py = mapY * scale;
    for (const auto& c : colliders) {
        Collider* proxy = c->mapCollider.get();
        // The proxy keeps its last landing's coordinates after the collider moves on, hence the
        // parent test. Exact equality works because landOnCell stores the same products: at scale
        // 16, column 3 and row 5 give 48 and 80 in both.
        if (proxy && c->parent == proxy && proxy->x == px && proxy->y == py) c->divorce();
    }
}

std::shared_ptr<Force> CollisionWorld::addForce(const std::shared_ptr<Collider>& collider, double x,
                                                double y, double dampingX, double dampingY) {
    std::shared_ptr<Force> f;
    // A force becomes a spare only when nobody else owns it, so a handle a caller still holds
    // never turns into a different force.
    if (!spareForces.empty()) {
        f = std::move(spareForces.back());
        spareForces.pop_back();
        *f = Force(collider, x, y, dampingX, dampingY);
    } else {
        f = std::make_shared<Force>(collider, x, y, dampingX, dampingY);
    }
    forces.push_back(f);
    return f;
}

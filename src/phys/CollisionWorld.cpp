#include "phys/CollisionWorld.h"

#include <algorithm>

CollisionWorld::CollisionWorld(int width, int height, double scale)
    : scale(scale), invScale(1 / scale), bounds(0, 0, width * scale, height * scale),
      map(height > 0 ? height : 0, std::vector<int32_t>(width > 0 ? width : 0, 0)), width(width),
      height(height) {}

// Colliders can outlive their level (the rogue's does): they forget this world and every
// link into it, so nothing they keep points at a collider that is about to go.
CollisionWorld::~CollisionWorld() {
    for (const auto& c : colliders) {
        if (c->world != this) continue;
        c->world = nullptr;
        c->divorce();
    }
}

void CollisionWorld::main() {
    for (int i = static_cast<int>(forces.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(forces.size())) continue;
        std::shared_ptr<Force> f = forces[i];
        if (f->active) {
            f->main();
        } else {
            forces.erase(forces.begin() + i);
        }
    }
    for (const auto& c : colliders) {
        c->pressure = 0;
        c->upContact.reset();
        c->rightContact.reset();
        c->downContact.reset();
        c->leftContact.reset();
    }
    // A copy, so that callbacks may add or remove colliders during the walk.
    stepping = colliders;
    for (const auto& c : stepping) {
        if (c->world == this && c->awake != 0) c->main();
    }
    stepping.clear();
}

void CollisionWorld::restoreCollider(const std::shared_ptr<Collider>& collider) {
    if (!collider || collider->world == this) return;
    // A collider belongs to one world: joining this one takes it out of any other.
    if (collider->world) collider->world->removeCollider(collider.get());
    colliders.push_back(collider);
    collider->world = this;
}

void CollisionWorld::removeCollider(Collider* collider) {
    if (!collider) return;
    collider->divorce();
    auto it = std::find_if(colliders.begin(), colliders.end(),
                           [collider](const auto& c) { return c.get() == collider; });
    if (it != colliders.end()) colliders.erase(it);
    if (collider->world == this) collider->world = nullptr;
}

std::vector<std::shared_ptr<Collider>>
CollisionWorld::getCollidersIn(const Rectangle& area, const Collider* ignore, int32_t properties,
                               int32_t ignoreProperties) const {
    std::vector<std::shared_ptr<Collider>> out;
    collectIn(area, ignore, properties, ignoreProperties, out);
    return out;
}

void CollisionWorld::collectIn(const Rectangle& area, const Collider* ignore, int32_t properties,
                               int32_t ignoreProperties,
                               std::vector<std::shared_ptr<Collider>>& out) const {
    const double eps = INTERVAL_TOLERANCE;
    const double ax = area.x;
    const double ay = area.y;
    const double ar = area.x + area.width - eps;
    const double ab = area.y + area.height - eps;
    for (const auto& c : colliders) {
        const Collider& k = *c;
        if (&k == ignore || !(k.properties & properties) || (k.properties & ignoreProperties)) {
            continue;
        }
        if (k.x + k.width - eps > ax && ar > k.x && k.y + k.height - eps > ay && ab > k.y) {
            out.push_back(c);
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
        if (proxy && c->parent == proxy && proxy->x == px && proxy->y == py) c->divorce();
    }
}

std::shared_ptr<Force> CollisionWorld::addForce(const std::shared_ptr<Collider>& collider, double x,
                                                double y, double dampingX, double dampingY) {
    auto f = std::make_shared<Force>(collider, x, y, dampingX, dampingY);
    forces.push_back(f);
    return f;
}

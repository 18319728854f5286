#include "engine/Effect.h"

#include <algorithm>

#include "engine/Character.h"
#include "geom/Pixel.h"
#include "geom/Tile.h"
#include "phys/Collider.h"

Game* Effect::game = nullptr;
Renderer* Effect::renderer = nullptr;
std::set<int> Effect::BANNED_RANDOM_ENCHANTMENTS;

void Effect::teleportCharacter(Character& target, const Pixel& dest) {
    target.mapX = dest.x;
    target.mapY = dest.y;
    if (!target.collider) return;
    Collider& c = *target.collider;
    c.divorce();
    c.x = (dest.x + 0.5) * Tile::SCALE - c.width * 0.5;
    c.y = (dest.y + 1) * Tile::SCALE - c.height;
}

std::shared_ptr<Effect> Effect::copy() const {
    return std::make_shared<Effect>(name, level, source);
}

void Effect::apply(const std::shared_ptr<Character>& on, int applyCount) {
    if (!on) return;
    target = on;
    if (applyCount >= 0) count = applyCount;
    active = true;
    on->effects.push_back(shared_from_this());
}

void Effect::dismiss(bool buffer) {
    auto on = target.lock();
    active = false;
    if (!on) return;
    auto self = shared_from_this();
    auto& list = on->effects;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (buffer) on->effectsBuffer.push_back(self);
    target.reset();
}

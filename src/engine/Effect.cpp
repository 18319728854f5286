#include "engine/Effect.h"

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

/*
 * Grows a blast over the tile grid, one object per tile. create claims a tile under the blast's
 * id, finds the directions open to it, hits the characters standing there and adds the tile to the
 * game's list. main then ages the tile, pushes bodies out of the open neighbours and at
 * EXPAND_SPAWN creates the next tiles with a count one lower, until the count runs out. The claims
 * live in a static map shared by all blasts, so initMap must size it first: on an empty map no
 * direction is open and a blast stays on its first tile.
 */
#include "engine/Explosion.h"

#include <algorithm>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "geom/Tile.h"
#include "gfx/BlitClip.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"

// Indexed row first; each cell holds the id of the last blast to claim it, and 0 when none has.
std::vector<std::vector<int>> Explosion::map;
int Explosion::mapWidth = 0;
int Explosion::mapHeight = 0;
// Starts at 1 because 0 is taken twice: it marks an unclaimed cell, and passed to create it asks
// for a new blast.
int Explosion::idCount = 1;
Rectangle Explosion::tileRect{0, 0, Tile::SCALE, Tile::SCALE};
Rectangle Explosion::squareRect{0, 0, 3 * Tile::SCALE, 3 * Tile::SCALE};

namespace {
constexpr int HIT_IGNORE = Collider::HEAD | Collider::STONE | Collider::CHAOS;
// Gates are left out of the push only; hit has its own branch for them.
constexpr int PUSH_IGNORE = HIT_IGNORE | Collider::GATE;
// The push query's results; pushes never nest, so one list serves every tile.
std::vector<std::shared_ptr<Collider>> pushScratch;

// userData must have been stored as an Entity pointer for this cast to hold. A lapsed owner or one
// that is not a Character gives null, and the pointer returned keeps nothing alive.
Character* ownerOf(const Collider& c) {
    return dynamic_cast<Character*>(static_cast<Entity*>(c.userData.lock().get()));
}

// Strict overlap: bodies that only touch the tile's edge are not in it.
bool overlapsTile(const Collider& c, int column, int row) {
    const double left = column * Tile::SCALE, top = row * Tile::SCALE;
    return c.x < left + Tile::SCALE && c.x + c.width > left && c.y < top + Tile::SCALE &&
           c.y + c.height > top;
}
} // namespace

// Wipes every claim, and turns a negative size into an empty grid.
void Explosion::initMap(int width, int height) {
    mapWidth = std::max(0, width);
    mapHeight = std::max(0, height);
    map.assign(static_cast<size_t>(mapHeight), std::vector<int>(static_cast<size_t>(mapWidth), 0));
}

std::shared_ptr<Explosion> Explosion::create(int id, int mapX, int mapY, int delay, double damage,
                                             const std::shared_ptr<Character>& sender,
                                             const std::shared_ptr<Item>& item, int ignore) {
    auto tile = std::make_shared<Explosion>();
    tile->mapX = mapX;
    tile->mapY = mapY;
    tile->damage = damage;
    tile->sender = sender;
    tile->item = item;
    tile->ignore = ignore;
    // takeId comes before claim, which writes the id into the map, and claim before
    // openDirections, which reads the count that claim sets.
    tile->takeId(id);
    tile->claim(delay);
    tile->openDirections();
    tile->hitCharacters();
    tile->announce();
    return tile;
}

// Only a blast's first tile takes a new id, and only it is lit.
void Explosion::takeId(int givenId) {
    id = givenId;
    if (id != 0) return;
    id = idCount++;
    if (game && game->lightMap)
        game->lightMap->setLight(shared_from_this(), EXPAND_TOTAL_FRAMES);
    else
        light = EXPAND_TOTAL_FRAMES;
}

void Explosion::claim(int delay) {
    if (mapY >= 0 && mapY < mapHeight && mapX >= 0 && mapX < mapWidth)
        map[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)] = id;
    count = delay;
    expandFrame = 0;
}

void Explosion::openDirections() {
    dirs = 0;
    // The outermost tiles have count 0 and so no directions: they hit whoever stands there but
    // neither push nor spread. A delay of 2 reaches two tiles from the centre, with counts 2, 1,
    // 0.
    if (count <= 0) return;
    // The bit tested is the neighbour's face turned towards this tile, so going up crosses the
    // upper tile's DOWN face.
    if (open(-1, 0, DOWN)) dirs |= UP;
    if (open(0, 1, LEFT)) dirs |= RIGHT;
    if (open(1, 0, UP)) dirs |= DOWN;
    if (open(0, -1, RIGHT)) dirs |= LEFT;
}

// A neighbour is open when it lies on the grid, the face the blast would cross into it is not
// solid, and this blast has not claimed it yet.
bool Explosion::open(int rowStep, int columnStep, int faceBit) const {
    const int row = mapY + rowStep, column = mapX + columnStep;
    if (row < 0 || column < 0 || row >= mapHeight || column >= mapWidth) return false;
    if (map[static_cast<size_t>(row)][static_cast<size_t>(column)] == id) return false;
    if (!game || !game->world) return true;
    const auto& cells = game->world->map;
    // A world row may be shorter than the blast grid; cells beyond its end count as closed.
    if (row >= static_cast<int>(cells.size()) ||
        column >= static_cast<int>(cells[static_cast<size_t>(row)].size()))
        return false;
    return (cells[static_cast<size_t>(row)][static_cast<size_t>(column)] & faceBit) == 0;
}

// Each victim once, in the order the world gives them; a blast set off by a hit finishes
// before the next victim is visited, which is why the list is this tile's own.
void Explosion::hitCharacters() {
    if (!game || !game->world) return;
    tileRect.x = mapX * Tile::SCALE;
    tileRect.y = mapY * Tile::SCALE;
    const auto victims =
        game->world->getCollidersIn(tileRect, nullptr, Collider::CHARACTER, HIT_IGNORE | ignore);
    for (const auto& body : victims) {
        Character* victim = ownerOf(*body);
        // Checked at each turn, not when the list was made, since an earlier victim's hit may have
        // ended this one.
        if (!victim || !victim->active) continue;
        // Holds the victim until its hit is over, even if dying makes others let go of it.
        const auto keep = victim->weak_from_this().lock();
        hit(*victim);
    }
}

void Explosion::hit(Character& victim) {
    if (victim.type == Character::GATE) {
        victim.death("explosion");
        print("gate destroyed by explosion");
        return;
    }
    if (victim.state == Character::QUICKENING || victim.state == Character::ENTERING ||
        victim.state == Character::EXITING)
        return;
    if (item && !item->effects.empty()) victim.applyWeaponEffects(*item);
    double n = damage;
    // Protection only ever lowers damage: a modifier of 0.5 turns 10 into 5, one of 1 or more
    // changes nothing, and the minimum keeps very low modifiers from cancelling the hit.
    if (victim.protectionModifier < 1)
        n *= std::max(victim.protectionModifier, Character::MIN_PROTECTION_MODIFIER);
    if (item && item->holyState == Item::BLESSED && game &&
        game->random.value() < Character::SMITE_PER_LEVEL * item->level) {
        // A smite splits the hit: of 10 damage, 5 goes into the smite, thrown opposite to where
        // the victim looks, and 5 remains for the steps below.
        victim.smite(victim.looking == Character::LEFT ? Character::RIGHT : Character::LEFT,
                     n * 0.5);
        n *= 0.5;
    }
    const std::shared_ptr<Character> credited = sender.lock();
    if (credited) {
        // Worked out before applyDamage, because the gain is capped by the health the victim still
        // has.
        const double gain = leechFrom(victim, n);
        if (gain > 0) credited->applyHealth(gain);
    }
    victim.applyDamage(n, "explosion", 0, false, credited.get());
    if (renderer && victim.collider)
        renderer->createDebrisExplosion(*victim.collider, DEBRIS_SPEED, DEBRIS_PIECES,
                                        victim.debrisType);
}

// What the sender drinks of a hit: never more than the victim had, nothing through blood armour.
double Explosion::leechFrom(const Character& victim, double n) const {
    const auto credited = sender.lock();
    const double itemLeech = item ? item->leech : 0;
    if (!credited || (credited->leech <= 0 && itemLeech <= 0)) return 0;
    if (victim.armour && victim.armour->type == Item::ARMOUR && victim.armour->name == Item::BLOOD)
        return 0;
    // The two rates add up but stop at the whole hit: 0.75 and 0.5 count as 1, so a hit of 8 gives
    // 8, or 5 when the victim has only 5 health.
    return std::min(std::min(1.0, credited->leech + itemLeech) * n, victim.health);
}

void Explosion::announce() {
    if (!game) return;
    game->explosions.push_back(std::static_pointer_cast<Explosion>(shared_from_this()));
    if (renderer) renderer->shake(0, SHAKE);
    if (game->soundQueue) game->soundQueue->addRandom(SOUND_KEY, SoundGroups::BOMBS, SOUND_VOLUME);
}

void Explosion::main() {
    // The tile lives for EXPAND_TOTAL_FRAMES steps and goes inactive on the one after. Its light,
    // when it has one, is set to the frames that remain.
    if (expandFrame >= EXPAND_TOTAL_FRAMES) {
        active = false;
        return;
    }
    if (light != 0 && game && game->lightMap)
        game->lightMap->setLight(shared_from_this(), EXPAND_TOTAL_FRAMES - expandFrame);
    else if (light != 0)
        light = EXPAND_TOTAL_FRAMES - expandFrame;
    if (dirs != 0) {
        pushNeighbours();
        // An exact match, so each tile spreads once, while the push above is repeated on every
        // step.
        if (expandFrame == EXPAND_SPAWN) spread();
    }
    ++expandFrame;
}

// Everyone overlapping an open neighbour is pushed away from this tile; nobody is spared, and
// a body across two open neighbours takes both pushes.
void Explosion::pushNeighbours() {
    if (!game || !game->world) return;
    // One query over the 3 by 3 square around the tile covers all four neighbours; bodies only in
    // its corners or centre are then refused by overlapsTile.
    squareRect.x = (mapX - 1) * Tile::SCALE;
    squareRect.y = (mapY - 1) * Tile::SCALE;
    pushScratch.clear();
    game->world->collectIn(squareRect, nullptr, Collider::CHARACTER, PUSH_IGNORE, pushScratch);
    for (const auto& body : pushScratch) {
        Collider& c = *body;
        auto push = [&](int dir, int column, int row, double& v, double by) {
            if (!(dirs & dir) || !overlapsTile(c, column, row)) return;
            v += by;
            c.awake = Collider::AWAKE_DELAY;
        };
        push(UP, mapX, mapY - 1, c.vy, -EXPAND_SPEED);
        push(RIGHT, mapX + 1, mapY, c.vx, EXPAND_SPEED);
        push(DOWN, mapX, mapY + 1, c.vy, EXPAND_SPEED);
        push(LEFT, mapX - 1, mapY, c.vx, -EXPAND_SPEED);
    }
    // Emptied again so that the static list does not keep colliders alive between steps.
    pushScratch.clear();
}

void Explosion::spread() {
    // May be null once the sender is gone; the blast then spreads on with nobody credited.
    const auto credited = sender.lock();
    if (dirs & UP) create(id, mapX, mapY - 1, count - 1, damage, credited, item, ignore);
    if (dirs & RIGHT) create(id, mapX + 1, mapY, count - 1, damage, credited, item, ignore);
    if (dirs & DOWN) create(id, mapX, mapY + 1, count - 1, damage, credited, item, ignore);
    if (dirs & LEFT) create(id, mapX - 1, mapY, count - 1, damage, credited, item, ignore);
}

void Explosion::render() {
    if (!renderer || !renderer->bitmapData || !renderer->bitmap) return;
    BitmapData& screen = *renderer->bitmapData;
    const int x = static_cast<int>((mapX + 0.5) * Tile::SCALE - renderer->bitmap->x);
    const int y = static_cast<int>((mapY + 0.5) * Tile::SCALE - renderer->bitmap->y);
    if (auto& burst = renderer->explosionBlit) {
        burst->x = x;
        burst->y = y;
        burst->render(screen, expandFrame);
    }
    const auto& arms = renderer->explosionDirBlits;
    // The first arm's length decides for all four, and the centre burst has already been drawn by
    // this point.
    if (arms.size() < 4 || !arms[0] || expandFrame >= arms[0]->totalFrames) return;
    // Entry i belongs to direction bit 1 << i, so these tables rely on the bits running UP, RIGHT,
    // DOWN, LEFT from the lowest.
    static constexpr int STEP_X[4] = {0, 1, 0, -1};
    static constexpr int STEP_Y[4] = {-1, 0, 1, 0};
    const int drift = EXPAND_SPEED * expandFrame;
    for (size_t i = 0; i < 4; ++i) {
        if (!(dirs & (1 << i)) || !arms[i]) continue;
        arms[i]->x = x + STEP_X[i] * drift;
        arms[i]->y = y + STEP_Y[i] * drift;
        arms[i]->render(screen, expandFrame);
    }
}

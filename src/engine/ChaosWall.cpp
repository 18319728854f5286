/*
 * Runs living wall tiles through a state machine stepped by main: IDLE, READY, MOVING, RETIRE,
 * with DEAD as the end. A builder's wall that wakes opens its tile, slides into neighbouring wall
 * and is killed there; an invader slides into an open tile, sets as wall and tries to start
 * another invader from that spot. The static grid lets a waking wall find and wake its neighbours.
 * init has to size that grid before walls are created, because create skips tiles that lie outside
 * it.
 */
#include "engine/ChaosWall.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "engine/Balrog.h"
#include "engine/Character.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "gfx/CogRectBlit.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "sound/SoundGroups.h"
#include "ui/MiniMap.h"

namespace {
constexpr double TILE = Entity::SCALE;
constexpr int MOVING_DEBRIS = 5;
} // namespace

int ChaosWall::mapWidth = 0;
int ChaosWall::mapHeight = 0;
// The pointers are weak, so the grid keeps no wall alive and an expired entry reads as no wall.
std::vector<std::vector<std::weak_ptr<ChaosWall>>> ChaosWall::chaosWalls;

// Drops the whole previous grid. Negative sizes become 0, which leaves no tile inside the map.
void ChaosWall::init(int width, int height) {
    mapWidth = std::max(0, width);
    mapHeight = std::max(0, height);
    chaosWalls.assign(static_cast<size_t>(mapHeight),
                      std::vector<std::weak_ptr<ChaosWall>>(static_cast<size_t>(mapWidth)));
}

// The row is checked before it is indexed to learn its width. The bounds come from the grid
// itself, so this also works before init, when it is empty.
std::shared_ptr<ChaosWall> ChaosWall::gridAt(int x, int y) {
    if (y < 0 || x < 0 || y >= static_cast<int>(chaosWalls.size()) ||
        x >= static_cast<int>(chaosWalls[static_cast<size_t>(y)].size()))
        return nullptr;
    return chaosWalls[static_cast<size_t>(y)][static_cast<size_t>(x)].lock();
}

namespace {
// Every wall shows the same black block, never drawn into: one picture serves them all.
const std::shared_ptr<BitmapData>& wallPicture() {
    static const auto picture = std::make_shared<BitmapData>(
        static_cast<int>(TILE), static_cast<int>(TILE), false, 0xFF000000);
    return picture;
}
} // namespace

ChaosWall::ChaosWall(int mapX, int mapY, bool invading)
    : ColliderEntity(std::make_shared<Bitmap>(wallPicture()), false), invading(invading) {
    this->mapX = initX = mapX;
    this->mapY = initY = mapY;
    mapZ = MapTileManager::ENTITY_LAYER;
    free = invading;
    callMain = true;
    // render returns at once while this is off; ready and crumble turn it on.
    gfx->visible = false;
    collider = std::make_shared<Collider>(mapX * TILE, mapY * TILE, TILE, TILE, TILE,
                                          Collider::WALL | Collider::SOLID | Collider::CHAOS,
                                          Collider::WALL | Collider::GATE | Collider::CHARACTER |
                                              Collider::HEAD | Collider::CORPSE | Collider::ITEM,
                                          Collider::HOVER);
    // setOffToward sets the speed once and nothing renews it on the way, so the body has to keep
    // it until it arrives.
    collider->pushDamping = 0;
    collider->dampingX = collider->dampingY = 1;
}

std::shared_ptr<ChaosWall> ChaosWall::create(int mapX, int mapY, bool invading) {
    auto wall = std::make_shared<ChaosWall>(mapX, mapY, invading);
    // The owner can be set only here: inside the constructor no shared pointer to the wall exists
    // yet.
    wall->collider->userData = std::weak_ptr<Entity>(wall);
    // Invaders stay out of the grid while they move; rest enters them once they have become wall.
    if (!invading && mapX >= 0 && mapY >= 0 && mapY < static_cast<int>(chaosWalls.size()) &&
        mapX < static_cast<int>(chaosWalls[static_cast<size_t>(mapY)].size()))
        chaosWalls[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)] = wall;
    return wall;
}

// Counts steps along rows and columns: from a rogue at (10, 5) to the tile (8, 6) is 2 + 1 = 3.
// Without a rogue the answer is 4000, far beyond READY_DIST, so no wall wakes.
int ChaosWall::rogueDistance(int x, int y) {
    if (!game || !game->player) return READY_DIST * 1000;
    return std::abs(game->player->mapX - x) + std::abs(game->player->mapY - y);
}

// Whatever cannot be looked up reads as SOLID, so an invasion never takes it for open space. The
// property map is bounds-checked as well, since its size need not match mapWidth and mapHeight.
int ChaosWall::propertiesAt(int x, int y) {
    if (!game || !game->world || !insideMap(x, y)) return Collider::SOLID;
    const auto& map = game->world->map;
    if (y >= static_cast<int>(map.size()) ||
        x >= static_cast<int>(map[static_cast<size_t>(y)].size()))
        return Collider::SOLID;
    return map[static_cast<size_t>(y)][static_cast<size_t>(x)];
}

// Open, not over the top of a ladder (for all but the upper neighbour), holding nothing.
bool ChaosWall::freeForInvasion(int x, int y, bool belowMatters, const Collider* ignore) {
    // Getting past this line also proves that game and its world exist, as propertiesAt gives
    // SOLID without them; the lines below rely on that.
    if (!insideMap(x, y) || propertiesAt(x, y) != Collider::EMPTY) return false;
    if (belowMatters && game->map && game->map->bitmap) {
        const BitmapData& layout = game->map->bitmap->bitmapData;
        if (y + 1 < layout.height() && layout.getPixel32(x, y + 1) == MapBitmap::LADDER_LEDGE)
            return false;
    }
    if (game->mapTileManager &&
        !game->mapTileManager->getTile(x, y, MapTileManager::ENTITY_LAYER).empty())
        return false;
    // The tile must hold no body either, apart from the one the caller asks to ignore.
    const Rectangle tile(x * TILE, y * TILE, TILE, TILE);
    return game->world->getCollidersIn(tile, ignore).empty();
}

// Picks one free neighbour at random and creates an invader on the wall tile, bound for it. Both
// ends must be at least READY_DIST from the rogue: if the site is 4 away and the chosen tile 3,
// the answer is null and no other side is tried.
std::shared_ptr<ChaosWall> ChaosWall::initInvasionSite(int mapX, int mapY, const Collider* ignore) {
    if (!game || !game->world || rogueDistance(mapX, mapY) < READY_DIST) return nullptr;
    const Pixel sides[] = {{mapX - 1, mapY}, {mapX, mapY - 1}, {mapX + 1, mapY}, {mapX, mapY + 1}};
    Pixel open[4];
    int n = 0;
    // Index 1 is the upper neighbour. The tile below it is the site itself, so the ladder test is
    // skipped for it.
    for (int i = 0; i < 4; ++i)
        if (freeForInvasion(sides[i].x, sides[i].y, i != 1, ignore)) open[n++] = sides[i];
    if (n == 0) return nullptr;
    const Pixel to = open[game->random.rangeInt(n)];
    if (rogueDistance(to.x, to.y) < READY_DIST) return nullptr;
    auto wall = create(mapX, mapY, true);
    wall->goLive();
    // Has to be set before the READY countdown ends, since invade only reads it.
    wall->target = to;
    wall->ready();
    return wall;
}

// Into the game's list and its body into the world, as a cell entering the window does.
void ChaosWall::goLive() {
    if (game && game->mapTileManager)
        game->mapTileManager->converter.convertIndicesToObjects(mapX, mapY, shared_from_this());
}

void ChaosWall::main() {
    switch (state) {
    case IDLE:
        stepIdle();
        break;
    case READY:
        // The count drops before the test, so a delay of 10 fires on the tenth step in this state.
        // The same holds for RETIRE below.
        if (--count <= 0) invading ? invade() : retreat();
        break;
    case MOVING:
        stepMoving();
        break;
    case RETIRE:
        if (--count <= 0) invading ? rest() : kill();
        break;
    default:
        break;
    }
}

// Wakes when the rogue is near and can see it; the demon boss breaks it by standing by.
void ChaosWall::stepIdle() {
    if (!game) return;
    // In an area, or without a light map, every tile counts as seen and distance alone decides.
    const bool area = game->map && game->map->type == Map::AREA;
    const bool seen = area || !game->lightMap || game->lightMap->seen(mapX, mapY);
    if (rogueDistance(mapX, mapY) < READY_DIST && seen) {
        const int zone = game->map ? game->map->zone : Map::DUNGEONS;
        // Caves always crumble. In the chaos zone one wall in five does on average, and the random
        // number is drawn only there.
        if (zone == Map::CAVES)
            crumble();
        else if (zone == Map::CHAOS && game->random.value() < CHAOS_CRUMBLE_CHANCE)
            crumble();
        else
            ready();
    }
    // The state is tested again because the branch above may just have woken or killed the wall. A
    // distance of 1 or less means the same tile or one of its four sides; a diagonal is already 2.
    if (state == IDLE && active && game->balrog && game->balrog->active &&
        std::abs(game->balrog->mapX - mapX) + std::abs(game->balrog->mapY - mapY) <= 1)
        crumble();
}

// mapX and mapY stay on the starting tile during the move, so they tell the axis: from (4, 7) to
// (5, 7) only x is compared.
bool ChaosWall::arrived() const {
    const double d = target.x != mapX ? std::abs(collider->x - target.x * TILE)
                                      : std::abs(collider->y - target.y * TILE);
    return d < Collider::MOVEMENT_TOLERANCE;
}

void ChaosWall::stepMoving() {
    // Arrival is tested before blocking, so a wall that has reached its tile no longer breaks on
    // something there.
    if (arrived()) {
        arrive();
        return;
    }
    // A retreating wall slides into wall, so only an invader looks for bodies in its way.
    if (!invading || !game || !game->world) return;
    meeting.clear();
    game->world->collectIn(Rectangle(target.x * TILE, target.y * TILE, TILE, TILE), collider.get(),
                           -1, 0, meeting);
    const bool blocked = !meeting.empty();
    // Cleared straight after the query so that the list does not keep other bodies alive; its
    // storage stays for the next frame.
    meeting.clear();
    if (blocked) breakUp();
}

void ChaosWall::arrive() {
    // The shake takes its direction from the speed, so it has to come before the speed is zeroed.
    if (renderer) {
        const Pixel from(mapX, mapY);
        renderer->shake(collider->vx, collider->vy, &from);
    }
    collider->vx = collider->vy = 0;
    if (game) game->createDistSound(mapX, mapY, "chaosWallStop");
    state = RETIRE;
    count = RETIRE_DELAY;
    // The target tile held a living wall, so this one goes at once instead of waiting out RETIRE.
    if (fuse) kill();
}

// The debris comes from where the body is now, which may be between two tiles.
void ChaosWall::breakUp() {
    if (renderer)
        renderer->createDebrisRect(
            Rectangle(collider->x, collider->y, collider->width, collider->height), 0, 100,
            Renderer::STONE);
    if (game) game->createDistSound(mapX, mapY, "pitTrap", SoundGroups::STONE_DEATHS);
    kill();
}

void ChaosWall::ready() {
    count = READY_DELAY;
    state = READY;
    // An invader has no tile to open, as it starts on wall that stays. For a builder's wall this
    // also empties its grid entry, so the wave in retreat cannot reach it twice.
    if (!invading) leaveTheWall();
    // A wall woken by its neighbour may not be live yet, and without this it would never be
    // stepped.
    if (!active) goLive();
    gfx->visible = true;
    free = true;
    if (game) game->createDistSound(mapX, mapY, "chaosWallReady");
}

// The tile opens: out of the grid, the property map and its cell, its picture and minimap
// pixel back to open space.
void ChaosWall::leaveTheWall() {
    // The match proves that the tile is inside the grid, so it can be indexed directly, and keeps
    // another wall's entry from being cleared.
    if (gridAt(mapX, mapY).get() == this)
        chaosWalls[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)].reset();
    if (!game) return;
    if (game->world) game->world->removeMapPosition(mapX, mapY);
    if (game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
    restorePicture();
    if (game->miniMap && game->miniMap->bitmapData)
        game->miniMap->bitmapData->setPixel32(mapX, mapY, LightMap::MINIMAP_EMPTY_COL);
}

void ChaosWall::restorePicture() {
    if (!renderer || !renderer->blockBitmapData || !renderer->backBitmapData) return;
    const Rectangle tile(mapX * TILE, mapY * TILE, TILE, TILE);
    renderer->blockBitmapData->copyPixels(*renderer->backBitmapData, tile, Point(tile.x, tile.y));
}

// The target is a direct neighbour, so just one branch applies and the wall moves along a single
// axis.
void ChaosWall::setOffToward(const Pixel& to) {
    collider->divorce();
    if (to.y < mapY)
        collider->vy = -SPEED;
    else if (to.x > mapX)
        collider->vx = SPEED;
    else if (to.y > mapY)
        collider->vy = SPEED;
    else if (to.x < mapX)
        collider->vx = -SPEED;
    state = MOVING;
    if (game) game->createDistSound(mapX, mapY, "chaosWallMoving");
}

// Draws back into a random side that is wall, either by its map properties or by its grid entry.
// With no such side there is nowhere to go and it crumbles.
void ChaosWall::retreat() {
    const Pixel sides[] = {{mapX - 1, mapY}, {mapX, mapY - 1}, {mapX + 1, mapY}, {mapX, mapY + 1}};
    Pixel walls[4];
    int n = 0;
    for (const Pixel& p : sides)
        if (insideMap(p.x, p.y) && ((propertiesAt(p.x, p.y) & Collider::WALL) || gridAt(p.x, p.y)))
            walls[n++] = p;
    if (n == 0 || !game) {
        crumble();
        return;
    }
    target = walls[game->random.rangeInt(n)];
    // Must be read before the loop below, because ready takes a neighbour out of the grid and its
    // tile would then look empty.
    if (gridAt(target.x, target.y)) fuse = true;
    // the wave: one tile further every READY_DELAY frames
    for (const Pixel& p : sides)
        if (auto next = gridAt(p.x, p.y)) next->ready();
    setOffToward(target);
}

void ChaosWall::invade() {
    setOffToward(target);
}

// The invader sets as solid wall on its target and sends the next one onward.
void ChaosWall::rest() {
    // From here on it is an ordinary idle wall: when the rogue comes near, it retreats like a
    // builder's.
    state = IDLE;
    invading = false;
    free = false;
    // Everything below works on the new tile, so the position changes first.
    mapX = target.x;
    mapY = target.y;
    // Makes the tile wall in the property map, which propertiesAt reads, so later invaders do not
    // see it as open.
    if (game && game->world && insideMap(mapX, mapY))
        game->world->map[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)] =
            MapTileConverter::getMapProperties(MapTileConverter::WALL);
    if (renderer && renderer->blockBitmapData)
        MapTileConverter::drawPicture(*renderer->blockBitmapData, MapTileConverter::WALL, mapX,
                                      mapY);
    if (insideMap(mapX, mapY))
        chaosWalls[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)] = self();
    // remove may drop the last owning pointer, as the grid holds only a weak one; this keeps the
    // wall alive to the end of the method.
    auto keep = self();
    if (game && game->mapTileManager &&
        game->mapTileManager->containsTile(mapX, mapY, MapTileManager::ENTITY_LAYER))
        game->mapTileManager->addTile(keep, mapX, mapY, MapTileManager::ENTITY_LAYER);
    else
        remove();
    // The invasion spreads until this returns null, either because the rogue is near or because no
    // side is free.
    initInvasionSite(mapX, mapY);
}

// The tile is opened first, then one time in twenty a golem stands there instead of plain debris.
// The wall itself is killed in either case.
void ChaosWall::crumble() {
    leaveTheWall();
    gfx->visible = true;
    free = true;
    if (game) game->createDistSound(mapX, mapY, "pitTrap", SoundGroups::STONE_DEATHS);
    if (game && game->random.value() < GOLEM_CHANCE)
        freeGolem();
    else if (renderer)
        renderer->createDebrisRect(
            Rectangle(collider->x, collider->y, collider->width, collider->height), 0, 100,
            Renderer::STONE);
    kill();
}

// A golem has to be killed to clear a level still being cleared; it is never stored.
void ChaosWall::freeGolem() {
    const Pixel here(mapX, mapY);
    if (renderer) renderer->shake(0, 5, &here);
    const int level = game->map ? game->map->level : 1;
    const int type = game->map ? game->map->type : Map::MAIN_DUNGEON;
    const Amf3Value xml = Content::characterXML(-1, Character::GOLEM, Character::MONSTER, level);
    auto golem =
        std::dynamic_pointer_cast<Character>(Content::XMLToEntity(mapX, mapY, xml, level, type));
    if (golem) {
        // A thirtieth of the level's experience: if getLevelXp gives 300, the golem is worth 10.
        golem->xpReward = GOLEM_XP_REWARD * Content::getLevelXp(level);
        // game needs no check here, as crumble calls this only when it exists.
        if (game->mapTileManager)
            game->mapTileManager->converter.convertIndicesToObjects(mapX, mapY, golem);
    }
    if (renderer) {
        const Rectangle body(collider->x, collider->y, collider->width, collider->height);
        renderer->createDebrisExplosion(body, 10, 80, Renderer::STONE);
        renderer->createDebrisRect(body, 0, 60, Renderer::STONE);
    }
    // Both numbers rise together, so 3 of 10 becomes 4 of 11. At 0 the level is already cleared
    // and must not be opened again.
    if (golem && game->map && game->map->completionCount > 0) {
        ++game->map->completionCount;
        ++game->map->completionTotal;
    }
}

// Switches the wall off and takes its body out of the world, but leaves it in the game's list.
// Repeated calls do nothing.
void ChaosWall::kill() {
    if (!active) return;
    state = DEAD;
    active = false;
    if (collider && collider->world) collider->world->removeCollider(collider);
}

void ChaosWall::remove() {
    if (game) {
        auto& list = game->chaosWalls;
        auto it = std::find(list.begin(), list.end(), shared_from_this());
        if (it != list.end()) list.erase(it);
    }
    ColliderEntity::remove();
}

void ChaosWall::render() {
    if (!gfx || !gfx->visible || !renderer) return;
    // The cogs come out one step per drawn frame up to 8 and go back the same way in RETIRE. Both
    // delays last 10 steps, enough for the full way when each step is drawn.
    if (state == READY)
        cogDisplacement = std::min<double>(COG_DISPLACEMENT_MAX, cogDisplacement + 1);
    if (state == RETIRE) cogDisplacement = std::max(0.0, cogDisplacement - 1);
    if (state == MOVING) shedMovingDebris();
    gfx->x = std::round(collider->x);
    gfx->y = std::round(collider->y);
    Entity::render();
    drawCogs();
}

// Stone crumbs trailing from the edge the wall grinds along.
void ChaosWall::shedMovingDebris() {
    if (!game || renderer->smallDebrisBlits.size() <= Renderer::STONE) return;
    const Collider& c = *collider;
    Rng& r = game->random;
    for (int i = 0; i < MOVING_DEBRIS; ++i) {
        double x = 0, y = 0, vx = 0, vy = 0;
        // Crumbs fly against the motion: a wall going up drops them from its bottom edge, and one
        // going right throws them left from its right edge.
        if (c.vy < 0) {
            x = c.x + r.range(c.width), y = c.y + c.height, vy = r.range(3);
        } else if (c.vx > 0) {
            x = c.x + c.width, y = c.y + r.range(c.height), vx = -r.range(3);
        } else if (c.vy > 0) {
            x = c.x + r.range(c.width), y = c.y - 1, vy = -r.range(5);
        } else {
            x = c.x - 1, y = c.y + r.range(c.height), vx = r.range(3);
        }
        auto [blit, print] = renderer->pickDebris(Renderer::STONE);
        renderer->addDebris(x, y, blit, vx, vy, print, true);
    }
}

void ChaosWall::drawCogs() {
    if (!renderer->cogRectBlit || !renderer->bitmapData || !renderer->bitmap) return;
    CogRectBlit& cogs = *renderer->cogRectBlit;
    // The cogs turn only when fully out. The modulo wraps the last frame to 0, and a blit without
    // frames stays at 0.
    if (cogDisplacement >= COG_DISPLACEMENT_MAX) {
        cogFrame = cogs.totalFrames > 0 ? (cogFrame + 1) % cogs.totalFrames : 0;
        cogs.dirs = {1, -1, -1, 1};
    }
    // The blit belongs to the renderer and is not this wall's own, so its visibility, displacement
    // and place are set before each draw.
    cogs.allVisible = true;
    cogs.visibles = {true, true, true, true};
    cogs.displacement = cogDisplacement;
    // Turns the body's centre into bitmap coordinates: x 160 with width 16 and the bitmap at 100
    // gives 168 - 100 = 68.
    cogs.x = static_cast<int>(std::round(collider->x + collider->width / 2) - renderer->bitmap->x);
    cogs.y = static_cast<int>(std::round(collider->y + collider->height / 2) - renderer->bitmap->y);
    cogs.render(*renderer->bitmapData, cogFrame);
}

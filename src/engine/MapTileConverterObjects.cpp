// The live side of the converter: what a stored cell becomes as the window reaches it.
#include <algorithm>
#include <cstring>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Character.h"
#include "engine/Chest.h"
#include "engine/ColliderEntity.h"
#include "engine/Critter.h"
#include "engine/Entity.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Monster.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "engine/Torch.h"
#include "geom/Tile.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"
#include "util/stepLiveList.h"

MapCell MapTileConverter::createTile(int x, int y) {
    MapCell& stored = (*mapTileManager->map)[static_cast<size_t>(y)][static_cast<size_t>(x)];
    if (stored.empty() || mapTileManager->bitmapLayer) return {};
    MapCell::List* list = stored.listIfAny();
    if (!list) {
        const MapCell::Thing thing =
            stored.isId() ? MapCell::Thing(stored.id()) : MapCell::Thing(stored.object());
        const std::shared_ptr<Entity> object = convertIndicesToObjects(x, y, thing);
        stored = {};
        return MapCell(object);
    }
    // A list stays a list, even of one: the objects take the places of what they came from,
    // in the list's own storage. What joins the cell while it converts is dropped with it.
    const size_t held = list->size();
    size_t kept = 0;
    for (size_t i = 0; i < held && i < list->size(); ++i) {
        const MapCell::Thing thing = (*list)[i];
        if (auto object = convertIndicesToObjects(x, y, thing)) {
            list = stored.listIfAny();
            if (!list || kept >= list->size()) break;
            (*list)[kept++] = std::move(object);
        }
        list = stored.listIfAny();
        if (!list) break;
    }
    MapCell live;
    if (list && kept > 0) {
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(kept), list->end());
        live = std::move(stored);
    } else if (list) {
        MapCell::giveBack(std::move(*list));
    }
    stored = {};
    return live;
}

std::shared_ptr<Entity> MapTileConverter::convertIndicesToObjects(int x, int y,
                                                                  const MapCell::Thing& obj) {
    if (const int* id = std::get_if<int>(&obj)) {
        if (*id == EMPTY || mapTileManager->bitmapLayer) return nullptr;
        return makeFromId(x, y, *id);
    }
    const auto& object = std::get<std::shared_ptr<Entity>>(obj);
    // A value that is neither an id nor an object: the plain object, never a crash.
    if (!object) return makePlainEntity(x, y);
    return reactivate(object);
}

const MapTileConverter::Graphic* MapTileConverter::pictureOf(int id) {
    if (id <= EMPTY || id >= static_cast<int>(ID_TO_GRAPHIC.size())) return nullptr;
    const Graphic& g = ID_TO_GRAPHIC[static_cast<size_t>(id)];
    return g.bitmap ? &g : nullptr;
}

void MapTileConverter::drawPicture(BitmapData& target, int id, int mapX, int mapY) {
    drawPicture(target, id, mapX, mapY, 0, target.height());
}

void MapTileConverter::drawPicture(BitmapData& target, int id, int mapX, int mapY, int top,
                                   int bottom) {
    const Graphic* picture = pictureOf(id);
    if (!picture) return;
    const BitmapData& b = *picture->bitmap;
    const int x = mapX * Tile::SCALE + picture->offsetX;
    const int y = mapY * Tile::SCALE + picture->offsetY;
    const int from = std::max(0, top - y);
    const int to = std::min(b.height(), bottom - y);
    if (to <= from) return;
    // A wall replaces what is there. Most cells of a level are walls: wholly inside a
    // transparent picture, its rows are copied straight in, which is the general copy without
    // the clipping and a call a row.
    if (id == WALL && b.width() == Tile::SCALE && target.transparent() && x >= 0 &&
        x + Tile::SCALE <= target.width() && y + from >= 0 && y + to <= target.height()) {
        const size_t stride = size_t(target.width());
        for (int r = from; r < to; ++r)
            std::memcpy(target.data() + size_t(y + r) * stride + size_t(x),
                        b.data() + size_t(r) * Tile::SCALE, Tile::SCALE * sizeof(uint32_t));
        return;
    }
    target.copyPixels(b, Rectangle(0, from, b.width(), to - from), Point(x, y + from), id != WALL);
}

MapTileConverter::Reach MapTileConverter::pictureReach() {
    Reach reach;
    for (const Graphic& g : ID_TO_GRAPHIC) {
        if (!g.bitmap) continue;
        reach.above = std::max(reach.above, -g.offsetY);
        reach.below = std::max(reach.below, g.offsetY + g.bitmap->height() - Tile::SCALE);
    }
    return reach;
}

// Back into the lists of its kind; the first kind that matches decides.
std::shared_ptr<Entity> MapTileConverter::reactivate(const std::shared_ptr<Entity>& object) {
    Entity& e = *object;
    e.addToGame();
    e.active = true;
    if (dynamic_cast<Chest*>(&e) || dynamic_cast<Altar*>(&e)) {
        if (game) joinLiveList(game->items, object);
    } else if (auto portal = std::dynamic_pointer_cast<Portal>(object)) {
        if (game) joinLiveList(game->portals, portal);
    } else if (auto torch = std::dynamic_pointer_cast<Torch>(object)) {
        if (game) joinLiveList(game->torches, torch);
        torch->mapInit();
    } else if (auto item = dynamic_cast<Item*>(&e)) {
        if (game) joinLiveList(game->items, object);
        if (item->collider && game && game->world) game->world->restoreCollider(item->collider);
    } else if (auto body = dynamic_cast<ColliderEntity*>(&e)) {
        // A body parked outside the world rejoins it.
        if (body->collider && game && game->world) game->world->restoreCollider(body->collider);
        if (auto character = std::dynamic_pointer_cast<Character>(object)) {
            // a gate has no frame of its own until struck, yet blows must find their owner
            character->ownCollider();
            character->restoreEffects();
            // A monster arms itself from its loot the first time it comes to life.
            if (auto monster = std::dynamic_pointer_cast<Monster>(object)) {
                joinLiveList(Brain::monsterCharacters, character);
                if (!monster->mapInitialised) monster->mapInit();
            }
        } else if (auto wall = std::dynamic_pointer_cast<ChaosWall>(object)) {
            if (game) joinLiveList(game->chaosWalls, wall);
        }
    }
    return e.free ? nullptr : object;
}

std::shared_ptr<Entity> MapTileConverter::makeFromId(int x, int y, int id) {
    if (id == STAIRS_UP || id == STAIRS_DOWN) return makeStairs(x, y, id);
    if (id >= RAT && id <= COG_BAT) return makeCritter(x, y, id);
    if (id == HEAL_STONE || id == GRIND_STONE) return makeStone(x, y, id);
    return makePlainEntity(x, y);
}

// Free: it joins the entities and the world, and the live cell holds nothing.
std::shared_ptr<Entity> MapTileConverter::makeCritter(int x, int y, int id) {
    struct Kind {
        int name;
        double spawnY; // tiles below the cell's top
    };
    static constexpr Kind KINDS[] = {
        {Critter::RAT, 1},
        {Critter::SPIDER, 0.5},
        {Critter::BAT, 0},
        {Critter::COG, 0.5},
        {Critter::COG | Critter::RAT, 1},
        {Critter::COG | Critter::SPIDER, 0.5},
        {Critter::COG | Critter::BAT, 0},
    };
    const Kind& k = KINDS[id - RAT];
    auto critter = Critter::create(newDisplayObject(graphicName(id), x, y), (x + 0.5) * Tile::SCALE,
                                   (y + k.spawnY) * Tile::SCALE, k.name);
    critter->initX = x;
    critter->initY = y;
    critter->mapZ = mapTileManager->currentLayer;
    if (game && game->world) game->world->restoreCollider(critter->collider);
    return nullptr;
}

// Fixed to its cell: the live cell holds it; it has joined the entities itself.
std::shared_ptr<Entity> MapTileConverter::makeStone(int x, int y, int id) {
    return Stone::createOnTile(x, y, id == HEAL_STONE ? Stone::HEAL : Stone::GRIND,
                               mapTileManager->currentLayer);
}

std::shared_ptr<Entity> MapTileConverter::makeStairs(int x, int y, int id) {
    const int level = game && game->map ? game->map->level : 0;
    const int type = game && game->map ? game->map->type : Map::MAIN_DUNGEON;
    int targetLevel = level + 1, targetType = Map::MAIN_DUNGEON;
    std::string clip = graphicName(id);
    if (id == STAIRS_UP) {
        targetLevel = level - 1;
        targetType = level == 1 ? Map::AREA : Map::MAIN_DUNGEON;
    } else if (level == Map::OVERWORLD && type == Map::AREA) {
        clip = "OverworldStairsMC";
    }
    auto gfx = newDisplayObject(clip, x, y);
    // The overworld's hatch holds its broken frame for the ending: it stands whole till then.
    if (auto hatch = std::dynamic_pointer_cast<MovieClip>(gfx)) hatch->gotoAndStop(1);
    auto portal = std::make_shared<Portal>(
        gfx, Rectangle(x * Tile::SCALE, y * Tile::SCALE, Tile::SCALE, Tile::SCALE), Portal::STAIRS,
        targetLevel, targetType);
    portal->mapZ = mapTileManager->currentLayer;
    if (game) game->portals.push_back(portal);
    if (game &&
        Map::isPortalToPreviousLevel(x, y, portal->type, portal->targetLevel, portal->targetType))
        game->entrance = portal;
    return portal;
}

// Whatever the level never writes here; held by the live cell, showing nothing.
std::shared_ptr<Entity> MapTileConverter::makePlainEntity(int x, int y) {
    auto e = std::make_shared<Entity>();
    e->addToGame();
    e->mapX = e->initX = x;
    e->mapY = e->initY = y;
    e->mapZ = mapTileManager->currentLayer;
    return e;
}

std::shared_ptr<DisplayObject> MapTileConverter::newDisplayObject(const std::string& kind, int x,
                                                                  int y) const {
    if (kind.empty() || !game || !game->library) return nullptr;
    auto gfx = game->library->newClip(kind);
    if (gfx) {
        gfx->x = x * Tile::SCALE;
        gfx->y = y * Tile::SCALE;
    }
    return gfx;
}

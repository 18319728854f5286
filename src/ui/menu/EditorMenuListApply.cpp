// What the palette item under the menu's cursor does to a tile. Block edits change the live
// level's three views of a tile together (the property cell, the layout pixel, the block
// picture) and never the tile layers, so the level comes back as built when it is entered
// again; placed objects join the level's lists like any others.
#include <array>
#include <cstdint>

#include "Game.h"
#include "Library.h"
#include "engine/Balrog.h"
#include "engine/ChaosWall.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/FadeLight.h"
#include "engine/Gate.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/Menu.h"

namespace {

using Converter = MapTileConverter;

// The block list's entries in order: the tile id drawn and its layout code; "delete" draws
// nothing and leaves open space.
struct Block {
    int id;
    uint32_t code;
};
constexpr std::array<Block, 5> BLOCKS = {{
    {Converter::EMPTY, MapBitmap::EMPTY},
    {Converter::WALL, MapBitmap::WALL},
    {Converter::LADDER, MapBitmap::LADDER},
    {Converter::LADDER_LEDGE, MapBitmap::LADDER_LEDGE},
    {Converter::LEDGE, MapBitmap::LEDGE},
}};

// The critter list's entries in order.
constexpr std::array<int, 7> CRITTERS = {
    Converter::SPIDER,     Converter::RAT,     Converter::BAT,    Converter::COG,
    Converter::COG_SPIDER, Converter::COG_RAT, Converter::COG_BAT};

bool insideLevel(const Game& game, int x, int y) {
    return game.map && game.world && x >= 0 && y >= 0 && x < game.map->width &&
           y < game.map->height && y < static_cast<int>(game.world->map.size()) &&
           x < static_cast<int>(game.world->map[static_cast<size_t>(y)].size());
}

// The property cell takes the block's bits; what stood on the old block is let go first, so
// nothing rests on a cell that no longer holds it up.
void writeCell(Game& game, int x, int y, int id) {
    game.world->removeMapPosition(x, y);
    game.world->map[static_cast<size_t>(y)][static_cast<size_t>(x)] =
        Converter::getMapProperties(id);
}

// The tile's square of the block picture, cleared and the block's picture drawn there.
void writePicture(Renderer* renderer, int x, int y, int id) {
    if (!renderer || !renderer->blockBitmapData) return;
    BitmapData& blocks = *renderer->blockBitmapData;
    blocks.fillRect(Rectangle(x * Tile::SCALE, y * Tile::SCALE, Tile::SCALE, Tile::SCALE), 0);
    Converter::drawPicture(blocks, id, x, y);
}

// A made object brought to life as the live window brings a cell's object to life.
std::shared_ptr<Entity> goLive(Game& game, int x, int y, const MapCell::Thing& thing) {
    MapTileManager& tiles = *game.mapTileManager;
    tiles.changeLayer(MapTileManager::ENTITY_LAYER);
    return tiles.converter.convertIndicesToObjects(x, y, thing);
}

// Joins whatever the entity cell holds, as a parked object does, so nothing there is cut
// off from the live window or from recycling.
void joinEntityCell(Game& game, const std::shared_ptr<Entity>& object, int x, int y) {
    game.mapTileManager->addTile(object, x, y, MapTileManager::ENTITY_LAYER);
}

} // namespace

void EditorMenuList::applySelection(int mapX, int mapY, int type) {
    if (!game || !menu || !menu->currentMenuList || !insideLevel(*game, mapX, mapY)) return;
    const auto item = menu->selectedOption();
    if (!item) return;
    const MenuList& list = *menu->currentMenuList;
    const int index = list.selection;
    if (&list == blockList.get()) {
        if (index >= 0 && index < static_cast<int>(BLOCKS.size())) applyBlock(mapX, mapY, index);
        return;
    }
    if (type == MOUSE_CLICK) applyPress(list, *item, index, mapX, mapY);
}

void EditorMenuList::applyBlock(int mapX, int mapY, int index) {
    const Block& block = BLOCKS[static_cast<size_t>(index)];
    writeCell(*game, mapX, mapY, block.id);
    if (game->map->bitmap) game->map->bitmap->bitmapData.setPixel32(mapX, mapY, block.code);
    writePicture(renderer, mapX, mapY, block.id);
}

void EditorMenuList::applyPress(const MenuList& list, const MenuOption& item, int index, int mapX,
                                int mapY) {
    if (!game->mapTileManager) return;
    if (&list == raceList.get()) {
        placeMonster(mapX, mapY, index);
    } else if (&list == critterList.get()) {
        placeCritter(mapX, mapY, index);
    } else if (&list == gateList.get()) {
        placeGate(mapX, mapY, index);
    } else if (&item == debugLightOption.get()) {
        FadeLight::create(FadeLight::DEBUG, mapX, mapY);
    } else if (&item == chaosWallOption.get()) {
        placeChaosWall(mapX, mapY);
    } else if (&item == chaosWallInvasionOption.get()) {
        ChaosWall::initInvasionSite(mapX, mapY);
    } else if (&item == teleportMinionOption.get()) {
        teleport(mapX, mapY, false);
    } else if (&item == teleportBalrogOption.get()) {
        teleport(mapX, mapY, true);
    }
}

// A record never stored (numbered -1) at the "dungeon level" setting. The boss's race makes
// an ordinary monster of that race: a second boss object could overwrite the run's boss
// record, amulet and all, when the level is recycled.
void EditorMenuList::placeMonster(int mapX, int mapY, int race) {
    std::shared_ptr<Entity> made;
    if (race == Character::BALROG) {
        auto gfx = game->library ? game->library->getCharacterGfx(race) : nullptr;
        auto monster = std::make_shared<Monster>(gfx, Tile::SCALE * (mapX + 0.5),
                                                 Tile::SCALE * (mapY + 1.0), race, dungeonLevel());
        monster->characterNum = -1;
        monster->mapX = mapX;
        monster->mapY = mapY;
        monster->mapZ = Map::ENTITIES;
        made = monster;
    } else {
        made = Content::XMLToEntity(
            mapX, mapY, Content::characterXML(-1, race, Character::MONSTER, dungeonLevel()));
    }
    if (made) goLive(*game, mapX, mapY, made);
}

void EditorMenuList::placeCritter(int mapX, int mapY, int index) {
    if (index < 0 || index >= static_cast<int>(CRITTERS.size())) return;
    goLive(*game, mapX, mapY, CRITTERS[static_cast<size_t>(index)]);
}

void EditorMenuList::placeGate(int mapX, int mapY, int kind) {
    auto gate = std::make_shared<Gate>(mapX * Tile::SCALE, mapY * Tile::SCALE, kind);
    gate->mapX = mapX;
    gate->mapY = mapY;
    gate->mapZ = Map::ENTITIES;
    goLive(*game, mapX, mapY, gate);
    joinEntityCell(*game, gate, mapX, mapY);
}

// Only on a tile no chaos wall holds; the layout keeps its pixel, so the graphs still see
// what was there.
void EditorMenuList::placeChaosWall(int mapX, int mapY) {
    if (ChaosWall::gridAt(mapX, mapY)) return;
    writeCell(*game, mapX, mapY, Converter::WALL);
    writePicture(renderer, mapX, mapY, Converter::WALL);
    auto wall = ChaosWall::create(mapX, mapY);
    goLive(*game, mapX, mapY, wall);
    joinEntityCell(*game, wall, mapX, mapY);
}

void EditorMenuList::teleport(int mapX, int mapY, bool balrog) {
    Character* who = balrog ? static_cast<Character*>(game->balrog.get())
                            : static_cast<Character*>(game->minion.get());
    if (who) Effect::teleportCharacter(*who, Pixel(mapX, mapY));
}

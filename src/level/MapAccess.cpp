// Access points: the stairs and portals of a level, the cell each stands on, and the one
// at which the player enters.
#include "Game.h"
#include "engine/MapTileConverter.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/Room.h"
#include "level/Surface.h"

namespace {

void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

bool adjacentOrSame(const Pixel& a, int x, int y) {
    const int dx = a.x - x, dy = a.y - y;
    return (dx == 0 && (dy >= -1 && dy <= 1)) || (dy == 0 && (dx == -1 || dx == 1));
}

} // namespace

// Read once per build, so a layout that starts again traces a bad record only once.
const std::vector<Amf3Value>& Map::storedPortals() {
    if (storedPortalRecords) return *storedPortalRecords;
    storedPortalRecords.emplace();
    const Plan run = currentPlan();
    if (!run.getPortals) return *storedPortalRecords;
    const Amf3Value list = run.getPortals(level, type);
    for (size_t i = 0; i < list.size(); ++i)
        if (Content::portalRecordOk(list[i], level, type)) storedPortalRecords->push_back(list[i]);
    return *storedPortalRecords;
}

// In the plain hall an access point that finds no cell is left out, since no restart is
// left; elsewhere the layout starts again.
bool Map::createAccessPoints() {
    const std::vector<Amf3Value>& stored = storedPortals();
    auto place = [this](int kind, RoomOrder order, const Amf3Value* record) {
        if (createAccessPoint(kind, order, record)) return true;
        if (!bitmap->hall) return false;
        trace("no cell for an access point on " + label() + " in the hall; left out");
        return true;
    };
    if (type == MAIN_DUNGEON && !place(Portal::STAIRS, sortRoomsTopWards, nullptr)) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        RoomOrder order = (type == ITEM_DUNGEON && i == 0) ? sortRoomsTopWards : nullptr;
        if (!place(Portal::PORTAL, order, &stored[i])) return false;
    }
    if (type == MAIN_DUNGEON && !place(Portal::STAIRS, sortRoomsBottomWards, nullptr)) return false;
    chooseFallbackStart();
    return true;
}

bool Map::createAccessPoint(int kind, RoomOrder comparison, const Amf3Value* record) {
    std::vector<std::shared_ptr<Room>>& rooms = bitmap->rooms;
    if (comparison) sortRooms(rooms, comparison);
    std::vector<std::shared_ptr<Surface>> candidates;
    for (const std::shared_ptr<Room>& room : rooms) {
        candidates.clear();
        // One draw for every surface looked at, whether it passes or not.
        for (const std::shared_ptr<Surface>& s : room->surfaces) {
            const bool ledgeAllowed = random.value() < 0.2;
            if (goodPortalPosition(s->x, s->y, ledgeAllowed)) candidates.push_back(s);
        }
        if (candidates.empty()) continue;
        const std::shared_ptr<Surface> cell = candidates[static_cast<size_t>(
            random.rangeInt(static_cast<double>(candidates.size())))];
        const int x = cell->x, y = cell->y;
        accessRooms.emplace_back(Pixel(x, y), room);
        if (kind == Portal::STAIRS && comparison == sortRoomsTopWards)
            setStairsUp(x, y);
        else if (kind == Portal::STAIRS && comparison == sortRoomsBottomWards)
            setStairsDown(x, y);
        else if (record)
            setPortal(x, y, *record);
        Surface::removeSurface(x, y);
        return true;
    }
    return false;
}

bool Map::goodPortalPosition(int x, int y, bool ledgeAllowed) const {
    for (const Pixel& p : portals)
        if (adjacentOrSame(p, x, y)) return false;
    if (stairsUp && adjacentOrSame(*stairsUp, x, y)) return false;
    if (stairsDown && adjacentOrSame(*stairsDown, x, y)) return false;
    if (bitmap->leftSecretRoom && bitmap->leftSecretRoom->contains(x, y)) return false;
    if (bitmap->rightSecretRoom && bitmap->rightSecretRoom->contains(x, y)) return false;
    const BitmapData& b = bitmap->bitmapData;
    const uint32_t above = b.getPixel32(x, y - 1), below = b.getPixel32(x, y + 1),
                   self = b.getPixel32(x, y);
    if (above == MapBitmap::WALL || above == MapBitmap::GATE) return false;
    for (uint32_t side : {b.getPixel32(x - 1, y), b.getPixel32(x + 1, y)})
        if (side == MapBitmap::WALL || side == MapBitmap::GATE || side == MapBitmap::SECRET)
            return false;
    if (below != MapBitmap::WALL && !(ledgeAllowed && below == MapBitmap::LEDGE)) return false;
    return self == MapBitmap::EMPTY || self == MapBitmap::LEDGE;
}

void Map::setStairsUp(int x, int y) {
    addToEntityLayer(MapTileConverter::STAIRS_UP, x, y);
    markAccessPoint(x, y);
    stairsUp = Pixel(x, y);
    if (isPortalToPreviousLevel(x, y, Portal::STAIRS, level - 1, level == 1 ? AREA : MAIN_DUNGEON))
        markStartRoom(x, y);
}

void Map::setStairsDown(int x, int y) {
    addToEntityLayer(MapTileConverter::STAIRS_DOWN, x, y);
    markAccessPoint(x, y);
    stairsDown = Pixel(x, y);
    if (isPortalToPreviousLevel(x, y, Portal::STAIRS, level + 1, MAIN_DUNGEON)) markStartRoom(x, y);
}

// The picture's base in an area is masked once portal pictures exist.
void Map::setPortal(int x, int y, const Amf3Value& record) {
    auto portal =
        std::dynamic_pointer_cast<Portal>(Content::XMLToEntity(x, y, record, level, type));
    if (!portal) return;
    if (game) game->portalHash[portal->hashKey] = portal;
    // In the areas the clip's base is hidden under the area's own picture.
    if (type == AREA) portal->maskPortalBase(level);
    placedPortals.push_back(portal);
    addToEntityLayer(portal, x, y);
    markAccessPoint(x, y);
    if (isPortalToPreviousLevel(x, y, portal->type, portal->targetLevel, portal->targetType))
        markStartRoom(x, y);
    portals.push_back(Pixel(x, y));
}

void Map::markAccessPoint(int x, int y) {
    BitmapData& b = bitmap->bitmapData;
    if (b.getPixel32(x, y) == MapBitmap::EMPTY) b.setPixel32(x, y, MapBitmap::GATE);
}

// The room is the one whose surface the access point took.
void Map::markStartRoom(int x, int y) {
    start = Pixel(x, y);
    for (const auto& [cell, room] : accessRooms)
        if (cell == Pixel(x, y))
            if (auto r = room.lock()) r->start = true;
}

// No access point matched the way the player left her last level (a stored run edited by
// hand, or a record that was dropped): she enters at the stairs up, else the first
// portal, else the stairs down.
void Map::chooseFallbackStart() {
    if (start) return;
    std::optional<Pixel> at = stairsUp;
    if (!at && !portals.empty()) at = portals.front();
    if (!at) at = stairsDown;
    if (!at) {
        trace("no access point on " + label());
        return;
    }
    trace("no access point matches the last exit on " + label() + "; entering at " +
          std::to_string(at->x) + "," + std::to_string(at->y));
    markStartRoom(at->x, at->y);
}

// Before the layout starts again: the portals placed leave the game's hash.
void Map::forgetAccessPoints() {
    if (game) {
        for (const std::shared_ptr<Portal>& p : placedPortals) {
            auto it = game->portalHash.find(p->hashKey);
            if (it != game->portalHash.end() && it->second == p) game->portalHash.erase(it);
            if (game->entrance == p) game->entrance.reset();
        }
    }
    placedPortals.clear();
    accessRooms.clear();
    stairsUp.reset();
    stairsDown.reset();
    start.reset();
    portals.clear();
    completionCount = 0;
}

void Map::addToEntityLayer(const MapCell::Thing& thing, int x, int y) {
    layers[ENTITIES][static_cast<size_t>(y)][static_cast<size_t>(x)].add(thing);
}

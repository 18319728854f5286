// Gates and the key: choke points found by colouring the two sides of each gate site, the
// lock gate with its key on the side where the player enters, and the raise gates.
#include "Game.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "geom/Tile.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "runtime/BitmapData.h"

namespace {

constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLUE = 0xFF0000FF;
constexpr uint32_t GREEN = 0xFF00FF00;

// Rock stays rock; every other cell (pits, secrets and access points too) is open.
BitmapData blackCopy(const BitmapData& layout) {
    BitmapData copy = layout.clone();
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            if (copy.getPixel32(x, y) != MapBitmap::WALL) copy.setPixel32(x, y, BLACK);
    return copy;
}

// The site white, the side through its right neighbour blue, its left green. Blue is left
// only when the two sides meet nowhere but at the site.
bool colourSides(BitmapData& work, const Pixel& site) {
    work.setPixel32(site.x, site.y, WHITE);
    work.floodFill(site.x + 1, site.y, BLUE);
    work.floodFill(site.x - 1, site.y, GREEN);
    const uint32_t* p = work.data();
    for (size_t i = 0, n = static_cast<size_t>(work.width()) * work.height(); i < n; ++i)
        if (p[i] == BLUE) return true;
    return false;
}

Amf3Value keyRecord() {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node item = doc->append_child("item");
    item.append_attribute("name") = 0;
    item.append_attribute("type") = Item::KEY;
    item.append_attribute("level") = 0;
    return Amf3Value(doc);
}

bool near(const Surface& s, const Pixel& p, int least) {
    return std::abs(s.x - p.x) < least && std::abs(s.y - p.y) < least;
}

} // namespace

void Map::createGates() {
    std::vector<Pixel>& sites = bitmap->gates;
    const BitmapData clean = blackCopy(bitmap->bitmapData);
    BitmapData work = clean;
    std::vector<Pixel> chokePoints;
    for (size_t i = sites.size(); i-- > 0;) {
        const Pixel site = sites[i];
        if (!entityEmpty(site.x, site.y)) {
            sites.erase(sites.begin() + static_cast<long>(i));
            continue;
        }
        if (colourSides(work, site)) {
            chokePoints.push_back(site);
            sites.erase(sites.begin() + static_cast<long>(i));
        }
        work = clean;
    }
    if (!chokePoints.empty()) placeLockGateAndKey(chokePoints);
    if (!sites.empty()) placeExtraGates();
}

// Without an entrance there is no side to keep the key on, and no lock gate.
void Map::placeLockGateAndKey(const std::vector<Pixel>& chokePoints) {
    if (!start) return;
    const Pixel site =
        chokePoints[static_cast<size_t>(random.rangeInt(static_cast<double>(chokePoints.size())))];
    auto coloured = std::make_shared<BitmapData>(blackCopy(bitmap->bitmapData));
    colourSides(*coloured, site);
    const uint32_t entranceCol = coloured->getPixel32(start->x, start->y);
    const Rectangle& playable = bitmap->adjustedMapRect;
    auto keyCell = [&](const Surface& s) {
        const double cx = (s.x + 0.5) * Tile::SCALE, cy = (s.y + 0.5) * Tile::SCALE;
        return s.nearEntrance && entityEmpty(s.x, s.y) && playable.contains(cx, cy);
    };
    bool possible = false;
    for (const std::shared_ptr<Surface>& s : Surface::surfaces) {
        if (coloured->getPixel32(s->x, s->y) == entranceCol) s->nearEntrance = true;
        possible |= keyCell(*s);
    }
    // The cells beside a choke site always offer one; a hand-made layout may not.
    if (!possible) return;
    int least = 10, patience = 100;
    std::shared_ptr<Surface> chosen;
    while (!chosen) {
        const std::shared_ptr<Surface> s = Surface::surfaces[static_cast<size_t>(
            random.rangeInt(static_cast<double>(Surface::surfaces.size())))];
        if (patience-- <= 0) {
            patience = 100;
            --least;
        }
        if (keyCell(*s) && !near(*s, *start, least) && !near(*s, site, least)) chosen = s;
    }
    const int kx = chosen->x, ky = chosen->y;
    std::shared_ptr<Entity> key = Content::XMLToEntity(kx, ky, keyRecord(), level, type);
    // Laid parked: it wakes with a body when the live window reaches it.
    if (auto item = std::dynamic_pointer_cast<Item>(key)) item->dropToMap(kx, ky, false);
    addToEntityLayer(key, kx, ky);
    Surface::removeSurface(kx, ky);
    Surface::fragmentationMap = coloured;
    Surface::entranceCol = entranceCol;
    placeGate(site, Gate::LOCK);
}

void Map::placeExtraGates() {
    const std::vector<Pixel>& sites = bitmap->gates;
    int count = random.rangeInt(4) - 1;
    while (count-- > 0) {
        const Pixel site =
            sites[static_cast<size_t>(random.rangeInt(static_cast<double>(sites.size())))];
        if (!entityEmpty(site.x, site.y)) continue;
        const int kind = zone == CHAOS && random.coinFlip() ? Gate::CHAOS : Gate::RAISE;
        placeGate(site, kind);
    }
}

void Map::placeGate(const Pixel& site, int kind) {
    auto gate = std::make_shared<Gate>(site.x * Tile::SCALE, site.y * Tile::SCALE, kind);
    gate->mapX = site.x;
    gate->mapY = site.y;
    gate->mapZ = ENTITIES;
    gate->active = false;
    addToEntityLayer(gate, site.x, site.y);
    Surface::removeSurface(site.x, site.y);
}

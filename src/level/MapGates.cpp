// Gates and the key: choke points found by colouring the two sides of each gate site, the
// lock gate with its key on the side where the player enters, and the raise gates.
#include <algorithm>
#include <vector>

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

// Whether the site parts the cells either side of it, as colourSides would find, without
// painting: a scanline fill from the right-hand cell that stops as soon as it meets the
// left-hand one. `seen` and `stack` are the caller's, kept between sites.
bool partsSides(const BitmapData& clean, const Pixel& site, std::vector<char>& seen,
                std::vector<Pixel>& stack) {
    const int w = clean.width(), h = clean.height();
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    const int ax = site.x + 1, bx = site.x - 1, y0 = site.y;
    if (!inside(ax, y0)) return false;
    if (!inside(bx, y0)) return true;
    const uint32_t* px = clean.data();
    auto colour = [&](int x, int y) {
        return x == site.x && y == site.y ? WHITE : px[static_cast<size_t>(y) * w + x];
    };
    const uint32_t target = colour(ax, y0);
    if (colour(bx, y0) != target) return true;
    seen.assign(static_cast<size_t>(w) * h, 0);
    auto open = [&](int x, int y) {
        return !seen[static_cast<size_t>(y) * w + x] && colour(x, y) == target;
    };
    stack.clear();
    stack.emplace_back(ax, y0);
    while (!stack.empty()) {
        const Pixel p = stack.back();
        stack.pop_back();
        if (!open(p.x, p.y)) continue;
        int l = p.x, r = p.x;
        while (l > 0 && open(l - 1, p.y))
            --l;
        while (r < w - 1 && open(r + 1, p.y))
            ++r;
        if (p.y == y0 && l <= bx && bx <= r) return false;
        std::fill(seen.begin() + static_cast<long>(p.y) * w + l,
                  seen.begin() + static_cast<long>(p.y) * w + r + 1, 1);
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int x = l; x <= r; ++x) {
                const bool o = open(x, ny);
                if (o && !inRun) stack.emplace_back(x, ny);
                inRun = o;
            }
        }
    }
    return true;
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
    std::vector<char> seen;
    std::vector<Pixel> stack;
    std::vector<Pixel> chokePoints;
    for (size_t i = sites.size(); i-- > 0;) {
        const Pixel site = sites[i];
        if (!entityEmpty(site.x, site.y)) {
            sites.erase(sites.begin() + static_cast<long>(i));
            continue;
        }
        if (partsSides(clean, site, seen, stack)) {
            chokePoints.push_back(site);
            sites.erase(sites.begin() + static_cast<long>(i));
        }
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

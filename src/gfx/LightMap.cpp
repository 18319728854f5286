/*
 * Keeps a picture with one pixel per map tile whose alpha is the tile's darkness. Each frame main
 * places the window over the level, darkens the tiles in it a little, snaps the darkest to UNSEEN,
 * and then lets the registered lights brighten what they can see. A light is cast octant by
 * octant, with walls splitting the view, and tiles it brightens can also draw highlights on nearby
 * walls and mark the minimap. setLight registers an entity and builds its darkness table; newMap
 * drops all registrations, so lights must be set again after it.
 */
#include "gfx/LightMap.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Entity.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "ui/MiniMap.h"

Game* LightMap::game = nullptr;
Renderer* LightMap::renderer = nullptr;

LightMap::LightMap(std::shared_ptr<const PropertyMap> map) {
    getTables(MAX_RADIUS);
    // Taken once, at construction; while it is null, highlightWalls draws nothing.
    if (renderer) edgeImage = renderer->bitmapData;
    // Room for every light a busy level registers, so registering never allocates in play.
    entities.reserve(64);
    newMap(std::move(map));
}

void LightMap::newMap(std::shared_ptr<const PropertyMap> map) {
    // A null map becomes an empty one, so blockMap can always be read.
    blockMap = map ? std::move(map) : std::make_shared<const PropertyMap>();
    height = static_cast<int>(blockMap->size());
    width = height ? static_cast<int>((*blockMap)[0].size()) : 0;
    entities.clear();
    rect = Rectangle(0, 0, windowWidth(), windowHeight());
    // At least one pixel each way, even for an empty map.
    darkImage = std::make_shared<BitmapData>(std::max(width, 1), std::max(height, 1), true, UNSEEN);
    fadeImage = std::make_shared<BitmapData>(static_cast<int>(rect.width),
                                             static_cast<int>(rect.height), true, FADE_STEP);
    // The displayed bitmap must be pointed at the new picture, or it would go on showing the old
    // map's.
    if (renderer && renderer->lightBitmap) renderer->lightBitmap->bitmapData = darkImage;
}

// The view's tiles and the live window's border of the tile manager's master layer; with no
// live window the whole level is the window.
int LightMap::windowWidth() const {
    if (!game || !game->mapTileManager) return width;
    const MapTileManager& tiles = *game->mapTileManager;
    return tiles.tilesWidth + 2 * tiles.borderX[static_cast<size_t>(tiles.masterLayer)];
}

int LightMap::windowHeight() const {
    if (!game || !game->mapTileManager) return height;
    const MapTileManager& tiles = *game->mapTileManager;
    return tiles.tilesHeight + 2 * tiles.borderY[static_cast<size_t>(tiles.masterLayer)];
}

void LightMap::getTables(int radius) {
    tableRadius = std::max(radius, 0);
    const int side = 2 * tableRadius + 1;
    const size_t cells = static_cast<size_t>(side * side);
    dists.assign(cells, 0);
    lSlopes.assign(cells, 0);
    rSlopes.assign(cells, 0);
    for (int vy = -tableRadius; vy <= tableRadius; ++vy)
        for (int vx = -tableRadius; vx <= tableRadius; ++vx) {
            const size_t i = tableIndex(vx, vy);
            // Cut to a whole number: the cell at (3, 2) is 3.6 away and counts as 3.
            dists[i] = static_cast<int>(std::sqrt(static_cast<double>(vx * vx + vy * vy)));
            // Slopes to two opposite corners of the cell, seen from the light's centre. For (-1,
            // -2) they are 1.0 and 0.2. The half-tile offsets also keep the divisor from being
            // zero.
            lSlopes[i] = (vx - 0.5) / (vy + 0.5);
            rSlopes[i] = (vx + 0.5) / (vy - 0.5);
        }
}

// --- the update ---

void LightMap::main() {
    moveWindow();
    findTargets();
    fade();
    snap();
    castLights();
}

void LightMap::moveWindow() {
    if (game && game->mapTileManager) {
        rect.x = game->mapTileManager->scrollTopleftX / Tile::SCALE;
        rect.y = game->mapTileManager->scrollTopleftY / Tile::SCALE;
    }
}

// Where this frame's highlights and minimap marks go.
void LightMap::findTargets() {
    // The bitmap's place in the level, which fillEdge subtracts to turn level pixels into bitmap
    // pixels.
    const Bitmap* screen = renderer ? renderer->bitmap.get() : nullptr;
    edgeX = screen ? screen->x : 0;
    edgeY = screen ? screen->y : 0;
    minimapImage = game && game->miniMap ? game->miniMap->bitmapData.get() : nullptr;
}

// Tiles outside the window keep the darkness they had when it left them.
void LightMap::fade() {
    darkImage->copyPixels(*fadeImage, fadeImage->rect(), Point(rect.x, rect.y), true);
}

void LightMap::snap() {
    // seen compares with UNSEEN exactly, so nearly black tiles must be set to that value. This has
    // to come before castLights, or tiles just dimly lit could be snapped back to dark.
    darkImage->threshold(*darkImage, rect, Point(rect.x, rect.y), ">=", THRESHOLD, UNSEEN);
}

// Last to first, so a light may leave the list while it is walked.
void LightMap::castLights() {
    for (size_t i = entities.size(); i-- > 0;) {
        // The list holds weak references, so registering does not keep an entity alive; the lock
        // does so while it is lit.
        const std::shared_ptr<Entity> entity = entities[i].lock();
        if (!entity || !entity->active) {
            entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (shouldSkip(*entity) || !reachesWindow(*entity)) continue;
        light(*entity);
    }
}

// A sleeper keeps its light registered but casts none.
bool LightMap::shouldSkip(const Entity& entity) const {
    const auto* character = dynamic_cast<const Character*>(&entity);
    return character && character->asleep;
}

// By the unclamped radius, though no more than fifteen tiles are ever cast.
bool LightMap::reachesWindow(const Entity& entity) const {
    const int r = entity.light;
    // Only touching the edge is not enough: with the window starting at 20, a light at 15 with
    // radius 5 is skipped.
    return entity.mapX + r > rect.x && entity.mapY + r > rect.y &&
           entity.mapX - r < rect.x + rect.width && entity.mapY - r < rect.y + rect.height;
}

// --- one light ---

void LightMap::light(const Entity& entity) {
    if (entity.lightCols.empty()) return;
    const bool updateMinimap = dynamic_cast<const Player*>(&entity) != nullptr;
    // A table built for a smaller radius than the light has now is read no further.
    const int tableTop = static_cast<int>(entity.lightCols.size()) - 2;
    // tableRadius keeps castLight's lookups inside the distance and slope tables.
    const int radius = std::min({entity.light, MAX_RADIUS, tableRadius, std::max(tableTop, 0)});
    const int cx = entity.mapX, cy = entity.mapY;
    for (const Octant& o : MULT)
        castLight(cx, cy, 1, 1.0, 0.0, radius, o.xx, o.xy, o.yx, o.yy, entity.lightCols,
                  updateMinimap);
    // A light standing off the map lights nothing there.
    if (inside(cx, cy)) lightTile(cx, cy, entity.lightCols[0]);
    highlightWalls(cx, cy, EDGE_COL);
}

// Scans rows outward from the light, each from the steep end of the octant towards its axis,
// lighting cells between the slopes start and end. The four factors xx to yy turn octant
// coordinates into map ones. At a wall, a recursive call takes the view before it into the next
// rows, and this loop carries on with the view beyond it.
void LightMap::castLight(int cx, int cy, int row, double start, double end, int radius, int xx,
                         int xy, int yx, int yy, const std::vector<uint32_t>& lightCols,
                         bool updateMinimap) {
    // The span is empty when a wall stands at its very beginning: on row 2 the cell (-2, -2) has
    // left slope 1.67, above a start of 1.0.
    if (start < end) return;
    double newStart = 0;
    for (int j = row; j <= radius; ++j) {
        int dx = -j - 1;
        const int dy = -j;
        bool blocked = false;
        while (dx <= 0) {
            ++dx;
            const int x = cx + dx * xx + dy * xy;
            const int y = cy + dx * yx + dy * yy;
            const size_t t = tableIndex(dx, dy);
            const double lSlope = lSlopes[t], rSlope = rSlopes[t];
            // Cells before the span are passed over; the first one beyond its end finishes the
            // row.
            if (start < rSlope) continue;
            if (end > lSlope) break;
            const int d = dists[t];
            if (d < radius && inside(x, y) && lightTile(x, y, lightCols[static_cast<size_t>(d)]))
                markLitCell(x, y, updateMinimap);
            const bool wall = blocks(x, y);
            if (blocked) {
                if (wall) {
                    // Moves along with a run of walls, so the view resumes at the far edge of the
                    // last one.
                    newStart = rSlope;
                } else {
                    blocked = false;
                    start = newStart;
                }
            } else if (wall && j < radius) {
                // On the last row there is nothing further out to cast, so no split is made.
                blocked = true;
                castLight(cx, cy, j + 1, start, lSlope, radius, xx, xy, yx, yy, lightCols,
                          updateMinimap);
                newStart = rSlope;
            }
        }
        // The row ended in a wall, and what was visible before it has already been cast by the
        // recursive call.
        if (blocked) break;
    }
}

bool LightMap::lightTile(int x, int y, uint32_t target) {
    // The index is not checked here, so callers test inside first.
    uint32_t& c =
        darkImage
            ->data()[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    if (c <= target) return false;
    // One call takes off at most one FADE_STEP and stops at the target, so a dark tile brightens
    // over several frames. The comparison keeps the unsigned subtraction from wrapping.
    c = c >= FADE_STEP ? c - FADE_STEP : 0;
    if (c < target) c = target;
    return true;
}

void LightMap::markLitCell(int x, int y, bool updateMinimap) {
    const bool wall = isWall(x, y);
    if (!wall) {
        const uint32_t c = darkImage->data()[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                             static_cast<size_t>(x)];
        // The darkness left on the tile is subtracted from the edge colour, whereas light passes
        // that colour whole for the entity's own tile.
        highlightWalls(x, y, EDGE_COL - c);
    }
    if (updateMinimap && minimapImage)
        minimapImage->setPixel32(x, y, wall ? MINIMAP_WALL_COL : MINIMAP_EMPTY_COL);
}

// Left, up, right, down: a 2-pixel strip inside each wall along the side facing (x, y).
void LightMap::highlightWalls(int x, int y, uint32_t colour) {
    if (!edgeImage) return;
    const int s = Tile::SCALE;
    // Walls to the left and above are lit on their far side, hence EDGE_OFFSET; those to the right
    // and below are lit from their own origin.
    if (inside(x - 1, y) && isWall(x - 1, y))
        fillEdge(vertEdge, (x - 1) * s + EDGE_OFFSET, y * s, colour);
    if (inside(x, y - 1) && isWall(x, y - 1))
        fillEdge(horizEdge, x * s, (y - 1) * s + EDGE_OFFSET, colour);
    if (inside(x + 1, y) && isWall(x + 1, y)) fillEdge(vertEdge, (x + 1) * s, y * s, colour);
    if (inside(x, y + 1) && isWall(x, y + 1)) fillEdge(horizEdge, x * s, (y + 1) * s, colour);
}

void LightMap::fillEdge(Rectangle& edge, int px, int py, uint32_t colour) {
    edge.x = px - edgeX;
    edge.y = py - edgeY;
    edgeImage->fillRect(edge, colour);
}

// --- registration and queries ---

void LightMap::setLight(const std::shared_ptr<Entity>& entity, int radius, int strength) {
    if (!entity) return;
    entity->light = std::max(radius, 0);
    // Compares ownership, which needs no lock, so an entity set twice is listed once and only gets
    // a new table.
    auto listed = std::find_if(entities.begin(), entities.end(), [&](const auto& w) {
        return !w.owner_before(entity) && !entity.owner_before(w);
    });
    if (radius <= 0) {
        if (listed != entities.end()) entities.erase(listed);
        return;
    }
    if (listed == entities.end()) entities.push_back(entity);
    // Out-of-range strengths would wrap the alpha arithmetic; they mean none or full.
    strength = std::clamp(strength, 0, 255);
    const int r = std::min(radius, MAX_RADIUS);
    // With radius 5 and strength 200 the step is 40, so the alphas for distances 1 to 5 are 55,
    // 95, 135, 175 and 215, and the spare last entry is 255.
    const int step = strength / r;
    auto& cols = entity->lightCols;
    cols.resize(static_cast<size_t>(r + 2));
    for (int d = 0; d <= r + 1; ++d)
        cols[static_cast<size_t>(d)] = static_cast<uint32_t>(std::max(0, 255 - (r + 1 - d) * step))
                                       << 24;
    // Replaces the loop's value, which in that example would be 15, with 55, the least darkness
    // this strength allows.
    cols[0] = static_cast<uint32_t>(255 - strength) << 24;
}

void LightMap::blackOut() {
    darkImage->fillRect(darkImage->rect(), UNSEEN);
}

bool LightMap::seen(int x, int y) const {
    // Places off the map count as seen, which also keeps the pixel read within the picture.
    if (!inside(x, y)) return true;
    return darkImage->getPixel32(x, y) != UNSEEN;
}

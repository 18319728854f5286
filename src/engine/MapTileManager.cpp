/*
 * Keeps a window of live cells around the view for each tile layer. init fills the windows, main
 * adds and drops columns and rows as the canvas moves, and the converter turns stored cells into
 * objects on entry, while parkCell sends them back on exit. The row and column steps work through
 * the current-layer pointers, so changeLayer must come before them. Layers drawn into bitmaps stop
 * streaming and are then read from their stored cells.
 */
#include "engine/MapTileManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "runtime/Graphics.h"
#include "runtime/Point.h"

// Tile counts round up, so a view 100 wide at scale 16 takes 7 tiles. The current-layer pointers
// are null until changeLayer runs in the body.
MapTileManager::MapTileManager(Game* game, std::shared_ptr<DisplayObject> canvas, double scale,
                               int width, int height, double viewWidth, double viewHeight,
                               Renderer* renderer)
    : game(game), scale(scale), invScale(1 / scale), width(width), height(height),
      viewWidth(viewWidth), viewHeight(viewHeight),
      tilesWidth(static_cast<int>(std::ceil(viewWidth / scale))),
      tilesHeight(static_cast<int>(std::ceil(viewHeight / scale))), canvas(std::move(canvas)),
      mapRect(std::make_shared<Rectangle>(0, 0, width * scale, height * scale)),
      converter(this, game, renderer) {
    changeLayer(ENTITY_LAYER);
}

// Live cells are dropped here without parking. With null, `layers` becomes 0, so main streams
// nothing and getTile answers with the empty cell.
void MapTileManager::adopt(std::shared_ptr<StoredLayers> stored) {
    mapLayers = std::move(stored);
    layers = mapLayers ? std::min(static_cast<int>(mapLayers->size()), TOTAL_LAYERS) : 0;
    // Parked objects go back into these very grids; the link lapses with them.
    Entity::storedLayers = mapLayers;
    for (auto& live : activeMapLayers)
        live.clear();
    // Points `map` into the new grids; the old pointer led into the ones just released.
    changeLayer(currentLayer);
}

// Unlike newMap, this also resets the windows and lets every layer stream again.
void MapTileManager::setLayers(std::shared_ptr<StoredLayers> stored) {
    adopt(std::move(stored));
    for (size_t n = 0; n < TOTAL_LAYERS; ++n) {
        topLeftLayers[n] = bottomRightLayers[n] = Pixel(0, 0);
        mapColsIndexLayers[n].clear();
        mapRowsIndexLayers[n].clear();
        updateLayer[n] = true;
        bitmapLayers[n] = false;
    }
}

// The update and bitmap flags carry over from the previous map. The shared rectangle is assigned
// in place, so its other holders see the new size. The window stays unfilled until init.
void MapTileManager::newMap(int newWidth, int newHeight, std::shared_ptr<StoredLayers> stored) {
    width = newWidth;
    height = newHeight;
    *mapRect = Rectangle(0, 0, width * scale, height * scale);
    adopt(std::move(stored));
}

// n must lie in 0..2, as the per-layer arrays are indexed unchecked; `map` alone may be null, when
// the level stores fewer layers. bitmapLayer is a copy, so a changed flag counts only after the
// next call.
void MapTileManager::changeLayer(int n) {
    currentLayer = n;
    const auto i = static_cast<size_t>(n);
    map = mapLayers && i < mapLayers->size() ? &(*mapLayers)[i] : nullptr;
    activeMap = &activeMapLayers[i];
    mapColsIndex = &mapColsIndexLayers[i];
    mapRowsIndex = &mapRowsIndexLayers[i];
    topLeft = &topLeftLayers[i];
    bottomRight = &bottomRightLayers[i];
    bitmapLayer = bitmapLayers[i];
}

std::shared_ptr<BitmapData> MapTileManager::layerToBitmapData(int n,
                                                              std::shared_ptr<BitmapData> bitmap,
                                                              const BandStep& prepareBand) {
    BandedLayer one{n, std::move(bitmap), prepareBand};
    layersToBitmapData({&one, 1});
    return one.bitmap;
}

// The first pass makes the missing pictures and finds the tallest, the second draws in bands: a
// height of 100 gives rows 0 to 64, then 64 to 100. The last layer drawn stays the current one.
void MapTileManager::layersToBitmapData(std::span<BandedLayer> layers) {
    int rows = 0;
    for (BandedLayer& l : layers) {
        // Set before changeLayer, which copies it into bitmapLayer.
        bitmapLayers[static_cast<size_t>(l.layer)] = true;
        changeLayer(l.layer);
        if (!l.bitmap)
            l.bitmap = std::make_shared<BitmapData>(static_cast<int>(width * scale),
                                                    static_cast<int>(height * scale), true, 0);
        rows = std::max(rows, l.bitmap->height());
    }
    // A whole level's picture is megabytes, more than the cache: band by band, its rows are
    // readied and drawn while they are still in it. Each band draws every picture that reaches
    // its rows, cut to them, in the order of a whole draw, so the pixels are the same.
    const MapTileConverter::Reach reach = MapTileConverter::pictureReach();
    for (int top = 0; top < rows; top += BAND_ROWS) {
        for (BandedLayer& l : layers) {
            // Heights may differ: a shorter picture cuts its last band at its own height and is
            // skipped after that.
            const int bottom = std::min(l.bitmap->height(), top + BAND_ROWS);
            if (bottom <= top) continue;
            changeLayer(l.layer);
            if (l.prepareBand) l.prepareBand(*l.bitmap, top, bottom);
            drawLayerBand(*l.bitmap, top, bottom, reach);
        }
    }
    // From here main passes these layers by and liveCell returns null for them, so reads and edits
    // go to the stored cells.
    for (const BandedLayer& l : layers)
        setLayerUpdate(l.layer, false);
}

void MapTileManager::drawLayerBand(BitmapData& target, int top, int bottom,
                                   const MapTileConverter::Reach& reach) const {
    if (!map) return;
    const int tile = static_cast<int>(scale);
    const int rows = std::min(height, static_cast<int>(map->size()));
    // Widened by how far pictures overhang their cells, plus a row for the rounding. With tiles of
    // 10, a band of 64 to 128, 5 below and 12 above, rows 4 to 15 are visited; drawPicture
    // discards those that miss the band.
    const int first = std::max(0, (top - reach.below) / tile - 1);
    const int last = std::min(rows - 1, (bottom + reach.above) / tile + 1);
    for (int r = first; r <= last; ++r) {
        const auto& row = (*map)[static_cast<size_t>(r)];
        for (int c = 0; c < width && c < static_cast<int>(row.size()); ++c)
            MapTileConverter::drawPicture(target, row[static_cast<size_t>(c)].id(), c, r, top,
                                          bottom);
    }
}

// Puts tile (x, y) near the middle of the view and builds each window afresh. With 10 tiles
// across, a border of 3 and x = 20, the view starts at column 15 and the window spans columns 9 to
// 30.
void MapTileManager::init(int x, int y) {
    const int halfW = tilesWidth / 2;
    const int halfH = (tilesHeight + 1) / 2;
    if (canvas) {
        canvas->x = -(x - halfW) * scale;
        canvas->y = -(y - halfH) * scale;
    }
    // main measures movement from these offsets.
    lastCanvasMapX = -(x - halfW);
    lastCanvasMapY = -(y - halfH);

    // Twice the border on every side, so the first moves stream nothing.
    const auto master = static_cast<size_t>(masterLayer);
    const int bx = borderX[master], by = borderY[master];
    const int left = x - halfW - 2 * bx;
    const int top = y - halfH - 2 * by;
    // Measured from the unclipped left and top, so a window cut off at the level's start doesn't
    // grow at its other end.
    const int right = std::min(left + tilesWidth + 4 * bx, width);
    const int bottom = std::min(top + tilesHeight + 4 * by, height);
    const int l = std::max(left, 0), t = std::max(top, 0);

    MapCell::topUpSpareLists();
    // The previous level's live cells go without parking: its lists are already empty.
    for (size_t n = 0; n < TOTAL_LAYERS; ++n) {
        activeMapLayers[n].clear();
        mapColsIndexLayers[n].clear();
        mapRowsIndexLayers[n].clear();
    }
    // The starting window uses the master layer's border for every layer; main then trims each to
    // its own. Layers that don't stream get bounds but no rows.
    for (int n = 0; n < TOTAL_LAYERS; ++n) {
        changeLayer(n);
        *topLeft = Pixel(l, t);
        *bottomRight = Pixel(std::max(right, l), std::max(bottom, t));
        if (!updateLayer[static_cast<size_t>(n)] || n >= layers) continue;
        // Columns must be listed before the rows, because fillRow makes one cell for each listed
        // column.
        for (int c = l; c < right; ++c)
            mapColsIndex->push_back(c);
        // Pulled back to the top so that pushRow raises it row by row, and the bounds cover only
        // finished rows while the rest are converted.
        bottomRight->y = t;
        for (int r = t; r < bottom; ++r)
            pushRow(r);
    }
    changeLayer(ENTITY_LAYER);
    moveMasterBounds();
}

// Works in whole tiles: a canvas move that stays within the same tile offset returns at once.
void MapTileManager::main() {
    const int vx = canvasTileX(), vy = canvasTileY();
    if (vx == lastCanvasMapX && vy == lastCanvasMapY) return;
    for (int n = 0; n < layers; ++n) {
        if (!updateLayer[static_cast<size_t>(n)]) continue;
        changeLayer(n);
        const auto i = static_cast<size_t>(n);
        // Columns go first. They extend the rows already live, and rows added afterwards use the
        // updated column list, so the corner cells of a diagonal move are made once.
        if (scrollX)
            follow({&Pixel::x, tilesWidth, width, &MapTileManager::mapColsIndex,
                    &MapTileManager::unshiftCol, &MapTileManager::pushCol,
                    &MapTileManager::shiftCol, &MapTileManager::popCol},
                   vx, lastCanvasMapX, borderX[i]);
        if (scrollY)
            follow({&Pixel::y, tilesHeight, height, &MapTileManager::mapRowsIndex,
                    &MapTileManager::unshiftRow, &MapTileManager::pushRow,
                    &MapTileManager::shiftRow, &MapTileManager::popRow},
                   vy, lastCanvasMapY, borderY[i]);
    }
    changeLayer(ENTITY_LAYER);
    moveMasterBounds();
    // Stored after the loop, since each layer compares against the same previous offset.
    lastCanvasMapX = vx;
    lastCanvasMapY = vy;
}

// Extend first, then trim, and only on the side the view leaves. `v` is the canvas offset
// in tiles along the axis, so a greater one means the view moved toward the start.
void MapTileManager::follow(const Axis& axis, int v, int lastV, int border) {
    // With v = -15, a view of 10 tiles and a border of 3, the window should cover columns 12 to
    // 28. Moving to v = -16 adds column 29 and drops column 12.
    const int first = -v - border;
    const int last = -v + axis.viewTiles + border;
    // References, because the step methods move these bounds and so bring the loops to an end.
    int& low = topLeft->*axis.coord;
    int& high = bottomRight->*axis.coord;
    const Indices& indices = *(this->*axis.indices);
    if (v > lastV) {
        while (low > 0 && low > first)
            (this->*axis.addFirst)(low - 1);
        // A long jump can drop every column or row; the empty check stops the loop there.
        while (!indices.empty() && high - 1 > last)
            (this->*axis.dropLast)();
    } else if (v < lastV) {
        while (high - 1 < axis.levelTiles - 1 && high - 1 < last)
            (this->*axis.addLast)(high);
        while (!indices.empty() && low < first)
            (this->*axis.dropFirst)();
    }
}

// Must follow any change to the master window, since contains and intersects read these pixel
// values and not the tile bounds.
void MapTileManager::moveMasterBounds() {
    const auto m = static_cast<size_t>(masterLayer);
    scrollTopleftX = static_cast<int>(topLeftLayers[m].x * scale);
    scrollTopleftY = static_cast<int>(topLeftLayers[m].y * scale);
    scrollBottomrightX = static_cast<int>(bottomRightLayers[m].x * scale);
    scrollBottomrightY = static_cast<int>(bottomRightLayers[m].y * scale);
}

// Live row i belongs to mapRowsIndex[i] and its cell j to mapColsIndex[j]. Each column step
// changes the index list, all rows and the bound together to keep that match.
void MapTileManager::pushCol(int c) {
    mapColsIndex->push_back(c);
    for (size_t i = 0; i < activeMap->size(); ++i)
        (*activeMap)[i].push_back(converter.createTile(c, (*mapRowsIndex)[i]));
    bottomRight->x = c + 1;
}

void MapTileManager::unshiftCol(int c) {
    mapColsIndex->insert(mapColsIndex->begin(), c);
    for (size_t i = 0; i < activeMap->size(); ++i) {
        LiveRow& row = (*activeMap)[i];
        row.insert(row.begin(), converter.createTile(c, (*mapRowsIndex)[i]));
    }
    // liveCell subtracts this to find a slot, so it has to move with the insertion at the front.
    topLeft->x = c;
}

// Needs a column in the window, which follow checks through the index list. Cells are parked
// before removal, so that their objects are told to leave.
void MapTileManager::popCol() {
    for (auto& row : *activeMap) {
        parkCell(row.back());
        row.pop_back();
    }
    mapColsIndex->pop_back();
    bottomRight->x -= 1;
}

void MapTileManager::shiftCol() {
    for (auto& row : *activeMap) {
        parkCell(row.front());
        row.erase(row.begin());
    }
    mapColsIndex->erase(mapColsIndex->begin());
    topLeft->x += 1;
}

// The row is placed in the grid first and filled there, from the columns listed at that moment.
void MapTileManager::pushRow(int r) {
    mapRowsIndex->push_back(r);
    activeMap->push_back(takeRow());
    fillRow(activeMap->back(), r);
    bottomRight->y = r + 1;
}

void MapTileManager::unshiftRow(int r) {
    mapRowsIndex->insert(mapRowsIndex->begin(), r);
    activeMap->insert(activeMap->begin(), takeRow());
    fillRow(activeMap->front(), r);
    topLeft->y = r;
}

// A new live row: each window column's cell converted, from the left.
void MapTileManager::fillRow(LiveRow& row, int r) {
    for (int c : *mapColsIndex)
        row.push_back(converter.createTile(c, r));
}

void MapTileManager::popRow() {
    for (auto& cell : activeMap->back())
        parkCell(cell);
    // The row's storage is kept for takeRow, which clears the emptied cells left in it.
    spareRows.push_back(std::move(activeMap->back()));
    activeMap->pop_back();
    mapRowsIndex->pop_back();
    bottomRight->y -= 1;
}

void MapTileManager::shiftRow() {
    for (auto& cell : activeMap->front())
        parkCell(cell);
    spareRows.push_back(std::move(activeMap->front()));
    activeMap->erase(activeMap->begin());
    mapRowsIndex->erase(mapRowsIndex->begin());
    topLeft->y += 1;
}

// A spare row, emptied, or a new one with room for the widest window.
MapTileManager::LiveRow MapTileManager::takeRow() {
    LiveRow row;
    if (!spareRows.empty()) {
        row = std::move(spareRows.back());
        spareRows.pop_back();
        row.clear();
    } else {
        // For 10 tiles across and a largest border of 3 this reserves 24 cells, two more than the
        // 22 that init can open.
        row.reserve(static_cast<size_t>(tilesWidth +
                                        4 * *std::max_element(borderX.begin(), borderX.end()) + 2));
    }
    return row;
}

// Every object the live cell holds parks itself, in list order.
void MapTileManager::parkCell(MapCell& cell) {
    // A cell holds either one object or a list. Bare ids in a list are passed over, and the list's
    // storage is handed back once its members have been removed.
    if (auto object = cell.object()) {
        object->remove();
    } else {
        for (const MapCell::Thing& thing : cell.list())
            if (const auto* member = std::get_if<std::shared_ptr<Entity>>(&thing);
                member && *member)
                (*member)->remove();
        if (MapCell::List* list = cell.listIfAny()) MapCell::giveBack(std::move(*list));
    }
    cell = MapCell();
}

int MapTileManager::canvasTileX() const {
    return canvas ? static_cast<int>(canvas->x * invScale) : 0;
}

int MapTileManager::canvasTileY() const {
    return canvas ? static_cast<int>(canvas->y * invScale) : 0;
}

// Null sends the callers to the stored cell, as happens for any layer that doesn't stream.
MapCell* MapTileManager::liveCell(int x, int y) {
    if (!updateLayer[static_cast<size_t>(currentLayer)] || x < topLeft->x || x >= bottomRight->x ||
        y < topLeft->y || y >= bottomRight->y)
        return nullptr;
    const auto r = static_cast<size_t>(y - topLeft->y), c = static_cast<size_t>(x - topLeft->x);
    // Bounds can outlast their rows, as when adopt clears the live grids, so the actual sizes are
    // checked too.
    if (r >= activeMap->size() || c >= (*activeMap)[r].size()) return nullptr;
    return &(*activeMap)[r][c];
}

// Does no range check; callers test x, y and layer first.
MapCell& MapTileManager::storedCell(int x, int y, int layer) {
    return (*mapLayers)[static_cast<size_t>(layer)][static_cast<size_t>(y)][static_cast<size_t>(x)];
}

// The reference points into the grids, so use it before the window moves or the cell changes. The
// caller's current layer is restored.
const MapCell& MapTileManager::getTile(int x, int y, int layer) {
    static const MapCell nothing;
    if (x < 0 || y < 0 || x >= width || y >= height || layer < 0 || layer >= layers) return nothing;
    const int was = currentLayer;
    changeLayer(layer);
    const MapCell* live = liveCell(x, y);
    const MapCell& result = live ? *live : storedCell(x, y, layer);
    changeLayer(was);
    return result;
}

// Leaves `layer` as the current layer, unlike getTile. A tile added outside the window waits in
// the stored cell until createTile converts it.
void MapTileManager::addTile(const MapCell::Thing& tile, int x, int y, int layer) {
    if (x < 0 || y < 0 || x >= width || y >= height || layer < 0 || layer >= layers) return;
    changeLayer(layer);
    MapCell* live = liveCell(x, y);
    (live ? *live : storedCell(x, y, layer)).add(tile);
}

// Looks in the live cell first, as conversion empties the stored one. `layer` stays current
// afterwards.
void MapTileManager::removeTile(const MapCell::Thing& tile, int x, int y, int layer) {
    if (x < 0 || y < 0 || x >= width || y >= height || layer < 0 || layer >= layers) return;
    changeLayer(layer);
    MapCell* live = liveCell(x, y);
    (live ? *live : storedCell(x, y, layer)).remove(tile);
}

bool MapTileManager::contains(double x, double y) const {
    return x >= scrollTopleftX && x < scrollBottomrightX && y >= scrollTopleftY &&
           y < scrollBottomrightY;
}

// Tests the layer's own bounds, whether or not it is streaming.
bool MapTileManager::containsTile(int x, int y, int layer) const {
    const auto n = static_cast<size_t>(layer);
    return layer >= 0 && layer < TOTAL_LAYERS && x >= topLeftLayers[n].x &&
           x < bottomRightLayers[n].x && y >= topLeftLayers[n].y && y < bottomRightLayers[n].y;
}

// Compares last pixels, hence the -1: with the right bound at 320 and no border, a rectangle
// starting at 319 touches the window and one at 320 doesn't.
bool MapTileManager::intersects(const Rectangle& rect, double border) const {
    return rect.x <= scrollBottomrightX - 1 + border &&
           rect.x + rect.width - 1 >= scrollTopleftX - border &&
           rect.y <= scrollBottomrightY - 1 + border &&
           rect.y + rect.height - 1 >= scrollTopleftY - border;
}

// Accepts the canvas's present place as already handled, so main doesn't stream for the move that
// led there.
void MapTileManager::reset() {
    lastCanvasMapX = canvasTileX();
    lastCanvasMapY = canvasTileY();
}

// The returned live cells are discarded, so an object lasts only if something else, such as a game
// list, holds it.
void MapTileManager::createAll() {
    for (int n = 0; n < layers; ++n) {
        changeLayer(n);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                converter.createTile(c, r);
    }
}

// Takes effect at the next init or the next move that main follows.
void MapTileManager::setBorder(const std::array<int, TOTAL_LAYERS>& x,
                               const std::array<int, TOTAL_LAYERS>& y) {
    borderX = x;
    borderY = y;
}

void MapTileManager::draw(Graphics& surface) const {
    surface.lineStyle(0, 0xFF00FF);
    surface.drawRect(scrollTopleftX, scrollTopleftY, scrollBottomrightX - scrollTopleftX,
                     scrollBottomrightY - scrollTopleftY);
    surface.lineStyle(0, 0x00FFFF);
    // The canvas moves opposite to the view, so its negated offset is the view's corner in level
    // pixels.
    const double vx = canvas ? -canvas->x : 0, vy = canvas ? -canvas->y : 0;
    surface.drawRect(vx, vy, viewWidth, viewHeight);
}

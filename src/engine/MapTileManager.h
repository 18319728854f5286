#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/Entity.h"
#include "engine/MapTileConverter.h"
#include "geom/Pixel.h"
#include "level/MapCell.h"
#include "runtime/Rectangle.h"

class BitmapData;
class DisplayObject;
class Game;
class Graphics;
class Renderer;

// The level's three tile layers and the live window around the view: cells entering the
// window become live objects, and objects fixed to a cell park back in it as it leaves.
class MapTileManager : public std::enable_shared_from_this<MapTileManager> {
  public:
    static constexpr int BACKGROUND_LAYER = 0;
    static constexpr int BLOCK_LAYER = 1;
    static constexpr int ENTITY_LAYER = 2;
    static constexpr int TOTAL_LAYERS = 3;

    using StoredLayers = Entity::StoredLayers;
    using Grid = StoredLayers::value_type;
    // One live row per window row. Vectors that keep their room: the window is a few dozen
    // cells wide, so adding at the front is a short shift, and scrolling back and forth takes
    // nothing from the heap once the rows are as wide as the window.
    using LiveRow = std::vector<MapCell>;
    using LiveGrid = std::vector<LiveRow>;
    using Indices = std::vector<int>;

    Game* game;
    // The stored grids, the level's own (shared, not copied); parked objects go back here.
    std::shared_ptr<StoredLayers> mapLayers;
    std::array<LiveGrid, TOTAL_LAYERS> activeMapLayers;
    // Per layer: the window's first column and row, and one past its last.
    std::array<Pixel, TOTAL_LAYERS> topLeftLayers;
    std::array<Pixel, TOTAL_LAYERS> bottomRightLayers;
    std::array<Indices, TOTAL_LAYERS> mapColsIndexLayers;
    std::array<Indices, TOTAL_LAYERS> mapRowsIndexLayers;
    // The master layer's window in level pixels; right and bottom excluded.
    int scrollTopleftX = 0;
    int scrollTopleftY = 0;
    int scrollBottomrightX = 0;
    int scrollBottomrightY = 0;
    int masterLayer = ENTITY_LAYER;
    std::array<int, TOTAL_LAYERS> borderX{0, 0, 3};
    std::array<int, TOTAL_LAYERS> borderY{0, 0, 3};
    std::array<bool, TOTAL_LAYERS> updateLayer{true, true, true};
    std::array<bool, TOTAL_LAYERS> bitmapLayers{false, false, false};

    // The current layer, which the converter works on.
    int currentLayer = ENTITY_LAYER;
    Grid* map = nullptr;
    LiveGrid* activeMap = nullptr;
    Indices* mapColsIndex = nullptr;
    Indices* mapRowsIndex = nullptr;
    Pixel* topLeft = nullptr;
    Pixel* bottomRight = nullptr;
    bool bitmapLayer = false;

    int layers = 0;
    double scale;
    double invScale;
    int width;
    int height;
    double viewWidth;
    double viewHeight;
    int tilesWidth;
    int tilesHeight;
    std::shared_ptr<DisplayObject> canvas;
    int lastCanvasMapX = 0;
    int lastCanvasMapY = 0;
    bool scrollX = true;
    bool scrollY = true;
    // The level's playable area, one rectangle shared with the camera.
    std::shared_ptr<Rectangle> mapRect;
    MapTileConverter converter;

    MapTileManager(const MapTileManager&) = delete;
    MapTileManager& operator=(const MapTileManager&) = delete;
    MapTileManager(Game* game, std::shared_ptr<DisplayObject> canvas, double scale, int width,
                   int height, double viewWidth, double viewHeight, Renderer* renderer = nullptr);

    void setLayers(std::shared_ptr<StoredLayers> layers);
    void newMap(int width, int height, std::shared_ptr<StoredLayers> layers);
    // Drops the level's grids and live objects until the next newMap.
    void letGoOfLevel() { adopt(nullptr); }
    // Pictures layer n into `bitmap` (a new transparent one when null) and stops streaming
    // it. The picture is drawn in bands of rows; `prepareBand`, when given, first readies each
    // band's rows (clears them, or copies a backdrop in).
    using BandStep = std::function<void(BitmapData& bitmap, int top, int bottom)>;
    std::shared_ptr<BitmapData> layerToBitmapData(int n, std::shared_ptr<BitmapData> bitmap = {},
                                                  const BandStep& prepareBand = {});
    // One layer of a pre-rendering in bands: the layer, its picture (made when null) and the
    // step that readies each band.
    struct BandedLayer {
        int layer = 0;
        std::shared_ptr<BitmapData> bitmap;
        BandStep prepareBand;
    };
    // Pictures several layers as layerToBitmapData does, band by band and, within each band,
    // layer by layer: a later layer's step reads an earlier one's rows while they are still
    // in the cache.
    void layersToBitmapData(std::span<BandedLayer> layers);
    void setLayerUpdate(int n, bool value) { updateLayer[static_cast<size_t>(n)] = value; }
    void changeLayer(int n);
    void init(int x, int y);
    void main();
    // Off the level: empty; outside the layer's window: the stored cell; inside: the live one.
    const MapCell& getTile(int x, int y, int layer);
    void addTile(const MapCell::Thing& tile, int x, int y, int layer);
    void removeTile(const MapCell::Thing& tile, int x, int y, int layer);
    bool contains(double x, double y) const;
    bool containsTile(int x, int y, int layer) const;
    bool intersects(const Rectangle& rect, double border = 0) const;
    void reset();
    void createAll();
    void setBorder(const std::array<int, TOTAL_LAYERS>& x, const std::array<int, TOTAL_LAYERS>& y);
    // Debugging: the window's pixel bounds and the view.
    void draw(Graphics& surface) const;

  protected:
    void pushCol(int c);
    void unshiftCol(int c);
    void popCol();
    void shiftCol();
    void pushRow(int r);
    void unshiftRow(int r);
    void popRow();
    void shiftRow();

  private:
    // Pixel rows a pre-rendering band covers: a few tiles, well inside the cache.
    static constexpr int BAND_ROWS = 64;

    void adopt(std::shared_ptr<StoredLayers> layers);
    // Draws the current layer's pictures that reach rows [top, bottom), cut to them.
    void drawLayerBand(BitmapData& target, int top, int bottom,
                       const MapTileConverter::Reach& reach) const;
    // The canvas offset in whole tiles, truncated toward zero.
    int canvasTileX() const;
    int canvasTileY() const;
    // One axis of the window: columns or rows, with the steps that add and drop them.
    struct Axis {
        int32_t Pixel::*coord;
        int viewTiles;
        int levelTiles;
        Indices* MapTileManager::*indices;
        void (MapTileManager::*addFirst)(int);
        void (MapTileManager::*addLast)(int);
        void (MapTileManager::*dropFirst)();
        void (MapTileManager::*dropLast)();
    };
    void follow(const Axis& axis, int v, int lastV, int border);
    void moveMasterBounds();
    // The live cell holding (x, y) of the current layer; null outside its window.
    MapCell* liveCell(int x, int y);
    MapCell& storedCell(int x, int y, int layer);
    void fillRow(LiveRow& row, int r);
    // Rows that left the window, kept with their room for the next ones that enter.
    std::vector<LiveRow> spareRows;
    LiveRow takeRow();
    static void parkCell(MapCell& cell);
};

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "phys/Collider.h"
#include "runtime/Rectangle.h"

class BitmapData;
class Entity;
class Game;
class Renderer;

// The darkness of the level, one pixel a tile: every drawn frame the tiles around the view
// fade a step toward black and every registered light re-lights what it can see by
// shadowcasting over eight octants, drawing highlights on the wall edges its lit floor
// faces. The rogue's light also reveals the minimap.
class LightMap {
  public:
    using PropertyMap = std::vector<std::vector<int32_t>>;

    static Game* game;
    static Renderer* renderer;

    static constexpr int MAX_RADIUS = 15;
    static constexpr uint32_t FADE_STEP = 0x44000000;
    static constexpr uint32_t THRESHOLD = 0xF1000000;
    static constexpr uint32_t EDGE_COL = 0xFFDDDDDD;
    static constexpr int EDGE_OFFSET = 14;
    static constexpr int32_t WALL = Collider::WALL;
    // Unseen darkness; every other darkness word counts as seen.
    static constexpr uint32_t UNSEEN = 0xFF000000;
    static constexpr uint32_t MINIMAP_EMPTY_COL = 0x99FFFFFF;
    static constexpr uint32_t MINIMAP_REVEAL_COL = 0x99AAAAAA;
    static constexpr uint32_t MINIMAP_WALL_COL = 0xDD000000;
    // Per octant, in casting order: xx, xy, yx, yy turning an octant offset into a map one.
    struct Octant {
        int xx, xy, yx, yy;
    };
    static constexpr std::array<Octant, 8> MULT = {{{1, 0, 0, 1},
                                                    {0, 1, 1, 0},
                                                    {0, -1, 1, 0},
                                                    {-1, 0, 0, 1},
                                                    {-1, 0, 0, -1},
                                                    {0, -1, -1, 0},
                                                    {0, 1, -1, 0},
                                                    {1, 0, 0, -1}}};

    // The live property map of the level (the collision world's), read for the wall bit.
    std::shared_ptr<const PropertyMap> blockMap;
    int width = 0;
    int height = 0;
    std::shared_ptr<BitmapData> darkImage;
    std::shared_ptr<BitmapData> fadeImage;
    // The light window in tiles; its corner follows the live window every update.
    Rectangle rect;
    // The light list in order of registration; an owner that has gone counts as inactive.
    std::vector<std::weak_ptr<Entity>> entities;
    // The screen bitmap the highlights are drawn into.
    std::shared_ptr<BitmapData> edgeImage;
    Rectangle vertEdge{0, 0, 2, 16};
    Rectangle horizEdge{0, 0, 16, 2};
    // Distance and slopes of every offset within the tables' radius, row (dy) by column (dx).
    std::vector<int> dists;
    std::vector<double> lSlopes;
    std::vector<double> rSlopes;

    explicit LightMap(std::shared_ptr<const PropertyMap> blockMap);

    // A new level: no lights, every tile unseen, the darkness handed to the renderer.
    void newMap(std::shared_ptr<const PropertyMap> blockMap);
    // One update: fade and snap the window, then cast every light that reaches it.
    void main();
    // Gives a world object a light of radius tiles (0 or less takes it away); strength is
    // how transparent its own tile becomes, 0 to 255.
    void setLight(const std::shared_ptr<Entity>& entity, int radius, int strength = 255);
    // Every tile unseen again.
    void blackOut();
    // The seen-tile test every visibility question asks: a tile off the map counts as seen.
    bool seen(int x, int y) const;

    void light(const Entity& entity);
    void castLight(int cx, int cy, int row, double start, double end, int radius, int xx, int xy,
                   int yx, int yy, const std::vector<uint32_t>& lightCols, bool updateMinimap);
    void getTables(int radius);

  private:
    int tableRadius = 0;
    // The screen bitmap's place in the canvas and the minimap's picture, taken per update.
    double edgeX = 0;
    double edgeY = 0;
    BitmapData* minimapImage = nullptr;

    size_t tableIndex(int dx, int dy) const {
        const int side = 2 * tableRadius + 1;
        return static_cast<size_t>((tableRadius + dy) * side + tableRadius + dx);
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool isWall(int x, int y) const {
        return ((*blockMap)[static_cast<size_t>(y)][static_cast<size_t>(x)] & WALL) != 0;
    }
    bool blocks(int x, int y) const { return !inside(x, y) || isWall(x, y); }

    // The update's steps.
    void moveWindow();
    void findTargets();
    void fade();
    void snap();
    void castLights();
    bool reachesWindow(const Entity& entity) const;
    bool shouldSkip(const Entity& entity) const;

    // One pass of a light over a tile toward target; true when the tile got lighter.
    bool lightTile(int x, int y, uint32_t target);
    // A cell a light has just made lighter: highlights on its walls, the minimap.
    void markLitCell(int x, int y, bool updateMinimap);
    // Fills the edge of each wall beside (x, y) that faces it.
    void highlightWalls(int x, int y, uint32_t colour);
    void fillEdge(Rectangle& edge, int px, int py, uint32_t colour);
    int windowWidth() const;
    int windowHeight() const;
};

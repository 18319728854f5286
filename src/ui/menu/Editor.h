#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "geom/Pixel.h"

class Bitmap;
class BitmapData;
class Brain;
class Character;
class EditorMenuList;
class Game;
class Renderer;
class Shape;
class TextBox;

// The debug level editor's mouse tool and overlay: each frame it finds the tile under the
// mouse (never on the map's rim), applies the palette item on a click or while the button is
// held, and draws the switched-on debug views (colliders, the path graphs, the brains' paths,
// the standable surfaces) and the tile cursor with its "column,row" over the play view.
class Editor {
  public:
    static constexpr int OVERLAY_WIDTH = 320;
    static constexpr int OVERLAY_HEIGHT = 205;
    static constexpr int TEXT_WIDTH = 100;
    static constexpr int TEXT_HEIGHT = 12;

    Game* game;
    Renderer* renderer;
    bool active = false;
    std::weak_ptr<EditorMenuList> menuList;
    // The overlay over the play view, visible exactly while active.
    std::shared_ptr<Bitmap> bitmap;
    // The tile cursor: a white square outline, transparent inside.
    std::shared_ptr<BitmapData> highlight;
    std::shared_ptr<TextBox> textBox;
    // The tile under the mouse, one tile in from the map's rim.
    int mapX = 1;
    int mapY = 1;
    // The tiles on screen, within the same limits.
    Pixel topLeft{1, 1};
    Pixel bottomRight{1, 1};
    // The graph and path lines, drawn into the overlay.
    std::shared_ptr<Shape> sprite;
    // The graphs and surfaces of the tiles on screen, drawn again only when the tiles on
    // screen, the graphs or the switches change: drawing them costs far more than a frame.
    std::shared_ptr<BitmapData> graphLayer;

    Editor(Game* game, Renderer* renderer);

    void activate();
    void deactivate();
    // One frame of mouse handling.
    void main();
    // Draws the overlay.
    void render();

  private:
    // What the graph layer was drawn from.
    struct GraphLayerKey {
        const void* map = nullptr;
        const void* graph = nullptr;
        const void* wallWalkGraph = nullptr;
        size_t surfaces = 0;
        int views = 0;
        Pixel topLeft, bottomRight;
        bool operator==(const GraphLayerKey&) const = default;
    };
    GraphLayerKey graphLayerKey;
    bool graphLayerDrawn = false;
    // The map pixel of the graph layer's top-left corner: one tile before the first on screen.
    Pixel graphLayerOrigin;
    // The text last laid out, so a still cursor lays out nothing.
    int textX = -1;
    int textY = -1;

    bool mapHasInnerTiles() const;
    static int innerTile(double pixel, int tiles);
    void findMouseTile();
    void applyMouse();
    void findVisibleTiles();

    double offsetX() const;
    double offsetY() const;
    void drawCollision();
    GraphLayerKey graphLayerFor(const EditorMenuList& palette) const;
    void drawGraphLayer(const EditorMenuList& palette);
    void drawGraphs(const EditorMenuList& palette);
    void drawSurfaces();
    void drawPaths();
    void drawCharacterMarks(const Character& c);
    void drawPathAndAltNode(const Brain& brain);
    void drawPatrolLimits(const Character& c, const Brain& brain);
    void drawCursor();
};

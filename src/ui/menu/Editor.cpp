/*
 * Turns the mouse position into a map tile, passes presses to the palette and paints the debug
 * overlay. main refreshes mapX, mapY and the visible tile range that render then uses, so it
 * should run first in a frame; neither of them looks at active. Shapes are described in map
 * pixels, and the canvas offset moves them to the screen. The one Shape is scratch space shared by
 * the graph layer and the brain paths, which is why it is cleared before each use.
 */
#include "ui/menu/Editor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game.h"
#include "ai/Brain.h"
#include "ai/MapGraph.h"
#include "ai/WallWalkGraph.h"
#include "engine/Character.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Matrix.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "ui/TextBox.h"
#include "ui/menu/EditorMenuList.h"

namespace {

// A double, so that dividing a pixel position by it keeps the fraction.
constexpr double TILE = Tile::SCALE;
// The two fills carry their alpha in the top byte, whereas the line and mark colours below are
// plain RGB with a separate alpha constant.
constexpr uint32_t PARENT_FILL = 0xCC0000FF;
constexpr uint32_t COLLIDER_FILL = 0xCC00FF00;
constexpr uint32_t GRAPH_COL = 0xFFFF00;
constexpr double GRAPH_ALPHA = 0.4;
constexpr uint32_t SURFACE_COL = 0x00FF00;
constexpr double SURFACE_ALPHA = 0.4;
constexpr uint32_t MARK_COL = 0xFF00FF;
constexpr double MARK_ALPHA = 0.8;
constexpr double MARK_SIZE = 5;
constexpr uint32_t TARGET_COL = 0x00FFFF;
constexpr uint32_t PATH_COL = 0xFF0000;
constexpr uint32_t PATROL_COL = 0x0000FF;
constexpr double LINE_ALPHA = 0.5;
constexpr double LINE_WIDTH = 2;
constexpr double TARGET_RADIUS = 0.3 * TILE;
constexpr double NODE_RADIUS = 0.2 * TILE;
// The tiles on screen and one more on every side.
constexpr int GRAPH_LAYER_WIDTH = (Game::WIDTH / Tile::SCALE + 3) * Tile::SCALE;
// Of the three extra tiles, two are the margins and the third covers a view that begins partway
// into a tile.
constexpr int GRAPH_LAYER_HEIGHT = (Game::HEIGHT / Tile::SCALE + 3) * Tile::SCALE;

std::shared_ptr<BitmapData> squareOutline() {
    auto square = std::make_shared<BitmapData>(Tile::SCALE, Tile::SCALE, true, 0);
    const int last = Tile::SCALE - 1;
    for (int i = 0; i < Tile::SCALE; ++i) {
        square->setPixel32(i, 0, 0xFFFFFFFF);
        square->setPixel32(i, last, 0xFFFFFFFF);
        square->setPixel32(0, i, 0xFFFFFFFF);
        square->setPixel32(last, i, 0xFFFFFFFF);
    }
    return square;
}

double centre(int tile) {
    return (tile + 0.5) * TILE;
}

} // namespace

// The text box gets a fully clear background and border, so copying it with alpha puts only its
// glyphs on the overlay. It is never added to a display list here; drawCursor reads its bitmap
// directly.
Editor::Editor(Game* game, Renderer* renderer)
    : game(game), renderer(renderer), bitmap(std::make_shared<Bitmap>(std::make_shared<BitmapData>(
                                          OVERLAY_WIDTH, OVERLAY_HEIGHT, true, 0))),
      highlight(squareOutline()), textBox(std::make_shared<TextBox>(TEXT_WIDTH, TEXT_HEIGHT, 0, 0)),
      sprite(std::make_shared<Shape>()),
      graphLayer(std::make_shared<BitmapData>(GRAPH_LAYER_WIDTH, GRAPH_LAYER_HEIGHT, true, 0)) {
    bitmap->visible = false;
}

void Editor::activate() {
    active = true;
    // The layer's key holds only addresses, a count, the switches and the tile range, so contents
    // altered while the editor was off could go unnoticed. Each activation therefore starts with a
    // fresh drawing.
    graphLayerDrawn = false;
    bitmap->visible = true;
}

void Editor::deactivate() {
    active = false;
    bitmap->visible = false;
}

// --- the frame ---

void Editor::main() {
    if (!mapHasInnerTiles()) return;
    findMouseTile();
    applyMouse();
    findVisibleTiles();
}

// More than two tiles each way are needed because innerTile clamps to 1 and tiles - 2, and
// std::clamp is undefined when the lower limit exceeds the upper. A width of 3 leaves just column
// 1.
bool Editor::mapHasInnerTiles() const {
    return game && game->map && game->map->width > 2 && game->map->height > 2 && renderer &&
           renderer->canvas;
}

// Clamped before truncating, so no mouse position (not even one that is not a number)
// overflows a tile number.
int Editor::innerTile(double pixel, int tiles) {
    const double tile = pixel * Tile::INV_SCALE;
    // In a map 20 tiles wide, tile 25.7 becomes 18 and -3 becomes 1. NaN is caught first, since
    // clamp would let it through to a cast with no defined result.
    return static_cast<int>(std::isnan(tile) ? 1.0 : std::clamp(tile, 1.0, tiles - 2.0));
}

// Subtracting the canvas position turns screen pixels into map pixels: mouse 100 with the canvas
// at -200 is map pixel 300.
void Editor::findMouseTile() {
    mapX = innerTile(game->mouseX - offsetX(), game->map->width);
    mapY = innerTile(game->mouseY - offsetY(), game->map->height);
}

// A press recorded this frame is a click; any later frame the button stays down is a hold.
void Editor::applyMouse() {
    auto palette = menuList.lock();
    if (!palette) return;
    // The click test has to come first, because the button may also read as down on the frame of
    // the press and would then be reported as held.
    if (game->mousePressedCount == game->actualFrameCount)
        palette->applySelection(mapX, mapY, EditorMenuList::MOUSE_CLICK);
    else if (game->mousePressed)
        palette->applySelection(mapX, mapY, EditorMenuList::MOUSE_HELD);
}

// The negated canvas offset is the map pixel at the view's top-left corner. Both corners are
// inclusive, and when the view ends exactly on a tile boundary the range takes in one further tile
// just outside it.
void Editor::findVisibleTiles() {
    const double left = -offsetX(), top = -offsetY();
    topLeft = Pixel(std::max(1, static_cast<int>(left * Tile::INV_SCALE)),
                    std::max(1, static_cast<int>(top * Tile::INV_SCALE)));
    bottomRight =
        Pixel(std::min(game->map->width - 2, static_cast<int>((left + Game::WIDTH) / TILE)),
              std::min(game->map->height - 2, static_cast<int>((top + Game::HEIGHT) / TILE)));
}

double Editor::offsetX() const {
    return renderer && renderer->canvas ? renderer->canvas->x : 0;
}

double Editor::offsetY() const {
    return renderer && renderer->canvas ? renderer->canvas->y : 0;
}

// --- the overlay ---

void Editor::render() {
    BitmapData& overlay = *bitmap->bitmapData;
    // Cleared before the map check, so that losing the map also wipes the last frame's drawing.
    overlay.fillRect(overlay.rect(), 0);
    if (!mapHasInnerTiles()) return;
    if (auto palette = menuList.lock()) {
        if (EditorMenuList::on(*palette->renderCollisionList)) drawCollision();
        drawGraphLayer(*palette);
        if (EditorMenuList::on(*palette->renderAIPathsList)) {
            // The shape may still hold graphs from drawGraphLayer. Paths are redrawn on every call
            // rather than cached.
            sprite->graphics.clear();
            drawPaths();
            overlay.draw(*sprite, Matrix(1, 0, 0, 1, offsetX(), offsetY()));
        }
    }
    drawCursor();
}

// Parents first, then every body over them: a fill replaces what is under it.
void Editor::drawCollision() {
    if (!game->world) return;
    BitmapData& overlay = *bitmap->bitmapData;
    const double dx = offsetX(), dy = offsetY();
    // A parent shared by several colliders is filled repeatedly, which changes nothing because the
    // fill does not blend.
    for (const auto& c : game->world->colliders)
        if (const Collider* p = c->parent)
            overlay.fillRect(Rectangle(p->x + dx, p->y + dy, p->width, p->height), PARENT_FILL);
    for (const auto& c : game->world->colliders)
        overlay.fillRect(Rectangle(c->x + dx, c->y + dy, c->width, c->height), COLLIDER_FILL);
}

Editor::GraphLayerKey Editor::graphLayerFor(const EditorMenuList& palette) const {
    GraphLayerKey key;
    key.map = game->map.get();
    key.graph = Brain::mapGraph.get();
    key.wallWalkGraph = Brain::walkWalkGraph.get();
    key.surfaces = Surface::surfaces.size();
    // Each switch owns one bit in the order listed: the plain graph and the surfaces together give
    // 1 + 16 = 17, and 0 means that nothing is on.
    int bit = 1;
    for (const MenuList* view :
         {palette.renderAIGraphList.get(), palette.renderAIEscapeGraphList.get(),
          palette.renderAIWallWalkGraphList.get(), palette.renderAIWallWalkEscapeGraphList.get(),
          palette.renderSurfacesList.get()}) {
        if (EditorMenuList::on(*view)) key.views |= bit;
        bit <<= 1;
    }
    key.topLeft = topLeft;
    key.bottomRight = bottomRight;
    return key;
}

// Graphs and surfaces come one after the other, so one layer laid over the overlay holds
// both as drawing them there would.
void Editor::drawGraphLayer(const EditorMenuList& palette) {
    const GraphLayerKey key = graphLayerFor(palette);
    // Leaving here keeps the old layer and its key, so switching the same view back on with
    // nothing else changed needs no redraw.
    if (key.views == 0) return;
    if (!graphLayerDrawn || !(key == graphLayerKey)) {
        graphLayerKey = key;
        graphLayerDrawn = true;
        // The layer starts one tile before the first visible one: topLeft.x 5 puts its left edge
        // at 4 tiles. Scrolling within a tile changes only the canvas offset, not the key, so the
        // finished layer is just copied to a new place.
        graphLayerOrigin = Pixel((topLeft.x - 1) * Tile::SCALE, (topLeft.y - 1) * Tile::SCALE);
        graphLayer->fillRect(graphLayer->rect(), 0);
        sprite->graphics.clear();
        drawGraphs(palette);
        if (EditorMenuList::on(*palette.renderSurfacesList)) drawSurfaces();
        graphLayer->draw(*sprite, Matrix(1, 0, 0, 1, -graphLayerOrigin.x, -graphLayerOrigin.y));
    }
    bitmap->bitmapData->copyPixels(
        *graphLayer, graphLayer->rect(),
        Point(graphLayerOrigin.x + offsetX(), graphLayerOrigin.y + offsetY()), true);
}

void Editor::drawGraphs(const EditorMenuList& palette) {
    Graphics& g = sprite->graphics;
    g.lineStyle(LINE_WIDTH, GRAPH_COL, GRAPH_ALPHA);
    // An escape view is the second node set of the same graph object, so two graphs serve four
    // switches. A graph not yet built is skipped.
    auto draw = [&](const MenuList& setting, const MapGraph* graph, bool escape) {
        if (!graph || !EditorMenuList::on(setting)) return;
        MapGraph::drawGraph(escape ? graph->escapeNodes : graph->nodes, g, TILE, topLeft,
                            bottomRight);
    };
    const MapGraph* walls = Brain::walkWalkGraph.get();
    draw(*palette.renderAIGraphList, Brain::mapGraph.get(), false);
    draw(*palette.renderAIEscapeGraphList, Brain::mapGraph.get(), true);
    draw(*palette.renderAIWallWalkGraphList, walls, false);
    draw(*palette.renderAIWallWalkEscapeGraphList, walls, true);
}

void Editor::drawSurfaces() {
    sprite->graphics.lineStyle(LINE_WIDTH, SURFACE_COL, SURFACE_ALPHA);
    Surface::draw(sprite->graphics, TILE, topLeft, bottomRight);
}

void Editor::drawPaths() {
    for (const auto& c : Brain::monsterCharacters) {
        if (!c) continue;
        drawCharacterMarks(*c);
        if (!c->brain) continue;
        const Brain& brain = *c->brain;
        // A patrolling or pausing monster shows its patrol limits instead of a path, and only once
        // patrolState has left INIT. Player characters below show their path whatever their state.
        if (brain.state != Brain::PATROL && brain.state != Brain::PAUSE)
            drawPathAndAltNode(brain);
        else if (brain.patrolState != Brain::INIT)
            drawPatrolLimits(*c, brain);
    }
    for (const auto& c : Brain::playerCharacters) {
        if (!c) continue;
        drawCharacterMarks(*c);
        if (c->brain) drawPathAndAltNode(*c->brain);
    }
}

// The mark on its tile, and a ring on its target's tile with a line from its body.
void Editor::drawCharacterMarks(const Character& c) {
    Graphics& g = sprite->graphics;
    // With no arguments lineStyle switches the outline off, so the mark is a plain fill and does
    // not inherit the previous character's line.
    g.lineStyle();
    g.beginFill(MARK_COL, MARK_ALPHA);
    g.drawRect(c.mapX * TILE, c.mapY * TILE, MARK_SIZE, MARK_SIZE);
    g.endFill();
    if (!c.brain || !c.collider) return;
    // The target is held weakly; once it is gone only the mark remains.
    const auto target = c.brain->target.lock();
    if (!target) return;
    const double tx = centre(target->mapX), ty = centre(target->mapY);
    g.lineStyle(LINE_WIDTH, TARGET_COL, LINE_ALPHA);
    g.drawCircle(tx, ty, TARGET_RADIUS);
    g.moveTo(c.collider->x + c.collider->width * 0.5, c.collider->y + c.collider->height * 0.5);
    g.lineTo(tx, ty);
}

void Editor::drawPathAndAltNode(const Brain& brain) {
    Graphics& g = sprite->graphics;
    g.lineStyle(LINE_WIDTH, PATH_COL, LINE_ALPHA);
    MapGraph::drawPath(brain.path, g, TILE);
    if (brain.altNode)
        g.drawCircle(centre(brain.altNode->x), centre(brain.altNode->y), NODE_RADIUS);
}

// The patrol limits are already map pixels and are used as they are, while the row comes from a
// tile number and needs centre.
void Editor::drawPatrolLimits(const Character& c, const Brain& brain) {
    Graphics& g = sprite->graphics;
    const double row = centre(c.mapY);
    g.lineStyle(LINE_WIDTH, PATROL_COL, LINE_ALPHA);
    g.drawCircle(brain.patrolMinX, row, NODE_RADIUS);
    g.drawCircle(brain.patrolMaxX, row, NODE_RADIUS);
    g.moveTo(brain.patrolMinX, row);
    g.lineTo(brain.patrolMaxX, row);
}

// The square on the tile under the mouse and, 1 px to its right, "column,row".
void Editor::drawCursor() {
    BitmapData& overlay = *bitmap->bitmapData;
    const Point at(mapX * TILE + offsetX(), mapY * TILE + offsetY());
    overlay.copyPixels(*highlight, highlight->rect(), at, true);
    // textX and textY start at -1 and mapX and mapY are never below 1, so the first call always
    // lays the text out.
    if (mapX != textX || mapY != textY) {
        textX = mapX;
        textY = mapY;
        textBox->setText(std::to_string(mapX) + "," + std::to_string(mapY));
    }
    const BitmapData& text = *textBox->bitmapData;
    overlay.copyPixels(text, text.rect(), Point(at.x + TILE + 1, at.y), true);
}

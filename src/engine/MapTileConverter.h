#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/MapCell.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "util/Rng.h"

class AssetLibrary;
class DisplayObject;
class Entity;
class Game;
class MapTileManager;
class Renderer;

// The tile vocabulary of the three layers: every id's constant, the property bits an id
// gives the level's property map, the picture drawn for it and the pipe piece for a set
// of directions. An instance, held by the tile manager, turns stored cells into live objects.
class MapTileConverter {
  public:
    static constexpr int EMPTY = 0;
    static constexpr int WALL = 1;
    static constexpr int LADDER = 13;
    static constexpr int LADDER_TOP = 14;

    // Ledge shapes by their neighbours; a shape's id is its family's first id plus k.
    static constexpr int SHAPE_PLAIN = 0;
    static constexpr int SHAPE_SINGLE = 1;
    static constexpr int SHAPE_MIDDLE = 2;
    static constexpr int SHAPE_START_LEFT = 3;
    static constexpr int SHAPE_START_RIGHT = 4;
    static constexpr int SHAPE_END_LEFT = 5;
    static constexpr int SHAPE_END_RIGHT = 6;
    static constexpr int SHAPE_START_LEFT_END = 7;
    static constexpr int SHAPE_START_RIGHT_END = 8;

    static constexpr int LEDGE = 15;
    static constexpr int LEDGE_SINGLE = 16;
    static constexpr int LEDGE_MIDDLE = 17;
    static constexpr int LEDGE_START_LEFT = 18;
    static constexpr int LEDGE_START_RIGHT = 19;
    static constexpr int LEDGE_END_LEFT = 20;
    static constexpr int LEDGE_END_RIGHT = 21;
    static constexpr int LEDGE_START_LEFT_END = 22;
    static constexpr int LEDGE_START_RIGHT_END = 23;
    static constexpr int LADDER_LEDGE = 24;
    static constexpr int LADDER_LEDGE_SINGLE = 25;
    static constexpr int LADDER_LEDGE_MIDDLE = 26;
    static constexpr int LADDER_LEDGE_START_LEFT = 27;
    static constexpr int LADDER_LEDGE_START_RIGHT = 28;
    static constexpr int LADDER_LEDGE_END_LEFT = 29;
    static constexpr int LADDER_LEDGE_END_RIGHT = 30;
    static constexpr int LADDER_LEDGE_START_LEFT_END = 31;
    static constexpr int LADDER_LEDGE_START_RIGHT_END = 32;
    static constexpr int LADDER_TOP_LEDGE = 33;
    static constexpr int LADDER_TOP_LEDGE_SINGLE = 34;
    static constexpr int LADDER_TOP_LEDGE_MIDDLE = 35;
    static constexpr int LADDER_TOP_LEDGE_START_LEFT = 36;
    static constexpr int LADDER_TOP_LEDGE_START_RIGHT = 37;
    static constexpr int LADDER_TOP_LEDGE_END_LEFT = 38;
    static constexpr int LADDER_TOP_LEDGE_END_RIGHT = 39;
    static constexpr int LADDER_TOP_LEDGE_START_LEFT_END = 40;
    static constexpr int LADDER_TOP_LEDGE_START_RIGHT_END = 41;

    static constexpr int PIPE_CORNER_RIGHT_DOWN = 42;
    static constexpr int PIPE_HORIZ1 = 43;
    static constexpr int PIPE_CROSS = 44;
    static constexpr int PIPE_T_LEFT_DOWN_RIGHT = 45;
    static constexpr int PIPE_T_UP_RIGHT_DOWN = 46;
    static constexpr int PIPE_HORIZ2 = 47;
    static constexpr int PIPE_CORNER_LEFT_UP = 48;
    static constexpr int PIPE_VERT1 = 49;
    static constexpr int PIPE_T_LEFT_UP_DOWN = 50;
    static constexpr int PIPE_VERT2 = 51;
    static constexpr int PIPE_T_RIGHT_UP_LEFT = 52;
    static constexpr int PIPE_CORNER_LEFT_DOWN = 53;
    static constexpr int PIPE_CORNER_UP_RIGHT = 54;

    static constexpr int STAIRS_UP = 58;
    static constexpr int STAIRS_DOWN = 59;
    static constexpr int HEAL_STONE = 60;
    static constexpr int GRIND_STONE = 61;
    static constexpr int RAT = 62;
    static constexpr int SPIDER = 63;
    static constexpr int BAT = 64;
    static constexpr int COG = 65;
    static constexpr int COG_RAT = 66;
    static constexpr int COG_SPIDER = 67;
    static constexpr int COG_BAT = 68;
    static constexpr int PILLAR_BOTTOM = 69;
    static constexpr int PILLAR_MID1 = 70;
    static constexpr int PILLAR_MID2 = 71;
    static constexpr int PILLAR_TOP = 72;
    static constexpr int PILLAR_SINGLE1 = 73;
    static constexpr int PILLAR_SINGLE2 = 74;
    static constexpr int CHAIN_MID = 75;
    static constexpr int CHAIN_BOTTOM = 76;
    static constexpr int CHAIN_TOP = 77;
    static constexpr int RECESS = 78;
    static constexpr int OUTLET = 79;
    static constexpr int DRAIN = 80;
    static constexpr int STALAGMITE1 = 81;
    static constexpr int STALAGMITE2 = 82;
    static constexpr int STALAGMITE3 = 83;
    static constexpr int STALAGMITE4 = 84;
    static constexpr int STALAGTITE1 = 85;
    static constexpr int STALAGTITE2 = 86;
    static constexpr int STALAGTITE3 = 87;
    static constexpr int STALAGTITE4 = 88;
    static constexpr int CRACK1 = 89;
    static constexpr int CRACK2 = 90;
    static constexpr int CRACK3 = 91;
    static constexpr int SKULL = 92;
    static constexpr int GROWTH1 = 93;
    static constexpr int GROWTH12 = 104;
    static constexpr int STAIRS_UP_GFX = 105;
    static constexpr int STAIRS_DOWN_GFX = 106;
    static constexpr int ID_TOTAL = 107;

    // One picture of the table, drawn with its top-left at the cell plus the offset, or
    // a kind of clip every live object of the id gets a fresh instance of.
    struct Graphic {
        std::shared_ptr<BitmapData> bitmap;
        int offsetX = 0;
        int offsetY = 0;
        std::string kind;
    };
    // Where pictures come from: frame f (from 1) of a library class, or false when the
    // class has no such frame. `frameCount` gives a clip's frames (1 for a bitmap).
    struct GraphicSource {
        std::function<bool(const std::string& name, int frame, Graphic& out)> picture;
        std::function<int(const std::string& name)> frameCount;
    };

    static std::vector<Graphic> ID_TO_GRAPHIC;
    static bool preProcessed;

    // Fills the table from the library and prepares the ledge pictures, once.
    static void init(const GraphicSource& source);
    // Pictures from the asset library's classes: frame f of the class's timeline, drawn
    // at that frame's offset. The library must outlive the table's filling.
    static GraphicSource sourceFrom(const AssetLibrary& library);
    // The library class drawn for an id with a single picture, or "" (decor frames and
    // the wall square have none).
    static std::string graphicName(int id);

    static int getMapProperties(int n);
    static int getMapProperties(const std::string& text);
    // A pipe piece for a set of direction bits, 0 for none; the straight pieces' variant
    // is a coin flip of the general generator.
    static int getPipeTileIndex(int dirs, Rng& general);

    // --- the live side: making objects from cells ---
    MapTileManager* mapTileManager = nullptr;
    Game* game = nullptr;
    Renderer* renderer = nullptr;

    MapTileConverter() = default;
    MapTileConverter(MapTileManager* manager, Game* game, Renderer* renderer)
        : mapTileManager(manager), game(game), renderer(renderer) {}

    // What the current layer's stored cell (x, y) becomes in the live cell. On a windowed
    // layer the stored cell is emptied.
    MapCell createTile(int x, int y);
    // The object the live cell is to hold for one value (re-activated or made from an id),
    // or null. Ids make nothing on a pre-rendered layer: their picture is `pictureOf`.
    std::shared_ptr<Entity> convertIndicesToObjects(int x, int y, const MapCell::Thing& obj);
    // The picture drawn for an id on a pre-rendered layer, or null.
    static const Graphic* pictureOf(int id);
    // Draws an id's picture at tile (mapX, mapY) of a layer picture, as pre-rendering does;
    // with rows given, only the part that falls in rows [top, bottom) of the target.
    static void drawPicture(BitmapData& target, int id, int mapX, int mapY);
    static void drawPicture(BitmapData& target, int id, int mapX, int mapY, int top, int bottom);
    // How far the table's pictures reach past their own cell, in pixels above its top and
    // below its bottom.
    struct Reach {
        int above = 0;
        int below = 0;
    };
    static Reach pictureReach();

  private:
    std::shared_ptr<Entity> reactivate(const std::shared_ptr<Entity>& object);
    std::shared_ptr<Entity> makeFromId(int x, int y, int id);
    std::shared_ptr<Entity> makeStairs(int x, int y, int id);
    std::shared_ptr<Entity> makeCritter(int x, int y, int id);
    std::shared_ptr<Entity> makeStone(int x, int y, int id);
    std::shared_ptr<Entity> makePlainEntity(int x, int y);
    std::shared_ptr<DisplayObject> newDisplayObject(const std::string& kind, int x, int y) const;
};

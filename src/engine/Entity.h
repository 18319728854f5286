#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geom/Tile.h"
#include "level/TileLayerBuilder.h"
#include "runtime/Matrix.h"
#include "runtime/Rectangle.h"

class Game;
class Renderer;
class DisplayObject;

// The base of every world object: live flag, tile position, drawing into the screen bitmap,
// and parking in its stored cell of the tile layers when it leaves the live window.
class Entity : public std::enable_shared_from_this<Entity> {
  public:
    // The stored tile layers (layer, row, column) that parked objects go back to. The tile
    // manager points this at its stored layers (an aliasing pointer into itself), so it
    // lapses when the level's tile manager goes.
    using StoredLayers = std::vector<TileLayerBuilder::TileGrid>;

    static Game* game;
    static Renderer* renderer;
    static int entityCount;
    static std::weak_ptr<StoredLayers> storedLayers;
    // The one scratch transform every render reuses.
    static Matrix matrix;
    static constexpr double SCALE = Tile::SCALE;
    static constexpr double INV_SCALE = Tile::INV_SCALE;

    // A console line, when the game has a console.
    static void print(const std::string& line);
    // A sound of this step's queue, when the game has one.
    static void queueSound(const std::string& name);

    std::shared_ptr<DisplayObject> gfx;
    bool active = true;
    bool addToEntities = true;
    bool callMain = false;
    int name = 0;
    int light = 0;
    std::vector<uint32_t> lightCols;
    std::string tileId;
    bool free = false;
    int mapX = 0;
    int mapY = 0;
    int mapZ = 2;
    int initX = 0;
    int initY = 0;
    int entityNum = 0;

    explicit Entity(std::shared_ptr<DisplayObject> gfx = nullptr, bool free = false,
                    bool addToEntities = true);
    virtual ~Entity() = default;

    // Joins game.entities, once, when addToEntities is set; separate from the constructor
    // because shared_from_this is not usable there.
    void addToGame();

    virtual void main() {}
    // Draws gfx into the screen bitmap, shifted by the bitmap's place in the canvas.
    virtual void render();
    // What render does, drawn only inside clip (screen bitmap pixels) when one is given.
    void drawGfx(const Rectangle* clip = nullptr);
    virtual void unpause() {}
    // Parks a live object in its stored cell; a parked or dead object stays where it is.
    virtual void remove();
    virtual std::string nameToString() const { return "none"; }

  private:
    void parkInStoredCell();
};

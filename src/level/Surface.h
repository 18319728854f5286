#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "geom/Pixel.h"

class Room;
class BitmapData;
class Graphics;

// A free cell of the level where something can stand or climb. The static pool holds
// the cells not yet taken by level assembly.
class Surface : public Pixel {
  public:
    int properties = 0;
    std::weak_ptr<Room> room;
    bool nearEntrance = false;

    Surface(int x = 0, int y = 0, int properties = 0) : Pixel(x, y), properties(properties) {}

    // Indexed [row][column]; null where no surface is.
    static std::vector<std::vector<std::shared_ptr<Surface>>> map;
    static std::vector<std::shared_ptr<Surface>> surfaces;
    static std::shared_ptr<BitmapData> fragmentationMap;
    static uint32_t entranceCol;

    static void initMap(int width, int height);
    static void removeSurface(int x, int y);
    // Debug drawing in the surface's current line style, `scale` pixels a cell: each surface
    // of the cells from `topLeft` to `bottomRight` (both included) as a line along the cell's
    // bottom, a second one 2 px lower on rock, and a line up to its room's top-left corner.
    static void draw(Graphics& graphics, double scale, const Pixel& topLeft,
                     const Pixel& bottomRight);
};

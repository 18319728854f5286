/*
 * Builds the cell picture of a level, one pixel to a cell, whose colour tells wall from open
 * space. An area is a plain walled box. A dungeon first gets a size, then rooms are scattered on a
 * scratch picture, joined by tunnels, checked for connection and trimmed. Routes are planned on
 * that dig, and only then come pits, secrets, gates and surfaces. A failed dig or plan is tried
 * again within limits, after which a single hall takes its place. The draws come from one
 * generator, so adding, dropping or moving one changes every later result for the same seed.
 */
#include "level/MapBitmap.h"

#include <algorithm>
#include <cmath>

#include "geom/Tile.h"
#include "phys/Collider.h"
#include "util/randomiseArray.h"

std::function<void(const std::string&)> MapBitmap::trace;
std::vector<Pixel> MapBitmap::directions;

namespace {
void say(const char* text) {
    if (MapBitmap::trace) MapBitmap::trace(text);
}
} // namespace

MapBitmap::MapBitmap(int level, int type, int zone, Rng& random, Counters counters)
    : level(level), type(type), zone(zone), random(random), counters(std::move(counters)) {
    // The list is shared by all maps and createRoomsAndTunnels shuffles it. Without this reset a
    // map would depend on those built before it.
    directions = {Pixel(0, -1), Pixel(1, 0), Pixel(0, 1), Pixel(-1, 0)};
    if (type == AREA) {
        if (level == OVERWORLD)
            bitmapData = createOverworld();
        else
            bitmapData = createUnderworld();
        createSurfaces();
    } else {
        workOutSize();
        restartFromRooms(false);
    }
}

// Passing true goes straight to the hall. The secret rooms are cleared first because an earlier
// layout may have left some.
void MapBitmap::restartFromRooms(bool asHall) {
    leftSecretRoom.reset();
    rightSecretRoom.reset();
    leftSecretWidth = rightSecretWidth = 0;
    // A dig that will not plan is dropped and the layout starts again from the rooms;
    // every try continues the same generator, so the result stays a pure function of
    // the seed.
    while (!asHall) {
        bool dug = false;
        for (int i = 0; i < roomAttemptLimit && !dug; ++i)
            dug = createRoomsAndTunnels();
        bool planned = false;
        for (int i = 0; dug && i < routeAttemptLimit && !planned; ++i)
            planned = createRoutes();
        if (planned) break;
        // The count is not reset here, so a later call goes on from it. With a limit of 3, the
        // third failed layout leads to the hall.
        asHall = ++layoutRestarts >= layoutRestartLimit;
    }
    if (asHall) createHall();
    createPits();
    createSecrets();
    createGates();
    createSurfaces();
}

void MapBitmap::workOutSize() {
    // Up to MIN_SIZE the size is the level itself and nothing is drawn. Above it the size is drawn
    // from 1 to the capped level, then raised to MIN_SIZE if lower.
    size = level;
    if (size > MIN_SIZE) {
        if (size > MAX_SIZE) size = MAX_SIZE;
        size = static_cast<int>(1 + random.range(size));
        if (size < MIN_SIZE) size = MIN_SIZE;
    }
    // Half the size is rounded up, so size 5 multiplies the zone's paces by 3. These paces bound
    // the random part of a room's width and height.
    int half = static_cast<int>(std::ceil(size / 2.0));
    int z = std::clamp(zone, 0, 3);
    horizPace = half * ZONE_HORIZ_PACE[z];
    vertPace = half * ZONE_VERT_PACE[z];
}

// The last resort: one room with a flat floor, walkable without a ladder.
void MapBitmap::createHall() {
    const int w = 8 + 6 * size, h = 3 + MIN_ROOM_HEIGHT + 2;
    bitmapData = BitmapData(w, h, true, WALL);
    bitmapData.fillRect(Rectangle(1, 1, w - 2, h - 2), EMPTY);
    // This replaces the rooms of the last failed dig, which do not match the new picture.
    rooms = {std::make_shared<Room>(1, 1, w - 2, h - 2)};
    hall = true;
}

BitmapData MapBitmap::createArea(int w, int h) {
    BitmapData b(w, h, true, WALL);
    b.fillRect(Rectangle(1, 1, w - 2, h - 2), EMPTY);
    adjustedMapRect = Rectangle(0, 0, w * Tile::SCALE, h * Tile::SCALE);
    return b;
}

BitmapData MapBitmap::createOverworld() {
    return createArea(OVERWORLD_WIDTH, OVERWORLD_HEIGHT);
}

BitmapData MapBitmap::createUnderworld() {
    return createArea(UNDERWORLD_WIDTH, UNDERWORLD_HEIGHT);
}

// Draws a door on one of the room's sides; grow 0 is the exit on the border, grow 1 the
// entrance just outside. False when no allowed cell came up within the bound.
bool MapBitmap::drawDoor(Room& room, int grow, int scratchW, int scratchH, Pixel& out) {
    for (int tries = 0; tries < MAX_DOOR_TRIES; ++tries) {
        // The shift gives 1, 2, 4 or 8, which must be the values of Collider's sides. For a room
        // at x 5 and 4 wide, the right side gives column 8 with grow 0 and 9 with grow 1.
        int side = 1 << random.rangeInt(4);
        Pixel p;
        if (side == Collider::UP)
            p = Pixel(room.x + random.rangeInt(room.width), room.y - grow);
        else if (side == Collider::RIGHT)
            p = Pixel(room.x + room.width - 1 + grow, room.y + random.rangeInt(room.height));
        else if (side == Collider::DOWN)
            p = Pixel(room.x + random.rangeInt(room.width), room.y + room.height - 1 + grow);
        else
            p = Pixel(room.x - grow, room.y + random.rangeInt(room.height));
        if (!room.touchesDoors(p) && !onEdge(p, scratchW, scratchH)) {
            out = p;
            return true;
        }
    }
    return false;
}

// Steps greedily to the neighbour with the lowest score, where a cell not yet DIGGING costs 3
// more. A dug cell at distance 7 thus beats a wall at 5, which scores 8, so tunnels reuse open
// space. The trail's own colour also costs 3, which discourages turning back. On a tie the earlier
// direction wins, hence the shuffle before each tunnel.
void MapBitmap::dig(BitmapData& scratch, const Pixel& exit, const Pixel& entrance) {
    Pixel cur = exit;
    int steps = 0;
    while (!(cur == entrance) && steps <= 200) {
        scratch.setPixel32(cur.x, cur.y, TUNNELLING);
        Pixel best;
        int bestScore = 0;
        for (size_t i = 0; i < directions.size(); ++i) {
            Pixel n(cur.x + directions[i].x, cur.y + directions[i].y);
            int score = n.mDist(entrance) + (scratch.getPixel32(n.x, n.y) != DIGGING ? 3 : 0);
            if (i == 0 || score < bestScore) {
                best = n;
                bestScore = score;
            }
        }
        cur = best;
        ++steps;
    }
    scratch.setPixel32(cur.x, cur.y, TUNNELLING);
    // Turns the whole trail into DIGGING. A walk stopped by the step bound leaves a tunnel short
    // of its entrance, and the connection check decides whether the dig still holds.
    scratch.floodFill(cur.x, cur.y, DIGGING);
}

bool MapBitmap::createRoomsAndTunnels() {
    ++roomAttempts;
    int roomCount = 4 * size - 3 + random.rangeInt(4 * size);
    // With size 3 the count runs from 9 to 20. The floor of 5 keeps the row draw below from
    // getting a negative range, and drawSibling needs a second room to finish.
    if (roomCount < 5) roomCount = 5;
    std::vector<std::shared_ptr<Room>> made;
    for (int i = 0; i < roomCount; ++i)
        made.push_back(std::make_shared<Room>());
    // The rooms of the latest dig, also of one that fails, so they can be looked at.
    rooms = made;

    auto drawSibling = [&](int own) {
        int idx = static_cast<int>(random.range(roomCount));
        while (idx == own)
            idx = static_cast<int>(random.range(roomCount));
        return idx;
    };
    for (int i = 0; i < roomCount; ++i)
        made[i]->siblings.push_back(made[drawSibling(i)]);
    if (zone == SEWERS) {
        for (int i = 0; i < roomCount; ++i) {
            int extras = 0;
            // The bound is drawn again on each pass, and as it is at most 2, a room gets no more
            // than two extra siblings. The same sibling may come up twice.
            while (extras < random.rangeInt(3)) {
                made[i]->siblings.push_back(made[drawSibling(i)]);
                ++extras;
            }
        }
    }

    int maxW = 0, maxH = 0;
    for (auto& r : made) {
        r->width = MIN_ROOM_WIDTH + random.rangeInt(horizPace);
        r->height = MIN_ROOM_HEIGHT + random.rangeInt(vertPace);
        maxW = std::max(maxW, r->width);
        maxH = std::max(maxH, r->height);
    }
    // Two spare cells each way leave wall around even the largest room. Rows times columns is
    // never below the room count: 12 rooms in 5 rows take 3 columns, 15 cells.
    int cellW = maxW + 2, cellH = maxH + 2;
    int gridRows = static_cast<int>(2 + random.range(roomCount / 2.0 - 2));
    int gridCols = static_cast<int>(std::ceil(roomCount / static_cast<double>(gridRows)));
    std::vector<int> cells;
    for (int i = 0; i < gridRows * gridCols; ++i)
        cells.push_back(i);
    for (auto& r : made) {
        size_t pos = static_cast<size_t>(random.range(static_cast<double>(cells.size())));
        r->gridNum = cells[pos];
        cells.erase(cells.begin() + static_cast<long>(pos));
    }

    int sw = gridCols * cellW, sh = gridRows * cellH;
    BitmapData scratch(sw, sh, true, WALL);
    for (auto& r : made) {
        int gc = r->gridNum % gridCols, gr = r->gridNum / gridCols;
        r->x = static_cast<int>(gc * cellW + 1 + random.range(cellW - 1 - r->width));
        r->y = static_cast<int>(gr * cellH + 1 + random.range(cellH - 1 - r->height));
        scratch.fillRect(Rectangle(r->x, r->y, r->width, r->height), DIGGING);
        if (zone == CAVES) {
            // The same rectangle with its sides swapped about the same centre makes a cross. A
            // room 10 wide and 4 high adds one 4 wide and 10 high, starting 3 to the right and 3
            // up. The room's own bounds stay as they were.
            scratch.fillRect(Rectangle(r->x + r->width / 2.0 - r->height / 2.0,
                                       r->y + r->height / 2.0 - r->width / 2.0, r->height,
                                       r->width),
                             DIGGING);
        } else if (zone == CHAOS) {
            double a = random.range(r->width - r->height);
            double b = random.range(r->width - r->height);
            scratch.fillRect(Rectangle(r->x + a, r->y - b, r->height, r->width), DIGGING);
        }
    }

    for (auto& r : made) {
        for (auto& weak : r->siblings) {
            std::shared_ptr<Room> s = weak.lock();
            Pixel exit, entrance;
            if (!drawDoor(*r, 0, sw, sh, exit)) return false;
            // Doors are recorded at once so that later draws on the same room keep clear of them.
            r->doors.push_back(exit);
            if (!drawDoor(*s, 1, sw, sh, entrance)) return false;
            s->doors.push_back(entrance);
            randomiseArray(directions, random);
            dig(scratch, exit, entrance);
        }
    }

    if (zone == CAVES) {
        int tries = (sw + sh) * 3;
        for (int i = 0; i < tries; ++i) {
            int c = 1 + random.rangeInt(sw - 1);
            int r = 1 + random.rangeInt(sh - 1);
            // The cell above is not tested, so open space does not eat down into its floor. Cells
            // opened here count for later picks, so a hollow can grow.
            if (scratch.getPixel32(c, r) == WALL && (scratch.getPixel32(c - 1, r) == DIGGING ||
                                                     scratch.getPixel32(c + 1, r) == DIGGING ||
                                                     scratch.getPixel32(c, r + 1) == DIGGING))
                scratch.setPixel32(c, r, DIGGING);
        }
    }

    // One sibling per room does not guarantee a connected level. The fill from the first room
    // reaches whatever is joined to it, and a room whose corner stays unfilled fails the dig.
    scratch.floodFill(made[0]->x, made[0]->y, EMPTY);
    bool joined = true;
    for (auto& r : made) {
        if (scratch.getPixel32(r->x, r->y) != EMPTY) {
            say("failed room connection");
            joined = false;
        }
    }
    if (!joined) return false;

    // Dead ends: one pass, reading the list in scan order.
    uint32_t* px = scratch.data();
    // A shaft loses only its lowest cell: the cells above were passed while the one below was
    // still open. The first and last rows are left out so that the neighbours read stay inside the
    // picture.
    for (int i = sw; i < sw * (sh - 1); ++i) {
        if (px[i] == EMPTY && px[i - 1] == WALL && px[i + 1] == WALL && px[i + sw] == WALL)
            px[i] = WALL;
    }

    Rectangle box = scratch.getColorBoundsRect(0xFFFFFFFF, EMPTY);
    int bx = static_cast<int>(box.x), by = static_cast<int>(box.y);
    int bw = static_cast<int>(box.width), bh = static_cast<int>(box.height);
    for (auto& r : made) {
        // Rooms move with the picture: with bx at 4, column 6 becomes 3, just as the copy below
        // puts it.
        r->x += 1 - bx;
        r->y += 1 - by;
    }
    BitmapData trimmed(bw + 2, bh + 2, true, WALL);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            trimmed.setPixel32(x + 1, y + 1, scratch.getPixel32(bx + x, by + y));
    // The picture is replaced only on success. After a failed dig, rooms already holds the new
    // attempt while bitmapData is still the former one.
    bitmapData = std::move(trimmed);
    return true;
}

// The finishing steps of MapBitmap: pit traps, secret side rooms, gate sites and the
// pool of standable surfaces.
#include <algorithm>

#include "geom/Tile.h"
#include "level/MapBitmap.h"
#include "level/Surface.h"
#include "phys/Collider.h"

// Collects floor tiles that have an open cell somewhere beneath them, then draws from that list
// until the quota is met or the list runs dry. pitTraps therefore ends as the number really cut,
// which can be below the quota.
void MapBitmap::createPits() {
    pitTraps = 0;
    // Integer halving: 5 traps give 2 pits and 1 trap gives none. An unset counter counts as 0.
    int toCut = (counters.traps ? counters.traps() : 0) / 2;
    if (toCut <= 0) return;
    const int w = width(), h = height();
    BitmapData& b = bitmapData;
    std::vector<Pixel> candidates;
    for (int y = 1; y <= h - 3; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = b.getPixel32(x, y);
            if (c == WALL || c == LADDER || c == LADDER_LEDGE || b.getPixel32(x, y + 1) != WALL)
                continue;
            // A pit needs a space to open into. For a floor tile in row 5 (y = 4) the search
            // starts in row 6 and gives up after row h - 3.
            for (int r = y + 2; r <= h - 3; ++r) {
                if (b.getPixel32(x, r) == EMPTY) {
                    candidates.emplace_back(x, y + 1);
                    break;
                }
            }
        }
    }
    while (toCut > 0 && !candidates.empty()) {
        size_t i = static_cast<size_t>(random.range(static_cast<double>(candidates.size())));
        Pixel c = candidates[i];
        b.setPixel32(c.x, c.y, PIT);
        // Hollows the column until it breaks into the first EMPTY cell, clearing ledges and
        // ladders as well as wall. With the pit in row 5 and row 8 open, rows 6 and 7 are cleared.
        for (int r = c.y + 1; r < h - 2 && b.getPixel32(c.x, r) != EMPTY; ++r)
            b.setPixel32(c.x, r, EMPTY);
        candidates.erase(candidates.begin() + static_cast<long>(i));
        --toCut;
        ++pitTraps;
    }
}

// Adds one side room beyond the left or right border, behind a secret wall.
void MapBitmap::addSecretRoom(bool left, std::vector<int>& candidates) {
    // The list must not be empty; createSecrets checks that before each call.
    int corridorRow = candidates[random.rangeInt(static_cast<double>(candidates.size()))];
    auto room = std::make_shared<Room>();
    room->width = MIN_ROOM_WIDTH + random.rangeInt(horizPace * 0.5);
    room->height = MIN_ROOM_HEIGHT + random.rangeInt(vertPace * 0.5);
    const int oldW = width(), h = height();
    if (room->height > h - 2) room->height = h - 2;
    int corridor = 1 + random.rangeInt(5);
    // The extra 1 is the new outer border. A room 5 wide with a corridor of 3 adds 9 columns: on
    // the left the room takes columns 1 to 5, the corridor 6 to 8, and the secret wall is column
    // 9, which was column 0.
    int added = 1 + room->width + corridor;

    BitmapData wider(oldW + added, h, true, WALL);
    int shift = left ? added : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < oldW; ++x)
            wider.setPixel32(x + shift, y, bitmapData.getPixel32(x, y));
    int secretX = left ? added : oldW - 1;
    wider.setPixel32(secretX, corridorRow, SECRET);
    for (int i = 1; i <= corridor; ++i)
        wider.setPixel32(left ? secretX - i : secretX + i, corridorRow, EMPTY);

    room->x = left ? 1 : oldW + corridor;
    room->y = corridorRow - random.rangeInt(room->height);
    // The two clamps keep the top and bottom border rows solid. The corridor row stays inside the
    // room because candidate rows lie between 1 and h - 2.
    if (room->y + room->height > h - 1) room->y = h - 1 - room->height;
    if (room->y < 1) room->y = 1;
    wider.fillRect(Rectangle(room->x, room->y, room->width, room->height), EMPTY);

    // A corridor entering on the room's bottom row is already level with the floor. A higher one
    // needs a ledge one row below it and a ladder down to the floor.
    if (corridorRow < room->y + room->height - 1) {
        int row = corridorRow + 1;
        int top = room->x + random.rangeInt(room->width);
        wider.setPixel32(top, row, LADDER_LEDGE);
        // Towards the corridor the ledge runs to the wall; away from it, by coin flips.
        int toward = left ? 1 : -1;
        for (int x = top + toward; wider.getPixel32(x, row) != WALL; x += toward)
            wider.setPixel32(x, row, LEDGE);
        for (int x = top - toward; wider.getPixel32(x, row) != WALL && random.coinFlip();
             x -= toward)
            wider.setPixel32(x, row, LEDGE);
        for (int y = row + 1; wider.getPixel32(top, y) != WALL && y < h; ++y)
            wider.setPixel32(top, y, LADDER);
    }
    // From here width() is the widened width, and on a left addition old columns have moved right
    // by `added`.
    bitmapData = std::move(wider);

    double areaWidth = added * Tile::SCALE;
    if (left) {
        leftSecretRoom = room;
        leftSecretWidth = areaWidth;
        // The rectangle keeps framing the main layout, so it moves with it, as do the rooms. A
        // right addition moves nothing that already exists.
        adjustedMapRect.x += areaWidth;
        for (auto& r : rooms)
            r->x += added;
    } else {
        rightSecretRoom = room;
        rightSecretWidth = areaWidth;
    }
}

void MapBitmap::createSecrets() {
    int toMake = counters.secrets ? counters.secrets() : 0;
    // Set before the early return because createGates reads this rectangle even when no secret is
    // made.
    adjustedMapRect = Rectangle(0, 0, width() * Tile::SCALE, height() * Tile::SCALE);
    if (toMake <= 0) return;
    auto rowsAt = [&](int col) {
        std::vector<int> rows;
        for (int y = 1; y <= height() - 2; ++y) {
            uint32_t below = bitmapData.getPixel32(col, y + 1);
            // A usable row is an open cell resting on something other than a ladder, a gap or a
            // pit, so the corridor meets a place to stand.
            if (bitmapData.getPixel32(col, y) != WALL && below != LADDER && below != EMPTY &&
                below != PIT)
                rows.push_back(y);
        }
        return rows;
    };
    std::vector<int> leftRows = rowsAt(1);
    // The test for rows comes first, so a side without any consumes no random number. Changing
    // that order would change the layouts that seeds give.
    if (!leftRows.empty() && random.value() < SECRET_FREQ) {
        addSecretRoom(true, leftRows);
        if (--toMake == 0) return;
    }
    // The left side must go first: this reads the width after any left addition, and a right room
    // made earlier would not be shifted, since it is not in `rooms`.
    std::vector<int> rightRows = rowsAt(width() - 2);
    if (!rightRows.empty() && random.value() < SECRET_FREQ) addSecretRoom(false, rightRows);
}

void MapBitmap::createGates() {
    gates.clear();
    if (level == 1) return;
    const int w = width(), h = height();
    // Limits in tiles that leave out the secret wings, so createSecrets must have run. In a
    // 40-wide map without secrets, x may be 3 to 37.
    const double minX = 2 + adjustedMapRect.x / Tile::SCALE;
    const double maxX = (adjustedMapRect.x + adjustedMapRect.width) / Tile::SCALE - 2;
    const BitmapData& b = bitmapData;
    auto passage = [&](int x, int y) {
        if (!(x > minX && x < maxX)) return false;
        // A passage is one tile high, with solid wall above and below it for three columns, and it
        // continues on both sides.
        for (int dx = -1; dx <= 1; ++dx)
            if (b.getPixel32(x + dx, y - 1) != WALL || b.getPixel32(x + dx, y + 1) != WALL)
                return false;
        return b.getPixel32(x - 1, y) == EMPTY && b.getPixel32(x + 1, y) == EMPTY;
    };
    int runStart = -1, runLength = 0, runRow = 0;
    int firstI = w + 1, lastI = (h - 2) * w + w - 2;
    // Cells are walked row by row as one index. Border columns fail the passage test, so a run
    // cannot spill into the next row, and the last cell fails too, which closes an open run.
    for (int i = firstI; i <= lastI; ++i) {
        int x = i % w, y = i / w;
        if (passage(x, y)) {
            if (runLength == 0) {
                runStart = x;
                runRow = y;
            }
            ++runLength;
        } else if (runLength > 0) {
            // One gate for a run, at its middle, rounded left: a run of 4 from column 10 gives
            // column 11.
            gates.emplace_back(runStart + (runLength - 1) / 2, runRow);
            runLength = 0;
        }
    }
}

namespace {
int propertiesAt(const BitmapData& b, int x, int y) {
    uint32_t c = b.getPixel32(x, y), below = b.getPixel32(x, y + 1);
    int p = 0;
    if (below == MapBitmap::LEDGE)
        p = Collider::UP | Collider::LEDGE;
    else if (below == MapBitmap::LADDER_LEDGE)
        p = Collider::UP | Collider::LEDGE | Collider::LADDER;
    else if (below == MapBitmap::WALL)
        p = Collider::SOLID | Collider::WALL;
    // The cell's own ladder adds to what lies beneath, so the foot of a ladder on a wall floor is
    // both solid ground and climbable. Zero means neither footing nor ladder.
    if (c == MapBitmap::LADDER || c == MapBitmap::LADDER_LEDGE) p |= Collider::LADDER;
    return p;
}

bool blocks(uint32_t c) {
    return c == MapBitmap::WALL || c == MapBitmap::PIT || c == MapBitmap::SECRET ||
           c == MapBitmap::GATE;
}
} // namespace

void MapBitmap::createSurfaces() {
    const int w = width(), h = height();
    Surface::initMap(w, h);
    for (int y = 1; y <= h - 2; ++y) {
        for (int x = 0; x < w; ++x) {
            if (blocks(bitmapData.getPixel32(x, y))) continue;
            int props = propertiesAt(bitmapData, x, y);
            if (props == 0) continue;
            auto s = std::make_shared<Surface>(x, y, props);
            Surface::map[y][x] = s;
            Surface::surfaces.push_back(s);
        }
    }
    if (rooms.empty()) return;
    // A copy, so that adding the secret rooms and sorting leave the order of `rooms` alone. The
    // Room objects themselves are shared.
    std::vector<std::shared_ptr<Room>> sorted = rooms;
    if (leftSecretRoom) sorted.push_back(leftSecretRoom);
    if (rightSecretRoom) sorted.push_back(rightSecretRoom);
    Room::sort(sorted, Room::topWards);
    for (auto& room : sorted) {
        for (int x = room->x; x < room->x + room->width; ++x) {
            // A room claims surfaces below its own bottom too, down each column until something
            // blocks.
            for (int y = room->y; y < h - 1 && !blocks(bitmapData.getPixel32(x, y)); ++y) {
                std::shared_ptr<Surface> s = Surface::map[y][x];
                if (!s) continue;
                // The last room in sorted order to reach a surface keeps it. Removing it from the
                // former room first keeps it in one room's list at a time.
                if (auto old = s->room.lock()) {
                    auto it = std::find(old->surfaces.begin(), old->surfaces.end(), s);
                    if (it != old->surfaces.end()) old->surfaces.erase(it);
                }
                room->surfaces.push_back(s);
                s->room = room;
            }
        }
    }
}

// Random strokes of every palette item among live characters, on levels of every zone, the
// pocket dungeon, both areas and the test bed: after the edits, a remap and some hundred world
// steps nothing stands off the grid or outside the map and the brains' searches return; left
// and entered again, a level has its generated layout and block layer back, edits gone, and
// its stored records read without a trace line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "engine/Character.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "util/Rng.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t RUNS = 1;
constexpr int STEPS = 100;
#else
constexpr uint32_t RUNS = 3;
constexpr int STEPS = 300;
#endif
constexpr int STROKES = 40;

struct Place {
    int level, type;
};
const std::vector<Place> PLACES = {{1, Map::MAIN_DUNGEON},       {6, Map::MAIN_DUNGEON},
                                   {11, Map::MAIN_DUNGEON},      {17, Map::MAIN_DUNGEON},
                                   {20, Map::ITEM_DUNGEON},      {Map::OVERWORLD, Map::AREA},
                                   {Map::UNDERWORLD, Map::AREA}, {-1, Map::MAIN_DUNGEON}};

// Every palette item by its path from the trunk.
std::vector<std::vector<std::string>> paletteItems(EditorMenuList& palette) {
    std::vector<std::vector<std::string>> out;
    const std::vector<std::string> base = {"debug", "editor"};
    auto under = [&](const std::vector<std::string>& path, const MenuList& list) {
        for (const auto& o : list.options) {
            auto p = path;
            p.push_back(o->name);
            out.push_back(p);
        }
    };
    under({"debug", "editor", "block layer"}, *palette.blockList);
    under({"debug", "editor", "object layer", "monster"}, *palette.raceList);
    under({"debug", "editor", "object layer", "critter"}, *palette.critterList);
    under({"debug", "editor", "object layer", "gate"}, *palette.gateList);
    for (const char* leaf : {"debug light", "chaos wall", "chaos wall invasion"})
        out.push_back({"debug", "editor", "object layer", leaf});
    for (const char* leaf : {"teleport minion", "teleport balrog"})
        out.push_back({"debug", "editor", leaf});
    return out;
}

class EditorStrokes : public EditorFixture {
  protected:
    std::vector<std::string> traced;

    void enter(const Place& at, uint32_t seed) {
        game->random = Rng(seed);
        game->setLevel(at.level, at.type);
        game->state = Game::GAME;
        frames(20);
    }
    std::vector<uint32_t> layout() const {
        const BitmapData& b = game->map->bitmap->bitmapData;
        std::vector<uint32_t> out;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                out.push_back(b.getPixel32(x, y));
        return out;
    }
    std::vector<int> blockLayer() const {
        std::vector<int> out;
        const auto& grid = (*game->mapTileManager->mapLayers)[MapTileManager::BLOCK_LAYER];
        for (const auto& row : grid)
            for (const auto& cell : row)
                out.push_back(cell.id());
        return out;
    }
    void expectOnTheGrid(const std::string& where) {
        SCOPED_TRACE(where);
        const double w = game->map->width * 16.0, h = game->map->height * 16.0;
        for (const auto& c : game->world->colliders) {
            EXPECT_GE(c->x, -Collider::MOVEMENT_TOLERANCE);
            EXPECT_GE(c->y, -Collider::MOVEMENT_TOLERANCE);
            EXPECT_LE(c->x + c->width, w + Collider::MOVEMENT_TOLERANCE);
            EXPECT_LE(c->y + c->height, h + Collider::MOVEMENT_TOLERANCE);
        }
        for (const auto& e : game->entities)
            if (auto* c = dynamic_cast<Character*>(e.get()); c && c->active) {
                EXPECT_GE(c->mapX, 0);
                EXPECT_GE(c->mapY, 0);
                EXPECT_LT(c->mapX, game->map->width);
                EXPECT_LT(c->mapY, game->map->height);
            }
    }
    // A stroke: the item under the menu's cursor, pressed on a random tile, dragged over a few
    // more, released.
    void stroke(Rng& draws, const std::vector<std::string>& item) {
        choose(item);
        const int w = game->map->width, h = game->map->height;
        int x = int(draws.rangeInt(w)), y = int(draws.rangeInt(h));
        mouseDownOn(x, y);
        frames(1);
        for (int i = int(draws.rangeInt(4)); i > 0; --i) {
            x += int(draws.rangeInt(3)) - 1;
            y += int(draws.rangeInt(3)) - 1;
            mouseMoveTo(x, y);
            frames(1);
        }
        mouseUp();
        frames(1);
    }
};

} // namespace

TEST_F(EditorStrokes, PaintedLevelsKeepTheirCastOnTheGridAndComeBackAsGenerated) {
    const auto items = paletteItems(palette());
    int painted = 0;
    for (uint32_t run = 1; run <= RUNS; ++run) {
        Rng draws(run * 131u);
        for (const Place& at : PLACES) {
            const std::string where = "run " + std::to_string(run) + " level " +
                                      std::to_string(at.level) + " type " + std::to_string(at.type);
            SCOPED_TRACE(where);
            enter(at, run);
            const auto generated = layout();
            const auto blocks = blockLayer();
            for (int s = 0; s < STROKES; ++s)
                stroke(draws, items[size_t(draws.rangeInt(int(items.size())))]);
            painted += layout() != generated;
            remap();
            menu().setTrunk(menu().trunk);
            frames(STEPS);
            expectOnTheGrid(where);

            // Away and back: the edits are gone and the stored records read cleanly.
            enter(at.level == 1 && at.type == Map::MAIN_DUNGEON ? Place{2, Map::MAIN_DUNGEON}
                                                                : Place{1, Map::MAIN_DUNGEON},
                  run);
            traced.clear();
            Game::trace = [this](const std::string& line) { traced.push_back(line); };
            enter(at, run);
            Game::trace = nullptr;
            EXPECT_EQ(layout(), generated) << "the layout as generated";
            EXPECT_EQ(blockLayer(), blocks) << "the block layer as generated";
            // only the entry's own notes, nothing the record reader had to skip or mend
            for (const auto& line : traced) {
                const bool entryNote = line.starts_with("trackEvent") ||
                                       line.starts_with("no access point") ||
                                       line.starts_with("no stored pocket dungeon");
                EXPECT_TRUE(entryNote) << line;
            }
        }
    }
    EXPECT_GT(painted, int(RUNS * PLACES.size()) / 2) << "the strokes changed the layouts";
}

#pragma once
// The light map's busy update for its benchmark and its allocation test: a 40 x 30-tile
// stretch of a generated level, its 26 x 21 light window in the middle, her light and four
// torches on open tiles inside the window, settled over a few updates.
#include <cstdlib>
#include <memory>
#include <vector>

#include "BusyLevel.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "gfx/LightMap.h"
#include "phys/CollisionWorld.h"

namespace lit {

struct Scene {
    busy::Scene busy{14};
    LightMap* lights = nullptr;
    std::shared_ptr<LightMap::PropertyMap> blockMap = std::make_shared<LightMap::PropertyMap>();
    std::shared_ptr<Player> rogue = std::make_shared<Player>();
    std::vector<std::shared_ptr<Entity>> torches;

    Scene() {
        Game& game = *busy.game;
        const auto& level = game.world->map;
        // Rock wherever the level is smaller than the stretch.
        for (size_t r = 0; r < 30; ++r) {
            std::vector<int32_t> row(40, LightMap::WALL);
            for (size_t c = 0; c < 40 && r < level.size() && c < level[r].size(); ++c)
                row[c] = level[r][c];
            blockMap->push_back(row);
        }
        lights = game.lightMap.get();
        lights->newMap(blockMap);
        game.mapTileManager->scrollTopleftX = 7 * 16;
        game.mapTileManager->scrollTopleftY = 4 * 16;
        place(*rogue, 20, 15);
        game.player = rogue;
        lights->setLight(rogue, 5);
        for (auto [x, y] : {std::pair{12, 9}, {28, 9}, {12, 21}, {28, 21}}) {
            auto torch = std::make_shared<Entity>();
            place(*torch, x, y);
            lights->setLight(torch, 3 + int(torches.size()) % 2, 127);
            torches.push_back(torch);
        }
        for (int i = 0; i < 20; ++i)
            step();
    }

    // The open tile nearest (x, y), searched ring by ring.
    void place(Entity& e, int x, int y) const {
        for (int ring = 0; ring < 10; ++ring)
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) == ring &&
                        ((*blockMap)[size_t(y + dy)][size_t(x + dx)] & LightMap::WALL) == 0) {
                        e.mapX = x + dx;
                        e.mapY = y + dy;
                        return;
                    }
        e.mapX = x;
        e.mapY = y;
    }

    void step() { lights->main(); }
};

} // namespace lit

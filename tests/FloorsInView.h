#pragma once
// The open tiles standing on rock within the play view, for scenes that put things on floors
// the camera shows.
#include <utility>
#include <vector>

#include "Game.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Sprite.h"

inline std::vector<std::pair<int, int>> floorsInView(const Game& game) {
    const auto& m = game.world->map;
    const double left = -Game::renderer->canvas->x, top = -Game::renderer->canvas->y;
    std::vector<std::pair<int, int>> floors;
    for (int y = 1; y + 1 < int(m.size()); ++y)
        for (int x = 1; x + 1 < int(m[0].size()); ++x)
            if (m[y][x] == 0 && (m[y + 1][x] & Collider::WALL) && x * 16 >= left &&
                x * 16 < left + Game::WIDTH && y * 16 >= top && y * 16 < top + Game::CONSOLE_Y)
                floors.emplace_back(x, y);
    return floors;
}

#pragma once
// Small hand-drawn layouts for the path graphs, in the level tests' letters ('#' rock, '.' open,
// 'H' ladder, '-' ledge, 'T' ladder ledge, 'P' pit, 'S' secret wall, 'G' reserved cell; any
// other letter is a code no layout uses), and readable forms of what a graph holds.
#include <string>
#include <vector>

#include "ai/MapGraph.h"
#include "level/Fixture.h"

using Rows = std::vector<std::string>;

// "x,y x,y ...": the tiles a node connects to, in order; "-" for no node.
inline std::string links(const Node* n) {
    if (!n) return "-";
    std::string s;
    for (const Node* c : n->connections) {
        if (!s.empty()) s += ' ';
        s += std::to_string(c->x) + ',' + std::to_string(c->y);
    }
    return s;
}

// The layout with 'o' on every tile that holds a node of `grid`.
inline Rows nodeMap(const MapGraph::NodeGrid& grid, const Rows& rows) {
    Rows out = rows;
    for (size_t y = 0; y < grid.size(); ++y)
        for (size_t x = 0; x < grid[y].size(); ++x)
            if (grid[y][x]) out[y][x] = 'o';
    return out;
}

// "x,y x,y ...": a path in its own order, or "null".
inline std::string pathText(bool found, const MapGraph::Path& path) {
    if (!found) return path.empty() ? "null" : "null but filled";
    std::string s;
    for (const Node* n : path) {
        if (!s.empty()) s += ' ';
        s += std::to_string(n->x) + ',' + std::to_string(n->y);
    }
    return s;
}

namespace layouts {

// An upper floor ending over a drop to a lower floor.
inline const Rows CLIFF = {
    "#########", //
    "#.......#", //
    "#.......#", //
    "#...#####", //
    "#.......#", //
    "#########", //
};

// A flat corridor: nodes 1 to 8 in row 1.
inline const Rows CORRIDOR = {
    "##########", //
    "#........#", //
    "##########", //
};

// A block with floor on it and on both sides below: two equal ways down.
inline const Rows TWO_WAYS = {
    "#######", //
    "#.....#", //
    "#.###.#", //
    "#.....#", //
    "#######", //
};

// A ledge over open cells, and a ledge lying on rock.
inline const Rows LEDGES = {
    "#######", //
    "#.....#", //
    "#.---.#", //
    "#.....#", //
    "#.....#", //
    "#######", //
};
inline const Rows LEDGE_ON_ROCK = {
    "#######", //
    "#.....#", //
    "#.---.#", //
    "#######", //
};

// A ladder from a top floor through a ladder ledge down to a bottom floor.
inline const Rows LADDER = {
    "######", //
    "#....#", //
    "##T###", //
    "#.H..#", //
    "#.H..#", //
    "######", //
};

// A ledge lying on rock under the middle of a short floor: falls one tile down on either side.
inline const Rows STEP = {
    "#######", //
    "#.....#", //
    "#.....#", //
    "#..-..#", //
    "#######", //
};

// A pit trap in a floor over a shaft down to a lower floor, and one lying on rock.
inline const Rows PIT_SHAFT = {
    "######", //
    "#....#", //
    "##P###", //
    "#....#", //
    "######", //
};
inline const Rows PIT_ON_ROCK = {
    "######", //
    "#....#", //
    "##P###", //
    "######", //
    "#....#", //
    "######", //
};

// Rock two cells deep under a floor.
inline const Rows THICK_ROCK = {
    "########", //
    "#......#", //
    "#..###.#", //
    "#..###.#", //
    "#......#", //
    "########", //
};

} // namespace layouts

namespace layouts {

// A floor over a ledge and a ladder: from the floor's left end, a long drop and a side step
// onto the ladder both lead to a stairs-down tile halfway down the ladder.
inline const Rows TWO_ROUTES_DOWN = {
    "#####", //
    "#...#", //
    "##-T#", //
    "##.H#", //
    "##.H#", //
    "#..H#", //
    "#####", //
};

// A cell between two floors, coded by its letter.
inline Rows between(char middle) {
    return {
        "######", //
        "#....#", //
        std::string("#.") + middle + "#.#",
        "######", //
    };
}

} // namespace layouts

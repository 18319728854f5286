#pragma once
#include <vector>

#include "geom/Pixel.h"

// A node of the route planner's graph: a cliff edge or a landing, linked to its
// neighbours along floors and drops. Links are indices into the planner's node list.
class RouteNode : public Pixel {
  public:
    bool visited = false;
    std::vector<int> connections;
    std::vector<bool> connectionsActive;
    bool drop = false;

    RouteNode(int x = 0, int y = 0) : Pixel(x, y) {}

    // The first entry that links to the node, or -1.
    int firstEntryFor(int node) const {
        for (size_t i = 0; i < connections.size(); ++i)
            if (connections[i] == node) return static_cast<int>(i);
        return -1;
    }
};

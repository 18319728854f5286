#pragma once
#include <memory_resource>
#include <vector>

#include "geom/Pixel.h"

// One tile of a path graph: where a character can stand, climb or step off into a fall. The
// search fields belong to whichever search touched the node last; the marks are search ids,
// so no node is ever reset between searches.
class Node : public Pixel {
  public:
    // g + h: the key of a search toward a goal.
    int f = 0;
    // Manhattan distance to the goal (toward) or the threat (away); negative on a flight's start.
    int h = 0;
    // Cost of the path from the search's start; in the escape tree, the cost to the exit.
    int g = 0;
    // Predecessor on the current search's path; in the escape tree, the next node to the exit.
    Node* parent = nullptr;
    // g - h: the key of a search away from a threat.
    int w = 0;
    // The search in which the node was last expanded, and last put on the open list.
    int closedId = -1;
    int openId = -1;
    // The edges leaving the node. Their order decides the searches' ties, the random
    // neighbour and the escape step. A graph keeps all its lists in one store of its own.
    std::pmr::vector<Node*> connections;

    Node(int x = 0, int y = 0, std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : Pixel(x, y), connections(memory) {}

    // g = parent's g + the Manhattan step from it.
    void setG() { g = parent->g + parent->mDist(*this); }
    void setH(const Pixel& finish) { h = finish.mDist(*this); }
    void setF(const Pixel& finish) {
        setG();
        setH(finish);
        f = g + h;
    }
    void setW(const Pixel& target) {
        setG();
        h = target.mDist(*this);
        w = g - h;
    }
};

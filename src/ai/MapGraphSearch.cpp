#include "ai/MapGraph.h"

#include "util/Rng.h"

// The searches keep their state in the nodes, marked with the search's id, and in one open
// list scanned from the front: budgets are small, so no priority queue is needed.

Node* MapGraph::takeLowest(int Node::*key) {
    size_t best = 0;
    for (size_t i = 1; i < open.size(); ++i)
        if (open[i]->*key < open[best]->*key) best = i;
    Node* taken = open[best];
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
    return taken;
}

void MapGraph::expand(Node* current, const Pixel& goal, bool allowDiagonals,
                      void (Node::*update)(const Pixel&)) {
    for (Node* next : current->connections) {
        if (next->closedId == searchId) continue;
        // A node first met across a diagonal fall stays shut for this search.
        if (!allowDiagonals && next->x != current->x && next->y != current->y) {
            next->closedId = searchId;
        } else if (next->openId != searchId) {
            open.push_back(next);
            next->openId = searchId;
            next->parent = current;
            (next->*update)(goal);
        } else if (next->g > current->g + current->mDist(*next)) {
            next->parent = current;
            (next->*update)(goal);
        }
    }
}

void MapGraph::tracePath(Node* start, Node* end, Path& path) {
    for (Node* n = end; n && n != start; n = n->parent)
        path.push_back(n);
    if (path.empty()) path.push_back(start);
}

void MapGraph::beginSearch(Node* start, int startH) {
    start->h = startH;
    start->g = 0;
    open.clear();
    open.push_back(start);
    start->openId = searchId;
}

bool MapGraph::getPathTo(Node* start, Node* finish, Path& path, int steps, bool allowDiagonals) {
    ++searchId;
    path.clear();
    if (!start || !finish || start == finish) return false;
    beginSearch(start, finish->mDist(*start));
    Node* closest = start;
    bool found = false;
    for (int step = 0; step < steps && !open.empty() && !found; ++step) {
        Node* current = takeLowest(&Node::f);
        if (current->h < closest->h) closest = current;
        current->closedId = searchId;
        found = current == finish;
        if (!found) expand(current, *finish, allowDiagonals, &Node::setF);
    }
    tracePath(start, found ? finish : closest, path);
    return true;
}

// No early stop: the budget is spent unless the open list empties. The start's distance counts
// negative, so any other node expanded beats it and a flight moves whenever it can.
bool MapGraph::getPathAway(Node* start, Node* target, Path& path, int steps, bool allowDiagonals) {
    ++searchId;
    path.clear();
    if (!start || !target) return false;
    beginSearch(start, -target->mDist(*start));
    target->closedId = searchId;
    Node* farthest = start;
    for (int step = 0; step < steps && !open.empty(); ++step) {
        Node* current = takeLowest(&Node::w);
        if (current->h > farthest->h) farthest = current;
        current->closedId = searchId;
        expand(current, *target, allowDiagonals, &Node::setW);
    }
    tracePath(start, farthest, path);
    return true;
}

Node* MapGraph::getRandomNode(Node* start, Rng& random) {
    if (!start || start->connections.empty()) return nullptr;
    const auto& c = start->connections;
    if (c.size() == 1) return c.front();
    return c[static_cast<size_t>(random.rangeInt(static_cast<double>(c.size())))];
}

Node* MapGraph::getEscapeNode(Node* start) {
    if (!start || start->connections.empty()) return nullptr;
    return start->connections.front();
}

// Route planning of MapBitmap: ladders and ledges until every standable cell can be
// reached from every other by walking and climbing.
#include <vector>

#include "level/MapBitmap.h"
#include "level/RouteNode.h"

namespace {

// A four-neighbour flood fill on a flat pixel list of width w.
void fillList(std::vector<uint32_t>& p, int w, int start, uint32_t color) {
    uint32_t from = p[start];
    // Without this return the fill would never end, because coloured cells would still match
    // `from`.
    if (from == color) return;
    int h = static_cast<int>(p.size()) / w;
    std::vector<int> stack{start};
    // Cells are coloured when pushed, not when popped, so none enters the stack twice.
    p[start] = color;
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        int x = i % w, y = i / w;
        // The column tests stop the fill from wrapping to the end of the neighbouring row, which
        // is adjacent in the flat list.
        if (x > 0 && p[i - 1] == from) {
            p[i - 1] = color;
            stack.push_back(i - 1);
        }
        if (x < w - 1 && p[i + 1] == from) {
            p[i + 1] = color;
            stack.push_back(i + 1);
        }
        if (y > 0 && p[i - w] == from) {
            p[i - w] = color;
            stack.push_back(i - w);
        }
        if (y < h - 1 && p[i + w] == from) {
            p[i + w] = color;
            stack.push_back(i + w);
        }
    }
}

} // namespace

// The planner's working state: a copy of the layout, one code a cell, and its route graph.
struct MapBitmap::RoutePlan {
    // A cell is indexed x + y * w, so i - w is the cell above and i + w the one below.
    std::vector<uint32_t> p;
    int w = 0, h = 0, n = 0;
    // The cells below the top row and above the bottom row.
    int first = 0, last = 0;
    // Cell indexes of the nodes placed over cliff edges, the starting points for markDrops.
    std::vector<int> cliffs;
    std::vector<RouteNode> nodes;
    // The layout with the route marks undone, kept when the plan fails.
    std::vector<uint32_t> cleared;
};

bool MapBitmap::createRoutes() {
    ++routeAttempts;
    RoutePlan plan;
    plan.w = width();
    plan.h = height();
    plan.n = plan.w * plan.h;
    // The steps work on this copy, and the bitmap is written once at the end. The random numbers a
    // failed plan used stay used, so another call plans differently.
    plan.p.assign(bitmapData.data(), bitmapData.data() + plan.n);
    plan.first = plan.w;
    plan.last = plan.n - plan.w;

    markFloorsAndCliffs(plan);
    markDrops(plan);
    buildRouteGraph(plan);
    growSpanningTree(plan);
    clearRouteMarks(plan);
    placeTreeLadders(plan);
    addLadderStubs(plan);
    shiftLadderTops(plan);
    extendLaddersDown(plan);
    raiseLadderTrees(plan);
    addSideLedges(plan);
    if (!allStandingJoined(plan)) {
        if (trace) trace("failed route planning");
        // Gives back the layout without ladders or ledges from this plan, ready for another
        // attempt.
        std::copy(plan.cleared.begin(), plan.cleared.end(), bitmapData.data());
        return false;
    }
    std::copy(plan.p.begin(), plan.p.end(), bitmapData.data());
    return true;
}

// Floors and cliffs: a node above each cliff edge, a path along every floor.
void MapBitmap::markFloorsAndCliffs(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, first = plan.first, last = plan.last;
    std::vector<int>& cliffs = plan.cliffs;
    // Leaving out the first and last rows keeps i - w and i + w inside the list.
    for (int i = first; i < last; ++i) {
        int c = i % w;
        if (c == 0 || c == w - 1) continue;
        if (p[i] != WALL && p[i - w] != WALL) {
            // A neighbour that is wall with open space above it is the top of a step. If the wall
            // top is at column 10, row 8, and column 11 is open, the node goes to column 11, row
            // 7: just past the edge, at walking height.
            if ((p[i - 1] == WALL && p[i - 1 - w] != WALL) ||
                (p[i + 1] == WALL && p[i + 1 - w] != WALL)) {
                p[i - w] = NODE;
                cliffs.push_back(i - w);
            }
        }
        // The floor path leads up to the node beside the edge, which is how the two become linked
        // later.
        if (p[i] == EMPTY && p[i + w] == WALL) p[i] = PATH;
    }
}

// Drops: from each cliff edge straight down to a node on the landing.
void MapBitmap::markDrops(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, n = plan.n;
    std::vector<int>& cliffs = plan.cliffs;
    for (int c : cliffs) {
        // Stops at an existing node, whose own column is marked separately if it is a cliff. From
        // a node in row 4 over a wall in row 9, rows 5 to 7 become PATH and row 8 becomes the
        // landing node, replacing the floor path there.
        for (int j = c + w; j < n && p[j] != NODE && p[j] != WALL; j += w)
            p[j] = (j + w < n && p[j + w] == WALL) ? NODE : PATH;
    }
}

// The route graph: nodes linked along floors and drops.
void MapBitmap::buildRouteGraph(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, n = plan.n;
    std::vector<RouteNode>& nodes = plan.nodes;
    // Maps a cell to its node's index, or -1. Nodes are numbered in row order, so of two in one
    // column the upper has the smaller index; placeTreeLadders relies on this.
    std::vector<int> grid(n, -1);
    for (int i = 0; i < n; ++i) {
        if (p[i] == NODE) {
            grid[i] = static_cast<int>(nodes.size());
            nodes.emplace_back(i % w, i / w);
        }
    }
    const int steps[4] = {1, -1, w, -w};
    for (size_t a = 0; a < nodes.size(); ++a) {
        int at = nodes[a].x + nodes[a].y * w;
        for (int d = 0; d < 4; ++d) {
            int j = at + steps[d];
            if (j < 0 || j >= n || (p[j] != PATH && p[j] != NODE)) continue;
            // Follows a straight run of path to the next node. A run that ends elsewhere makes no
            // link.
            while (j >= 0 && j < n && p[j] == PATH)
                j += steps[d];
            if (j < 0 || j >= n || p[j] != NODE) continue;
            int b = grid[j];
            // The link is stored at both ends, and the walk from b finds it again, so it appears
            // twice in each list. Both vectors must grow together because they share an index.
            nodes[a].connections.push_back(b);
            nodes[a].connectionsActive.push_back(false);
            nodes[b].connections.push_back(static_cast<int>(a));
            nodes[b].connectionsActive.push_back(false);
            // Only the upper end of a vertical link is flagged.
            if (steps[d] == w) nodes[a].drop = true;
        }
    }
}

// The spanning tree, breadth first from a drawn root. With no node there is no tree to grow and no
// root is drawn.
void MapBitmap::growSpanningTree(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w;
    std::vector<RouteNode>& nodes = plan.nodes;
    if (!nodes.empty()) {
        int root = random.rangeInt(static_cast<double>(nodes.size()));
        std::vector<int> visitedList{root};
        nodes[root].visited = true;
        // Reached nodes are repainted as PATH so that the fill in clearRouteMarks can run through
        // them.
        p[nodes[root].x + nodes[root].y * w] = PATH;
        // Nodes before `from` have no unvisited partner left, and never regain one.
        size_t from = 0;
        // visitedList doubles as the queue. `from` stays on a node until it has no unvisited
        // partner, and since nodes are appended, the tree grows breadth first.
        while (from < visitedList.size()) {
            RouteNode& v = nodes[visitedList[from]];
            int entry = -1;
            for (size_t e = 0; e < v.connections.size(); ++e) {
                if (!v.connectionsActive[e] && !nodes[v.connections[e]].visited) {
                    entry = static_cast<int>(e);
                    break;
                }
            }
            if (entry < 0) {
                ++from;
                continue;
            }
            int vi = visitedList[from];
            int pi = v.connections[entry];
            v.connectionsActive[entry] = true;
            RouteNode& partner = nodes[pi];
            partner.visited = true;
            p[partner.x + partner.y * w] = PATH;
            // The tree link is marked at both ends. The partner has an entry for this node because
            // buildRouteGraph stored links both ways.
            partner.connectionsActive[partner.firstEntryFor(vi)] = true;
            visitedList.push_back(pi);
        }
    }
}

// Undo the marks. Marks the fill cannot reach (a graph in pieces) are undone too, so the layout
// never keeps a working code.
void MapBitmap::clearRouteMarks(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w;
    std::vector<RouteNode>& nodes = plan.nodes;
    if (!nodes.empty()) fillList(p, w, nodes[0].x + nodes[0].y * w, EMPTY);
    for (uint32_t& c : p)
        if (c == PATH || c == NODE) c = EMPTY;
    // Saved before any ladder or ledge is placed, since this is what a failed plan restores.
    plan.cleared = p;
}

// Ladders of the tree and ledges over drops.
void MapBitmap::placeTreeLadders(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w;
    std::vector<RouteNode>& nodes = plan.nodes;
    for (size_t a = 0; a < nodes.size(); ++a) {
        RouteNode& node = nodes[a];
        for (size_t e = 0; e < node.connections.size(); ++e) {
            if (!node.connectionsActive[e]) continue;
            RouteNode& partner = nodes[node.connections[e]];
            // Only vertical tree links need building. With nodes in rows 4 and 8 over a wall in
            // row 9, row 5 becomes the ladder top, row 9 stays wall, and extendLaddersDown later
            // fills rows 6 to 8.
            if (partner.x == node.x) {
                RouteNode& lower = partner.y > node.y ? partner : node;
                RouteNode& upper = partner.y > node.y ? node : partner;
                int li = lower.x + (lower.y + 1) * w;
                // A landing in mid-air gets a ledge. If that node also heads a link further down,
                // its own later turn replaces the ledge with a ladder top.
                if (p[li] != WALL) p[li] = LEDGE;
                p[upper.x + (upper.y + 1) * w] = LADDER_LEDGE;
            }
            // Switched off at both ends so that the partner's turn does not build the link again.
            node.connectionsActive[e] = false;
            int back = partner.firstEntryFor(static_cast<int>(a));
            if (back >= 0) partner.connectionsActive[back] = false;
        }
        int below = node.x + (node.y + 1) * w;
        // A drop the tree left out is bridged with a ledge. Testing for EMPTY protects a ladder
        // top already placed there.
        if (node.drop && p[below] == EMPTY) p[below] = LEDGE;
    }
}

// Ladder stubs beside walls.
void MapBitmap::addLadderStubs(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, first = plan.first, last = plan.last;
    for (int i = first; i < last; ++i) {
        // Needs an open cell with open space above, and wall on exactly one side. The random
        // number is drawn only where that shape is found. Just the top is placed here; the ladder
        // comes in extendLaddersDown.
        if (p[i] != EMPTY || p[i - w] != EMPTY) continue;
        if (p[i - 1] == WALL && p[i + 1] == EMPTY) {
            if (random.value() < LADDERINESS) p[i] = LADDER_LEDGE;
        } else if (p[i + 1] == WALL && p[i - 1] == EMPTY) {
            if (random.value() < LADDERINESS) p[i] = LADDER_LEDGE;
        }
    }
}

// Ladder tops shift sideways, leaving ledges.
void MapBitmap::shiftLadderTops(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, first = plan.first, last = plan.last;
    for (int i = first; i < last; ++i) {
        if (p[i] != LADDER_LEDGE) continue;
        if (p[i - 1] == EMPTY) {
            int top = i;
            int k = static_cast<int>(random.range(LEDGE_LENGTH));
            // Each step needs a free cell with headroom. From column 10 with k = 2, columns 10 and
            // 9 become ledge and the top ends at column 8; a second draw of 1 adds a ledge at
            // column 7.
            while (k > 0 && p[top - 1] == EMPTY && p[top - 1 - w] != WALL) {
                p[top] = LEDGE;
                p[--top] = LADDER_LEDGE;
                --k;
            }
            k = static_cast<int>(random.range(LEDGE_LENGTH));
            int end = top - 1;
            while (k > 0 && p[end] == EMPTY && p[end - w] != WALL) {
                p[end--] = LEDGE;
                --k;
            }
        } else if (p[i + 1] == EMPTY) {
            int top = i;
            int k = static_cast<int>(random.range(LEDGE_LENGTH));
            while (k > 0 && p[top + 1] == EMPTY && p[top + 1 - w] != WALL) {
                p[top] = LEDGE;
                p[++top] = LADDER_LEDGE;
                --k;
            }
            k = static_cast<int>(random.range(LEDGE_LENGTH));
            int end = top + 1;
            while (k > 0 && p[end] == EMPTY && p[end - w] != WALL) {
                p[end++] = LEDGE;
                --k;
            }
            // The top moved ahead of the scan, so the scan jumps to it; otherwise it would be
            // found and shifted again. A leftward shift lies behind the scan already.
            i = top;
        }
    }
}

// Ladders down from every top.
void MapBitmap::extendLaddersDown(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, n = plan.n, first = plan.first, last = plan.last;
    for (int i = first; i < last; ++i) {
        if (p[i] != LADDER_LEDGE) continue;
        // Fills open cells only, so a ladder ends at the first wall, ledge or other ladder. This
        // must follow the shifting, which moves the top alone.
        for (int j = i + w; j < n && p[j] == EMPTY; j += w)
            p[j] = LADDER;
    }
}

// Ladder trees raised from floors.
void MapBitmap::raiseLadderTrees(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, first = plan.first, last = plan.last;
    for (int i = first; i < last; ++i) {
        if (!(p[i] == EMPTY && p[i + w] == WALL && p[i - w] == EMPTY)) continue;
        if (random.value() >= LADDERINESS) continue;
        int k = static_cast<int>(1 + random.range(LADDER_TREE_HEIGHT));
        int c = i;
        // Each new top turns the one beneath into plain ladder. From row 9 with k = 3, rows 9 and
        // 8 end as LADDER and row 7 as LADDER_LEDGE. It stops early where headroom runs out.
        for (int m = 0; m < k && p[c] == EMPTY && p[c - w] == EMPTY; ++m, c -= w) {
            p[c] = LADDER_LEDGE;
            if (p[c + w] == LADDER_LEDGE) p[c + w] = LADDER;
        }
        // The loop leaves c one cell above the top. The condition on the starting cell guarantees
        // at least one rung, so this is a real ladder top.
        int top = c + w;
        int cands[2];
        int count = 0;
        if (p[top - 1] == EMPTY && p[top - 1 - w] != WALL) cands[count++] = top - 1;
        if (p[top + 1] == EMPTY && p[top + 1 - w] != WALL) cands[count++] = top + 1;
        // One side ledge at most, chosen among the sides with room. Nothing is drawn when neither
        // has it.
        if (count > 0) p[cands[random.rangeInt(count)]] = LEDGE;
    }
}

// Side ledges off ladders.
void MapBitmap::addSideLedges(RoutePlan& plan) {
    std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, first = plan.first, last = plan.last;
    for (int i = first; i < last; ++i) {
        if (p[i] != LADDER) continue;
        if (random.value() >= LEDGINESS) continue;
        // Lays up to k cells sideways. From a ladder in column 5 with k = 2 and another in column
        // 7, column 6 becomes ledge and both ladders get a ledge at this height, joining them.
        auto run = [&](int step, int k) {
            for (int c = i + step; k > 0; c += step, --k) {
                if (p[c] == EMPTY && p[c - w] != WALL)
                    p[c] = LEDGE;
                else if (p[c] == LADDER)
                    p[c] = LADDER_LEDGE;
                else
                    break;
                // Done inside the loop so that the ladder stays plain when k is 0.
                p[i] = LADDER_LEDGE;
            }
        };
        if (p[i - 1] == EMPTY) run(-1, static_cast<int>(random.range(LEDGE_LENGTH)));
        if (p[i + 1] == EMPTY) run(1, static_cast<int>(random.value() * 4));
    }
}

// The connectivity test at twice the resolution: standable cells join along their lower
// half, ladders along their left half, and every one of them must be reached.
bool MapBitmap::allStandingJoined(const RoutePlan& plan) const {
    const std::vector<uint32_t>& p = plan.p;
    const int w = plan.w, h = plan.h, n = plan.n;
    const int tw = w * 2, th = h * 2;
    std::vector<uint8_t> test(static_cast<size_t>(tw) * th, 0);
    int seed = -1;
    for (int i = 0; i < n; ++i) {
        int c = i % w, r = i / w;
        // Under the bottom row there is nothing, and 0 matches no code, so no cell there counts as
        // standable.
        uint32_t below = i + w < n ? p[i + w] : 0;
        bool stand = p[i] != WALL && (below == LEDGE || below == WALL || below == LADDER_LEDGE);
        bool climb = p[i] == LADDER || p[i] == LADDER_LEDGE;
        // Cell (3, 2) covers columns 6 and 7 and rows 4 and 5 of the fine grid. Standing marks (6,
        // 5) and (7, 5); climbing marks (6, 4) and (6, 5). Floors join sideways, while two ladders
        // side by side stay apart unless there is footing between them.
        int lowerLeft = 2 * c + (2 * r + 1) * tw;
        if (stand) {
            test[lowerLeft] = test[lowerLeft + 1] = 1;
            if (seed < 0) seed = lowerLeft;
        }
        if (climb) {
            test[lowerLeft - tw] = test[lowerLeft] = 1;
            if (seed < 0) seed = lowerLeft - tw;
        }
    }
    // Marks go from 1 to 2 as the fill reaches them, starting at the first marked cell.
    if (seed >= 0) {
        std::vector<int> stack{seed};
        test[seed] = 2;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % tw, y = i / tw;
            if (x > 0 && test[i - 1] == 1) {
                test[i - 1] = 2;
                stack.push_back(i - 1);
            }
            if (x < tw - 1 && test[i + 1] == 1) {
                test[i + 1] = 2;
                stack.push_back(i + 1);
            }
            if (y > 0 && test[i - tw] == 1) {
                test[i - tw] = 2;
                stack.push_back(i - tw);
            }
            if (y < th - 1 && test[i + tw] == 1) {
                test[i + tw] = 2;
                stack.push_back(i + tw);
            }
        }
    }
    // A remaining 1 is a place cut off from the start. A layout with nothing to stand on or climb
    // passes.
    for (uint8_t t : test)
        if (t == 1) return false;
    return true;
}

#include "ai/MapGraph.h"

#include <algorithm>

#include "level/MapBitmap.h"
#include "runtime/BitmapData.h"

namespace {

using M = MapBitmap;

bool solid(uint32_t code) {
    return code == M::WALL || code == M::PIT;
}

bool ladder(uint32_t code) {
    return code == M::LADDER || code == M::LADDER_LEDGE;
}

} // namespace

bool MapGraph::footing(uint32_t code) {
    return code == M::PIT || code == M::LEDGE || code == M::LADDER_LEDGE || code == M::WALL;
}

MapGraph::MapGraph(const BitmapData& bitmap, std::optional<Pixel> exitPos)
    : MapGraph(bitmap, PlaceOnly{}) {
    build(exitPos);
}

struct MapGraph::BuildScratch {
    std::vector<uint32_t> pixels;
    std::vector<Edge> edges;
    std::vector<Edge> escapeEdges;
    std::vector<uint32_t> count;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> next;
    std::vector<Node*> targets;
    std::vector<std::vector<Node*>> waiting;
    std::vector<Node*> met;
};

MapGraph::BuildScratch& MapGraph::scratch() {
    static BuildScratch work;
    return work;
}

namespace {
// Arenas of graphs gone, for the next ones: the walk graph and the wall-walk graph of a level,
// and the pair being built beside them.
constexpr size_t SPARE_ARENAS = 4;
struct SpareArena {
    std::unique_ptr<std::byte[]> bytes;
    size_t size;
};
// Never destroyed: a graph held in a static may go after every other static.
std::vector<SpareArena>& spareArenas() {
    static auto* spare = new std::vector<SpareArena>();
    return *spare;
}
} // namespace

MapGraph::ReusedArena::ReusedArena(size_t wanted) {
    auto& spare = spareArenas();
    auto best = std::max_element(spare.begin(), spare.end(),
                                 [](const auto& a, const auto& b) { return a.size < b.size; });
    if (best != spare.end() && best->size >= wanted) {
        bytes_ = std::move(best->bytes);
        size_ = best->size;
        spare.erase(best);
        return;
    }
    // With room for a somewhat larger level, which then finds it mapped; what is not used is
    // never touched.
    size_ = wanted + wanted / 2;
    bytes_.reset(new std::byte[size_]);
}

MapGraph::ReusedArena::~ReusedArena() {
    auto& spare = spareArenas();
    if (!bytes_) return;
    if (spare.size() >= SPARE_ARENAS) {
        auto smallest =
            std::min_element(spare.begin(), spare.end(),
                             [](const auto& a, const auto& b) { return a.size < b.size; });
        if (smallest->size >= size_) return;
        spare.erase(smallest);
    }
    spare.push_back({std::move(bytes_), size_});
}

// Room for a node on every cell, with a few connections each; a bigger graph takes more from
// the heap as it grows.
MapGraph::MapGraph(const BitmapData& bitmap, PlaceOnly)
    : width(bitmap.width()), height(bitmap.height()),
      nodes(height, std::vector<Node*>(width, nullptr)),
      escapeNodes(height, std::vector<Node*>(width, nullptr)),
      arena_(std::max(STORE_START, static_cast<size_t>(std::max(width, 0)) *
                                       static_cast<size_t>(std::max(height, 0)) *
                                       (sizeof(Node) + 4 * sizeof(Node*)))),
      store_(arena_.data(), arena_.size()) {
    BuildScratch& work = scratch();
    pixels_.swap(work.pixels);
    edges_.swap(work.edges);
    escapeEdges_.swap(work.escapeEdges);
    edges_.clear();
    escapeEdges_.clear();
    pixels_.assign(bitmap.data(), bitmap.data() + static_cast<size_t>(width) * height);
    placeNodes();
}

void MapGraph::build(std::optional<Pixel> exitPos) {
    connectNodes(pixels_);
    attach(edges_);
    Node* exit = exitPos ? escapeNodeAt(exitPos->x, exitPos->y) : nullptr;
    if (exit)
        connectEscapeNodes(exit);
    else
        attach(escapeEdges_);
    // The working lists go back for the next graph, their room kept.
    BuildScratch& work = scratch();
    pixels_.clear();
    edges_.clear();
    escapeEdges_.clear();
    pixels_.swap(work.pixels);
    edges_.swap(work.edges);
    escapeEdges_.swap(work.escapeEdges);
    // Room for the open list of any search a brain makes, so searches never allocate.
    open.reserve(OPEN_RESERVE);
}

void MapGraph::attach(const std::vector<Edge>& edges) const {
    std::vector<uint32_t>& count = scratch().count;
    count.assign(static_cast<size_t>(width) * height, 0);
    for (const Edge& e : edges)
        ++count[static_cast<size_t>(e.from->y) * width + e.from->x];
    for (const Edge& e : edges) {
        auto& list = e.from->connections;
        if (list.empty()) list.reserve(count[static_cast<size_t>(e.from->y) * width + e.from->x]);
        list.push_back(e.to);
    }
}

Node* MapGraph::at(const NodeGrid& grid, int x, int y) {
    if (y < 0 || y >= static_cast<int>(grid.size())) return nullptr;
    const auto& row = grid[y];
    if (x < 0 || x >= static_cast<int>(row.size())) return nullptr;
    return row[x];
}

void MapGraph::placeNode(int x, int y) {
    nodes[y][x] = &nodeStore_.emplace_back(x, y, &store_);
    escapeNodes[y][x] = &nodeStore_.emplace_back(x, y, &store_);
}

// Left and right are the neighbours in row-major order, so at the first and last columns they
// lie in the rows above and below; the very last cell scanned has no right-hand test.
void MapGraph::placeNodes() {
    if (width < 3 || height < 3) return;
    const size_t n = pixels_.size(), w = static_cast<size_t>(width);
    auto footingAt = [&](size_t i) { return i < n && footing(pixels_[i]); };
    for (size_t i = w; i < n - w; ++i) {
        uint32_t c = pixels_[i];
        bool put = ladder(c);
        if (!put && !solid(c)) {
            put = footingAt(i + w) || (pixels_[i + 1] != M::WALL && footingAt(i + 1 + w)) ||
                  (pixels_[i - 1] != M::WALL && footingAt(i - 1 + w));
        }
        if (put) placeNode(static_cast<int>(i % w), static_cast<int>(i / w));
    }
}

void MapGraph::connect(Node* from, Node* to) {
    edges_.push_back({from, to});
    escapeEdges_.push_back({escapeNodes[to->y][to->x], escapeNodes[from->y][from->x]});
}

void MapGraph::sideSteps(Node* n, Node* r, std::span<const uint32_t> pixels) {
    if (code(pixels, n->x, n->y + 1) != M::EMPTY) connect(n, r);
    if (code(pixels, r->x, r->y + 1) != M::EMPTY) connect(r, n);
}

Node* MapGraph::firstNodeFrom(int x, int y) const {
    for (; y < height; ++y)
        if (Node* found = nodes[y][x]) return found;
    return nullptr;
}

void MapGraph::connectNodes(std::span<const uint32_t> pixels) {
    for (int r = 1; r < height - 1; ++r) {
        for (int c = 1; c < width - 1; ++c) {
            Node* n = nodes[r][c];
            if (!n) continue;
            if (Node* right = nodes[r][c + 1]) sideSteps(n, right, pixels);
            uint32_t below = code(pixels, c, r + 1);
            if (below == M::LEDGE || below == M::EMPTY) {
                if (Node* landing = firstNodeFrom(c, r + 1)) connect(n, landing);
            } else if (ladder(below)) {
                if (Node* down = nodes[r + 1][c]) {
                    connect(n, down);
                    connect(down, n);
                }
            }
        }
    }
    connectDiagonals(pixels);
}

void MapGraph::connectDiagonals(std::span<const uint32_t> pixels) {
    for (int r = 1; r < height - 1; ++r) {
        for (int c = 1; c < width - 1; ++c) {
            Node* n = nodes[r][c];
            if (!n || solid(code(pixels, c, r)) || solid(code(pixels, c, r - 1)) ||
                solid(code(pixels, c, r + 1)))
                continue;
            fallDiagonally(n, 1, pixels);
            fallDiagonally(n, -1, pixels);
        }
    }
}

// Diagonal falls have no escape edge: the escape tree walks rows and columns only.
void MapGraph::fallDiagonally(Node* n, int dx, std::span<const uint32_t> pixels) {
    for (int x = n->x + dx, y = n->y + 1; (dx > 0 ? x < width - 1 : x > 0) && y < height - 1;
         x += dx, ++y) {
        if (solid(code(pixels, x, y)) || solid(code(pixels, x, y - 1))) return;
        if (Node* landing = nodes[y][x]) {
            connectOneWay(n, landing);
            return;
        }
    }
}

void MapGraph::groupEscapeEdges(BuildScratch& work) const {
    std::vector<uint32_t>& offsets = work.offsets;
    std::vector<Node*>& targets = work.targets;
    offsets.assign(static_cast<size_t>(width) * height + 1, 0);
    auto tile = [&](const Node* n) { return static_cast<size_t>(n->y) * width + n->x; };
    for (const Edge& e : escapeEdges_)
        ++offsets[tile(e.from) + 1];
    for (size_t t = 1; t < offsets.size(); ++t)
        offsets[t] += offsets[t - 1];
    std::vector<uint32_t>& next = work.next;
    next.assign(offsets.begin(), offsets.end() - 1);
    targets.resize(escapeEdges_.size());
    for (const Edge& e : escapeEdges_)
        targets[next[tile(e.from)]++] = e.to;
}

// A flood from the exit over the reversed edges, lowest cost first (ties to the earliest
// met); each node keeps the first parent that reaches it, so the tree never changes shape.
// Every escape node then keeps its parent alone: none for the exit and for those it never
// reached. Every edge costs 1 to `height` tiles, so the entries wait in a ring of lists, one
// for each cost, each taken in the order met.
void MapGraph::connectEscapeNodes(Node* exit) {
    searchId = 0;
    BuildScratch& work = scratch();
    groupEscapeEdges(work);
    const std::vector<uint32_t>& offsets = work.offsets;
    const std::vector<Node*>& targets = work.targets;
    const size_t ring = static_cast<size_t>(height) + 1;
    if (work.waiting.size() < ring) work.waiting.resize(ring);
    std::vector<std::vector<Node*>>& waiting = work.waiting;
    std::vector<Node*>& met = work.met;
    met.clear();
    auto meet = [&](Node* n) {
        n->openId = searchId;
        waiting[static_cast<size_t>(n->g) % ring].push_back(n);
        met.push_back(n);
    };
    exit->g = exit->h = exit->f = 0;
    meet(exit);
    for (size_t taken = 0, cost = 0; taken < met.size(); ++cost) {
        auto& now = waiting[cost % ring];
        for (size_t k = 0; k < now.size(); ++k, ++taken) {
            Node* current = now[k];
            const size_t t = static_cast<size_t>(current->y) * width + current->x;
            for (uint32_t i = offsets[t]; i < offsets[t + 1]; ++i) {
                Node* next = targets[i];
                if (next->openId == searchId) continue;
                next->parent = current;
                next->setG();
                meet(next);
            }
        }
        now.clear();
    }
    for (Node* n : met)
        if (n->parent) n->connections.push_back(n->parent);
}

void MapGraph::openPit(const Pixel& pit) {
    Node* above = nodeAt(pit.x, pit.y - 1);
    if (!above) return;
    if (Node* landing = firstNodeFrom(pit.x, pit.y)) above->connections.push_back(landing);
}

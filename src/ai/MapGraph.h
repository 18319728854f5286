#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <vector>

#include "ai/Node.h"
#include "geom/Pixel.h"

class BitmapData;
class Graphics;
class Rng;

// The walk graph of a level, built once from its layout bitmap: a node wherever a character
// can stand, hang on a ladder or step off an edge, joined by side steps, ladder steps, drops
// and diagonal falls. A parallel set of escape nodes becomes the escape tree, one step from
// every node that can reach the stairs down toward them. Brains search it with a budget of
// expansions instead of searching the collision grid; it never looks at the collision world.
class MapGraph {
  public:
    using NodeGrid = std::vector<std::vector<Node*>>;
    // A search result: element 0 is the goal end, the last element the first step from the
    // start; a path that goes nowhere holds the start alone. Never empty when found.
    using Path = std::vector<Node*>;

    // The layout's size in tiles.
    int width = 0;
    int height = 0;
    // [row][column]: the graph the searches run on; null where nothing stands.
    NodeGrid nodes;
    // [row][column]: a second, distinct node wherever `nodes` has one; the escape tree once
    // built, else the walk graph's edges without diagonal falls, each reversed.
    NodeGrid escapeNodes;

    // Builds the graph from any bitmap of pixel codes (codes it does not know are open space
    // without footing; a bitmap under 3 x 3 gives an empty graph). `exitPos` is the stairs-down
    // tile; without one, or when no node stands on it, no escape tree is built.
    MapGraph(const BitmapData& bitmap, std::optional<Pixel> exitPos);
    virtual ~MapGraph() = default;
    MapGraph(const MapGraph&) = delete;
    MapGraph& operator=(const MapGraph&) = delete;

    // The node on a tile, null off the grid or where none stands.
    Node* nodeAt(int x, int y) const { return at(nodes, x, y); }
    Node* escapeNodeAt(int x, int y) const { return at(escapeNodes, x, y); }

    // A bounded search from `start` toward `finish` expanding at most `steps` nodes. Fills
    // `path` and answers true; answers false with `path` emptied when either node is null or
    // they are the same node. An unfinished search still heads for the expanded node nearest
    // the goal. `path` keeps its storage, so a brain's search allocates nothing once warm.
    bool getPathTo(Node* start, Node* finish, Path& path, int steps = 10,
                   bool allowDiagonals = true);
    // A bounded search from `start` away from `target`, never entering the target's node and
    // spending its whole budget; false (`path` emptied) when either node is null.
    bool getPathAway(Node* start, Node* target, Path& path, int steps = 10,
                     bool allowDiagonals = true);
    // A node `start` connects to: the only one without a draw, one of several by one draw of
    // `random`, or null.
    static Node* getRandomNode(Node* start, Rng& random);
    // The next node of the escape tree from the escape node `start` (on a level without stairs
    // down, its first reversed edge), or null.
    static Node* getEscapeNode(Node* start);

    // A pit trap has opened at `pit`: the node above it gains a drop to the first node at or
    // below the pit in its column. The escape tree is left as it is.
    void openPit(const Pixel& pit);

    // Debug drawing in the surface's current line style, `scale` pixels a tile: every node of
    // `grid` from `topLeft` to `bottomRight` (corners included, clipped to the grid) as a dot
    // with a line to each connection and a chevron toward those in its row or column.
    static void drawGraph(const NodeGrid& grid, Graphics& gfx, double scale, const Pixel& topLeft,
                          const Pixel& bottomRight);
    // A path as dots joined toward the goal end, a chevron in each tile pointing that way.
    static void drawPath(const Path& path, Graphics& gfx, double scale);

  protected:
    // Places the nodes only; the deriving constructor then calls build().
    struct PlaceOnly {};
    MapGraph(const BitmapData& bitmap, PlaceOnly);
    // Adds the edges and grows the escape tree; called once by the constructors.
    void build(std::optional<Pixel> exitPos);
    // Adds the edges, `pixels` being the layout's codes in row-major order.
    virtual void connectNodes(std::span<const uint32_t> pixels);
    // Turns the escape nodes into the escape tree rooted at `exit`.
    void connectEscapeNodes(Node* exit);

    // Puts a new node and its escape node on a tile, replacing what was there.
    void placeNode(int x, int y);
    // An edge of the walk graph, matched by its reversed escape edge.
    void connect(Node* from, Node* to);
    // An edge with no escape edge: a diagonal fall.
    void connectOneWay(Node* from, Node* to) { edges_.push_back({from, to}); }
    // The side-step rule between N and the node R on its right.
    void sideSteps(Node* n, Node* r, std::span<const uint32_t> pixels);
    // The first node in column x from row y down to the last row, or null.
    Node* firstNodeFrom(int x, int y) const;
    uint32_t code(std::span<const uint32_t> pixels, int x, int y) const {
        return pixels[static_cast<size_t>(y) * width + x];
    }
    // A cell above this code can be stood on; secret walls, gates and unknown codes give none.
    static bool footing(uint32_t code);

  private:
    struct Edge {
        Node* from;
        Node* to;
    };
    static constexpr size_t STORE_START = 16384;
    // The memory a graph's store starts with: taken from those of graphs gone before when one
    // is big enough, given back when the graph goes, so that a level entry's graphs find their
    // pages mapped already.
    class ReusedArena {
      public:
        explicit ReusedArena(size_t wanted);
        ~ReusedArena();
        ReusedArena(const ReusedArena&) = delete;
        ReusedArena& operator=(const ReusedArena&) = delete;
        std::byte* data() const { return bytes_.get(); }
        size_t size() const { return size_; }

      private:
        std::unique_ptr<std::byte[]> bytes_;
        size_t size_ = 0;
    };
    // A search of 40 expansions, each opening a few connections, fits.
    static constexpr size_t OPEN_RESERVE = 256;

    // The search in progress; raised at the start of each, 0 for the escape flood.
    int searchId = 0;
    std::vector<Node*> open;
    // Kept only while the graph is built: the pixels, and the edges in the order made (walk
    // edges, and escape edges between escape nodes), given to the nodes once all are made
    // so that each list is allocated once.
    std::vector<uint32_t> pixels_;
    std::vector<Edge> edges_;
    std::vector<Edge> escapeEdges_;
    // Every node and every list of connections, taken from one store released with the
    // graph; a deque, so that nodes never move.
    ReusedArena arena_;
    std::pmr::monotonic_buffer_resource store_;
    std::pmr::deque<Node> nodeStore_{&store_};

    // Working lists of a build, kept from one graph to the next.
    struct BuildScratch;
    static BuildScratch& scratch();

    static Node* at(const NodeGrid& grid, int x, int y);
    // Appends each edge to its source's connections, in order.
    void attach(const std::vector<Edge>& edges) const;
    // The escape edges grouped by source tile, in order: offsets[tile] to offsets[tile + 1].
    void groupEscapeEdges(BuildScratch& work) const;
    void placeNodes();
    void connectDiagonals(std::span<const uint32_t> pixels);
    // Diagonal falls from n along (dx, +1) steps.
    void fallDiagonally(Node* n, int dx, std::span<const uint32_t> pixels);
    // Starts the open list with `start` alone, its cost 0 and its distance `startH`.
    void beginSearch(Node* start, int startH);
    // Takes the open list's first entry with the lowest key (f or w).
    Node* takeLowest(int Node::*key);
    // Opens or improves the connections of `current`, their keys set by `update` from `goal`.
    void expand(Node* current, const Pixel& goal, bool allowDiagonals,
                void (Node::*update)(const Pixel&));
    // Lists the parents from `end` back to (not including) `start`, or [start].
    static void tracePath(Node* start, Node* end, Path& path);
};

#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Rectangle.h"

class Collider;

// The broadphase of a collision world: a uniform grid of buckets, each BUCKET_CELLS x
// BUCKET_CELLS map cells, listing the colliders whose rectangle reaches into it. Area queries
// look only at the buckets they cover and hand back their candidates in the order the colliders
// joined, which is the order of the world's list. Rectangles reaching past the map are filed
// in the outermost buckets, so nothing placed off the map is lost.
class ColliderGrid {
  public:
    static constexpr int BUCKET_CELLS = 2;
    // The room a bucket takes when first filled.
    static constexpr size_t BUCKET_ROOM = 16;

    ColliderGrid(int columns, int rows, double scale);
    // Its buckets are kept, emptied, for the next grid made on this thread.
    ~ColliderGrid();
    ColliderGrid(const ColliderGrid&) = delete;
    ColliderGrid& operator=(const ColliderGrid&) = delete;

    void insert(Collider& collider);
    void erase(Collider& collider);
    // Files the collider again if its rectangle changed since it was last filed.
    void update(Collider& collider);
    void updateAll();

    // Every collider whose rectangle may overlap `area` (a superset of those that do, each once),
    // in join order. The list is the grid's own and lasts until the next query.
    const std::vector<Collider*>& candidates(const Rectangle& area);

  private:
    struct Span {
        int column0, row0, column1, row1;
        bool operator==(const Span&) const = default;
    };
    struct Entry {
        Collider* collider = nullptr;
        Rectangle filed;
        Span span{};
        uint64_t joined = 0;
        uint64_t seen = 0;
    };

    int bucketColumns;
    int bucketRows;
    double invBucketSize;
    std::vector<std::vector<int>> buckets;
    std::vector<Entry> entries;
    std::vector<int> freeEntries;
    uint64_t joins = 0;
    uint64_t queries = 0;
    std::vector<std::pair<uint64_t, Collider*>> found; // join number, collider
    std::vector<Collider*> result;

    static int bucketOf(double v, double invSize, int count);
    Span spanOf(const Rectangle& r) const;
    void file(int entry);
    void unfile(int entry);
};

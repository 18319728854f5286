#include "phys/ColliderGrid.h"

#include <algorithm>

#include "phys/Collider.h"

namespace {
constexpr size_t QUERY_ROOM = 256;
// A level's grid is made as the last one goes: its buckets, emptied, serve the next, which
// would otherwise take each one's room from the heap again. Enough for the largest level.
constexpr size_t SPARE_LIMIT = size_t(1) << 14;
thread_local std::vector<std::vector<int>> spareBuckets;
} // namespace

ColliderGrid::ColliderGrid(int columns, int rows, double scale)
    : bucketColumns(std::max(1, (std::max(columns, 0) + BUCKET_CELLS - 1) / BUCKET_CELLS)),
      bucketRows(std::max(1, (std::max(rows, 0) + BUCKET_CELLS - 1) / BUCKET_CELLS)),
      invBucketSize(scale > 0 ? 1 / (scale * BUCKET_CELLS) : 0),
      buckets(static_cast<size_t>(bucketColumns) * bucketRows) {
    // Made with the level, so a crowd walking into a part of it not reached before, or a
    // query meeting more of it than any before, takes nothing from the heap.
    for (auto& bucket : buckets) {
        if (spareBuckets.empty()) {
            bucket.reserve(BUCKET_ROOM);
            continue;
        }
        bucket = std::move(spareBuckets.back());
        spareBuckets.pop_back();
    }
    found.reserve(QUERY_ROOM);
    result.reserve(QUERY_ROOM);
}

ColliderGrid::~ColliderGrid() {
    for (auto& bucket : buckets) {
        if (spareBuckets.size() >= SPARE_LIMIT) break;
        bucket.clear();
        spareBuckets.push_back(std::move(bucket));
    }
}

// Clamped into the grid; NaN lands in the first bucket (it overlaps nothing anyway). Below 1
// everything clamps to 0, so truncation serves as the floor.
int ColliderGrid::bucketOf(double v, double invSize, int count) {
    const double b = v * invSize;
    if (!(b >= 1)) return 0;
    if (b >= count - 1) return count - 1;
    return static_cast<int>(b);
}

// The buckets the closed rectangle touches: every rectangle that overlaps it by more than the
// tolerance shares at least one of them, also when either has a negative size.
ColliderGrid::Span ColliderGrid::spanOf(const Rectangle& r) const {
    const double x0 = std::min(r.x, r.x + r.width);
    const double x1 = std::max(r.x, r.x + r.width);
    const double y0 = std::min(r.y, r.y + r.height);
    const double y1 = std::max(r.y, r.y + r.height);
    return Span{bucketOf(x0, invBucketSize, bucketColumns), bucketOf(y0, invBucketSize, bucketRows),
                bucketOf(x1, invBucketSize, bucketColumns),
                bucketOf(y1, invBucketSize, bucketRows)};
}

void ColliderGrid::insert(Collider& collider) {
    if (collider.gridEntry >= 0) return;
    int id;
    if (freeEntries.empty()) {
        id = static_cast<int>(entries.size());
        entries.emplace_back();
    } else {
        id = freeEntries.back();
        freeEntries.pop_back();
    }
    Entry& e = entries[id];
    e.collider = &collider;
    e.filed = collider.clone();
    e.span = spanOf(e.filed);
    e.joined = ++joins;
    e.seen = 0;
    collider.gridEntry = id;
    file(id);
}

void ColliderGrid::erase(Collider& collider) {
    const int id = collider.gridEntry;
    if (id < 0 || id >= static_cast<int>(entries.size()) || entries[id].collider != &collider) {
        return;
    }
    unfile(id);
    entries[id].collider = nullptr;
    freeEntries.push_back(id);
    collider.gridEntry = -1;
}

void ColliderGrid::update(Collider& c) {
    const int id = c.gridEntry;
    if (id < 0 || id >= static_cast<int>(entries.size()) || entries[id].collider != &c) return;
    Entry& e = entries[id];
    const Rectangle& f = e.filed;
    if (f.x == c.x && f.y == c.y && f.width == c.width && f.height == c.height) return;
    e.filed = c.clone();
    const Span span = spanOf(e.filed);
    if (span == e.span) return;
    unfile(id);
    e.span = span;
    file(id);
}

void ColliderGrid::updateAll() {
    for (const Entry& e : entries) {
        if (e.collider) update(*e.collider);
    }
}

void ColliderGrid::file(int id) {
    const Span& s = entries[id].span;
    for (int r = s.row0; r <= s.row1; ++r) {
        for (int c = s.column0; c <= s.column1; ++c) {
            auto& bucket = buckets[static_cast<size_t>(r) * bucketColumns + c];
            // a bucket grows in big steps, so a crowd milling about stops growing it soon
            if (bucket.size() == bucket.capacity())
                bucket.reserve(std::max(BUCKET_ROOM, 2 * bucket.capacity()));
            bucket.push_back(id);
        }
    }
}

void ColliderGrid::unfile(int id) {
    const Span& s = entries[id].span;
    for (int r = s.row0; r <= s.row1; ++r) {
        for (int c = s.column0; c <= s.column1; ++c) {
            auto& bucket = buckets[static_cast<size_t>(r) * bucketColumns + c];
            auto it = std::find(bucket.begin(), bucket.end(), id);
            if (it == bucket.end()) continue;
            *it = bucket.back();
            bucket.pop_back();
        }
    }
}

const std::vector<Collider*>& ColliderGrid::candidates(const Rectangle& area) {
    const Span s = spanOf(area);
    const uint64_t query = ++queries;
    found.clear();
    for (int r = s.row0; r <= s.row1; ++r) {
        for (int c = s.column0; c <= s.column1; ++c) {
            for (int id : buckets[static_cast<size_t>(r) * bucketColumns + c]) {
                Entry& e = entries[id];
                if (e.seen == query) continue;
                e.seen = query;
                found.emplace_back(e.joined, e.collider);
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    result.clear();
    for (const auto& f : found)
        result.push_back(f.second);
    return result;
}

#pragma once
// Effects made before play and kept for reuse: blood, bursts and prints come every frame in a
// fight, so a finished one plays again rather than a new one being made. An effect is free
// once nothing but the pool holds it (finished and dropped from the effect lists).
#include <cstddef>
#include <memory>
#include <vector>

template <class T> class FXPool {
  public:
    explicit FXPool(size_t capacity) : capacity(capacity) {}

    // A free effect, or none. The search starts where the last one ended, so a burst does not
    // rescan the pool.
    std::shared_ptr<T> reusable() {
        for (size_t n = 0; n < items.size(); ++n) {
            cursor = (cursor + 1) % items.size();
            if (items[cursor].use_count() == 1) return items[cursor];
        }
        return nullptr;
    }
    // A new effect joins the pool while there is room.
    void keep(const std::shared_ptr<T>& made) {
        if (items.size() < capacity) items.push_back(made);
    }
    // Full of free effects from `make`, so play takes nothing from the heap until more are
    // alive at once than the pool holds.
    template <class Make> void fill(Make make) {
        items.clear();
        items.reserve(capacity);
        while (items.size() < capacity)
            items.push_back(make());
        cursor = 0;
    }
    size_t size() const { return items.size(); }

  private:
    size_t capacity;
    std::vector<std::shared_ptr<T>> items;
    size_t cursor = 0;
};

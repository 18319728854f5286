#include "CountingHeap.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <pugixml.hpp>

namespace {

// Sizes come from the allocator itself, so a block that pugixml took from malloc before
// its functions were routed here frees without harm.
std::atomic<size_t> live{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> count{0};
std::atomic<size_t> refused{0};
std::atomic<size_t> base{0};
std::atomic<size_t> limit{0}; // 0: no limit

void* take(size_t size) {
    size_t now = live.load() + size;
    size_t cap = limit.load();
    if (cap && now > base.load() + cap) {
        ++refused;
        return nullptr;
    }
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    size = malloc_usable_size(block);
    now = live.fetch_add(size) + size;
    ++count;
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return block;
}

void give(void* p) {
    if (!p) return;
    size_t size = malloc_usable_size(p);
    size_t was = live.load();
    while (!live.compare_exchange_weak(was, was > size ? was - size : 0)) {
    }
    std::free(p);
}

void* takeOrThrow(size_t size) {
    void* p = take(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// pugixml keeps its own allocation functions; route them here before any document exists.
const bool pugiCounted = [] {
    pugi::set_memory_management_functions(take, give);
    return true;
}();

} // namespace

void* operator new(size_t size) {
    return takeOrThrow(size);
}
void* operator new[](size_t size) {
    return takeOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return take(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return take(size);
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, size_t) noexcept {
    give(p);
}
void operator delete[](void* p, size_t) noexcept {
    give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    give(p);
}

size_t CountingHeap::liveBytes() {
    return live.load();
}

CountingHeap::Watch::Watch(size_t limitBytes) {
    (void)pugiCounted;
    base = live.load();
    peak = live.load();
    count = 0;
    refused = 0;
    limit = limitBytes;
}

CountingHeap::Watch::~Watch() {
    limit = 0;
}

size_t CountingHeap::Watch::peakBytes() const {
    return peak.load() - base.load();
}
size_t CountingHeap::Watch::allocations() const {
    return count.load();
}
size_t CountingHeap::Watch::refusals() const {
    return refused.load();
}

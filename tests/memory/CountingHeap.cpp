/*
 * Replaces the global operator new and delete and pugixml's allocation functions, so that their
 * blocks pass through one pair of take and give paths over malloc and free. Taking a block checks
 * the limit first, then adds the block's usable size to the live bytes, counts it and raises the
 * peak; giving it back subtracts the same size. The counters are process-wide atomics. A Watch
 * holds no data of its own: it restarts the shared counters and sets the limit, so making a second
 * one also restarts the first one's figures.
 */
#include "CountingHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <malloc.h>
#include <new>
#include <pugixml.hpp>
#include <unistd.h>

namespace {

// Sizes come from the allocator itself, so a block that pugixml took from malloc before
// its functions were routed here frees without harm.
std::atomic<size_t> live{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> count{0};
// Unlike count, which each Watch sets back to zero, this only grows, so callers measure by
// subtracting an earlier reading.
std::atomic<size_t> total{0}; // every allocation since the program started
std::atomic<size_t> refused{0};
std::atomic<size_t> base{0};
std::atomic<size_t> limit{0}; // 0: no limit

// backtrace may allocate itself the first time; the flag keeps that from tracing again.
thread_local bool inTrace = false;
std::atomic<bool> tracing{false};
void traceHere() {
    if (!tracing.load() || inTrace) return;
    inTrace = true;
    void* frames[40];
    int n = backtrace(frames, 40);
    // Written straight to descriptor 2, since buffered output could allocate in the middle of an
    // allocation.
    if (write(2, "=== alloc\n", 10) < 0) {
    }
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}
void* take(size_t size) {
    traceHere();
    size_t now = live.load() + size;
    size_t cap = limit.load();
    // The check uses the requested size, as the usable size is known only after malloc. With base
    // 1000, cap 100 and 1050 live, a request for 50 passes (1100 is not above 1100) and one for 51
    // is refused.
    if (cap && now > base.load() + cap) {
        ++refused;
        return nullptr;
    }
    // malloc(0) may return null, which would look like a failure; operator new must give a real
    // pointer even for zero bytes.
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    size = malloc_usable_size(block);
    now = live.fetch_add(size) + size;
    ++count;
    ++total;
    size_t seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once this thread stores its value or
    // another has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return block;
}

void give(void* p) {
    if (!p) return;
    size_t size = malloc_usable_size(p);
    size_t was = live.load();
    // Stops at zero, because size_t would wrap to a huge value if a block that was never counted
    // in is freed.
    while (!live.compare_exchange_weak(was, was > size ? was - size : 0)) {
    }
    std::free(p);
}

void* takeOrThrow(size_t size) {
    void* p = take(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// Over-aligned types: the block comes from aligned_alloc, which wants a size that is a
// multiple of the alignment; free and malloc_usable_size serve it like any other.
void* takeAligned(size_t size, std::align_val_t align) {
    const size_t a = std::max(sizeof(void*), static_cast<size_t>(align));
    // Rounds up to a multiple of a: 20 bytes at alignment 16 give 35 / 16 * 16 = 32, and zero
    // bytes take one full unit.
    const size_t rounded = (std::max<size_t>(size, 1) + a - 1) / a * a;
    size_t now = live.load() + rounded;
    size_t cap = limit.load();
    if (cap && now > base.load() + cap) {
        ++refused;
        return nullptr;
    }
    void* block = std::aligned_alloc(a, rounded);
    if (!block) return nullptr;
    now = live.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    ++count;
    ++total;
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return block;
}

void* takeAlignedOrThrow(size_t size, std::align_val_t align) {
    void* p = takeAligned(size, align);
    if (!p) throw std::bad_alloc();
    return p;
}

// pugixml keeps its own allocation functions; route them here before any document exists.
const bool pugiCounted = [] {
    // pugixml gets take, not takeOrThrow, because it expects null on failure.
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
void* operator new(size_t size, std::align_val_t a) {
    return takeAlignedOrThrow(size, a);
}
void* operator new[](size_t size, std::align_val_t a) {
    return takeAlignedOrThrow(size, a);
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return takeAligned(size, a);
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return takeAligned(size, a);
}
void operator delete(void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    give(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    give(p);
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

void CountingHeap::setTracing(bool on) {
    tracing = on;
}
size_t CountingHeap::allocationCount() {
    return total.load();
}

size_t CountingHeap::liveBytes() {
    return live.load();
}

CountingHeap::Watch::Watch(size_t limitBytes) {
    (void)pugiCounted;
    // The base is set before the limit, so that a new limit is never measured from an older start.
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

// Replaces the global allocation functions with counting ones over malloc, so a test can
// tell how many allocations a stretch of code made. Sanitizers still see every block: they
// watch malloc and free underneath.
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so it already counts correctly when the constructors of other globals
// allocate before main.
std::atomic<long> allocations{0};

// Counts the request before trying it, so a failed allocation is counted too. Size 0 becomes 1
// because malloc(0) may return null, which orThrow would take for exhausted memory.
void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // The alignment is raised to at least a pointer's size. The size is then rounded up to it:
    // with alignment 32, a request for 20 bytes takes 32 and one for 33 takes 64.
    const std::size_t a = std::max(sizeof(void*), static_cast<std::size_t>(align));
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a);
}

// Divides the two families of operator new: the throwing forms pass through here, while the
// nothrow forms hand the null back to their caller.
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

// The total does not fall when memory is freed, so a caller takes the difference of two readings
// around the code it measures.
long CountingAllocator::count() {
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
    return orThrow(allocate(n));
}
void* operator new[](std::size_t n) {
    return orThrow(allocate(n));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return orThrow(allocateAligned(n, a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return orThrow(allocateAligned(n, a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a);
}

// This and the delete forms below can all end in free, because malloc and aligned_alloc blocks are
// both released that way.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

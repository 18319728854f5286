#include "runtime/PixelAllocator.h"

#include <algorithm>

#ifdef VESSAMINE_HUGE_PIXELS
#include <sys/mman.h>
#endif

namespace {

#ifdef VESSAMINE_HUGE_PIXELS
constexpr size_t HUGE_PAGE = size_t(2) << 20;

constexpr size_t PAGE = 4096;

// The address space a large buffer holds, used or not: room for a picture to grow where it
// is. Only the pages written take memory.
constexpr size_t ROOM = size_t(32) << 20;

size_t mappedLength(size_t bytes) {
    return (bytes + PAGE - 1) / PAGE * PAGE;
}

size_t roomFor(size_t length) {
    return std::max(length, ROOM);
}

// Only the whole huge pages of the first `length` bytes are marked, so none is ever made
// past the buffer's end, where it would take memory the buffer does not use.
void markHuge(void* p, size_t length) {
    madvise(p, length / HUGE_PAGE * HUGE_PAGE, MADV_HUGEPAGE);
}

// Maps the room and one huge page more, then gives back the ends so the rest starts on a
// huge-page bound. The mark is only a hint, and a system without huge pages still works.
void* mapAligned(size_t length) {
    const size_t room = roomFor(length);
    void* raw =
        mmap(nullptr, room + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = (base + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (start > base) munmap(raw, start - base);
    const size_t tail = base + room + HUGE_PAGE - (start + room);
    if (tail > 0) munmap(reinterpret_cast<void*>(start + room), tail);
    void* p = reinterpret_cast<void*>(start);
    markHuge(p, length);
    return p;
}

// The large buffer let go under a ReusePages, waiting for the next large one asked for.
struct Kept {
    void* p = nullptr;
    size_t room = 0;
};
thread_local int reuseDepth = 0;
thread_local Kept kept;

void letGoOfKept() noexcept {
    if (kept.p) munmap(kept.p, kept.room);
    kept = {};
}

// The kept buffer when the new length fits its room: the same pages, where they were.
void* takeKept(size_t length) {
    if (roomFor(length) != kept.room) {
        letGoOfKept();
        return nullptr;
    }
    void* p = kept.p;
    kept = {};
    markHuge(p, length);
    return p;
}
#endif

} // namespace

template <class T> void* PixelAllocator<T>::allocateBytes(size_t bytes) {
#ifdef VESSAMINE_HUGE_PIXELS
    if (bytes >= LARGE) {
        if (kept.p)
            if (void* p = takeKept(mappedLength(bytes))) return p;
        return mapAligned(mappedLength(bytes));
    }
#endif
    return ::operator new(bytes);
}

template <class T>
void PixelAllocator<T>::freeBytes(void* p, [[maybe_unused]] size_t bytes) noexcept {
    if (!p) return;
#ifdef VESSAMINE_HUGE_PIXELS
    if (bytes >= LARGE) {
        const size_t room = roomFor(mappedLength(bytes));
        if (reuseDepth > 0 && !kept.p)
            kept = {p, room};
        else
            munmap(p, room);
        return;
    }
#endif
    ::operator delete(p);
}

template <class T> PixelAllocator<T>::ReusePages::ReusePages() noexcept {
#ifdef VESSAMINE_HUGE_PIXELS
    ++reuseDepth;
#endif
}

template <class T> PixelAllocator<T>::ReusePages::~ReusePages() {
#ifdef VESSAMINE_HUGE_PIXELS
    if (--reuseDepth == 0) letGoOfKept();
#endif
}

template class PixelAllocator<uint32_t>;

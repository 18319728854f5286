#include "runtime/PixelAllocator.h"

#ifdef VESSAMINE_HUGE_PIXELS
#include <sys/mman.h>
#endif

namespace {

#ifdef VESSAMINE_HUGE_PIXELS
constexpr size_t HUGE_PAGE = size_t(2) << 20;

constexpr size_t PAGE = 4096;

size_t mappedLength(size_t bytes) {
    return (bytes + PAGE - 1) / PAGE * PAGE;
}

// Maps one huge page more than asked, then gives back the ends so the rest starts on a
// huge-page bound. The mark is only a hint, and a system without huge pages still works.
void* mapAligned(size_t length) {
    void* raw = mmap(nullptr, length + HUGE_PAGE, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = (base + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (start > base) munmap(raw, start - base);
    const size_t tail = base + length + HUGE_PAGE - (start + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(start + length), tail);
    void* p = reinterpret_cast<void*>(start);
    // All of it, so the mapping stays one region that can later be moved whole; a huge page
    // is only ever made of a whole 2 MiB inside it, so the tail still costs what it uses.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
}

// The large buffer let go under a ReusePages, waiting for the next large one asked for.
struct Kept {
    void* p = nullptr;
    size_t length = 0;
};
thread_local int reuseDepth = 0;
thread_local Kept kept;

void letGoOfKept() noexcept {
    if (kept.p) munmap(kept.p, kept.length);
    kept = {};
}

// The kept pages resized to the new length; those it had stay in place.
void* takeKept(size_t length) {
    void* p = mremap(kept.p, kept.length, length, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
        letGoOfKept();
        return nullptr;
    }
    kept = {};
    madvise(p, length, MADV_HUGEPAGE);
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
        if (reuseDepth > 0 && !kept.p)
            kept = {p, mappedLength(bytes)};
        else
            munmap(p, mappedLength(bytes));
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

#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Storage for pixel rows. A buffer of a whole level's picture is megabytes, and its first
// touch faults in every 4 KiB page one by one, which costs more than drawing the level.
// Buffers of LARGE bytes or more are mapped on huge-page bounds and marked for huge pages
// where the system offers them, so the same buffer faults in a few pieces; each holds room
// to grow into where it is (address space, not memory). Smaller ones, and every buffer
// under a sanitizer (which must see each block), come from the heap.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VESSAMINE_HUGE_PIXELS 1
#endif

template <class T> class PixelAllocator {
  public:
    using value_type = T;
    static constexpr size_t LARGE = size_t(2) << 20;
#ifdef VESSAMINE_HUGE_PIXELS
    static constexpr bool MAPS_LARGE = true;
#else
    static constexpr bool MAPS_LARGE = false;
#endif

    PixelAllocator() noexcept = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateBytes(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        freeBytes(p, n * sizeof(T));
    }

    // Pixels a buffer grows by are left unwritten: the caller that grows it writes them.
    template <class U> void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }

    // While one lives, a large buffer this thread lets go stays mapped, and the next large
    // buffer the thread asks for that fits its room is the same buffer, its pages mapped
    // already: for a buffer that grows and wants none of its old pixels. Whatever is still
    // kept when the last one ends is let go then.
    class ReusePages {
      public:
        ReusePages() noexcept;
        ~ReusePages();
        ReusePages(const ReusePages&) = delete;
        ReusePages& operator=(const ReusePages&) = delete;
    };

  private:
    template <class U> friend class PixelAllocator;
    static void* allocateBytes(size_t bytes);
    static void freeBytes(void* p, size_t bytes) noexcept;
};

extern template class PixelAllocator<uint32_t>;

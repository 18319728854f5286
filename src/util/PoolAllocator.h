#pragma once
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VESSAMINE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VESSAMINE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VESSAMINE_POOL_POISON(p, n) ((void)(p), (void)(n))
#define VESSAMINE_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// For objects made and dropped all through play (std::allocate_shared with it): each block
// given back goes on a free list and serves the next one, and the list grows a chunk at a
// time, so a steady number of live objects takes nothing from the heap once warm. Lifetimes
// are the ordinary ones: the object is destroyed when its last owner lets go, only its
// memory is kept. Chunks stay for the program's life. Only the game's thread uses it.
template <class T> class PoolAllocator {
  public:
    using value_type = T;
    static constexpr size_t CHUNK = 32;

    PoolAllocator() noexcept = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T), ALIGN));
        if (!free_) grow();
        Block* b = free_;
        VESSAMINE_POOL_UNPOISON(b, sizeof(Block));
        free_ = b->next;
        return reinterpret_cast<T*>(b->bytes);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p, ALIGN);
            return;
        }
        Block* b = reinterpret_cast<Block*>(p);
        b->next = free_;
        free_ = b;
        // the link stays readable; the rest is off limits until it is given out again
        VESSAMINE_POOL_POISON(b->bytes + sizeof(Block*), sizeof(Block) - sizeof(Block*));
    }

    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const PoolAllocator<U>&) const noexcept { return false; }

  private:
    union Block {
        Block* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static constexpr std::align_val_t ALIGN{alignof(Block)};
    static inline Block* free_ = nullptr;

    static void grow() {
        auto* chunk = static_cast<Block*>(::operator new(CHUNK * sizeof(Block), ALIGN));
        for (size_t i = CHUNK; i-- > 0;) {
            chunk[i].next = free_;
            free_ = &chunk[i];
            VESSAMINE_POOL_POISON(chunk[i].bytes + sizeof(Block*), sizeof(Block) - sizeof(Block*));
        }
    }
};

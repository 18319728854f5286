#pragma once
// Counts what this test executable takes from the heap: every form of operator new and every
// allocation of pugixml, which would otherwise go to malloc unseen. A limit makes the
// heap refuse once the live bytes would pass it, as a process under a memory limit sees.
// The replaced operator new serves the whole executable, so it lives in one of its own.
#include <cstddef>

class CountingHeap {
  public:
    static size_t liveBytes();
    // While on, each allocation writes its call stack to stderr (offsets in this executable,
    // for addr2line): to find what a frame that should allocate nothing still takes.
    static void setTracing(bool on);
    // Every allocation (every form of new, and pugixml's) since the program started.
    static size_t allocationCount();

    // Measures the peak of live bytes above those live when it was made; with a limit,
    // allocations that would take more than that above the start are refused
    // (std::bad_alloc from operator new, nullptr to pugixml) until it goes.
    class Watch {
      public:
        explicit Watch(size_t limitBytes = 0);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        size_t peakBytes() const;
        size_t allocations() const;
        size_t refusals() const;
    };
};

#pragma once
#include <cstddef>
#include <functional>

// Runs work(i) for every i in [0, count) on up to `threads` threads, the caller's among them, and
// returns when all are done. For loading at start-up, where files are independent: each call
// may touch only what belongs to its own i. The first exception thrown is rethrown here, after
// every thread has stopped.
void parallelFor(size_t count, const std::function<void(size_t)>& work, unsigned threads = 8);

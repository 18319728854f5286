#pragma once
#include <cstddef>
#include <functional>
#include <future>

// Runs work(i) for every i in [0, count) on up to `threads` threads, the caller's among them, and
// returns when all are done. For work that falls into independent pieces (files at start-up,
// bands of a picture): each call may touch only what belongs to its own i. The first exception
// thrown is rethrown here, after every item has stopped. The helper threads are made once and
// kept for later calls; a call from inside work runs too (with whatever helpers are idle).
void parallelFor(size_t count, const std::function<void(size_t)>& work, unsigned threads = 8);

// Runs task on one of the kept helper threads and returns at once; the future is ready when
// the task has run and holds what it threw. On a single core it runs here, before returning.
// The caller must wait on the future before anything the task uses goes.
std::future<void> runAside(std::function<void()> task);

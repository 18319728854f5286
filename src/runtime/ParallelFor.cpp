/*
 * Threads claim indexes from one shared atomic counter, so whichever finishes early takes the next
 * and no index runs twice. After a failure no new index is started, but calls already running
 * finish.
 */
#include "runtime/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void parallelFor(size_t count, const std::function<void(size_t)>& work, unsigned threads) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The caller counts as one thread: 8 threads, 4 cores and 10 items give 3 helpers; no items
    // give none.
    const size_t helpers = std::min<size_t>({size_t(threads), size_t(cores), count}) - (count > 0);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstLock;
    const auto run = [&] {
        for (size_t i; !failed && (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(firstLock);
                if (!first) first = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            pool.emplace_back(run);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the caller's does the rest
        }
    }
    run();
    for (std::thread& t : pool)
        t.join();
    // Read without the lock, as the joins leave no other writer.
    if (first) std::rethrow_exception(first);
}

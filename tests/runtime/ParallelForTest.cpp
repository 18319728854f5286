/*
 * Counts the calls for each index, shows that two items can overlap in time, and checks that a
 * thrown error leaves parallelFor with no work still running. The callbacks capture local atomics
 * by reference, so parallelFor must not return before its threads are done with them.
 */
#include "runtime/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelFor, RunsEveryIndexOnceWhateverTheThreads) {
    for (unsigned threads : {1u, 3u, 8u, 64u}) {
        // Counts of 0, 1 and 5 fall below some of the thread counts, so threads left without an
        // item are covered too.
        for (size_t count : {size_t(0), size_t(1), size_t(5), size_t(1000)}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " items");
            std::vector<std::atomic<int>> runs(count);
            parallelFor(
                count, [&](size_t i) { runs[i].fetch_add(1); }, threads);
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << "item " << i;
        }
    }
}

TEST(ParallelFor, SpreadsOverThreadsAndRethrowsOnTheCaller) {
    if (std::thread::hardware_concurrency() > 1) {
        // Each item waits for the other to begin: only two threads at once can finish quickly.
        std::atomic<int> begun{0};
        bool metTheOther[2] = {false, false};
        parallelFor(
            2,
            [&](size_t i) {
                ++begun;
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                // The deadline keeps a serial run from hanging. Item 0 would give up alone and
                // record false, then item 1 would find begun at 2 and record true, so both flags
                // must be checked.
                while (begun < 2 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
                metTheOther[i] = begun == 2;
            },
            2);
        EXPECT_TRUE(metTheOther[0] && metTheOther[1]);
    }
    // Every thread has stopped by the time the exception reaches the caller.
    std::atomic<int> started{0};
    EXPECT_THROW(parallelFor(
                     1000,
                     [&](size_t i) {
                         ++started;
                         if (i == 3) throw std::runtime_error("bad file");
                     },
                     4),
                 std::runtime_error);
    const int seen = started;
    // A thread still taking items would raise started during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), seen);
}

} // namespace

/*
 * Drives timers without real waiting: the fixture installs a clock that reads its own field, and
 * each step sets that time and then advances all timers. Listeners write ticks and completions to
 * a shared log, whose order and times the tests compare.
 */
#include "runtime/Timer.h"
#include "runtime/RuntimeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Timers on a clock the test moves by hand.
class TimerTest : public ::testing::Test {
  protected:
    double now = 0;
    std::vector<std::string> log;
    void SetUp() override {
        RuntimeClock::use([this] { return now; });
    }
    // The installed clock reads this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { RuntimeClock::use(nullptr); }
    void at(double ms) {
        // The time is set before advancing because listeners read it for their log entries.
        now = ms;
        Timer::advanceAll(ms);
    }
    // The listener holds the timer by reference, while the name is copied.
    void watch(Timer& t, const std::string& name) {
        t.addEventListener(Timer::TIMER, [this, name, &t](Event&) {
            log.push_back(name + " " + std::to_string(t.currentCount()) + " @" +
                          std::to_string(int(now)));
        });
        t.addEventListener(Timer::TIMER_COMPLETE,
                           [this, name](Event&) { log.push_back(name + " done"); });
    }
};

TEST_F(TimerTest, TicksOnTimeAtMostOncePerAdvanceAndCompletesAfterItsCount) {
    Timer t(1000, 2);
    watch(t, "t");
    t.start();
    at(999);
    at(1000);
    at(1500);
    at(3500); // late: one tick, then the rhythm restarts from now
    at(4000);
    // The ticks due at 2000 and 3000 merge into one at 3500. That is the second of two, so
    // completion follows in the same advance and 4000 adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"t 1 @1000", "t 2 @3500", "t done"}));
    EXPECT_FALSE(t.running());
    EXPECT_EQ(Timer::runningCount(), 0);
}

TEST_F(TimerTest, ResetStartsCountingAfreshAndRepeatZeroRunsForEver) {
    Timer t(100);
    watch(t, "t");
    t.start();
    for (int ms = 100; ms <= 500; ms += 100)
        at(ms);
    EXPECT_EQ(t.currentCount(), 5);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    at(600);
    EXPECT_EQ(t.currentCount(), 0) << "a reset timer is stopped";
    // The clock stands at 600, so the first new tick is due at 700.
    t.start();
    at(700);
    EXPECT_EQ(t.currentCount(), 1);
}

TEST_F(TimerTest, AListenerMayStopOrDestroyAnotherDueTimer) {
    auto a = std::make_unique<Timer>(100);
    auto b = std::make_unique<Timer>(100);
    Timer c(100);
    watch(*b, "b");
    watch(c, "c");
    a->addEventListener(Timer::TIMER, [&](Event&) {
        log.push_back("a");
        b.reset(); // destroyed while due in the same walk
        c.stop();
    });
    // a is started first and must tick first, since its listener is what keeps b and c out of the
    // log.
    a->start();
    b->start();
    c.start();
    at(100);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(Timer::runningCount(), 1);
}

} // namespace

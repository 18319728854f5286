// The per-step sound queue: one play per name at the summed volume, groups pick one member.
#include <gtest/gtest.h>

#include "sound/SoundQueue.h"

namespace {

TEST(SoundQueue, RequestsOfOneNameSumWhileBelowTheCap) {
    SoundQueue q;
    q.add("hit", 0.75);
    q.add("hit", 0.5);
    EXPECT_DOUBLE_EQ(q.queued["hit"], 1.25);
    q.add("hit", 0.5); // below 1.5 before the addition: may pass it
    EXPECT_DOUBLE_EQ(q.queued["hit"], 1.75);
    q.add("hit", 0.5); // at or above 1.5: ignored
    EXPECT_DOUBLE_EQ(q.queued["hit"], 1.75);
    EXPECT_EQ(q.order.size(), 1u);
    q.play();
    EXPECT_TRUE(q.queued.empty());
}

TEST(SoundQueue, AGroupPlaysOneMemberPerStep) {
    SoundQueue q;
    const std::vector<std::string> names = {"a", "b", "c"};
    q.addRandom("step", names, 0.5);
    q.addRandom("step", names, 0.5);
    ASSERT_EQ(q.queued.size(), 1u);
    EXPECT_DOUBLE_EQ(q.queued.begin()->second, 1.0);
    q.play();
    EXPECT_TRUE(q.groupChoice.empty());
}

TEST(SoundQueue, DelayedRequestsJoinAfterThatManyPlays) {
    SoundQueue q;
    q.add("echo", 0.2, 2);
    EXPECT_TRUE(q.queued.empty());
    q.play();
    EXPECT_TRUE(q.queued.empty());
    q.play();
    ASSERT_EQ(q.queued.count("echo"), 1u);
    EXPECT_DOUBLE_EQ(q.queued["echo"], 1.0); // delayed sounds play at full volume
}

} // namespace

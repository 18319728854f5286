#include "runtime/SoundMixer.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "sound/SoundQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// A stereo ramp: frame i holds (i, -i), so every sample tells where in the sound it came from.
std::shared_ptr<Sound> ramp(int frames) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(int16_t(i));
        s.push_back(int16_t(-i));
    }
    return Sound::fromSamples(std::move(s));
}

// A constant level on both sides.
std::shared_ptr<Sound> level(int frames, int16_t value) {
    return Sound::fromSamples(std::vector<int16_t>(size_t(frames) * 2, value));
}

double framesToMs(int frames) {
    return frames * 1000.0 / Sound::RATE;
}

// The recording sink pulling the shared mixer, as the headless host does for a running game.
class MixerTest : public ::testing::Test {
  protected:
    HeadlessHost host;
    SoundMixer& mixer = SoundMixer::shared();

    void SetUp() override {
        mixer.stopAll();
        host.openAudio([this](int16_t* out, int frames) { mixer.mix(out, frames); });
    }
    void TearDown() override { mixer.stopAll(); }

    // Pulls n frames and returns their left samples.
    std::vector<int> left(int n) {
        long at = host.pullAudio(n);
        std::vector<int> l;
        for (int i = 0; i < n; ++i)
            l.push_back(host.recording[size_t(at + 2 * i)]);
        return l;
    }
};

TEST_F(MixerTest, StartOffsetPicksTheFrameAndBothSidesStayApart) {
    auto s = ramp(1000);
    auto c = s->play(10); // 10 ms = frame 441
    ASSERT_TRUE(c);
    long at = host.pullAudio(3);
    EXPECT_EQ(host.recording[size_t(at)], 441);
    EXPECT_EQ(host.recording[size_t(at + 1)], -441);
    EXPECT_EQ(host.recording[size_t(at + 4)], 443);
    EXPECT_NEAR(c->position(), framesToMs(444), 1e-9);
}

TEST_F(MixerTest, MonoStaysMonoAndPlaysToBothSides) {
    std::vector<int16_t> pcm;
    for (int i = 0; i < 300; ++i)
        pcm.push_back(int16_t(3 * i));
    auto s = Sound::fromSamples(std::move(pcm), 1);
    EXPECT_EQ(s->samples.size(), 300u) << "a mono sound keeps one sample a frame";
    EXPECT_EQ(s->frames(), 300);
    auto c = s->play(0, 0, 0.5);
    long at = host.pullAudio(400);
    for (int i : {0, 1, 150, 299}) {
        EXPECT_EQ(host.recording[size_t(at + 2 * i)], int16_t(std::lround(1.5 * i))) << i;
        EXPECT_EQ(host.recording[size_t(at + 2 * i + 1)], int16_t(std::lround(1.5 * i))) << i;
    }
    EXPECT_EQ(host.recording[size_t(at + 2 * 300)], 0);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(MixerTest, PlaysOnceThenSilenceAndCompletesOnTheGameThreadOnly) {
    auto s = ramp(100);
    auto c = s->play();
    int completions = 0;
    c->onComplete = [&](SoundChannel&) { ++completions; };
    auto l = left(150);
    EXPECT_EQ(l[99], 99);
    EXPECT_EQ(l[100], 0);
    EXPECT_EQ(l[149], 0);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_DOUBLE_EQ(c->position(), s->length()); // finished means position == length
    EXPECT_EQ(completions, 0) << "the audio side must not run game handlers";
    mixer.deliverCompletions();
    EXPECT_EQ(completions, 1);
    mixer.deliverCompletions();
    EXPECT_EQ(completions, 1);
}

TEST_F(MixerTest, EndingExactlyAtABlockEdgeCompletesInThatBlock) {
    auto s = ramp(64);
    auto c = s->play();
    bool done = false;
    c->onComplete = [&](SoundChannel&) { done = true; };
    host.pullAudio(64);
    EXPECT_FALSE(c->isPlaying());
    mixer.deliverCompletions();
    EXPECT_TRUE(done);
}

TEST_F(MixerTest, LoopsGoBackToTheStartOffset) {
    struct Case {
        const char* what;
        int frames;
        double startMs;
        int loops;
        int pull;
        std::vector<std::pair<int, int>> expect; // (index of pulled frame, left sample)
        bool playingAfter;
    };
    const int start = 200;
    const std::vector<Case> cases = {
        {"forever from 0",
         100,
         0,
         SoundChannel::LOOP_FOREVER,
         350,
         {{0, 0}, {99, 99}, {100, 0}, {349, 49}},
         true},
        {"forever from an offset",
         441,
         framesToMs(200) + 0.001,
         SoundChannel::LOOP_FOREVER,
         600,
         {{0, start}, {240, 440}, {241, start}, {482, start}, {599, start + 599 - 482}},
         true},
        {"three times", 100, 0, 3, 400, {{199, 99}, {200, 0}, {299, 99}, {300, 0}}, false},
        {"loops 0 and 1 both play once", 100, 0, 1, 150, {{99, 99}, {100, 0}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        mixer.stopAll();
        auto c = ramp(k.frames)->play(k.startMs, k.loops);
        ASSERT_TRUE(c);
        auto l = left(k.pull);
        for (auto [i, v] : k.expect)
            EXPECT_EQ(l[size_t(i)], v) << "frame " << i;
        EXPECT_EQ(c->isPlaying(), k.playingAfter);
    }
}

TEST_F(MixerTest, VolumeIsLiveAndClampedToZeroOne) {
    auto s = level(4000, 10000);
    auto c = s->play(0, 0, 2.5); // above 1 plays at 1
    EXPECT_DOUBLE_EQ(c->volume(), 1.0);
    EXPECT_EQ(left(10)[5], 10000);
    c->setVolume(0.5);
    EXPECT_EQ(left(10)[0], 5000);
    c->setVolume(-3);
    EXPECT_DOUBLE_EQ(c->volume(), 0.0);
    EXPECT_EQ(left(10)[0], 0);
    c->setVolume(7);
    EXPECT_EQ(left(10)[0], 10000);
}

TEST_F(MixerTest, LoudMixesAreLimitedInsteadOfWrapping) {
    auto a = level(100, 30000)->play();
    auto b = level(100, 30000)->play();
    auto l = left(10);
    EXPECT_GT(l[0], 20000);
    EXPECT_LE(l[0], int(SoundMixer::LIMIT));
    auto n1 = level(100, -30000)->play();
    auto n2 = level(100, -30000)->play();
    a->stop();
    b->stop();
    l = left(10);
    EXPECT_LT(l[0], -20000);
    EXPECT_GE(l[0], -int(SoundMixer::LIMIT));
}

// The loudest the game can ask for: every channel at the sound queue's top volume, all playing
// full-scale square waves in phase. No sample may reach full scale; afterwards a quiet sound
// plays at its own level again.
TEST_F(MixerTest, TheLoudestPileUpNeverReachesFullScaleAndQuietPlayStaysAsLoud) {
    std::vector<int16_t> square;
    for (int i = 0; i < Sound::RATE; ++i) {
        const int16_t v = (i / 50) % 2 ? int16_t(-32768) : int16_t(32767);
        square.push_back(v);
        square.push_back(v);
    }
    auto loud = Sound::fromSamples(std::move(square));
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i)
        ASSERT_TRUE(loud->play(0, 0, SoundQueue::MAX_VOLUME));
    const long at = host.pullAudio(Sound::RATE);
    int fullScale = 0, peak = 0;
    for (long i = at; i < at + 2L * Sound::RATE; ++i) {
        const int v = host.recording[size_t(i)];
        fullScale += v >= 32767 || v <= -32768;
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_EQ(fullScale, 0);
    EXPECT_GT(peak, 28000) << "the limiter holds the pile-up near its ceiling, not far below";
    EXPECT_EQ(mixer.playingCount(), 0);

    // A second after the burst, a sound just under the ceiling is untouched.
    host.pullAudio(Sound::RATE);
    auto quiet = level(2000, 28000)->play();
    auto l = left(1000);
    EXPECT_EQ(l[0], 28000);
    EXPECT_EQ(l[999], 28000);
}

TEST_F(MixerTest, PoolExhaustionGivesNoChannelUntilOneIsFree) {
    auto s = level(100000, 1);
    std::vector<std::shared_ptr<SoundChannel>> held;
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i) {
        auto c = s->play(0, SoundChannel::LOOP_FOREVER);
        ASSERT_TRUE(c) << "start " << i;
        held.push_back(c);
    }
    EXPECT_EQ(s->play(), nullptr);
    EXPECT_EQ(mixer.playingCount(), SoundMixer::MAX_CHANNELS);
    // A stopped channel frees its place at once, before the audio side runs again.
    held[7]->stop();
    EXPECT_TRUE(s->play());
    EXPECT_EQ(s->play(), nullptr);
    // A sound that ended frees its place too.
    mixer.stopAll();
    auto shortOne = level(10, 1)->play();
    for (int i = 1; i < SoundMixer::MAX_CHANNELS; ++i)
        ASSERT_TRUE(s->play());
    EXPECT_EQ(s->play(), nullptr);
    host.pullAudio(20);
    EXPECT_TRUE(s->play());
}

TEST_F(MixerTest, StopSilencesAndSuppressesCompletion) {
    auto s = ramp(100);
    int completions = 0;
    auto c = s->play();
    c->onComplete = [&](SoundChannel&) { ++completions; };
    host.pullAudio(10);
    c->stop();
    EXPECT_FALSE(c->isPlaying());
    EXPECT_NEAR(c->position(), framesToMs(10), 1e-9);
    EXPECT_EQ(left(5)[0], 0);
    // Ended in the audio side, then stopped before the game saw it: no completion either.
    auto d = s->play();
    d->onComplete = [&](SoundChannel&) { ++completions; };
    host.pullAudio(200);
    d->stop();
    mixer.deliverCompletions();
    EXPECT_EQ(completions, 0);
}

TEST_F(MixerTest, StartAtOrPastTheEndCompletesAtOnce) {
    auto s = ramp(100);
    for (double ms : {framesToMs(100), framesToMs(500)}) {
        auto c = s->play(ms, SoundChannel::LOOP_FOREVER);
        ASSERT_TRUE(c);
        bool done = false;
        c->onComplete = [&](SoundChannel&) { done = true; };
        EXPECT_EQ(left(4)[0], 0);
        mixer.deliverCompletions();
        EXPECT_TRUE(done);
        EXPECT_DOUBLE_EQ(c->position(), s->length());
    }
}

TEST_F(MixerTest, ACompletionHandlerMayRestartTheSound) {
    // The music track resumed from a position plays to its end and then loops from 0.
    auto s = ramp(100);
    auto first = s->play(framesToMs(50) + 0.001);
    std::shared_ptr<SoundChannel> second;
    first->onComplete = [&](SoundChannel& c) {
        c.onComplete = nullptr;
        second = s->play(0, SoundChannel::LOOP_FOREVER);
    };
    host.pullAudio(60);
    mixer.deliverCompletions();
    ASSERT_TRUE(second);
    auto l = left(120);
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(l[100], 0);
    EXPECT_EQ(l[119], 19);
    EXPECT_TRUE(first->onComplete == nullptr);
}

// Channels come from a pool: one the game still holds is never given out again, however many
// starts follow, and one it let go of comes back made new (its sound, volume, no handler).
TEST_F(MixerTest, PooledChannelsAreReusedOnlyOnceLetGo) {
    auto s = ramp(10);
    auto kept = s->play(0, 0, 0.5);
    ASSERT_TRUE(kept);
    int heard = 0;
    kept->onComplete = [&](SoundChannel&) { ++heard; };
    host.pullAudio(20);
    mixer.deliverCompletions();
    ASSERT_EQ(heard, 1);
    const SoundChannel* dropped = nullptr;
    for (int i = 0; i < SoundMixer::POOLED_CHANNELS * 2; ++i) {
        auto c = ramp(5)->play(0, 0, 1);
        ASSERT_TRUE(c);
        EXPECT_NE(c, kept);
        dropped = c.get();
        host.pullAudio(10);
        mixer.deliverCompletions();
    }
    EXPECT_EQ(kept->position(), framesToMs(10)) << "the ended channel the game holds is as it was";
    EXPECT_EQ(kept->sound(), s);
    // The pool goes round: a channel let go of is the one a later start gets once the others
    // have been given out, made new for its sound.
    std::shared_ptr<SoundChannel> again;
    for (int i = 0; i < SoundMixer::POOLED_CHANNELS * 2 && again.get() != dropped; ++i) {
        again = s->play(framesToMs(2), 0, 0.25);
        ASSERT_TRUE(again);
        if (again.get() == dropped) break;
        host.pullAudio(10);
        mixer.deliverCompletions();
    }
    ASSERT_EQ(again.get(), dropped);
    EXPECT_EQ(again->sound(), s);
    EXPECT_FLOAT_EQ(float(again->volume()), 0.25f);
    EXPECT_FALSE(again->onComplete);
}

} // namespace

namespace {

// The audio side on its own thread while the game side starts, changes and stops channels:
// the handoff must neither lose a completion nor crash (run it under the sanitizers).
TEST(MixerThreads, GameAndAudioSidesShareChannelsSafely) {
    SoundMixer& mixer = SoundMixer::shared();
    mixer.stopAll();
    std::atomic<bool> run{true};
    std::thread audio([&] {
        std::vector<int16_t> block(512 * 2);
        while (run)
            mixer.mix(block.data(), 512);
    });
    auto shortSound = Sound::fromSamples(std::vector<int16_t>(300 * 2, 50));
    int started = 0, completed = 0, stopped = 0;
    for (int i = 0; i < 2000; ++i) {
        auto c = shortSound->play(0, i % 3 == 0 ? 2 : 1, 0.5);
        if (c) {
            ++started;
            c->onComplete = [&](SoundChannel&) { ++completed; };
            if (i % 7 == 0) {
                c->setVolume(2);
                c->stop();
                ++stopped;
            }
        }
        if (i % 50 == 0) mixer.deliverCompletions();
    }
    // Let everything still playing end, then collect.
    for (int i = 0; i < 2000 && mixer.playingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run = false;
    audio.join();
    mixer.deliverCompletions();
    EXPECT_GT(started, 0);
    EXPECT_EQ(mixer.playingCount(), 0);
    // A stop can come just after the end was queued; such a channel reports nothing, so every
    // started channel that was not stopped completed exactly once.
    EXPECT_EQ(completed, started - stopped);
}

} // namespace

// The app with a host that pulls audio on a thread of its own, as the desktop host's sound
// device does: frames start, retune and stop sounds while the audio thread mixes them.
// Meant to be run under ThreadSanitizer (the tsan preset) as well.
#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "runtime/SoundMixer.h"
#include "runtime/Stage.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Pulls 512-frame blocks from the callback on its own thread until the audio is closed;
// closing waits for a running pull, so no call comes after it.
class ThreadedAudioHost : public HeadlessHost {
  public:
    std::atomic<long> pulls{0};

    ~ThreadedAudioHost() override { closeAudio(); }
    bool openAudio(AudioCallback callback) override {
        closeAudio();
        running_ = true;
        thread_ = std::thread([this, callback = std::move(callback)] {
            std::vector<int16_t> block(512 * 2);
            while (running_) {
                callback(block.data(), 512);
                ++pulls;
                std::this_thread::yield();
            }
        });
        return true;
    }
    void closeAudio() override {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

TEST(AppAudioThread, FramesPlayAndStopSoundsWhileTheAudioThreadMixes) {
    SoundMixer::shared().stopAll();
    ThreadedAudioHost host;
    auto app = std::make_unique<App>(host);
    ASSERT_TRUE(app->audioOpen());
    auto shortSound = Sound::fromSamples(std::vector<int16_t>(300 * 2, 40));
    int started = 0, stopped = 0, completed = 0;
    std::vector<std::shared_ptr<SoundChannel>> kept;
    int listener = app->stage->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // Each frame reads the channels it kept and starts a new one; every fifth is stopped.
        for (const auto& c : kept)
            c->setVolume(c->position() > 1 ? 0.25 : 0.5);
        auto c = shortSound->play(0, 1, 0.5);
        if (!c) return;
        ++started;
        c->onComplete = [&](SoundChannel&) { ++completed; };
        if (started % 5 == 0) {
            c->stop();
            ++stopped;
        }
        kept.push_back(c);
        if (kept.size() > 8) kept.erase(kept.begin());
    });
    for (int i = 0; i < 60; ++i)
        app->step();
    // The frames run on a fake clock, the audio thread in real time: let the last ones end.
    for (int i = 0; i < 2000 && SoundMixer::shared().playingCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app->stage->removeEventListener(Event::ENTER_FRAME, listener);
    app->step();
    EXPECT_GT(started, 0);
    EXPECT_EQ(completed, started - stopped);
    EXPECT_GT(host.pulls.load(), 0);

    app.reset(); // closes the audio: the thread is joined and pulls no more
    long after = host.pulls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(host.pulls.load(), after);
}

} // namespace

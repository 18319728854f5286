#pragma once
// The sound manager on the headless host's clock and audio: an App steps frames, the mixer
// fills the recording, a root of our own carries the fade handler. Sounds are made here:
// levels (a constant sample) and ramps (the sample tells the position).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "runtime/SoundMixer.h"
#include "runtime/Sprite.h"
#include "sound/SoundManager.h"

// The largest magnitude in `frames` stereo frames.
inline int loudest(const int16_t* samples, size_t frames) {
    int m = 0;
    for (size_t i = 0; i < 2 * frames; ++i)
        m = std::max(m, std::abs(int(samples[i])));
    return m;
}

inline void resetSoundManager() {
    SoundMixer::shared().stopAll();
    SoundManager::sounds.clear();
    SoundManager::volumes.clear();
    SoundManager::soundChannels.clear();
    SoundManager::soundLoops.clear();
    SoundManager::musicTimes.clear();
    SoundManager::expendableChannels.clear();
    SoundManager::expendableSounds.clear();
    SoundManager::currentMusic.clear();
    SoundManager::sfx = true;
    SoundManager::music = true;
    SoundManager::loopsPaused = false;
    SoundManager::setFrameEvents(nullptr);
}

class SoundStage : public ::testing::Test {
  protected:
    static constexpr int RAMP_DIVISOR = 4;
    HeadlessHost host;
    std::unique_ptr<App> app;
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();

    void SetUp() override {
        resetSoundManager();
        app = std::make_unique<App>(host);
        SoundManager::setFrameEvents(root);
        app->step(); // the first frame is due at once: from here each frame is 1470 frames
    }
    void TearDown() override {
        resetSoundManager();
        app.reset();
    }

    static int msToFrames(double ms) { return int(ms * Sound::RATE / 1000.0); }
    // Mono, every sample `level`.
    static std::shared_ptr<Sound> level(double ms, int16_t value = 10000) {
        return Sound::fromSamples(std::vector<int16_t>(size_t(msToFrames(ms)), value), 1);
    }
    // Mono, sample i = i / RAMP_DIVISOR: a recorded sample at volume 1 gives the position.
    static std::shared_ptr<Sound> ramp(double ms) {
        std::vector<int16_t> s(size_t(msToFrames(ms)));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(i / RAMP_DIVISOR);
        return Sound::fromSamples(std::move(s), 1);
    }
    void add(const std::shared_ptr<Sound>& s, const std::string& name, double volume = 1) {
        SoundManager::addSound(s, name, volume);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app->step();
    }
    // The left sample at the end of the last frame's audio.
    int lastSample() const { return host.recording[host.recording.size() - 2]; }
    // The largest magnitude in the last `n` frames of audio.
    int loudest(int n) const {
        const size_t frames = std::min(host.recording.size() / 2, size_t(n));
        return ::loudest(host.recording.data() + host.recording.size() - 2 * frames, frames);
    }
    std::shared_ptr<SoundChannel> channel(const std::string& name) {
        auto it = SoundManager::soundChannels.find(name);
        return it == SoundManager::soundChannels.end() ? nullptr : it->second;
    }
    std::shared_ptr<SoundLoop> loop(const std::string& name) {
        auto it = SoundManager::soundLoops.find(name);
        return it == SoundManager::soundLoops.end() ? nullptr : it->second;
    }
};

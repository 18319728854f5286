// The sound paths of a frame: the queue flushing a busy step, and the mixer filling one
// device block from a full pool of channels.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "runtime/SoundMixer.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"

namespace {

// A second of a mono tone.
std::shared_ptr<Sound> tone(int16_t level) {
    std::vector<int16_t> s(Sound::RATE);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t((i % 100) < 50 ? level : -level);
    return Sound::fromSamples(std::move(s), 1);
}

void resetRegistry() {
    SoundMixer::shared().stopAll();
    SoundManager::soundChannels.clear();
    SoundManager::expendableChannels.clear();
    SoundManager::expendableSounds.clear();
}

// 30 names requested in one step; the channels of the last flush are freed untimed.
void BM_SoundQueuePlay30(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        names.push_back("bench" + std::to_string(i));
        SoundManager::addSound(tone(int16_t(100 + i)), names.back(), 0.5);
    }
    SoundManager::sfx = true;
    SoundQueue q;
    for (auto _ : state) {
        state.PauseTiming();
        resetRegistry();
        for (const auto& n : names)
            q.add(n, 0.6);
        state.ResumeTiming();
        q.play();
    }
    resetRegistry();
    for (const auto& n : names) {
        SoundManager::sounds.erase(n);
        SoundManager::volumes.erase(n);
    }
}
BENCHMARK(BM_SoundQueuePlay30);

// One 1024-frame block from 32 looping channels, mono and stereo.
void BM_MixerBlock32(benchmark::State& state) {
    SoundMixer& mixer = SoundMixer::shared();
    mixer.stopAll();
    auto mono = tone(300);
    std::vector<int16_t> both(size_t(Sound::RATE) * 2, 200);
    auto stereo = Sound::fromSamples(std::move(both), 2);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i)
        channels.push_back((i % 4 == 0 ? stereo : mono)->play(i, SoundChannel::LOOP_FOREVER, 0.3));
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    mixer.stopAll();
}
BENCHMARK(BM_MixerBlock32);

} // namespace

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SoundChannel;

// A sound held in memory as 44.1 kHz 16-bit PCM, mono or stereo, ready to be started on a
// channel. Mono stays mono (half the memory); the mixer plays it to both sides. Sounds are
// shared and never change once made, so the audio thread may read them freely.
class Sound : public std::enable_shared_from_this<Sound> {
  public:
    static constexpr int RATE = 44100;

    // Interleaved frames of `channels` samples each (stereo: left first).
    std::vector<int16_t> samples;
    int channels = 2;

    // Takes interleaved samples of 1 (mono) or 2 channels.
    static std::shared_ptr<Sound> fromSamples(std::vector<int16_t> interleaved, int channels = 2);
    // A 44.1 kHz 16-bit PCM WAV file, mono or stereo. Anything else, or a damaged file, gives
    // nullptr and a reason in `error` (which names the file).
    static std::shared_ptr<Sound> loadWav(const std::string& path, std::string* error = nullptr);
    // Checks a WAV file as loadWav does without keeping its samples: the frame count, or -1
    // and the reason in `error`.
    static int64_t probeWav(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Sound> decodeWav(const std::vector<uint8_t>& bytes,
                                            std::string* error = nullptr);

    int64_t frames() const { return int64_t(samples.size() / size_t(channels)); }
    // Length in milliseconds.
    double length() const { return double(frames()) * 1000.0 / RATE; }

    // Starts the sound on the shared mixer at `startMs`, played once (loops 0 or 1), `loops`
    // times, or for ever (SoundChannel::LOOP_FOREVER); each loop goes back to `startMs`.
    // Gives nullptr when every channel is taken.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, double volume = 1) const;
};

#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Sound;
class SoundChannel;

// Mixes the playing channels into the host's audio stream, through a limiter on the sum so a
// pile-up of loud sounds never clips. The game thread starts channels;
// the audio callback calls mix(); a mutex guards the voice list between the two, held only
// for the length of one block. Ended channels wait in a queue until the game thread calls
// deliverCompletions() in its next frame.
class SoundMixer {
  public:
    // How many sounds play at once; a start beyond that gets no channel.
    static constexpr int MAX_CHANNELS = 32;
    // The limiter's ceiling (about -1 dBFS): the mix never leaves it. A mix that stays under it
    // passes untouched; above it the gain drops at once and recovers over RELEASE_SECONDS.
    static constexpr float LIMIT = 29000.0f;
    static constexpr float RELEASE_SECONDS = 0.15f;

    // The mixer the runtime's sounds play on.
    static SoundMixer& shared();

    // Gives nullptr when MAX_CHANNELS are playing or the sound is missing.
    std::shared_ptr<SoundChannel> start(std::shared_ptr<const Sound> sound, double startMs,
                                        int loops, double volume);
    // Audio thread: writes `frames` stereo frames into `out`.
    void mix(int16_t* out, int frames);
    // Game thread: runs the completion handlers of the channels that ended since the last call.
    void deliverCompletions();
    // Stops every channel and drops pending completions.
    void stopAll();
    int playingCount();

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<SoundChannel>> voices_;
    std::vector<std::shared_ptr<SoundChannel>> completed_;
    std::vector<float> accum_;
    // The limiter's gain, 1 when the mix is quiet.
    float gain_ = 1.0f;

    void sweepLocked();
    void limitInto(int16_t* out);
};

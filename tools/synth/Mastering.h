#pragma once
#include <cstdint>
#include <vector>

// The last steps every rendered sound goes through, effects and music alike: the offset taken
// out, the ends made silent, the peak set and the samples rounded to 16 bits.
class Mastering {
  public:
    // A 15 Hz high-pass, so no sound starts or ends on an offset.
    static void removeOffset(std::vector<float>& samples);
    // Short ramps at both ends (a one-shot must not click on or off).
    static void fadeEnds(std::vector<float>& samples, double inSeconds, double outSeconds);
    // Scales so the largest sample sits at peakDb (decibels below full scale).
    static void normalise(std::vector<float>& samples, double peakDb);
    static std::vector<int16_t> toPcm16(const std::vector<float>& samples);
};

#pragma once
#include <cstdint>
#include <vector>

// Measures of a rendered sound for the asset checks and the render report.
class SignalStats {
  public:
    // Decibels below full scale (32767); -inf for silence.
    static double peakDb(const std::vector<int16_t>& s);
    static double rmsDb(const std::vector<int16_t>& s);
    // The loudest 50 ms stretch, in decibels: what a player hears of a short sound.
    static double loudestRmsDb(const std::vector<int16_t>& s);
    // Normalised correlation over the shorter length: 1 for a copy or a louder copy.
    static double correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b);
    // The jump from the last sample back to the first, over the step that one in a thousand
    // steps inside the sound passes: at most about 1 when a loop joins without a click.
    static double joinRatio(const std::vector<int16_t>& s);
};

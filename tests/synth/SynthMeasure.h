#pragma once
#include "SynthConstants.h"

#include <cmath>
#include <cstddef>
#include <vector>

// Small measures of rendered samples for the synthesiser's tests.
namespace synth_test {

// Sign changes from negative to positive over [from, to): one per period of a plain tone.
inline int upCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        n += s[i - 1] < 0.0f && s[i] >= 0.0f;
    return n;
}

inline double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The strength of one frequency (Goertzel), for where a voice puts its energy.
inline double strengthAt(const std::vector<float>& s, double hz) {
    const double w = 2.0 * synth::PI * hz / synth::SAMPLE_RATE, c = 2.0 * std::cos(w);
    double a = 0.0, b = 0.0;
    for (float x : s) {
        const double next = x + c * a - b;
        b = a;
        a = next;
    }
    return std::sqrt(a * a + b * b - c * a * b) / double(s.size());
}

inline size_t seconds(double s) {
    return size_t(std::lround(s * synth::SAMPLE_RATE));
}

} // namespace synth_test

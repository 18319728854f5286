/*
 * Finishing steps for a buffer of samples: three work in place, on its offset, its ends and its
 * peak, and the last turns it into 16-bit values, clamping what goes beyond full scale.
 */
#include "Mastering.h"

#include "HighPass.h"
#include "SynthConstants.h"

#include <algorithm>
#include <cmath>

void Mastering::removeOffset(std::vector<float>& samples) {
    HighPass filter;
    filter.set(15.0);
    for (float& s : samples)
        s = float(filter.process(s));
}

void Mastering::fadeEnds(std::vector<float>& samples, double inSeconds, double outSeconds) {
    const size_t n = samples.size();
    const size_t in = std::min(n, size_t(inSeconds * synth::SAMPLE_RATE));
    const size_t out = std::min(n, size_t(outSeconds * synth::SAMPLE_RATE));
    for (size_t i = 0; i < in; ++i)
        samples[i] *= float(double(i) / double(in));
    for (size_t i = 0; i < out; ++i)
        samples[n - 1 - i] *= float(double(i) / double(out));
}

void Mastering::normalise(std::vector<float>& samples, double peakDb) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // Silence and an empty buffer end here, before the division by zero.
    if (peak <= 0.0f) return;
    // With peakDb = -6 the target is about 0.5, so a peak of 0.25 is doubled.
    const float scale = float(std::pow(10.0, peakDb / 20.0) / peak);
    for (float& s : samples)
        s *= scale;
}

std::vector<int16_t> Mastering::toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = int16_t(std::clamp(std::lround(samples[i] * 32767.0f), -32767L, 32767L));
    return out;
}

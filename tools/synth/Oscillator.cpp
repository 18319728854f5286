/*
 * Generates a waveform one sample per call from a phase that runs from 0 to 1 and is kept between
 * calls, so the frequency may change at each sample without a jump in the wave. Square and saw
 * then have their jumps softened by polyBlep.
 */
#include "Oscillator.h"

#include "SynthConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// The correction that rounds a step at phase 0 over one sample on each side.
double polyBlep(double t, double dt) {
    // Just after the jump the correction starts at -1 and fades to 0 within one sample; just
    // before it, the second branch climbs from 0 to 1. On a rising edge from -1 to 1, phase 0 thus
    // yields 0, the midpoint.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

double Oscillator::next(double freq, double duty) {
    // The upper limit keeps the advance to half a period, so the single subtraction at the end is
    // enough to bring the phase back below 1.
    const double dt = std::clamp(freq / synth::SAMPLE_RATE, 1e-7, 0.5);
    const double p = phase_;
    double out = 0.0;
    switch (wave_) {
    case ToneLayer::Wave::Square: {
        const double d = std::clamp(duty, 0.05, 0.95);
        // The square rises at phase 0 and falls at d. The fmod shifts the falling edge to phase 0,
        // where polyBlep expects it, and the minus sign turns the correction over.
        out = (p < d ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(std::fmod(p - d + 1.0, 1.0), dt);
        break;
    }
    case ToneLayer::Wave::Saw:
    case ToneLayer::Wave::Buzz:
        out = 2.0 * p - 1.0 - polyBlep(p, dt);
        break;
    case ToneLayer::Wave::Sine:
        out = std::sin(2.0 * synth::PI * p);
        break;
    case ToneLayer::Wave::Triangle:
        out = 4.0 * std::abs(p - 0.5) - 1.0;
        break;
    case ToneLayer::Wave::Noise: {
        // Sixteen fresh values per period: low pitches rumble, high ones hiss.
        const int before = int(p * 16.0);
        const int after = int((p + dt) * 16.0);
        // held_ starts at 0, which makes the first call draw a value. At the end of a period the
        // second index reaches 16, so the wrap draws one too.
        if (before != after || held_ == 0.0) held_ = random_.bipolar();
        out = held_;
        break;
    }
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return out;
}

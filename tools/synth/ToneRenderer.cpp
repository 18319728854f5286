/*
 * Computes one layer sample by sample as a source shaped by pitch, filters, envelope and syllable
 * gate. The helpers are pure functions of the layer and the time since its delay ended; what
 * carries over between samples lives in the ToneChain. The render method must therefore step
 * through time in order, and it refreshes the chain's slower settings at a fixed stride to save
 * work.
 */
#include "ToneRenderer.h"

#include "SynthConstants.h"
#include "ToneChain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int COEFFICIENT_STRIDE = 16; // samples between filter coefficient updates

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

double toneLength(const ToneLayer& l) {
    return l.attack + l.sustain + l.decay;
}

} // namespace

// Rises to 1, jumps to 1 + punch and slides back to 1 over the sustain, then decays along a
// square: halfway through the decay a quarter is left. The attack lasts at least 1 ms, which
// avoids both a click and a division by zero.
double ToneRenderer::envelope(const ToneLayer& l, double t) {
    const double attack = std::max(l.attack, 0.001);
    if (t < attack) return t / attack;
    t -= attack;
    if (t < l.sustain) return 1.0 + l.punch * (1.0 - t / l.sustain);
    t -= l.sustain;
    if (l.decay <= 0.0 || t >= l.decay) return 0.0;
    const double u = 1.0 - t / l.decay;
    return u * u;
}

// Cuts the tone into equal slots, each with a burst and then silence. A 0.6 s tone with 3
// syllables and a gap of 0.3 has slots of 0.2 s that sound for 0.14 s.
double ToneRenderer::syllableGate(const ToneLayer& l, double t) {
    if (l.syllables <= 1) return 1.0;
    const double slot = toneLength(l) / l.syllables;
    const double on = slot * (1.0 - std::clamp(l.gap, 0.0, 0.9));
    const double in = std::fmod(t, slot);
    if (in >= on) return 0.0;
    // The ramps take 6 ms, or a quarter of a very short burst, so both always fit and no burst
    // edge clicks.
    const double edge = std::min(0.006, on * 0.25);
    const double rise = std::min(in / edge, 1.0), fall = std::min((on - in) / edge, 1.0);
    return std::min(rise, fall);
}

double ToneRenderer::contourPitch(const ToneLayer& l, double fraction) {
    const auto& c = l.contour;
    if (c.empty()) return l.freq;
    if (fraction <= c.front().first) return c.front().second;
    for (size_t i = 1; i < c.size(); ++i)
        if (fraction <= c[i].first) {
            // The floor avoids a division by zero when two points share a fraction.
            const double span = std::max(c[i].first - c[i - 1].first, 1e-9);
            const double u = (fraction - c[i - 1].first) / span;
            // Interpolates the logarithm, so pitch moves evenly to the ear: halfway from 200 to
            // 800 Hz is 400, not 500. This needs contour frequencies above zero.
            return std::exp(lerp(std::log(c[i - 1].second), std::log(c[i].second), u));
        }
    return c.back().second;
}

double ToneRenderer::pitch(const ToneLayer& l, double t) {
    // A repeat restarts the slide and the arpeggio, while contour and vibrato keep running on the
    // full time. With repeat 0.1, t = 0.25 gives a local time of 0.05.
    const double local = l.repeat > 0.0 ? std::fmod(t, l.repeat) : t;
    double f = contourPitch(l, t / std::max(toneLength(l), 1e-6));
    // Slide is a speed in octaves per second and slideAccel its change, so this is distance under
    // constant acceleration: slide 1 for 0.5 s raises the pitch by half an octave.
    f *= std::exp2(l.slide * local + 0.5 * l.slideAccel * local * local);
    if (l.arpTime > 0.0 && local >= l.arpTime) f *= l.arpMult;
    if (l.vibDepth != 0.0)
        f *= std::exp2(l.vibDepth / 12.0 * std::sin(2.0 * synth::PI * l.vibRate * t));
    return std::max(f, l.minFreq);
}

std::vector<float> ToneRenderer::render(const ToneLayer& l, uint32_t seed) {
    const int delay = int(std::lround(l.delay * synth::SAMPLE_RATE));
    const int count = int(std::lround(toneLength(l) * synth::SAMPLE_RATE));
    std::vector<float> out(size_t(delay + count), 0.0f);
    ToneChain chain(l, seed);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / synth::SAMPLE_RATE;
        // Sample 0 is a multiple of the stride, so the filters are tuned before the first sample
        // passes through them.
        if (i % COEFFICIENT_STRIDE == 0) chain.retune(t, double(i) / std::max(count, 1));
        const double s = chain.shape(chain.source(pitch(l, t), t));
        out[size_t(delay + i)] = float(s * envelope(l, t) * syllableGate(l, t) * l.gain);
    }
    return out;
}

/*
 * Mixes the notes of a pattern into one float buffer and masters it to 16-bit samples. The render
 * method sizes the buffer, and renderNote adds each note to it through its own oscillator,
 * optional low-pass and envelope. What follows depends on the loop flag: a loop is filtered as a
 * circle and gets no fades, while a track played once has its ends ramped. The peak is set last,
 * because the earlier steps change it.
 */
#include "MusicRenderer.h"

#include "HighPass.h"
#include "Mastering.h"
#include "Oscillator.h"
#include "StateVariableFilter.h"
#include "SynthConstants.h"

#include <cmath>

namespace {

// Equal temperament around note 69 at 440 Hz: twelve notes up, 81 gives 880 Hz.
double midiHz(int midi) {
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

} // namespace

// Level of a note t seconds after its start, for a key held for the given time. With attack 0.004,
// decay 0.12 and sustain 0.6, the level at 0.064 s is halfway down the decay, 0.8.
double MusicRenderer::noteEnvelope(const MusicPattern::Channel& c, double t, double held) {
    auto whileHeld = [&](double u) {
        if (u < c.attack) return u / c.attack;
        u -= c.attack;
        if (u < c.decay) return 1.0 - (1.0 - c.sustain) * u / c.decay;
        return c.sustain;
    };
    if (t < held) return whileHeld(t);
    const double r = (t - held) / c.release;
    // The release starts from the level reached when the key went up, so a note let go during its
    // attack or decay does not jump. The square makes it fall quickly at first: halfway through, a
    // quarter is left.
    return r >= 1.0 ? 0.0 : whileHeld(held) * (1.0 - r) * (1.0 - r);
}

void MusicRenderer::renderNote(const MusicPattern& p, const MusicPattern::Channel& c,
                               const MusicPattern::Note& n, uint32_t seed,
                               std::vector<float>& out) {
    const double held = n.length * p.stepSeconds();
    const long count = std::lround((held + c.release) * synth::SAMPLE_RATE);
    // Rounded from the track's start and not from the previous note, so fractional steps do not
    // add up to drift. At 120 bpm a quarter-beat step is 5512.5 samples, yet step 2 lands exactly
    // on 11025.
    const long start = std::lround(n.step * p.stepSeconds() * synth::SAMPLE_RATE);
    const long size = long(out.size());
    Oscillator osc(c.wave, seed);
    StateVariableFilter lowpass;
    if (c.lowpass > 0.0) lowpass.set(c.lowpass, 0.0);
    const double hz = midiHz(n.midi);
    for (long i = 0; i < count; ++i) {
        // In a loop of 705600 samples, position 705600 becomes 0. A note longer than the whole
        // loop comes round again and adds to itself.
        const long at = p.loop ? (start + i) % size : start + i;
        if (at >= size) break;
        const double t = double(i) / synth::SAMPLE_RATE;
        // Vibrato only on held notes, after they have settled.
        double f = hz;
        if (c.vibDepth != 0.0) {
            // The depth, in semitones, is zero up to 0.15 s, half at 0.275 s and full from 0.4 s.
            const double vib = c.vibDepth * std::min(std::max(t - 0.15, 0.0) * 4.0, 1.0);
            f *= std::exp2(vib / 12.0 * std::sin(2.0 * synth::PI * c.vibRate * t));
        }
        double s = osc.next(f, c.duty);
        if (c.lowpass > 0.0) {
            lowpass.process(s);
            s = lowpass.low();
        }
        out[size_t(at)] += float(s * noteEnvelope(c, t, held) * n.velocity * c.gain);
    }
}

void MusicRenderer::removeOffsetAround(std::vector<float>& samples) {
    // A first pass settles the filter on the end of the loop, so the second starts where the
    // loop comes round from.
    HighPass filter;
    filter.set(15.0);
    for (float s : samples)
        filter.process(s);
    for (float& s : samples)
        s = float(filter.process(s));
}

std::vector<int16_t> MusicRenderer::render(const MusicPattern& p) {
    const long bars = long(p.bars) * p.barSamples();
    const long tail = p.loop ? 0 : std::lround(p.tail * synth::SAMPLE_RATE);
    std::vector<float> mix(size_t(bars + tail), 0.0f);
    // Each note takes the next seed, so noise notes do not repeat the same grain. Adding or moving
    // a note therefore changes the noise of those after it.
    uint32_t seed = p.seed;
    for (const auto& channel : p.channels)
        for (const auto& note : channel.notes)
            renderNote(p, channel, note, seed++, mix);
    if (p.loop) {
        removeOffsetAround(mix);
    } else {
        // The offset goes first: the filter could lift the ends off zero again if it ran after the
        // fades.
        Mastering::removeOffset(mix);
        Mastering::fadeEnds(mix, 0.001, p.tail);
    }
    Mastering::normalise(mix, p.peakDb);
    return Mastering::toPcm16(mix);
}

/*
 * Renders short tones to sample vectors and judges them by measurement instead of against stored
 * waveforms. The tests start from one plain layer, change the few fields in question and render
 * it. They then count upward crossings for pitch, take the RMS for loudness, average samples for
 * balance or probe one frequency. Windows are written in seconds and turned into sample indices,
 * so they don't depend on the sample rate. The second argument of render is a seed; it stays fixed
 * except where noise itself is compared.
 */
#include "ToneRenderer.h"
#include "SynthMeasure.h"

#include <gtest/gtest.h>

// The sfxr-style tone: waves at their pitch, envelopes of their length, slides, arpeggio,
// duty, filters, syllables, and a voice's formants.
namespace {

using namespace synth_test;
using Wave = ToneLayer::Wave;

// Attack and decay are a millisecond each, so nearly the whole sound is sustain and a window
// inside it needs no allowance for the envelope.
ToneLayer steady(Wave wave, double freq, double length = 0.5) {
    ToneLayer l;
    l.wave = wave;
    l.freq = freq;
    l.attack = 0.001;
    l.sustain = length;
    l.decay = 0.001;
    return l;
}

TEST(ToneRenderer, EachWavePlaysAtItsPitch) {
    for (Wave wave : {Wave::Square, Wave::Saw, Wave::Sine, Wave::Triangle}) {
        const auto s = ToneRenderer::render(steady(wave, 441.0), 1);
        // 441 periods a second: 88 in 0.2 s, give or take the edges.
        EXPECT_NEAR(upCrossings(s, seconds(0.1), seconds(0.3)), 88, 2) << int(wave);
    }
}

TEST(ToneRenderer, NoiseGrainFollowsThePitch) {
    const auto low = ToneRenderer::render(steady(Wave::Noise, 60.0), 3);
    const auto high = ToneRenderer::render(steady(Wave::Noise, 8000.0), 3);
    // The pitches differ by a factor of over 130, but noise has no exact crossing count, so the
    // test asks only for four times as many.
    EXPECT_GT(upCrossings(high, 0, high.size()), 4 * upCrossings(low, 0, low.size()));
}

TEST(ToneRenderer, LengthIsDelayPlusEnvelopeWithSilenceFirst) {
    ToneLayer l = steady(Wave::Square, 300.0, 0.1);
    l.delay = 0.05;
    l.attack = 0.02;
    l.decay = 0.2;
    const auto s = ToneRenderer::render(l, 1);
    // 0.05 delay + 0.02 attack + 0.1 sustain + 0.2 decay = 0.37 s.
    EXPECT_EQ(s.size(), seconds(0.37));
    EXPECT_EQ(rms(s, 0, seconds(0.05)), 0.0);
    // Full level while it sustains, fading through the decay.
    EXPECT_GT(rms(s, seconds(0.08), seconds(0.16)), 0.9);
    // The decay runs from 0.17 to 0.37 s, so this window is its last quarter.
    EXPECT_LT(rms(s, seconds(0.32), seconds(0.37)), 0.1);
}

TEST(ToneRenderer, PunchStartsTheSustainLouder) {
    ToneLayer l = steady(Wave::Square, 300.0, 0.2);
    l.punch = 1.0;
    const auto s = ToneRenderer::render(l, 1);
    // The second window ends before the sustain does at about 0.2 s, so the decay can't account
    // for the difference.
    EXPECT_GT(rms(s, 0, seconds(0.02)), 1.5 * rms(s, seconds(0.17), seconds(0.19)));
}

TEST(ToneRenderer, SlideRepeatAndArpeggioMoveThePitch) {
    ToneLayer slide = steady(Wave::Sine, 200.0, 1.0);
    slide.slide = 1.0; // an octave a second
    auto s = ToneRenderer::render(slide, 1);
    const int early = upCrossings(s, 0, seconds(0.1));
    const int late = upCrossings(s, seconds(0.9), seconds(1.0));
    EXPECT_NEAR(double(late) / early, 1.87, 0.15); // 2^0.95 / 2^0.05

    slide.repeat = 0.5; // the slide starts over halfway
    s = ToneRenderer::render(slide, 1);
    // Without the repeat the pitch here would be about 200 * 2^0.55 = 293 Hz, or 29 crossings
    // instead of about 21.
    EXPECT_NEAR(upCrossings(s, seconds(0.5), seconds(0.6)), early, 1);

    ToneLayer arp = steady(Wave::Square, 200.0, 0.4);
    arp.arpMult = 1.5;
    arp.arpTime = 0.2;
    s = ToneRenderer::render(arp, 1);
    EXPECT_NEAR(upCrossings(s, seconds(0.0), seconds(0.2)), 40, 1);
    EXPECT_NEAR(upCrossings(s, seconds(0.2), seconds(0.4)), 60, 1);
}

TEST(ToneRenderer, VibratoSwingsThePeriod) {
    ToneLayer l = steady(Wave::Sine, 400.0, 1.0);
    l.vibDepth = 2.0;
    l.vibRate = 2.0; // up for a quarter second, down the next
    const auto s = ToneRenderer::render(l, 1);
    // Unswung, both windows would hold 100 periods.
    EXPECT_GT(upCrossings(s, 0, seconds(0.25)), upCrossings(s, seconds(0.25), seconds(0.5)) + 8);
}

TEST(ToneRenderer, DutySetsTheSquaresBalanceAndSweeps) {
    auto mean = [](const std::vector<float>& s, size_t from, size_t to) {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += s[i];
        return sum / double(to - from);
    };
    ToneLayer l = steady(Wave::Square, 441.0, 1.0);
    l.duty = 0.25;
    auto s = ToneRenderer::render(l, 1);
    // A quarter of each period at +1 and the rest at -1 averages 0.25 - 0.75 = -0.5.
    EXPECT_NEAR(mean(s, seconds(0.1), seconds(0.9)), -0.5, 0.02);
    l.dutySweep = 0.5;
    s = ToneRenderer::render(l, 1);
    // After 0.975 s the duty has grown to about 0.25 + 0.49 = 0.74, which gives a mean near 2 *
    // 0.74 - 1 = 0.48.
    EXPECT_NEAR(mean(s, seconds(0.95), seconds(1.0)), 0.45, 0.05);
}

TEST(ToneRenderer, LowAndHighPassTakeTheirSideAway) {
    const ToneLayer plain = steady(Wave::Square, 2000.0);
    ToneLayer low = plain;
    low.lowpass = 300.0;
    const double full = rms(ToneRenderer::render(plain, 1), seconds(0.1), seconds(0.4));
    EXPECT_LT(rms(ToneRenderer::render(low, 1), seconds(0.1), seconds(0.4)), full * 0.3);

    // A sine has no overtones, so nothing of it lies above the cutoff; a square's harmonics would
    // pass and hide the effect.
    const ToneLayer bass = steady(Wave::Sine, 150.0);
    ToneLayer high = bass;
    high.highpass = 3000.0;
    const double deep = rms(ToneRenderer::render(bass, 1), seconds(0.1), seconds(0.4));
    EXPECT_LT(rms(ToneRenderer::render(high, 1), seconds(0.1), seconds(0.4)), deep * 0.1);
}

TEST(ToneRenderer, SyllablesCutTheToneIntoBursts) {
    ToneLayer l = steady(Wave::Square, 500.0, 0.4);
    l.syllables = 4;
    l.gap = 0.5;
    const auto s = ToneRenderer::render(l, 1);
    // Counts the changes from quiet to loud. A square keeps the same magnitude throughout its
    // period, so a block of 64 samples needn't hold whole periods.
    int bursts = 0;
    bool on = false;
    for (size_t i = 0; i < s.size(); i += 64) {
        const bool loud = rms(s, i, std::min(i + 64, s.size())) > 0.3;
        bursts += loud && !on;
        on = loud;
    }
    EXPECT_EQ(bursts, 4);
}

TEST(ToneRenderer, VoiceFollowsItsContourThroughItsFormants) {
    ToneLayer v = steady(Wave::Buzz, 100.0, 0.6);
    v.contour = {{0.0, 100.0}, {1.0, 100.0}};
    v.formantsFrom = v.formantsTo = {700, 1200, 2500};
    const auto s = ToneRenderer::render(v, 1);
    // The harmonic at the first formant stands well above one in the valley after it.
    EXPECT_GT(strengthAt(s, 700.0), 4.0 * strengthAt(s, 1800.0));

    // A contour from 100 to 200 Hz.
    v.contour = {{0.0, 100.0}, {1.0, 200.0}};
    // The first formant moves down to 250 Hz so that the lowest partials, which tell the pitch,
    // come through strongly.
    v.formantsFrom = v.formantsTo = {250, 900, 2500};
    const auto rising = ToneRenderer::render(v, 1);
    const std::vector<float> first(rising.begin(), rising.begin() + long(seconds(0.05)));
    const std::vector<float> last(rising.end() - long(seconds(0.05)), rising.end());
    // 100 Hz sounds at the start and is gone at the end, where 200 Hz is the lowest partial.
    EXPECT_GT(strengthAt(first, 101.0), 3.0 * strengthAt(last, 101.0));
    // The pitch climbs about 8 Hz within each 50 ms slice, so the probes sit slightly inside the
    // contour's end values. 150 Hz lies between the partials at the end.
    EXPECT_GT(strengthAt(last, 197.0), 3.0 * strengthAt(last, 150.0));
}

TEST(ToneRenderer, SameSeedSameSamplesOtherSeedOtherNoise) {
    ToneLayer l = steady(Wave::Noise, 5000.0, 0.1);
    // Samples must match exactly, which fails if any generator state carries over from one render
    // to the next.
    EXPECT_EQ(ToneRenderer::render(l, 7), ToneRenderer::render(l, 7));
    EXPECT_NE(ToneRenderer::render(l, 7), ToneRenderer::render(l, 8));
}

} // namespace

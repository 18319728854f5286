#pragma once
#include "FormantBank.h"
#include "HighPass.h"
#include "Oscillator.h"
#include "StateVariableFilter.h"
#include "SynthConstants.h"
#include "ToneLayer.h"

#include <algorithm>
#include <cmath>

// The sound of one layer before its envelope: the oscillator (and for a voice its breath and
// formants), then the growl and the filters.
class ToneChain {
  public:
    ToneChain(const ToneLayer& l, uint32_t seed)
        : l_(l), osc_(l.wave, seed), breath_(seed * 747796405u + 1u),
          jitter_(seed * 2891336453u + 7u), growlRate_(l.growlRate) {
        if (l.highpass > 0.0) highpass_.set(l.highpass);
    }
    // The slowly changing settings, every few samples.
    void retune(double t, double fraction) {
        if (l_.lowpass > 0.0)
            lowpass_.set(l_.lowpass * std::exp2(l_.lowpassSweep * t), l_.resonance);
        if (voice()) formants_.set(l_, fraction);
        // A growl wanders a little around its rate, as a throat does.
        growlRate_ = l_.growlRate * (1.0 + 0.15 * jitter_.bipolar());
    }
    double source(double hz, double t) {
        const double duty = std::clamp(l_.duty + l_.dutySweep * t, 0.05, 0.95);
        const double s = osc_.next(hz, duty);
        if (!voice()) return s;
        return formants_.process(s * (1.0 - l_.breath) + breath_.bipolar() * l_.breath * 1.5);
    }
    double shape(double s) {
        if (l_.growl > 0.0) {
            growlPhase_ += growlRate_ / synth::SAMPLE_RATE;
            s *= 1.0 - l_.growl * (0.5 + 0.5 * std::sin(2.0 * synth::PI * growlPhase_));
        }
        if (l_.lowpass > 0.0) {
            lowpass_.process(s);
            s = lowpass_.low();
        }
        return l_.highpass > 0.0 ? highpass_.process(s) : s;
    }

  private:
    bool voice() const { return l_.wave == ToneLayer::Wave::Buzz; }
    const ToneLayer& l_;
    Oscillator osc_;
    SynthRandom breath_, jitter_;
    StateVariableFilter lowpass_;
    HighPass highpass_;
    FormantBank formants_;
    double growlPhase_ = 0.0, growlRate_;
};

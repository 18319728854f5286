#pragma once
#include "SynthConstants.h"

#include <algorithm>
#include <cmath>

// A resonant two-pole filter (the trapezoidal state-variable form), stable at any cutoff the
// records ask for; gives the low-pass and band-pass outputs of one input sample.
class StateVariableFilter {
  public:
    // resonance 0 (none) to just under 1 (rings); cutoff in hertz.
    void set(double cutoff, double resonance) {
        const double fc = std::clamp(cutoff, 10.0, synth::SAMPLE_RATE * 0.45);
        g_ = std::tan(synth::PI * fc / synth::SAMPLE_RATE);
        k_ = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.97);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    // A band of the given quality (centre over width), for formants.
    void setQ(double cutoff, double q) {
        set(cutoff, 0.0);
        k_ = 1.0 / std::max(q, 0.5);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    void process(double in) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + g_ * a1_ * v3;
        const double v2 = ic2_ + g_ * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        band_ = v1;
        low_ = v2;
    }
    double low() const { return low_; }
    double band() const { return band_; }
    // The band output scaled so its peak gain is 1 whatever the resonance.
    double bandNormalised() const { return band_ * k_; }

  private:
    double g_ = 0.1, k_ = 2.0, a1_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0, low_ = 0.0, band_ = 0.0;
};

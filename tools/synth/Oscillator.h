#pragma once
#include "SynthRandom.h"
#include "ToneLayer.h"

// One oscillator of the sfxr family: square (with a duty), saw, sine, triangle and a
// sample-and-hold noise whose grain follows the pitch. The edges of square and saw are
// smoothed (a polynomial step), so high notes do not fold back into hiss.
class Oscillator {
  public:
    explicit Oscillator(ToneLayer::Wave wave, uint32_t seed = 1) : wave_(wave), random_(seed) {}
    // One sample at a frequency in hertz and a duty of 0..1 (squares only).
    double next(double freq, double duty = 0.5);
    void restart() { phase_ = 0.0; }

  private:
    ToneLayer::Wave wave_;
    SynthRandom random_;
    double phase_ = 0.0;
    double held_ = 0.0;
};

#pragma once
#include "SynthConstants.h"

#include <cmath>

// A one-pole high-pass: takes the rumble out of noise and thins a tone.
class HighPass {
  public:
    void set(double cutoff) {
        const double rc = 1.0 / (2.0 * synth::PI * std::max(cutoff, 1.0));
        const double dt = 1.0 / synth::SAMPLE_RATE;
        a_ = rc / (rc + dt);
    }
    double process(double in) {
        out_ = a_ * (out_ + in - last_);
        last_ = in;
        return out_;
    }

  private:
    double a_ = 1.0, last_ = 0.0, out_ = 0.0;
};

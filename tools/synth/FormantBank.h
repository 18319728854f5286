#pragma once
#include "StateVariableFilter.h"
#include "ToneLayer.h"

// The buzz of a voice through its three formants, which glide from their start to their end.
class FormantBank {
    static constexpr double GAINS[3] = {1.0, 0.6, 0.35};

  public:
    void set(const ToneLayer& l, double fraction) {
        for (int i = 0; i < 3; ++i) {
            const double f = l.formantsFrom[size_t(i)] +
                             (l.formantsTo[size_t(i)] - l.formantsFrom[size_t(i)]) * fraction;
            filters_[i].setQ(f, f / (50.0 + 0.07 * f));
        }
    }
    double process(double in) {
        double out = 0.0;
        for (int i = 0; i < 3; ++i) {
            filters_[i].process(in);
            out += filters_[i].bandNormalised() * GAINS[i];
        }
        return out;
    }

  private:
    StateVariableFilter filters_[3];
};

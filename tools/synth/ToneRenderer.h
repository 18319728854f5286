#pragma once
#include "ToneLayer.h"

#include <cstdint>
#include <vector>

// Renders one layer of a record to samples (unscaled floats, silence during its delay).
class ToneRenderer {
  public:
    static std::vector<float> render(const ToneLayer& layer, uint32_t seed);

  private:
    static double envelope(const ToneLayer& layer, double t);
    static double syllableGate(const ToneLayer& layer, double t);
    static double pitch(const ToneLayer& layer, double t);
    static double contourPitch(const ToneLayer& layer, double fraction);
};

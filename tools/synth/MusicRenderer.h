#pragma once
#include "MusicPattern.h"

#include <cstdint>
#include <vector>

// Renders a music pattern. A looping track is rendered around a circle: a note that rings
// past the last bar continues at the start, so the loop joins without a click or a gap. A
// track played once rings out over its tail and fades to silence.
class MusicRenderer {
  public:
    static std::vector<int16_t> render(const MusicPattern& pattern);

  private:
    static void renderNote(const MusicPattern& p, const MusicPattern::Channel& c,
                           const MusicPattern::Note& n, uint32_t seed, std::vector<float>& out);
    static double noteEnvelope(const MusicPattern::Channel& c, double t, double held);
    static void removeOffsetAround(std::vector<float>& samples);
};

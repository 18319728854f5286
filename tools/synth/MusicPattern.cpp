/*
 * Turns tempo and metre into the length of a bar in samples: 4 beats at 120 bpm give 88200.
 */
#include "MusicPattern.h"

#include "SynthConstants.h"

#include <cmath>

long MusicPattern::barSamples() const {
    return std::lround(beatsPerBar * 60.0 / bpm * synth::SAMPLE_RATE);
}

#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

// One layer of a sound record: an sfxr-style tone (oscillator, envelope, slides, filters) or,
// with the wave "buzz", a voice (a pitched buzz through three moving formants). Units are
// seconds, hertz, octaves per second and semitones; every field has a quiet default.
struct ToneLayer {
    enum class Wave { Square, Saw, Sine, Triangle, Noise, Buzz };
    Wave wave = Wave::Square;
    double gain = 1.0;
    double delay = 0.0;

    double attack = 0.005, sustain = 0.05, punch = 0.0, decay = 0.1;

    double freq = 440.0, slide = 0.0, slideAccel = 0.0, minFreq = 20.0;
    double vibDepth = 0.0, vibRate = 0.0;
    double duty = 0.5, dutySweep = 0.0;
    double arpMult = 1.0, arpTime = 0.0;
    double repeat = 0.0;

    double lowpass = 0.0, lowpassSweep = 0.0, resonance = 0.0;
    double highpass = 0.0;

    // Voices: pitch contour as (fraction of the layer, hertz) points, formants at the start
    // and the end, breath noise mixed into the buzz, a growl (slow rough amplitude
    // modulation) and syllables (the layer cut into bursts).
    std::vector<std::pair<double, double>> contour;
    std::array<double, 3> formantsFrom{700, 1200, 2500}, formantsTo{700, 1200, 2500};
    double breath = 0.0, growl = 0.0, growlRate = 30.0;
    int syllables = 1;
    double gap = 0.3;

    double length() const { return delay + attack + sustain + decay; }
};

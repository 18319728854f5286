#pragma once
#include "ToneLayer.h"

#include <string>
#include <vector>

// One track of music as note data: channels of notes on a grid of steps (a step is a
// fraction of a beat), played in a loop of whole bars or, for a track played once, with a
// tail that rings out to silence.
struct MusicPattern {
    struct Note {
        int step = 0;
        int length = 1; // steps
        int midi = 60;  // for noise, the grain: low thumps, high hisses
        double velocity = 1.0;
    };
    struct Channel {
        ToneLayer::Wave wave = ToneLayer::Wave::Square;
        double gain = 0.25, duty = 0.5;
        double attack = 0.004, decay = 0.12, sustain = 0.6, release = 0.06;
        double vibDepth = 0.0, vibRate = 5.0;
        double lowpass = 0.0;
        std::vector<Note> notes;
    };
    std::string asset, name;
    double bpm = 120.0;
    int beatsPerBar = 4, stepsPerBeat = 4, bars = 8;
    bool loop = true;
    double tail = 0.0; // seconds of ring-out after the last bar when not looping
    double peakDb = -10.0;
    unsigned seed = 1;
    std::vector<Channel> channels;

    double stepSeconds() const { return 60.0 / bpm / stepsPerBeat; }
    // Samples in one bar; the reader refuses tempos that do not give a whole number.
    long barSamples() const;
};

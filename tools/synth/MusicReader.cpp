/*
 * Turns the JSON text of a track into a MusicPattern and refuses one the renderer could not place
 * on its sample grid. Control runs from load through parse, which reads the track's own fields
 * first because the number of steps they give is the bound that channelFrom checks notes against.
 * Helpers throw plain messages, and parse catches them and puts the track name in front.
 */
#include "MusicReader.h"

#include "SynthConstants.h"

#include "TextFile.h"
#include <cmath>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::json;

ToneLayer::Wave channelWave(const std::string& s) {
    if (s == "square") return ToneLayer::Wave::Square;
    if (s == "triangle") return ToneLayer::Wave::Triangle;
    if (s == "noise") return ToneLayer::Wave::Noise;
    throw std::runtime_error("a channel is square, triangle or noise, not \"" + s + "\"");
}

// Each optional setting falls back to the value the fresh Channel already holds, so the defaults
// live in MusicPattern.h alone. "wave" and "notes" have no fallback, and at() throws when one is
// missing.
MusicPattern::Channel channelFrom(const json& j, int totalSteps) {
    MusicPattern::Channel c;
    c.wave = channelWave(j.at("wave").get<std::string>());
    c.gain = j.value("gain", c.gain);
    c.duty = j.value("duty", c.duty);
    c.attack = j.value("attack", c.attack);
    c.decay = j.value("decay", c.decay);
    c.sustain = j.value("sustain", c.sustain);
    c.release = j.value("release", c.release);
    c.vibDepth = j.value("vibDepth", c.vibDepth);
    c.vibRate = j.value("vibRate", c.vibRate);
    c.lowpass = j.value("lowpass", c.lowpass);
    for (const json& n : j.at("notes")) {
        // A note is an array of step, length and midi, with velocity as an optional fourth entry.
        MusicPattern::Note note{n.at(0).get<int>(), n.at(1).get<int>(), n.at(2).get<int>(),
                                n.size() > 3 ? n.at(3).get<double>() : 1.0};
        // Just the start is bounded by the track. A note may last past the final step, since the
        // renderer wraps it round in a loop and cuts it at the end of the buffer otherwise.
        if (note.step < 0 || note.step >= totalSteps || note.length < 1 || note.midi < 0 ||
            note.midi > 127)
            throw std::runtime_error("note at step " + std::to_string(note.step) +
                                     " outside the track");
        c.notes.push_back(note);
    }
    return c;
}

} // namespace

MusicPattern MusicReader::parse(const std::string& text) {
    const json j = json::parse(text);
    MusicPattern p;
    // Read before the try block, so the catch below can name the track.
    p.name = j.value("name", std::string());
    try {
        p.asset = j.at("asset").get<std::string>();
        p.bpm = j.at("bpm").get<double>();
        p.beatsPerBar = j.value("beatsPerBar", p.beatsPerBar);
        p.stepsPerBeat = j.value("stepsPerBeat", p.stepsPerBeat);
        p.bars = j.at("bars").get<int>();
        p.loop = j.at("loop").get<bool>();
        p.tail = j.value("tail", p.tail);
        p.peakDb = j.value("peakDb", p.peakDb);
        p.seed = j.value("seed", p.seed);
        // At 120 bpm a 4-beat bar is exactly 88200 samples and passes; at 130 bpm it is about
        // 81415.38 and is refused. A tempo of zero makes this infinite and the rounding test a
        // comparison with NaN, which is false, so the separate bpm test has to stay.
        const double exact = p.beatsPerBar * 60.0 / p.bpm * synth::SAMPLE_RATE;
        if (p.bpm <= 0 || p.bars < 1 || std::abs(exact - std::round(exact)) > 1e-6)
            throw std::runtime_error("a bar must be a whole number of samples");
        // With 8 bars of 4 beats and 4 steps a beat this is 128, so valid steps run from 0 to 127.
        const int steps = p.bars * p.beatsPerBar * p.stepsPerBeat;
        for (const json& c : j.at("channels"))
            p.channels.push_back(channelFrom(c, steps));
    } catch (const std::exception& e) {
        throw std::runtime_error("track " + p.name + ": " + e.what());
    }
    return p;
}

MusicPattern MusicReader::load(const std::string& path) {
    return parse(TextFile::read(path));
}

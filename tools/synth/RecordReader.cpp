/*
 * Turns a JSON array of effect records into SoundRecord values and stops at the first malformed
 * one, so a caller gets the whole list or an exception. The parse method reads the fields of a
 * record and hands each layer to layerFrom, which checks the keys before reading them. A table of
 * keys and member pointers serves both the check and the reading of plain numbers. Errors from the
 * helpers pass through parse, which adds the asset of the record.
 */
#include "RecordReader.h"

#include "TextFile.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::json;

ToneLayer::Wave waveNamed(const std::string& s) {
    static const std::pair<const char*, ToneLayer::Wave> names[] = {
        {"square", ToneLayer::Wave::Square}, {"saw", ToneLayer::Wave::Saw},
        {"sine", ToneLayer::Wave::Sine},     {"triangle", ToneLayer::Wave::Triangle},
        {"noise", ToneLayer::Wave::Noise},   {"buzz", ToneLayer::Wave::Buzz}};
    for (const auto& [name, wave] : names)
        if (s == name) return wave;
    throw std::runtime_error("unknown wave \"" + s + "\"");
}

// The plain number fields of a layer by their key in the records.
const std::pair<const char*, double ToneLayer::*> NUMBERS[] = {
    {"gain", &ToneLayer::gain},
    {"delay", &ToneLayer::delay},
    {"attack", &ToneLayer::attack},
    {"sustain", &ToneLayer::sustain},
    {"punch", &ToneLayer::punch},
    {"decay", &ToneLayer::decay},
    {"freq", &ToneLayer::freq},
    {"slide", &ToneLayer::slide},
    {"slideAccel", &ToneLayer::slideAccel},
    {"minFreq", &ToneLayer::minFreq},
    {"vibDepth", &ToneLayer::vibDepth},
    {"vibRate", &ToneLayer::vibRate},
    {"duty", &ToneLayer::duty},
    {"dutySweep", &ToneLayer::dutySweep},
    {"arpMult", &ToneLayer::arpMult},
    {"arpTime", &ToneLayer::arpTime},
    {"repeat", &ToneLayer::repeat},
    {"lowpass", &ToneLayer::lowpass},
    {"lowpassSweep", &ToneLayer::lowpassSweep},
    {"resonance", &ToneLayer::resonance},
    {"highpass", &ToneLayer::highpass},
    {"breath", &ToneLayer::breath},
    {"growl", &ToneLayer::growl},
    {"growlRate", &ToneLayer::growlRate},
    {"gap", &ToneLayer::gap}};
// Keys that layerFrom reads by hand because they are not plain doubles. A new field of this kind
// needs an entry here as well as its own read, while a new double needs just a row in NUMBERS.
const char* const OTHER_FIELDS[] = {"wave", "contour", "formantsFrom", "formantsTo", "syllables"};

// A misspelt field would silently keep its default: refuse it instead.
void checkFields(const json& j) {
    // Compares each key with both tables and throws at the first that is in neither, so a layer
    // with "frequency" in place of "freq" is refused.
    for (const auto& item : j.items()) {
        bool found = false;
        for (const auto& field : NUMBERS)
            found = found || item.key() == field.first;
        for (const char* other : OTHER_FIELDS)
            found = found || item.key() == other;
        if (!found) throw std::runtime_error("unknown field \"" + item.key() + "\"");
    }
}

std::array<double, 3> formants(const json& j) {
    const auto v = j.get<std::vector<double>>();
    // The result has a fixed size of three, so the count is checked before the elements are
    // indexed.
    if (v.size() != 3) throw std::runtime_error("formants need three frequencies");
    return {v[0], v[1], v[2]};
}

// Builds a layer on top of the defaults in ToneLayer: a key that is absent leaves its member
// alone. The wave is the one field a layer must name.
ToneLayer layerFrom(const json& j) {
    ToneLayer l;
    checkFields(j);
    l.wave = waveNamed(j.at("wave").get<std::string>());
    for (const auto& [key, member] : NUMBERS)
        if (j.contains(key)) l.*member = j.at(key).get<double>();
    if (j.contains("syllables")) l.syllables = j.at("syllables").get<int>();
    // Points keep the order of the file. The pitch lookup walks them from the front, so their
    // fractions have to rise.
    if (j.contains("contour"))
        for (const auto& p : j.at("contour"))
            l.contour.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
    // The start formants are copied to the end as well, so a voice that gives just formantsFrom
    // holds one vowel. formantsTo must be read afterwards, or this copy would overwrite it.
    if (j.contains("formantsFrom")) l.formantsTo = l.formantsFrom = formants(j.at("formantsFrom"));
    if (j.contains("formantsTo")) l.formantsTo = formants(j.at("formantsTo"));
    // The length includes the delay. The upper bound also keeps the renderer's int sample counts
    // small: 40 s is 1764000 samples. A layer with no timing keys passes with its default 0.155 s.
    if (l.length() <= 0.0 || l.length() > 40.0) throw std::runtime_error("length out of range");
    return l;
}

} // namespace

std::vector<SoundRecord> RecordReader::parse(const std::string& text) {
    const json all = json::parse(text);
    std::vector<SoundRecord> records;
    for (const json& j : all) {
        SoundRecord r;
        // Read outside the try block so the error message can name the record. A missing asset
        // becomes an empty string here and is refused further down, after the layers have been
        // read.
        r.asset = j.value("asset", std::string());
        try {
            r.name = j.at("name").get<std::string>();
            // The seed and peak are optional, but the defaults used are the ones written here, not
            // those in SoundRecord; a change to one place needs the same change in the other.
            r.seed = j.value("seed", 1u);
            r.peakDb = j.value("peakDb", -3.0);
            for (const json& layer : j.at("layers"))
                r.layers.push_back(layerFrom(layer));
            // An empty "layers" array gets past at() and the loop, so it has to be caught here.
            if (r.asset.empty() || r.layers.empty()) throw std::runtime_error("no asset or layers");
        } catch (const std::exception& e) {
            throw std::runtime_error("record " + r.asset + ": " + e.what());
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<SoundRecord> RecordReader::load(const std::string& path) {
    return parse(TextFile::read(path));
}

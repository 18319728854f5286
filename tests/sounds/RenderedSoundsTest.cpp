/*
 * Checks the rendered WAV files against the records and patterns they come from. The fixture first
 * collects the expected file names from effects.json and the music folder, then reads the files
 * into a shared map, which the tests walk for level, likeness, loop joins, length and total size,
 * and finally for hashes against the manifest. A file that can't be read is left out of that map,
 * so the tests that walk it pass over the gap, and the first test, which goes by the full list,
 * reports it. The sounds must therefore be rendered before these tests run.
 */
#include "MusicReader.h"
#include "RecordReader.h"
#include "SignalStats.h"
#include "WavFile.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Sound.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

// Checks over the sounds the build rendered into the asset folder: one file per registered
// name, levels that neither clip nor vanish, no copies, loops that join, and the same bytes
// as the committed manifest.
namespace {

namespace fs = std::filesystem;

const std::string SOURCE = VESSAMINE_SOURCE_DIR;

std::string assetDir() {
    return AssetLibrary::findAssetDir();
}

// A sound as read from disk. For music, pattern points into the fixture's patterns_; for an effect
// it stays null, so tests look at music before following it.
struct Rendered {
    std::string name;
    std::vector<int16_t> samples;
    bool music = false;
    const MusicPattern* pattern = nullptr;
};

// Every sound of the records and patterns, read once from the rendered folder.
class RenderedSounds : public ::testing::Test {
  protected:
    // Runs once before the suite's first test, so the files are not read again for each one. The
    // order matters: patterns_ must be complete before a Rendered takes a pointer into it, because
    // a later push_back may move the elements.
    static void SetUpTestSuite() {
        for (const SoundRecord& r : RecordReader::load(SOURCE + "/tools/sound/effects.json"))
            expected_[r.asset + ".wav"] = r.name;
        for (const auto& entry : fs::directory_iterator(SOURCE + "/tools/sound/music"))
            patterns_.push_back(MusicReader::load(entry.path().string()));
        for (const MusicPattern& p : patterns_)
            expected_[p.asset + ".wav"] = p.name;
        for (const auto& [file, name] : expected_) {
            auto samples = WavFile::read(assetDir() + "/" + file);
            if (!samples) continue;
            Rendered r{name, std::move(*samples)};
            for (const MusicPattern& p : patterns_)
                if (p.name == name) r.music = true, r.pattern = &p;
            sounds_[file] = std::move(r);
        }
    }
    static const MusicPattern& pattern(const std::string& name) {
        for (const MusicPattern& p : patterns_)
            if (p.name == name) return p;
        throw std::runtime_error("no pattern " + name);
    }
    static inline std::map<std::string, std::string> expected_; // file -> registered name
    static inline std::vector<MusicPattern> patterns_;
    static inline std::map<std::string, Rendered> sounds_;
};

TEST_F(RenderedSounds, OneFilePerRegisteredNameInTheFormatTheGameLoads) {
    // The two counts catch different slips: expected_ is keyed by file, so two records with one
    // asset shrink it below 212, while the set of names below shrinks when one name is given to
    // two assets.
    EXPECT_EQ(expected_.size(), 212u);
    std::set<std::string> names;
    for (const auto& [file, name] : expected_)
        names.insert(name);
    EXPECT_EQ(names.size(), 212u);
    for (const auto& [file, name] : expected_) {
        ASSERT_TRUE(sounds_.count(file)) << file << " (" << name << ") missing or not 44.1 kHz "
                                         << "16-bit mono in " << assetDir();
        std::string why;
        auto sound = Sound::loadWav(assetDir() + "/" + file, &why);
        ASSERT_TRUE(sound) << why;
        EXPECT_EQ(sound->frames(), int64_t(sounds_[file].samples.size())) << file;
    }
}

TEST_F(RenderedSounds, TheNameRulesExceptionsHaveTheirFiles) {
    // Written from the asset-name rule and its exceptions, not computed.
    const std::pair<const char*, const char*> table[] = {
        {"jump", "JumpSound"},
        {"batDeath1", "BatDeathSound1"},
        {"Munch01", "MunchSound01"},
        {"underworldMusic2", "UnderworldMusicSound2"},
        {"step", "StepsSound"},
        {"mushroom", "MushroomTrapSound"},
        {"miracle", "TeleportSound"},
        {"teleport1", "TeleportSound01"},
        {"gunBlade3", "GunbladeSound03"},
        {"lightning4", "LightningShortSound04"},
        {"BalrogLaugh5", "BalrogRunningSound05"},
        {"horror1", "HorrorSound01"},
        {"fury1", "HorrorSound1"},
        {"fury6", "HorrorSound6"},
        {"Mimic3", "MimicVocalisationSound003"},
        {"arquebus2", "ArquebusSound02"},
        {"bomb3", "BombSound03"},
        {"MimicTransform2", "MimicTransformSound02"},
        {"BalrogDeath1", "BalrogDeathSound01"},
        {"Banshee1", "BansheeSound01"},
        {"UmberHulk3", "UmberHulkSound03"},
        {"Nymph2", "NymphSound02"},
        {"Cactuar3", "CactuarSound03"},
        {"Balrog2", "BalrogSound2"},
        {"quickening3", "QuickeningSound3"},
        {"introMusic", "IntroMusicSound"},
    };
    for (const auto& [name, asset] : table) {
        const std::string file = std::string(asset) + ".wav";
        ASSERT_TRUE(expected_.count(file)) << file;
        EXPECT_EQ(expected_.at(file), name) << file;
    }
}

TEST_F(RenderedSounds, NothingClipsNothingIsBuriedMusicSitsUnderTheEffects) {
    // Starts at 0 dB, which is full scale and so the top of the range; the first effect with a
    // lower level replaces it.
    double quietestEffect = 0.0;
    for (const auto& [file, s] : sounds_)
        if (!s.music)
            quietestEffect = std::min(quietestEffect, SignalStats::loudestRmsDb(s.samples));
    for (const auto& [file, s] : sounds_) {
        const double peak = SignalStats::peakDb(s.samples);
        EXPECT_TRUE(peak >= -12.5 && peak <= -1.0) << file << " peaks at " << peak << " dB";
        const auto [low, high] = std::minmax_element(s.samples.begin(), s.samples.end());
        EXPECT_TRUE(*low > -32767 && *high < 32767) << file << " reaches full scale";
        EXPECT_GT(SignalStats::loudestRmsDb(s.samples), -24.0) << file << " is buried";
        EXPECT_GT(SignalStats::rmsDb(s.samples), -30.0) << file << " is mostly silence";
        if (s.music) {
            // The bar is set by the single quietest effect, so adding one soft effect can make
            // tracks fail that have not changed.
            EXPECT_LT(SignalStats::rmsDb(s.samples), quietestEffect)
                << file << " would cover the effects";
        }
    }
}

TEST_F(RenderedSounds, NoneIsACopyOrLouderCopyOfAnother) {
    std::vector<const std::pair<const std::string, Rendered>*> all;
    for (const auto& entry : sounds_)
        all.push_back(&entry);
    // Takes each pair once and never a sound with itself: 212 sounds make 212 * 211 / 2 = 22366
    // comparisons, so the time grows with the square of the count.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const double c =
                SignalStats::correlation(all[i]->second.samples, all[j]->second.samples);
            EXPECT_LT(c, 0.9) << all[i]->first << " and " << all[j]->first << " are alike";
        }
}

TEST_F(RenderedSounds, EffectsStartAndEndSilentLoopsJoinTheTitleEnds) {
    for (const auto& [file, s] : sounds_) {
        const bool loops = s.music && s.pattern->loop;
        // A loop may begin and end away from zero, since its last sample is followed by its first;
        // what counts is the step between them. The others start from silence and return to it, so
        // their end samples must be exactly 0.
        if (loops) {
            EXPECT_LE(SignalStats::joinRatio(s.samples), 1.0) << file << " clicks at its join";
            continue;
        }
        EXPECT_EQ(s.samples.front(), 0) << file;
        EXPECT_EQ(s.samples.back(), 0) << file;
    }
    const auto& intro = sounds_.at("IntroMusicSound.wav");
    EXPECT_FALSE(intro.pattern->loop);
    // The last half second of the title has faded out: it ends, it does not stop.
    const size_t half = 22050;
    const std::vector<int16_t> end(intro.samples.end() - half, intro.samples.end());
    EXPECT_LT(SignalStats::peakDb(end), -30.0);
}

TEST_F(RenderedSounds, TracksAreWholeBarsTheUnderworldLayersShareTempoAndKey) {
    for (const auto& [file, s] : sounds_) {
        if (!s.music || !s.pattern->loop) continue;
        const double seconds = double(s.samples.size()) / 44100.0;
        EXPECT_TRUE(seconds >= 16.0 && seconds <= 32.0) << file << " loops in " << seconds << " s";
        // A remainder would shift the beat on each pass. At 120 bpm and 88200 samples a bar, 8
        // bars are 705600 samples or 16 s, which just meets the lower bound above.
        EXPECT_EQ(long(s.samples.size()) % s.pattern->barSamples(), 0) << file;
    }
    const auto& first = pattern("underworldMusic1");
    const auto& second = pattern("underworldMusic2");
    EXPECT_EQ(first.bpm, second.bpm);
    EXPECT_EQ(first.beatsPerBar, second.beatsPerBar);
    EXPECT_EQ(first.bars % 2, 0) << "the game starts the first layer at its middle";
    const auto& layer1 = sounds_.at("UnderworldMusicSound1.wav").samples;
    // The middle must fall on a bar line: with 8 bars of 88200 samples, half is 352800, exactly 4
    // bars. An odd count such as 7 would leave half a bar over.
    EXPECT_EQ(long(layer1.size() / 2) % first.barSamples(), 0);
}

TEST_F(RenderedSounds, AllTogetherFitTheMemoryBudget) {
    size_t bytes = 0;
    for (const auto& [file, s] : sounds_)
        bytes += s.samples.size() * 2;
    // 30 << 20 is 31457280 bytes; at two bytes a sample and 44100 samples a second that holds
    // about 356 seconds of sound in all.
    EXPECT_LT(bytes, size_t(30) << 20) << "mono in memory";
}

// The rendered bytes against the committed hashes. A changed sound is named; accept a
// change on purpose with `cmake --build --preset release --target sound_manifest`.
TEST_F(RenderedSounds, RenderMatchesTheCommittedManifest) {
    std::map<std::string, std::string> committed;
    std::ifstream in(SOURCE + "/tools/sound/manifest.txt");
    ASSERT_TRUE(in) << "tools/sound/manifest.txt missing";
    for (std::string file, hash; in >> file >> hash;)
        committed[file] = hash;
    std::vector<std::string> changed;
    for (const auto& [file, s] : sounds_) {
        // Sixteen hex digits and the closing zero. The padding to 16 matters because the manifest
        // is compared as text, so a hash with leading zeros must keep them.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      (unsigned long long)WavFile::hash(WavFile::encode(s.samples)));
        auto it = committed.find(file);
        if (it == committed.end())
            changed.push_back(file + " (new)");
        else if (it->second != hash)
            changed.push_back(file + " (" + s.name + ")");
    }
    // The loop above sees just the sounds that were read; this one finds manifest entries without
    // a sound, which would otherwise drop out unnoticed.
    for (const auto& [file, hash] : committed)
        if (!sounds_.count(file)) changed.push_back(file + " (gone)");
    std::ostringstream list;
    for (const auto& c : changed)
        list << "\n  " << c;
    EXPECT_TRUE(changed.empty()) << changed.size()
                                 << " sounds differ from the manifest:" << list.str();
}

} // namespace

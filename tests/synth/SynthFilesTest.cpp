/*
 * Tests the sound tools piece by piece on small data held in the source: parsing records,
 * rendering and mastering them, writing and reading WAV files, and measuring signals. One record
 * feeds both the reader and the renderer tests, so the values expected there, such as the peak of
 * -4 dB, belong to its text and must change with it. The WAV test works through one file in the
 * temporary folder, which it removes before its last read.
 */
#include "Mastering.h"
#include "RecordReader.h"
#include "SignalStats.h"
#include "SoundRenderer.h"
#include "SynthMeasure.h"
#include "WavFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

// Records in, WAV files out: the reader's refusals, mastering, the file format and the
// measures the asset checks rest on.
namespace {

const char* RECORD = R"([{"name":"jump","asset":"JumpSound","seed":3,"peakDb":-4,
    "layers":[{"wave":"square","freq":300,"slide":2,"sustain":0.05,"decay":0.1},
              {"wave":"noise","freq":5000,"delay":0.02,"decay":0.05,"gain":0.5}]}])";

TEST(RecordReader, ReadsLayersAndKeepsDefaults) {
    const auto records = RecordReader::parse(RECORD);
    ASSERT_EQ(records.size(), 1u);
    const SoundRecord& r = records[0];
    EXPECT_EQ(r.asset, "JumpSound");
    EXPECT_EQ(r.seed, 3u);
    ASSERT_EQ(r.layers.size(), 2u);
    EXPECT_EQ(r.layers[0].wave, ToneLayer::Wave::Square);
    EXPECT_EQ(r.layers[0].slide, 2.0);
    // RECORD leaves duty out, so this is the reader's default; setting duty there would void the
    // check.
    EXPECT_EQ(r.layers[0].duty, 0.5);
    EXPECT_EQ(r.layers[1].delay, 0.02);
}

TEST(RecordReader, NamesTheRecordAndTheFaultItRefuses) {
    const std::pair<const char*, const char*> bad[] = {
        {R"([{"name":"a","asset":"ASound","layers":[{"wave":"square","frq":300}]}])", "frq"},
        {R"([{"name":"a","asset":"ASound","layers":[{"wave":"organ"}]}])", "organ"},
        {R"([{"name":"a","asset":"ASound","layers":[]}])", "ASound"},
        {R"([{"name":"a","asset":"ASound","layers":[{"wave":"sine","decay":90}]}])", "length"},
    };
    for (const auto& [text, named] : bad) {
        try {
            RecordReader::parse(text);
            // Reached when parse accepts the text. A plain EXPECT_THROW would not give access to
            // the message, which has to name both the fault and the record's asset.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ASound"), std::string::npos) << e.what();
        }
    }
}

TEST(SoundRenderer, MastersToItsPeakWithSilentEnds) {
    const auto s = SoundRenderer::render(RecordReader::parse(RECORD)[0]);
    EXPECT_NEAR(SignalStats::peakDb(s), -4.0, 0.01);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    // The noise layer must come out the same on each render of the same record; a manifest of
    // hashes can be compared only if that holds.
    EXPECT_EQ(s, SoundRenderer::render(RecordReader::parse(RECORD)[0]));
}

TEST(Mastering, RoundsToSixteenBitsNeverAtFullScale) {
    const auto pcm = Mastering::toPcm16({0.0f, 0.5f, -1.0f, 1.0f, 3.0f, -3.0f});
    // Scaled by 32767: 0.5 gives 16383.5, rounded up to 16384. Values beyond 1 are clamped, and
    // the negative end stops at -32767, not -32768.
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, 16384, -32767, 32767, 32767, -32767}));
    std::vector<float> quiet{0.0f, 0.1f, -0.2f};
    Mastering::normalise(quiet, -6.0);
    // -6 dB is 10^(-6/20) = 0.501, reached by the sample of largest magnitude, -0.2, so the whole
    // vector is scaled by about 2.5.
    EXPECT_NEAR(std::abs(quiet[2]), 0.501, 0.001);
    std::vector<float> silence(10, 0.0f);
    Mastering::normalise(silence, -3.0); // nothing to scale, nothing divided by zero
    EXPECT_EQ(silence, std::vector<float>(10, 0.0f));
}

TEST(WavFile, WritesTheFormatTheGameReadsAndReadsOnlyThat) {
    const std::vector<int16_t> samples{0, 1000, -1000, 32767, -32767};
    const auto bytes = WavFile::encode(samples);
    ASSERT_EQ(bytes.size(), 44u + 10u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[22], 1);                               // mono
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 44100 & 0xffff); // rate, low half
    EXPECT_EQ(bytes[34], 16);                              // bits

    const auto dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / "vessamine_synth_test.wav").string();
    ASSERT_TRUE(WavFile::write(path, samples));
    EXPECT_EQ(WavFile::read(path), samples);
    auto write = [&](std::vector<uint8_t> b) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    auto stereo = bytes;
    stereo[22] = 2;
    write(stereo);
    EXPECT_FALSE(WavFile::read(path));
    auto cut = bytes;
    // Leaves one byte fewer than the header declares, so the reader must refuse a file cut short.
    cut.pop_back();
    write(cut);
    EXPECT_FALSE(WavFile::read(path));
    std::remove(path.c_str());
    EXPECT_FALSE(WavFile::read(path));
    EXPECT_NE(WavFile::hash(bytes), WavFile::hash(stereo));
}

TEST(SignalStats, CopiesCorrelateAndLoopJoinsMeasure) {
    std::vector<int16_t> tone, louder, other, looped;
    for (int i = 0; i < 44100; ++i) {
        const double t = double(i) / 44100;
        tone.push_back(int16_t(8000 * std::sin(2 * synth::PI * 441 * t)));
        louder.push_back(int16_t(2 * tone.back()));
        other.push_back(int16_t(8000 * std::sin(2 * synth::PI * 500 * t)));
        looped.push_back(int16_t(8000 * std::sin(2 * synth::PI * 441 * t + 0.3)));
    }
    EXPECT_NEAR(SignalStats::correlation(tone, louder), 1.0, 1e-4);
    // Over one second both tones complete whole cycles, 441 and 500, so their products cancel out
    // to nearly zero.
    EXPECT_LT(std::abs(SignalStats::correlation(tone, other)), 0.05);
    EXPECT_LT(SignalStats::joinRatio(looped), 1.0); // 441 whole periods: joins
    std::vector<int16_t> cut(looped.begin(), looped.begin() + 44100 - 25);
    EXPECT_GT(SignalStats::joinRatio(cut), 2.0); // half a period off: a click
    EXPECT_NEAR(SignalStats::peakDb(tone), 20 * std::log10(8000.0 / 32767), 0.01);
    // A sine's RMS is its peak divided by the square root of 2, which is 3.01 dB lower.
    EXPECT_NEAR(SignalStats::rmsDb(tone), SignalStats::peakDb(tone) - 3.01, 0.05);
}

} // namespace

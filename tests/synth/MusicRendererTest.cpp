#include "MusicRenderer.h"
#include "MusicReader.h"
#include "SignalStats.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// Music patterns: whole bars, notes wrapped around the loop, a track played once ringing out.
namespace {

std::string pattern(const std::string& notes, bool loop = true, double bpm = 120) {
    return R"({"name":"t","asset":"TSound","bpm":)" + std::to_string(bpm) + R"(,"bars":2,"loop":)" +
           (loop ? "true" : "false") + R"(,"tail":0.5,"channels":[{"wave":"triangle","notes":)" +
           notes + "}]}";
}

int absAt(const std::vector<int16_t>& s, size_t i) {
    return std::abs(int(s[i]));
}

TEST(MusicRenderer, ALoopIsItsBarsToTheSample) {
    const auto p = MusicReader::parse(pattern("[[0,4,57]]"));
    EXPECT_EQ(p.barSamples(), 88200);
    EXPECT_EQ(MusicRenderer::render(p).size(), size_t(2 * 88200));
}

TEST(MusicRenderer, ANoteOverTheEndRingsOnAtTheStart) {
    // The last step of the loop holds for four steps: three of them sound at the start.
    const auto wrapped = MusicRenderer::render(MusicReader::parse(pattern("[[31,4,57]]")));
    const auto inside = MusicRenderer::render(MusicReader::parse(pattern("[[16,4,57]]")));
    EXPECT_GT(absAt(wrapped, 2000), 500);
    EXPECT_EQ(absAt(inside, 2000), 0);
    EXPECT_LT(SignalStats::joinRatio(wrapped), 1.0);
}

TEST(MusicRenderer, ATrackPlayedOnceRingsOutToSilence) {
    const auto once = MusicRenderer::render(MusicReader::parse(pattern("[[28,4,57]]", false)));
    EXPECT_EQ(once.size(), size_t(2 * 88200 + 22050));
    EXPECT_EQ(once.back(), 0);
    EXPECT_EQ(absAt(once, 1000), 0); // nothing wraps round
}

TEST(MusicRenderer, PeakIsTheTracksAndRenderIsRepeatable) {
    const auto p = MusicReader::parse(pattern("[[0,8,57],[8,8,64,0.5]]"));
    const auto a = MusicRenderer::render(p);
    EXPECT_NEAR(SignalStats::peakDb(a), -10.0, 0.01);
    EXPECT_EQ(a, MusicRenderer::render(p));
}

TEST(MusicReader, RefusesWhatWouldNotLoopCleanly) {
    const std::string bad[] = {
        pattern("[[0,4,57]]", true, 113), // a bar of 93663.7 samples
        pattern("[[32,1,57]]"),           // a note after the last bar
        pattern("[[0,0,57]]"),            // a note of no length
        R"({"name":"t","asset":"TSound","bpm":120,"bars":1,"loop":true,"channels":[{"wave":"saw","notes":[]}]})",
    };
    for (const auto& text : bad)
        EXPECT_THROW(MusicReader::parse(text), std::runtime_error) << text;
}

} // namespace

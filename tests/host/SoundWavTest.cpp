/*
 * Checks how WAV bytes become sounds, building the input in memory with the WavBytes helper and
 * damaging it on purpose. The decoder tests cover kept samples, refusals with a reason, and data
 * cut in mid-frame. The file test then holds loadWav and probeWav to the answers decodeWav gives
 * for the same bytes. The last test loads a temporary folder into the static sound library, which
 * it clears before and after use.
 */
#include "runtime/Sound.h"
#include "runtime/SoundLibrary.h"

#include <gtest/gtest.h>

#include "WavBytes.h"

#include <filesystem>

namespace {

using Wav = WavBytes;

TEST(SoundWav, MonoStaysMonoAndStereoKept) {
    Wav mono;
    mono.samples = {100, -200, 300};
    // The samples must come out unchanged with the extra chunk present.
    mono.extraChunk = true;
    std::string err;
    auto s = Sound::decodeWav(mono.bytes(), &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->channels, 1);
    EXPECT_EQ(s->samples, (std::vector<int16_t>{100, -200, 300}));
    EXPECT_EQ(s->frames(), 3);
    EXPECT_DOUBLE_EQ(s->length(), 3 * 1000.0 / 44100);

    Wav stereo;
    stereo.channels = 2;
    // 44100 frames of two samples each, so the length must be 1000 ms rather than 2000.
    stereo.samples.assign(44100 * 2, 7); // one second
    auto t = Sound::decodeWav(stereo.bytes(), &err);
    ASSERT_TRUE(t) << err;
    EXPECT_EQ(t->frames(), 44100);
    EXPECT_DOUBLE_EQ(t->length(), 1000.0);
}

TEST(SoundWav, RefusesWhatItCannotPlayWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    Wav base;
    base.samples = {1, 2, 3, 4};
    // Each variant starts from a fresh copy of base with one field changed, so a refusal can only
    // be due to that field.
    auto with = [&](auto change) {
        Wav w = base;
        change(w);
        return w.bytes();
    };
    std::vector<uint8_t> cut = base.bytes();
    // The RIFF header and the chunk's own header take 20 bytes, leaving 10 bytes of format fields,
    // too few for a whole format.
    cut.resize(30); // inside the format chunk
    std::vector<Case> cases = {
        {"empty", {}, "RIFF"},
        {"not a wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "RIFF"},
        {"22 kHz", with([](Wav& w) { w.rate = 22050; }), "44100"},
        {"8-bit", with([](Wav& w) { w.bits = 8; }), "16-bit"},
        {"float", with([](Wav& w) { w.format = 3; }), "PCM"},
        {"six channels", with([](Wav& w) { w.channels = 6; }), "channels"},
        {"cut in the format", cut, "format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_EQ(Sound::decodeWav(c.bytes, &err), nullptr);
        // Only a key word of the reason is matched, so the rest of the message may be reworded
        // freely.
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST(SoundWav, TruncatedDataKeepsWholeFrames) {
    Wav w;
    w.channels = 2;
    w.samples = {1, 2, 3, 4, 5, 6};
    auto b = w.bytes();
    // Three frames of 4 bytes make 12 bytes of data; 7 remain, which is one whole frame and 3
    // bytes that must be dropped.
    b.resize(b.size() - 5); // the last frame and half a sample of the one before
    auto s = Sound::decodeWav(b);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->samples, (std::vector<int16_t>{1, 2}));
}

// Files are walked chunk by chunk rather than read whole; they must give what the bytes give.
TEST(SoundWav, AFileReadsAsItsBytesDecode) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / "vessamine_sound_wav_file_test.wav";
    Wav stereo;
    stereo.channels = 2;
    stereo.samples = {1, -2, 3, -4, 5, -6};
    stereo.extraChunk = true;
    std::vector<uint8_t> cutData = stereo.bytes();
    cutData.resize(cutData.size() - 5);
    std::vector<uint8_t> cutFormat = stereo.bytes();
    cutFormat.resize(30);
    Wav eightBit = stereo;
    eightBit.bits = 8;
    // Two playable inputs come first, whole and cut in the data; the other four must be refused,
    // down to no bytes and a bare four-byte tag.
    const std::vector<std::vector<uint8_t>> cases = {
        stereo.bytes(), cutData, cutFormat, eightBit.bytes(), {}, {'R', 'I', 'F', 'F'}};
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "case " << c);
        WavBytes::write(file, cases[c]);
        std::string fromBytes, fromFile, probed;
        const auto decoded = Sound::decodeWav(cases[c], &fromBytes);
        const auto loaded = Sound::loadWav(file.string(), &fromFile);
        const int64_t frames = Sound::probeWav(file.string(), &probed);
        // Asserted, because the branch below dereferences both pointers on the strength of decoded
        // alone.
        ASSERT_EQ(bool(decoded), bool(loaded)) << fromFile;
        if (decoded) {
            EXPECT_EQ(loaded->samples, decoded->samples);
            EXPECT_EQ(loaded->channels, decoded->channels);
            EXPECT_EQ(frames, decoded->frames());
        } else {
            // The file's error is the path, a colon and the very text the bytes gave, and probing
            // must report the same string.
            EXPECT_EQ(fromFile, file.string() + ": " + fromBytes);
            EXPECT_EQ(probed, fromFile);
            // A refused file probes as -1, which can't be mistaken for a count of frames.
            EXPECT_EQ(frames, -1);
        }
    }
    // With the file gone, the same path now tests the failure to open; the second probe also shows
    // that the error argument may be left out.
    fs::remove(file);
    std::string why;
    EXPECT_EQ(Sound::loadWav(file.string(), &why), nullptr);
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
    EXPECT_EQ(Sound::probeWav(file.string()), -1);
}

TEST(SoundLibrary, LoadsAFolderByFileNameAndNamesTheBadFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "vessamine_sound_library_test";
    // Files left by an interrupted run would change the count of loaded sounds.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Wav good;
    good.samples = {5, 6};
    auto write = [&](const char* name, const std::vector<uint8_t>& b) {
        WavBytes::write(dir / name, b);
    };
    write("JumpSound.wav", good.bytes());
    write("BrokenSound.wav", {'x', 'y'});
    write("notes.txt", {'x'});
    SoundLibrary::clear();
    std::string errors;
    // Only JumpSound counts: the broken file is reported by name without stopping the load, and
    // the text file adds nothing.
    EXPECT_EQ(SoundLibrary::loadFolder(dir.string(), &errors), 1);
    ASSERT_TRUE(SoundLibrary::get("JumpSound"));
    EXPECT_EQ(SoundLibrary::get("JumpSound")->frames(), 2);
    EXPECT_EQ(SoundLibrary::get("BrokenSound"), nullptr);
    EXPECT_NE(errors.find("BrokenSound.wav"), std::string::npos) << errors;
    EXPECT_EQ(SoundLibrary::loadFolder((dir / "missing").string(), &errors), 0);
    SoundLibrary::clear();
    fs::remove_all(dir);
}

} // namespace

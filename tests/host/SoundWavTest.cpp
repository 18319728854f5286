#include "runtime/Sound.h"
#include "runtime/SoundLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void tag(std::vector<uint8_t>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

struct Wav {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    std::vector<int16_t> samples;
    bool extraChunk = false; // an odd-sized chunk before the data, padded to even

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b;
        tag(b, "RIFF");
        put32(b, 0); // the RIFF size is not trusted anyway
        tag(b, "WAVE");
        tag(b, "fmt ");
        put32(b, 16);
        put16(b, format);
        put16(b, channels);
        put32(b, rate);
        put32(b, rate * channels * bits / 8);
        put16(b, uint16_t(channels * bits / 8));
        put16(b, bits);
        if (extraChunk) {
            tag(b, "LIST");
            put32(b, 3);
            b.insert(b.end(), {'a', 'b', 'c', 0});
        }
        tag(b, "data");
        put32(b, uint32_t(samples.size() * 2));
        for (int16_t s : samples)
            put16(b, uint16_t(s));
        return b;
    }
};

TEST(SoundWav, MonoIsDoubledAndStereoKept) {
    Wav mono;
    mono.samples = {100, -200, 300};
    mono.extraChunk = true;
    std::string err;
    auto s = Sound::decodeWav(mono.bytes(), &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->samples, (std::vector<int16_t>{100, 100, -200, -200, 300, 300}));
    EXPECT_DOUBLE_EQ(s->length(), 3 * 1000.0 / 44100);

    Wav stereo;
    stereo.channels = 2;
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
    auto with = [&](auto change) {
        Wav w = base;
        change(w);
        return w.bytes();
    };
    std::vector<uint8_t> cut = base.bytes();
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
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST(SoundWav, TruncatedDataKeepsWholeFrames) {
    Wav w;
    w.channels = 2;
    w.samples = {1, 2, 3, 4, 5, 6};
    auto b = w.bytes();
    b.resize(b.size() - 5); // the last frame and half a sample of the one before
    auto s = Sound::decodeWav(b);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->samples, (std::vector<int16_t>{1, 2}));
}

TEST(SoundLibrary, LoadsAFolderByFileNameAndNamesTheBadFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "vessamine_sound_library_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Wav good;
    good.samples = {5, 6};
    auto write = [&](const char* name, const std::vector<uint8_t>& b) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write("JumpSound.wav", good.bytes());
    write("BrokenSound.wav", {'x', 'y'});
    write("notes.txt", {'x'});
    SoundLibrary::clear();
    std::string errors;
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

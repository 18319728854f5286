// Loading the table's WAVs: a bad file is named once at start-up and its name stays silent;
// the rest load and register.
#include "SoundStage.h"
#include "WavBytes.h"

#include <algorithm>
#include <filesystem>

#include "runtime/HostServices.h"
#include "runtime/SoundLibrary.h"
#include "sound/SoundTable.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own to fill with WAVs, and an empty library on both sides, so
// sounds loaded from it cannot reach another test.
class SoundLoad : public SoundStage {
  protected:
    fs::path dir;
    void SetUp() override {
        SoundStage::SetUp();
        SoundLibrary::clear();
        // The process id keeps test processes running at the same time out of each other's files.
        // Clearing the path first removes what an aborted run with the same id may have left.
        dir = fs::temp_directory_path() / ("vessamine-sounds-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        SoundLibrary::clear();
        fs::remove_all(dir);
        SoundStage::TearDown();
    }
    void write(const std::string& file, const WavBytes& w) {
        WavBytes::write(dir / file, w.bytes());
    }
    // Trace lines that name both the file and the registered name.
    int linesNaming(const std::string& file, const std::string& name) {
        // The name must appear in quotes, so "hit" does not match a longer name that merely
        // contains it.
        return int(std::count_if(host.traces.begin(), host.traces.end(), [&](const std::string& l) {
            return l.find(file) != std::string::npos &&
                   l.find("\"" + name + "\"") != std::string::npos;
        }));
    }
};

// Two files are good, one mono and one stereo. The others fail in different ways: a header cut
// short, no samples, a rate of 22050 and 8-bit samples. ThudSound.wav and StepsSound.wav are not
// written at all, which covers a missing file.
TEST_F(SoundLoad, BadFilesAreNamedOnceAndTheirNamesPlayNothing) {
    WavBytes good;
    good.samples.assign(4410, 1200);
    write("JumpSound.wav", good);
    WavBytes stereo = good;
    stereo.channels = 2;
    write("ClickSound.wav", stereo);
    WavBytes::write(dir / "MissSound.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    WavBytes empty;
    write("KillSound.wav", empty);
    WavBytes slow = good;
    slow.rate = 22050;
    write("HitSound.wav", slow);
    WavBytes eightBit = good;
    eightBit.bits = 8;
    write("PickUpSound.wav", eightBit);

    EXPECT_EQ(SoundManager::loadSounds(dir.string()), 2);
    const struct {
        const char* file;
        const char* name;
    } bad[] = {{"ThudSound.wav", "thud"},     {"MissSound.wav", "miss"},
               {"KillSound.wav", "kill"},     {"HitSound.wav", "hit"},
               {"PickUpSound.wav", "pickUp"}, {"StepsSound.wav", "step"}};
    for (const auto& b : bad)
        EXPECT_EQ(linesNaming(b.file, b.name), 1) << b.file;
    // Table rows without a file get a line too, so the total is the row count less the two good
    // sounds.
    EXPECT_EQ(host.traces.size(), SoundTable::rows().size() - 2) << "one line per bad sound";

    SoundManager::gameSoundsInit();
    EXPECT_EQ(SoundManager::sounds.size(), 2u);
    ASSERT_TRUE(SoundManager::sounds.count("jump"));
    EXPECT_EQ(SoundManager::sounds["jump"]->channels, 1) << "mono stays mono";
    EXPECT_DOUBLE_EQ(SoundManager::volumes["jump"], 0.6);
    EXPECT_EQ(SoundManager::sounds["click"]->channels, 2);

    // The four ways to start a sound are tried with names that never registered. None may leave a
    // channel, a loop or a music choice behind, since later calls would act on it.
    for (const auto& b : bad) {
        SoundManager::playSound(b.name);
        SoundManager::loopSound(b.name);
        SoundManager::fadeLoopSound(b.name);
        SoundManager::fadeMusic(b.name);
    }
    EXPECT_TRUE(SoundManager::soundChannels.empty());
    EXPECT_TRUE(SoundManager::soundLoops.empty());
    EXPECT_EQ(SoundManager::currentMusic, "");
    SoundManager::playSound("jump");
    EXPECT_TRUE(SoundManager::soundChannels.count("jump"));
}

// Tracks are checked at start-up but decoded only when they start, and let go (and freed
// once the mixer drops them) when they have faded out; a track gone from disk since start-up
// is named once and plays nothing.
TEST_F(SoundLoad, MusicIsDecodedWhenItPlaysAndLetGoOnceFadedOut) {
    // At 44100 samples a second these tracks last 1000 ms and 500 ms, and their levels differ so
    // that the decoded samples identify the file.
    WavBytes caves, sewers;
    caves.samples.assign(44100, 900);
    sewers.samples.assign(22050, -700);
    write("CavesMusicSound.wav", caves);
    write("SewersMusicSound.wav", sewers);
    write("SleepMusicSound.wav", caves);
    WavBytes::write(dir / "ChaosMusicSound.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    EXPECT_EQ(SoundManager::loadSounds(dir.string()), 3);
    EXPECT_EQ(linesNaming("ChaosMusicSound.wav", "chaosMusic"), 1) << "checked at start-up";
    SoundManager::gameSoundsInit();
    EXPECT_TRUE(SoundManager::sounds.empty()) << "nothing decoded yet";
    EXPECT_DOUBLE_EQ(SoundManager::volumes["cavesMusic"], 0.7);
    // The length is known although nothing has been decoded: 22050 frames / 44100 gives 500 ms.
    EXPECT_DOUBLE_EQ(SoundManager::length("sewersMusic"), 500);

    SoundManager::fadeMusic("cavesMusic");
    ASSERT_TRUE(SoundManager::sounds.count("cavesMusic"));
    // A weak pointer watches the decoded track without keeping it alive; a shared one would make
    // the expiry check below fail.
    std::weak_ptr<Sound> cavesHeld = SoundManager::sounds["cavesMusic"];
    EXPECT_EQ(SoundManager::sounds["cavesMusic"]->samples, caves.samples);
    // Thirty frames are enough for the fade-in to finish, so the next call starts a real
    // cross-fade. The forty frames after it outlast the fade-out and give the mixer time to drop
    // its reference.
    frames(30);
    SoundManager::fadeMusic("sewersMusic");
    EXPECT_EQ(SoundManager::sounds.size(), 2u) << "both sound through the cross-fade";
    frames(40);
    EXPECT_EQ(SoundManager::currentMusic, "sewersMusic");
    EXPECT_FALSE(SoundManager::sounds.count("cavesMusic"));
    EXPECT_TRUE(cavesHeld.expired()) << "freed once the mixer let go";
    ASSERT_TRUE(SoundManager::sounds.count("sewersMusic"));
    EXPECT_EQ(SoundManager::sounds["sewersMusic"]->samples, sewers.samples);

    // The file passed the start-up check and is still registered, so the failure can only show
    // when the track is asked for. The second request must stay quiet, and the playing track must
    // remain the current one.
    fs::remove(dir / "SleepMusicSound.wav");
    const size_t before = host.traces.size();
    SoundManager::fadeMusic("sleepMusic");
    SoundManager::fadeMusic("sleepMusic");
    EXPECT_EQ(host.traces.size(), before + 1) << "named once";
    EXPECT_EQ(SoundManager::currentMusic, "sewersMusic");
    EXPECT_FALSE(SoundManager::sounds.count("sleepMusic"));
}

} // namespace

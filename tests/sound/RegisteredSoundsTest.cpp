// The rendered sounds themselves: every registered name resolves to its WAV, and on the
// title the recording holds the title track. Skipped where no sounds were rendered.
#include "SoundStage.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Game.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "runtime/SoundLibrary.h"
#include "runtime/Stage.h"
#include "sound/SoundTable.h"
#include "ui/Key.h"

namespace {

namespace fs = std::filesystem;

// $VESSAMINE_SOUND_DIR, else the build tree's asset folder; empty when it holds no sounds.
std::string renderedSoundDir() {
    // An empty variable counts as unset, and dereferencing happens only after the null test. The
    // error_code overload makes a failed probe read as "not there" instead of throwing. One file,
    // JumpSound.wav, stands for the whole set.
    const char* env = std::getenv("VESSAMINE_SOUND_DIR");
    const std::string dir = env && *env ? env : VESSAMINE_RENDERED_SOUND_DIR;
    std::error_code ec;
    return fs::exists(fs::path(dir) / "JumpSound.wav", ec) ? dir : "";
}

// This has to be a macro: GTEST_SKIP returns from the function it is expanded in, so a helper
// would only skip itself. It also declares dir in the test's scope, and the unfinished if
// statement is closed by the semicolon at the place of use.
#define NEED_RENDERED_SOUNDS(dir)                                                                  \
    const std::string dir = renderedSoundDir();                                                    \
    if (dir.empty())                                                                               \
    GTEST_SKIP()                                                                                   \
        << "no rendered sounds in " VESSAMINE_RENDERED_SOUND_DIR                                   \
           " (nor in $VESSAMINE_SOUND_DIR): build the sounds (target vessamine_sounds) first"

class RegisteredSounds : public SoundStage {
  protected:
    void TearDown() override {
        SoundLibrary::clear();
        SoundStage::TearDown();
    }
};

// The library is emptied before loading so that nothing from an earlier test can satisfy the
// lookups. A trace line from loading becomes a failure carrying its own text, which names the
// sound at fault before the totals are compared.
TEST_F(RegisteredSounds, EveryRegisteredNameResolvesToItsOwnMonoSound) {
    NEED_RENDERED_SOUNDS(dir);
    SoundLibrary::clear();
    const int loaded = SoundManager::loadSounds(dir);
    for (const auto& line : host.traces)
        ADD_FAILURE() << line;
    EXPECT_EQ(loaded, 212);
    SoundManager::gameSoundsInit();
    // Effects sit decoded in sounds while music has only an entry in trackFiles, so the two sizes
    // must add up to the number loaded: 9 tracks and 203 effects.
    ASSERT_EQ(SoundManager::sounds.size() + SoundManager::trackFiles.size(), 212u);
    ASSERT_EQ(SoundManager::trackFiles.size(), 9u) << "the music waits until it plays";
    size_t bytes = 0;
    for (const SoundTable::Row& row : SoundTable::rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(SoundManager::volumes[row.name], row.volume);
        std::shared_ptr<Sound> sound;
        if (SoundTable::isMusic(row.name)) {
            // A registered track must not be decoded yet. The test therefore decodes the file
            // itself and compares its length with the frame count noted when the file was checked.
            ASSERT_FALSE(SoundManager::sounds.count(row.name));
            const auto& track = SoundManager::trackFiles.at(row.name);
            sound = Sound::loadWav(track.path);
            ASSERT_TRUE(sound);
            EXPECT_EQ(sound->frames(), track.frames);
        } else {
            sound = SoundManager::sounds[row.name];
            ASSERT_TRUE(sound);
            // Comparing pointers shows that the registry shares the library's object under the
            // asset class name and holds no second copy of the samples.
            EXPECT_EQ(sound, SoundLibrary::get(SoundTable::assetClass(row.name)));
            bytes += sound->samples.size() * sizeof(int16_t);
        }
        EXPECT_EQ(sound->channels, 1);
        EXPECT_GT(sound->frames(), 0);
    }
    // Only the effects branch adds to bytes, so the limit of 16 << 20, or 16777216 bytes, leaves
    // the music out.
    EXPECT_LT(bytes, size_t(16) << 20) << "the effects in memory: " << bytes << " bytes";
}

// The game on the headless host from start-up to the title.
class TitleHeard : public ::testing::Test {
  protected:
    HeadlessHost host;
    std::unique_ptr<App> app;
    std::unique_ptr<Game> game;
    std::optional<ScratchDataDir> scratch;

    // Sounds, settings and key state are prepared before App and Game exist, so that both start
    // from them. The root must be on the stage before addedToStage runs, and focus comes last,
    // once there is a game to receive it. The final 0 given to setenv keeps a value that is
    // already in the environment.
    void start(const std::string& dir, bool musicOn) {
        ::setenv("VESSAMINE_SOUND_DIR", dir.c_str(), 0);
        resetSoundManager();
        SoundLibrary::clear();
        SoundManager::loadSounds(dir);
        scratch.emplace("sound");
        UserData::disabled = false;
        UserData::game = nullptr;
        UserData::random = nullptr;
        UserData::initSettings();
        UserData::initGameState();
        UserData::settings["music"] = musicOn;
        UserData::push();
        Key::resetForTests();
        Game::trace = nullptr;
        app = std::make_unique<App>(host);
        game = std::make_unique<Game>();
        app->stage->addChild(game->root);
        game->addedToStage();
        host.focusIn();
    }
    // The game goes before the app whose stage held its root, and the scratch directory goes last,
    // after the objects that ran with it.
    void TearDown() override {
        game.reset();
        app.reset();
        resetSoundManager();
        SoundLibrary::clear();
        Key::resetForTests();
        UserData::random = nullptr;
        scratch.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app->step();
    }
};

TEST_F(TitleHeard, TheRecordingHoldsTheTitleTrack) {
    NEED_RENDERED_SOUNDS(dir);
    start(dir, true);
    frames(45);
    ASSERT_EQ(game->state, Game::TITLE);
    ASSERT_EQ(SoundManager::currentMusic, "introMusic");
    auto channel = SoundManager::soundChannels.at("introMusic");
    // The track can be found in sounds here because starting it decoded it.
    auto intro = SoundManager::sounds.at("introMusic");
    ASSERT_FLOAT_EQ(channel->volume(), 1.0f) << "faded in";
    // The last frame's audio is the track, sample for sample, on both sides.
    const int64_t end = std::llround(channel->position() * Sound::RATE / 1000.0);
    const size_t n = App::AUDIO_FRAMES_PER_FRAME;
    // The position in milliseconds was turned into a frame index: at 44100 frames a second, 1500
    // ms gives 66150. Both bounds must hold before the pointer and index arithmetic below reaches
    // back n frames.
    ASSERT_GE(end, int64_t(n));
    ASSERT_GE(host.recording.size(), 2 * n);
    // The recording interleaves left and right, so n frames take 2 * n values. Exact equality is
    // possible only because the fade has ended at volume 1 and the samples pass through unscaled.
    const int16_t* heard = host.recording.data() + host.recording.size() - 2 * n;
    int mismatches = 0;
    for (size_t i = 0; i < n; ++i) {
        const int16_t want = intro->samples[size_t(end) - n + i];
        mismatches += heard[2 * i] != want || heard[2 * i + 1] != want;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(loudest(heard, n), 0) << "not silence";
}

TEST_F(TitleHeard, WithMusicOffTheTitleIsSilent) {
    NEED_RENDERED_SOUNDS(dir);
    start(dir, false);
    frames(45);
    ASSERT_EQ(game->state, Game::TITLE);
    EXPECT_FALSE(SoundManager::soundChannels.count("introMusic"));
    // The recording's size counts single samples; halving it gives the frames that loudest
    // expects, so the check covers the whole run since start-up.
    EXPECT_EQ(loudest(host.recording.data(), host.recording.size() / 2), 0);
}

} // namespace

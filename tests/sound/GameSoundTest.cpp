// The root's sound: the queue waits while the world stands still, fades run in every state,
// and the music choice's own fade-back reaches full volume.
#include "core/CoreFixture.h"

#include "SoundStage.h"
#include "level/Map.h"
#include "runtime/Event.h"
#include "sound/SoundQueue.h"

namespace {

class GameSound : public CoreFixture {
  protected:
    void configure() override { Game::ONLINE = false; }
    void SetUp() override {
        CoreFixture::SetUp();
        game->onFocus();
        ASSERT_EQ(game->state, Game::GAME);
        ASSERT_TRUE(game->map);
        zoneMusic = Map::ZONE_NAMES[size_t(game->map->zone)] + "Music";
        registerSounds();
    }
    // A fresh registry on the root's frame event, with the zone's track and a ping.
    void registerSounds() {
        resetSoundManager();
        SoundManager::setFrameEvents(game->root);
        auto sound = Sound::fromSamples(std::vector<int16_t>(44100 * 4, 1000), 1);
        SoundManager::addSound(sound, zoneMusic, 0.7);
        SoundManager::addSound(sound, "ping", 0.1);
    }
    void TearDown() override {
        resetSoundManager();
        CoreFixture::TearDown();
    }
    // The root's frame event, as the stage sends it in every state.
    void rootFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Event e(Event::ENTER_FRAME);
            game->root->dispatchEvent(e);
        }
    }
    std::shared_ptr<SoundLoop> track() { return SoundManager::soundLoops.at(zoneMusic); }
    std::string zoneMusic;
};

TEST_F(GameSound, RequestsWhileTheWorldIsStillWaitForTheNextWorldStep) {
    game->state = Game::MENU;
    game->soundQueue->add("ping");
    frames(5);
    EXPECT_EQ(game->soundQueue->sounds.count("ping"), 1u);
    EXPECT_FALSE(SoundManager::soundChannels.count("ping"));
    game->state = Game::GAME;
    frames(1);
    EXPECT_TRUE(SoundManager::soundChannels.count("ping"));
    EXPECT_EQ(game->soundQueue->sounds.count("ping"), 0u);
}

TEST_F(GameSound, FadesRunInTheMenuAndDialogStates) {
    for (int state : {Game::MENU, Game::DIALOG}) {
        SCOPED_TRACE(state);
        registerSounds();
        game->state = state;
        SoundManager::fadeMusic(zoneMusic);
        rootFrames(7);
        EXPECT_DOUBLE_EQ(track()->soundTransform.volume, 0.7);
        EXPECT_DOUBLE_EQ(SoundManager::soundChannels.at(zoneMusic)->volume(), float(0.7));
    }
}

TEST_F(GameSound, TheMusicChoiceFadesATrackBackInToItsBaseVolume) {
    game->changeMusic();
    ASSERT_EQ(SoundManager::currentMusic, zoneMusic);
    rootFrames(8);
    auto channel = SoundManager::soundChannels.at(zoneMusic);
    EXPECT_FLOAT_EQ(channel->volume(), 0.7f);
    game->state = Game::UNFOCUSED;
    game->changeMusic();
    rootFrames(3);
    EXPECT_NEAR(track()->soundTransform.volume, 0.4, 1e-9);
    game->state = Game::GAME; // focus back within the fade
    game->changeMusic();
    rootFrames(10);
    EXPECT_EQ(SoundManager::currentMusic, zoneMusic);
    EXPECT_EQ(SoundManager::soundChannels.at(zoneMusic), channel) << "the same channel goes on";
    EXPECT_EQ(track()->fadeStep, 0);
    EXPECT_FLOAT_EQ(channel->volume(), 0.7f) << "back at full volume, not faded to nothing";
    EXPECT_TRUE(channel->isPlaying());
}

} // namespace

// Positional sound, lives, level completion and the choice of music of the root object.
#include "UiGameFixture.h"

#include "engine/Player.h"
#include "level/Map.h"
#include "runtime/MovieClip.h"
#include "runtime/Sound.h"
#include "runtime/SoundMixer.h"
#include "sound/SoundLoop.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

namespace {
// Gives the cases a player at tile (20, 20), a fresh sound queue and a set of silent tracks, so
// they can read which sound was queued or which track is current without hearing anything. The
// SoundManager tables are static and outlive a case, so they are emptied both before and after it.
class GameEventsTest : public UiGameFixture {
  protected:
    // A second of silence stands in for every track.
    std::shared_ptr<Sound> second = Sound::fromSamples(std::vector<int16_t>(44100), 1);

    void SetUp() override {
        // The base runs first because the lines below already work through game.
        UiGameFixture::SetUp();
        if (!game->console) game->console = std::make_shared<Console>();
        game->player = std::make_shared<Player>();
        // Offsets in the distance cases are counted from this tile, the listener's place.
        game->player->mapX = 20;
        game->player->mapY = 20;
        game->soundQueue = std::make_shared<SoundQueue>();
        SoundManager::music = true;
        SoundManager::currentMusic.clear();
        SoundManager::soundLoops.clear();
        SoundManager::musicTimes.clear();
        // All names share one silent buffer. The 0.7 is the base volume that the fade-in case
        // later expects as its fade target.
        for (const char* n :
             {"introMusic", "sleepMusic", "overworldMusic", "underworldMusic1", "underworldMusic2",
              "dungeonsMusic", "sewersMusic", "cavesMusic", "chaosMusic", "ping", "jump"})
            SoundManager::addSound(second, n, 0.7);
    }
    void TearDown() override {
        // Playback stops before the tables holding the sounds and loops are emptied.
        SoundMixer::shared().stopAll();
        SoundManager::sounds.clear();
        SoundManager::volumes.clear();
        SoundManager::soundChannels.clear();
        SoundManager::soundLoops.clear();
        SoundManager::currentMusic.clear();
        UiGameFixture::TearDown();
    }
    std::string lastLine() { return game->console->getLog(1); }
    // Marks are looked up by child name and count from one, so mark(1) is the child "_1". A case
    // builds the panel with createLivesPanel before it asks for a mark.
    std::shared_ptr<MovieClip> mark(int n) {
        auto panel = std::dynamic_pointer_cast<DisplayObjectContainer>(game->livesPanel);
        return std::dynamic_pointer_cast<MovieClip>(panel->getChildByName("_" + std::to_string(n)));
    }
};
} // namespace

// The expected volumes fit 1 - (1.5 * |dx| + |dy|) / 12, so a step sideways costs more than a step
// up or down. For (7, 0) that is 1.5 / 12 = 0.125 and for (2, 3) it is 6 / 12. At (8, 0) and (0,
// 12) it reaches zero, and then nothing is queued at all, not even a silent entry.
TEST_F(GameEventsTest, DistantSoundsFadeWithDistance) {
    struct Case {
        int dx, dy;
        double volume; // 0: nothing queued
    } cases[] = {{8, 0, 0},  {-8, 0, 0}, {7, 0, 0.125},   {0, -11, 1.0 / 12},
                 {0, 12, 0}, {0, 0, 1},  {2, 3, 6.0 / 12}};
    for (const Case& c : cases) {
        // A new queue for each row, since volumes of a repeated name would otherwise mix with
        // those of the row before.
        game->soundQueue = std::make_shared<SoundQueue>();
        game->createDistSound(20 + c.dx, 20 + c.dy, "ping");
        auto& q = game->soundQueue->sounds;
        if (c.volume == 0) {
            EXPECT_TRUE(q.empty()) << c.dx << "," << c.dy;
        } else {
            ASSERT_EQ(q.count("ping"), 1u) << c.dx << "," << c.dy;
            EXPECT_NEAR(q.get("ping"), c.volume, 1e-12) << c.dx << "," << c.dy;
        }
    }
    game->soundQueue = std::make_shared<SoundQueue>();
    // On the listener's own tile the distance factor is 1, so the passed volume of 0.5 comes out
    // unchanged.
    game->createDistSound(20, 20, "ping", {}, 0.5);
    EXPECT_NEAR(game->soundQueue->sounds.get("ping"), 0.5, 1e-12);
    game->soundQueue = std::make_shared<SoundQueue>();
    // An empty name with an empty group must leave the queue empty.
    game->createDistSound(20, 20, "", {});
    EXPECT_TRUE(game->soundQueue->sounds.empty());
}

TEST_F(GameEventsTest, AGroupPlaysOneMemberAFrame) {
    for (int i = 0; i < 5; i++)
        game->createDistSound(21, 20, "hit", {"hit1", "hit2", "hit3"});
    auto& q = game->soundQueue->sounds;
    // The entry is read by position because the case does not fix which of the three members gets
    // picked.
    ASSERT_EQ(q.size(), 1u);
    // One tile sideways is worth 10.5 / 12 = 0.875. The second call lifts that to 1.75, and the
    // other three calls change nothing because 1.75 is past the limit.
    EXPECT_NEAR(q.at(0).value, 2 * 10.5 / 12, 1e-9); // adds only while below 1.5
}

// A life moves from livesAvailable to lives, so their sum stays 3 throughout. The fourth call
// finds the pool empty, changes neither number and prints the refusal.
TEST_F(GameEventsTest, CheatLivesUpToThePool) {
    game->livesPanel = game->createLivesPanel();
    game->lives = 0;
    game->livesAvailable = 3;
    game->addLife();
    EXPECT_EQ(lastLine(), "1UP");
    EXPECT_EQ(game->lives, 1);
    EXPECT_EQ(game->livesAvailable, 2);
    EXPECT_TRUE(game->livesPanel->visible);
    EXPECT_EQ(mark(1)->currentLabel(), "fadeIn");
    EXPECT_TRUE(mark(1)->isPlaying());
    // With one life held, the second mark has not been touched.
    EXPECT_EQ(mark(2)->currentLabel(), "empty");
    EXPECT_NEAR(game->soundQueue->sounds.get("jump"), 1, 1e-12);
    game->addLife();
    game->addLife();
    EXPECT_EQ(game->livesAvailable, 0);
    game->addLife();
    EXPECT_EQ(lastLine(), "3 IS YOUR LIMIT CHEATER");
    EXPECT_EQ(game->lives, 3);
    EXPECT_EQ(game->livesAvailable, 0);
}

TEST_F(GameEventsTest, AMarkSwellsInAndRests) {
    game->livesPanel = game->createLivesPanel();
    game->livesAvailable = 3;
    game->addLife();
    // Twenty frames are enough for the fade-in to run out and the mark to stop on its resting
    // label.
    for (int i = 0; i < 20; i++)
        mark(1)->advanceFrame();
    EXPECT_EQ(mark(1)->currentLabel(), "alive");
    EXPECT_FALSE(mark(1)->isPlaying());
}

TEST_F(GameEventsTest, DeathWithALifeInHand) {
    game->livesPanel = game->createLivesPanel();
    game->livesAvailable = 3;
    game->addLife();
    game->loseLife();
    EXPECT_EQ(mark(1)->currentLabel(), "dead");
    EXPECT_FALSE(mark(1)->isPlaying());
    EXPECT_EQ(game->lives, 0);
    // The panel hides again once the last life is spent.
    EXPECT_FALSE(game->livesPanel->visible);
    EXPECT_EQ(lastLine(), "THIS IS NOT HOW THE GAME IS MEANT TO BE PLAYED");
}

// A main dungeon is announced with its number, while an item dungeon gets a fixed text although
// its level is 3 here.
TEST_F(GameEventsTest, ClearingALevel) {
    struct Case {
        int level, type;
        const char* line;
    } cases[] = {{4, Map::MAIN_DUNGEON, "LEVEL 4 CLEARED"},
                 {3, Map::ITEM_DUNGEON, "POCKET CLEARED"}};
    for (const Case& c : cases) {
        game->map = std::make_shared<Map>(c.level, c.type);
        game->soundQueue = std::make_shared<SoundQueue>();
        game->levelComplete();
        EXPECT_EQ(lastLine(), c.line);
        EXPECT_TRUE(game->map->cleared);
        EXPECT_EQ(game->soundQueue->sounds.count("ping"), 1u);
    }
}

TEST_F(GameEventsTest, MusicForEachMoment) {
    game->map = std::make_shared<Map>(Map::OVERWORLD, Map::AREA);
    struct Case {
        int state;
        bool asleep;
        const char* expect;
    } cases[] = {{Game::TITLE, false, "introMusic"},
                 {Game::GAME, false, "overworldMusic"},
                 {Game::GAME, true, "sleepMusic"},
                 {Game::MENU, false, "overworldMusic"}};
    for (const Case& c : cases) {
        game->state = c.state;
        game->player->asleep = c.asleep;
        game->changeMusic();
        EXPECT_EQ(SoundManager::currentMusic, c.expect) << c.state;
    }
    game->state = Game::UNFOCUSED;
    game->changeMusic();
    // The name stays current while the track fades, and is emptied when the fade has ended.
    EXPECT_EQ(SoundManager::currentMusic, "overworldMusic") << "still fading out";
    for (int i = 0; i < 30; i++)
        stage->enterFrame();
    EXPECT_EQ(SoundManager::currentMusic, ""); // faded out
    // The player's own choice wins over the state, even in the unfocused state that faded the
    // music out above.
    game->playerSelectedMusic = "cavesMusic";
    for (int s : {Game::TITLE, Game::UNFOCUSED, Game::GAME}) {
        game->state = s;
        game->changeMusic();
        EXPECT_EQ(SoundManager::currentMusic, "cavesMusic");
    }
}

TEST_F(GameEventsTest, DungeonLevelsPlayTheirZone) {
    game->state = Game::GAME;
    game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
    // In a main dungeon the zone picks the track, so level 1 plays the sewers music here.
    game->map->zone = Map::SEWERS;
    game->changeMusic();
    EXPECT_EQ(SoundManager::currentMusic, "sewersMusic");
}

TEST_F(GameEventsTest, ATrackFadingOutThatIsAskedForAgainFadesBackIn) {
    game->state = Game::GAME;
    game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
    game->map->zone = Map::DUNGEONS;
    game->changeMusic();
    // Holding the loop itself lets the case see that the same loop turns round, without a second
    // one being started.
    auto loop = SoundManager::soundLoops.at("dungeonsMusic");
    SoundManager::fadeMusic("dungeonsMusic", -0.1); // focus was lost a moment ago
    ASSERT_LT(loop->fadeStep, 0);
    ASSERT_EQ(SoundManager::currentMusic, "dungeonsMusic");
    game->changeMusic();
    EXPECT_EQ(SoundManager::currentMusic, "dungeonsMusic");
    EXPECT_GT(loop->fadeStep, 0);
    EXPECT_DOUBLE_EQ(loop->fadeTarget, 0.7) << "fades back up to its base volume";
    // A step of zero means no fade is running, and asking again for the current track must not
    // start one.
    loop->fadeStep = 0; // playing steadily: left alone
    game->changeMusic();
    EXPECT_EQ(loop->fadeStep, 0);
}

TEST_F(GameEventsTest, UnderworldStartsItsFirstLayerAndSleepTakesOver) {
    // The second layer is already sounding, yet the area's music must still become the first
    // layer.
    SoundManager::loopSound("underworldMusic2");
    game->state = Game::GAME;
    game->map = std::make_shared<Map>(Map::UNDERWORLD, Map::AREA);
    game->changeMusic();
    EXPECT_EQ(SoundManager::currentMusic, "underworldMusic1");
    game->player->asleep = true;
    game->changeMusic();
    EXPECT_EQ(SoundManager::currentMusic, "sleepMusic");
}

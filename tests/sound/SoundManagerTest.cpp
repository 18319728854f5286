// The registry on the headless clock and audio: one-shot bookkeeping, loops and their
// pause, the music cross-fades, remembered positions and the switches.
#include "SoundStage.h"

#include "runtime/Event.h"
#include "sound/SoundLoop.h"

#include <cmath>
#include <limits>

namespace {

using SM = SoundManager;

// This adds nothing to SoundStage; the name groups the registry's tests.
class SoundManagerTest : public SoundStage {};

TEST_F(SoundManagerTest, OneShotListsKeepFinishedEntriesUntilSixtyFour) {
    add(level(10), "tick"); // ends within a frame
    add(level(5000), "long");
    SM::sfx = false;
    SM::playSound("tick");
    EXPECT_TRUE(SM::expendableChannels.empty()) << "effects off: nothing played or listed";
    EXPECT_FALSE(channel("tick"));
    SM::sfx = true;

    // A frame lasts about 33 ms, so stepping once after each 10 ms tick lets it finish before the
    // next. The loop runs 63 times, which stops one entry short of the limit.
    for (int i = 0; i < SM::MAX_EXPENDABLES - 1; ++i) {
        SM::playSound("tick");
        frames(1);
    }
    EXPECT_EQ(SM::expendableChannels.size(), 63u) << "finished entries wait for the collector";
    // This call adds the 64th entry and so triggers the collection. The new sound is still playing
    // and survives it, leaving one entry in both lists, which have to stay in step.
    SM::playSound("long"); // the 64th entry: the finished ones go
    ASSERT_EQ(SM::expendableChannels.size(), 1u);
    EXPECT_EQ(SM::expendableChannels[0], channel("long"));
    EXPECT_EQ(SM::expendableSounds.size(), 1u);
    EXPECT_EQ(SM::expendableSounds[0], SM::sounds["long"]);
}

// One finished entry is put on the list first, and then the mixer is filled to its limit. That
// lets the test tell apart what happens to playing entries and to finished ones.
TEST_F(SoundManagerTest, AFullPoolDropsNormalOneShotsAndReservesForHighPriority) {
    add(level(10), "tick");
    add(level(5000), "long");
    SM::playSound("tick");
    frames(1);
    auto finishedTick = SM::expendableChannels.back();
    ASSERT_TRUE(SM::finished(finishedTick));
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i)
        SM::playSound("long");
    ASSERT_EQ(SoundMixer::shared().playingCount(), SoundMixer::MAX_CHANNELS);
    // A copy is taken because the high-priority call changes the list, and the channels it stops
    // have to be looked at afterwards.
    const auto listed = SM::expendableChannels;

    SM::playSound("tick"); // no channel: not heard, nothing else happens
    EXPECT_EQ(SM::expendableChannels, listed);
    EXPECT_FALSE(channel("tick"));

    // Reserving stops the playing one-shots and takes them off the list, while the finished tick
    // stays. The new sound is not listed, so a later reservation of this kind would not find it
    // there.
    SM::playSound("tick", 1, true);
    ASSERT_TRUE(channel("tick")) << "high priority reserves a channel and tries again";
    EXPECT_TRUE(channel("tick")->isPlaying());
    for (const auto& c : listed) {
        if (c == finishedTick) continue;
        EXPECT_FALSE(c->isPlaying()) << "every playing one-shot stops";
    }
    ASSERT_EQ(SM::expendableChannels.size(), 1u) << "the finished entry stays for the collector";
    EXPECT_EQ(SM::expendableChannels[0], finishedTick);
    EXPECT_EQ(SoundMixer::shared().playingCount(), 1) << "not put on the lists";
}

// The channel gets base times request, limited to 0..1: 0.5 * 20 is 10 and becomes 1, while 0.5 *
// -1 becomes 0. Positive infinity is treated as a bad value and gives 0, not full volume.
TEST_F(SoundManagerTest, RequestedVolumesReachTheChannelClampedAndBadOnesPlayAtZero) {
    add(level(1000), "thud", 0.5);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double requested, channel;
    } cases[] = {{1, 0.5}, {0.5, 0.25}, {20, 1}, {-1, 0}, {nan, 0}, {inf, 0}, {-inf, 0}};
    for (const Case& c : cases) {
        SM::playSound("thud", c.requested);
        ASSERT_TRUE(channel("thud"));
        EXPECT_DOUBLE_EQ(channel("thud")->volume(), c.channel) << c.requested;
        // Stopping the channel keeps the cases from piling up in the mixer.
        channel("thud")->stop();
    }
}

TEST_F(SoundManagerTest, CrossFadeToBAndBackResumesA) {
    add(ramp(4000), "A");
    add(ramp(4000), "B");
    SM::fadeMusic("A");
    // Thirty frames are 1000 ms, which is where the remembered position of about 1000 comes from;
    // the fade-in ended long before.
    frames(30);
    EXPECT_DOUBLE_EQ(loop("A")->soundTransform.volume, 1);
    SM::fadeMusic("B");
    const int left = SM::musicTimes["A"];
    EXPECT_NEAR(left, 1000, 40) << "remembered at the start of the fade";
    EXPECT_DOUBLE_EQ(loop("A")->fadeStep, -SM::DEFAULT_FADE_STEP) << "out at the same rate";
    EXPECT_EQ(SM::currentMusic, "B");
    // At 0.1 a frame the fade from 1 to 0 takes ten frames, and the eleventh leaves room for
    // rounding.
    frames(11);
    EXPECT_FALSE(loop("A")) << "faded out and forgotten";
    EXPECT_FALSE(channel("A"));

    // Resuming is up to the caller: the remembered time has to be passed in as the start offset.
    SM::fadeMusic("A", SM::DEFAULT_FADE_STEP, SM::musicTimes["A"]);
    ASSERT_TRUE(channel("A"));
    EXPECT_NEAR(channel("A")->position(), left, 1);
    frames(12); // A full again, B gone
    EXPECT_FALSE(loop("B"));
    // In a ramp the sample value encodes its own place, so value * RAMP_DIVISOR is the frame index
    // and dividing by the rate gives milliseconds. This checks what was really mixed and not only
    // what the channel reports.
    const double heard = lastSample() * RAMP_DIVISOR * 1000.0 / Sound::RATE;
    EXPECT_NEAR(heard, channel("A")->position(), 1) << "the recording plays A from there";
    // Twelve frames add 400 ms to the resumed position.
    EXPECT_NEAR(heard, left + 12 * App::FRAME_MS, 2);
}

TEST_F(SoundManagerTest, APreviousTrackStillFadingOutFadesBackInWithoutRestarting) {
    add(ramp(4000), "A");
    add(ramp(4000), "B");
    SM::fadeMusic("A");
    frames(12);
    SM::fadeMusic("B");
    // Three steps of 0.1 bring A down from 1 to 0.7 while its channel is still running, so the
    // next request can turn the fade round. Three more steps take it back to 1.
    frames(3);
    auto a = channel("A");
    EXPECT_NEAR(loop("A")->soundTransform.volume, 0.7, 1e-9);
    const double before = a->position();
    SM::fadeMusic("A");
    EXPECT_EQ(SM::currentMusic, "A");
    EXPECT_EQ(channel("A"), a) << "not restarted";
    EXPECT_DOUBLE_EQ(a->position(), before);
    frames(3);
    EXPECT_DOUBLE_EQ(a->volume(), 1);
    EXPECT_EQ(loop("A")->fadeStep, 0);

    // The current track fading out is not faded in again: it fades to its end.
    SM::fadeMusic("A", -SM::DEFAULT_FADE_STEP);
    SM::fadeMusic("A");
    EXPECT_LT(loop("A")->fadeStep, 0);
    // Ten steps empty the volume and one is to spare. Ending the fade of the current track also
    // clears the music choice.
    frames(11);
    EXPECT_EQ(SM::currentMusic, "");
    EXPECT_FALSE(channel("A"));
    EXPECT_GT(SM::musicTimes["A"], 0) << "a faded-out track is remembered";
}

TEST_F(SoundManagerTest, OffsetsWrapAndAnOffsetTrackEndsOnceThenLoopsFromZero) {
    add(ramp(1000), "A");
    // The start wraps to 500 ms, so 500 ms remain, or 15 frames. The sixteenth frame below passes
    // the end, where a new channel replaces the first and starts from 0.
    SM::fadeMusic("A", SM::DEFAULT_FADE_STEP, 2500);
    auto first = channel("A");
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->position(), 500, 0.1) << "2500 modulo 1000";
    EXPECT_NEAR(SM::getTime(), 500, 1);
    frames(16); // past the end
    auto second = channel("A");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isPlaying());
    // The new channel has been running for less than two frames, so its position is well under 60
    // ms.
    EXPECT_LT(second->position(), 60);
    EXPECT_LT(SM::getTime(), 60) << "the clock restarts at 0";
    EXPECT_EQ(loop("A")->soundChannel, second);
    // Forty frames are about 1333 ms, more than the 1000 ms track. The channel being the same one
    // shows that the second pass loops inside the mixer and is not restarted again.
    frames(40); // longer than the track: it loops now
    EXPECT_EQ(channel("A"), second);
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(SoundManagerTest, TheTitleTrackPlaysOnceAndStaysSilentUntilMusicIsTurnedOnAgain) {
    add(level(500), "introMusic");
    SM::fadeMusic("introMusic", SM::DEFAULT_FADE_STEP, 0, true);
    // Twelve frames are 400 ms: the fade-in is done and the 500 ms track is still sounding. Ten
    // more frames carry it past its end.
    frames(12);
    EXPECT_EQ(loudest(1470), 10000);
    frames(10);
    EXPECT_EQ(loudest(1470), 0);
    frames(30);
    EXPECT_EQ(loudest(1470 * 30), 0) << "no loop after the end";
    // The choice outlives the sound, and that is what lets turning the music on again find the
    // track.
    EXPECT_EQ(SM::currentMusic, "introMusic");

    SM::turnOffMusic();
    EXPECT_FALSE(channel("introMusic"));
    SM::turnOnMusic(); // from 0, looping for ever
    ASSERT_TRUE(channel("introMusic"));
    EXPECT_LT(channel("introMusic")->position(), 1);
    // Forty frames run well past 500 ms, so a channel still playing proves that the play-once
    // request was not kept.
    frames(40);
    EXPECT_TRUE(channel("introMusic")->isPlaying());
    EXPECT_EQ(loudest(1470), 10000);
}

TEST_F(SoundManagerTest, TurnOnMusicRestartsTheTrackFromItsBeginning) {
    add(ramp(4000), "A");
    SM::playMusic("A");
    frames(30);
    SM::turnOffMusic();
    EXPECT_FALSE(SM::music);
    frames(1);
    EXPECT_EQ(loudest(1470), 0);
    // Asking for the current track with music off must not drop it or start it, otherwise turning
    // music on would have nothing to play or would find it playing already.
    SM::fadeMusic("A"); // music off: the current track stays chosen
    EXPECT_EQ(SM::currentMusic, "A");
    SM::turnOnMusic();
    ASSERT_TRUE(channel("A"));
    EXPECT_LT(channel("A")->position(), 1);
    frames(1);
    // One frame is 1470 samples, so the ramp should have come about that far from 0. The tolerance
    // of one divisor covers the rounding in the ramp's values.
    EXPECT_NEAR(lastSample() * RAMP_DIVISOR, 1470, RAMP_DIVISOR);
}

TEST_F(SoundManagerTest, WithMusicOffFadesOnlyRecordTheChoice) {
    add(ramp(4000), "A");
    add(ramp(4000), "B");
    SM::turnOffMusic();
    // The loop entry records the choice but has no channel, and no fade runs because there is no
    // sound to fade.
    SM::fadeMusic("A", SM::DEFAULT_FADE_STEP, 1500);
    EXPECT_EQ(SM::currentMusic, "A");
    ASSERT_TRUE(loop("A"));
    EXPECT_FALSE(loop("A")->soundChannel);
    EXPECT_FALSE(SM::isFading());
    SM::fadeMusic("B");
    EXPECT_EQ(SM::currentMusic, "B");
    EXPECT_FALSE(loop("A")) << "the previous choice is forgotten";
    frames(2);
    EXPECT_EQ(loudest(1470 * 2), 0);
    // With nothing sounding, a fade-out has no steps to wait for: the choice and its loop are gone
    // as soon as the call returns.
    SM::fadeMusic("B", -SM::DEFAULT_FADE_STEP);
    EXPECT_EQ(SM::currentMusic, "");
    EXPECT_TRUE(SM::soundLoops.empty());
    SM::fadeMusic("B");
    SM::turnOnMusic(); // the start position was not carried: from 0
    ASSERT_TRUE(channel("B"));
    EXPECT_LT(channel("B")->position(), 1);
}

TEST_F(SoundManagerTest, EffectsOffRecordsLoopsAndTurningThemOnStartsThem) {
    add(level(300), "hum", 0.5);
    add(level(300), "drone", 0.5);
    add(level(300), "buzz", 0.5);
    // Names asked for while effects are off are kept as loops without a channel. Turning effects
    // on goes through those entries, so a loop missing here would stay silent for good.
    SM::turnOffSfx();
    SM::loopSound("hum");
    SM::fadeLoopSound("drone");
    SM::fadeLoopSound("buzz");
    auto hum = loop("hum");
    ASSERT_TRUE(hum);
    ASSERT_TRUE(loop("drone"));
    EXPECT_FALSE(hum->soundChannel);
    EXPECT_FALSE(channel("hum"));
    // Asking again must keep the same entry, or the channel started later would belong to another
    // object than the one held here.
    SM::loopSound("hum", 2);
    EXPECT_EQ(loop("hum"), hum) << "a second loop of a recorded name does nothing";
    SM::fadeLoopSound("buzz", -SM::DEFAULT_FADE_STEP);
    EXPECT_FALSE(loop("buzz")) << "a fade-out with effects off stops and forgets at once";
    frames(2);
    EXPECT_EQ(loudest(1470 * 2), 0);

    SM::turnOnSfx();
    ASSERT_TRUE(channel("hum"));
    ASSERT_TRUE(channel("drone"));
    EXPECT_EQ(hum->soundChannel, channel("hum"));
    // Twenty frames are about 667 ms, more than twice the 300 ms sounds. The two loops at 0.5 each
    // add 5000, which makes the 10000 expected below; a revived "buzz" would raise it.
    frames(20); // past the sounds' length: they loop
    EXPECT_EQ(lastSample(), 10000);
}

TEST_F(SoundManagerTest, PausingFreezesAFadeInAndForgetsAFadeOut) {
    add(level(300), "hum");
    add(level(300), "drone");
    SM::loopSound("drone");
    SM::fadeLoopSound("hum");
    // Three frames bring the fading "hum" to 0.3, the volume the pause has to freeze.
    frames(3);
    // This fade-out has only begun when the pause comes. It is dropped, not frozen, because
    // resuming it would bring back a sound that was on its way out.
    SM::fadeLoopSound("drone", -SM::DEFAULT_FADE_STEP);
    SM::pauseLoops();
    EXPECT_TRUE(SM::loopsPaused);
    EXPECT_FALSE(loop("drone"));
    ASSERT_TRUE(loop("hum"));
    EXPECT_EQ(loop("hum")->fadeStep, 0);
    EXPECT_NEAR(loop("hum")->soundTransform.volume, 0.3, 1e-9);
    EXPECT_FALSE(channel("hum"));
    frames(1);
    EXPECT_EQ(loudest(1470), 0);
    SM::loopSound("drone"); // asked for while paused: recorded only
    ASSERT_TRUE(loop("drone"));
    EXPECT_FALSE(channel("drone"));
    SM::startLoops();
    EXPECT_FALSE(SM::loopsPaused);
    ASSERT_TRUE(channel("drone"));
    // Only "hum" may be left for the level check. At 0.3 it gives 3000, while a fade that went on
    // through these ten frames would have reached 10000.
    SM::stopSound("drone");
    frames(10);
    EXPECT_EQ(lastSample(), 3000) << "restarted at the frozen volume, no further fade";
}

TEST_F(SoundManagerTest, TheFadeHandlerLeavesAFrameAfterTheLastFade) {
    add(level(300), "hum");
    SM::fadeLoopSound("hum", 0.5);
    EXPECT_TRUE(SM::isFading());
    // The handler notices that no fade is left only at its next run, so it is still attached after
    // the frame that reached full volume. One idle frame later it takes itself off.
    frames(2); // 0.5, then 1: ended in this frame, so still running
    EXPECT_EQ(loop("hum")->fadeStep, 0);
    EXPECT_EQ(root->listenerCount(Event::ENTER_FRAME), 1);
    frames(1);
    EXPECT_FALSE(SM::isFading());
    EXPECT_EQ(root->listenerCount(Event::ENTER_FRAME), 0);
    SM::fadeLoopSound("hum", -0.5);
    EXPECT_EQ(root->listenerCount(Event::ENTER_FRAME), 1) << "a new fade attaches again";
}

TEST_F(SoundManagerTest, UnknownNamesAndEmptyTracksChangeNothing) {
    SM::fadeMusic("music1");
    SM::playMusic("music1");
    SM::loopSound("music1");
    SM::playSound("music1");
    EXPECT_EQ(SM::currentMusic, "");
    EXPECT_TRUE(SM::soundLoops.empty());
    EXPECT_TRUE(SM::soundChannels.empty());
    EXPECT_FALSE(SM::isFading());

    // A registered sound with no samples has length 0, and a modulo by that length has to be
    // avoided. It can still be chosen as current music, and its clock reads 0 whatever the offset.
    add(Sound::fromSamples({}, 1), "silence");
    SM::fadeMusic("silence", SM::DEFAULT_FADE_STEP, 500);
    EXPECT_EQ(SM::currentMusic, "silence");
    EXPECT_EQ(SM::getTime(), 0) << "an empty track never reaches the modulo";
    frames(12);
    SM::turnOffMusic();
    SM::turnOnMusic();
    EXPECT_EQ(SM::getTime(), 0);
}

TEST_F(SoundManagerTest, TheClockGivesTheTrackPositionModuloItsLength) {
    add(ramp(1000), "A");
    SM::playMusic("A");
    frames(15);
    EXPECT_NEAR(SM::getTime(), 500, 1);
    // Setting the clock to 900 and running six frames, 200 ms, gives 1100, which wraps to 100.
    SM::setTime(900);
    frames(6);
    EXPECT_NEAR(SM::getTime(), 100, 1);
    SM::playMusic("A");
    EXPECT_NEAR(SM::getTime(), 100, 1) << "a track with a channel is not switched again";
    add(ramp(1000), "B");
    // Unlike a fade, this switch is immediate: the old track's position is stored, then its loop
    // and channel are gone in the same call, and the clock starts at 0 for the new track.
    SM::playMusic("B");
    EXPECT_NEAR(SM::musicTimes["A"], 100, 1) << "a replaced track is remembered";
    EXPECT_FALSE(loop("A"));
    EXPECT_FALSE(channel("A"));
    EXPECT_EQ(SM::getTime(), 0);
}

} // namespace

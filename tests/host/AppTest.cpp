/*
 * Drives the app one frame at a time over a headless host with a fake clock, so times, event order
 * and audio can be compared exactly. A test scripts input or settings on the host, and the next
 * step carries them to the stage, whose listeners write into a shared log. Timers and audio
 * advance with the wait between two frames, which is why the first step, at 0 ms, has neither. The
 * sound mixer is shared by the whole process and has to be silenced before each app is built.
 */
#include "runtime/App.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/AssetLibrary.h"
#include "runtime/HostServices.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/MouseEvent.h"
#include "runtime/RuntimeClock.h"
#include "runtime/Shape.h"
#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "runtime/SoundMixer.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Timer.h"
#include "runtime/TouchEvent.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A headless app with a log that every listener writes into, so tests can read the order.
class AppTest : public ::testing::Test {
  protected:
    // The app works on this same object, which the tests go on changing after the app is built. It
    // is declared first so that it outlives the app.
    HeadlessHost host;
    std::unique_ptr<App> app;
    std::vector<std::string> log;

    // A sound left playing by an earlier test would otherwise be mixed into this test's recording.
    void SetUp() override {
        SoundMixer::shared().stopAll();
        app = std::make_unique<App>(host);
    }
    // Members are destroyed in reverse order, which would take the log before the app. Ending the
    // app here keeps the log alive for any listener that still runs while the app closes.
    void TearDown() override { app.reset(); }

    Stage& stage() { return *app->stage; }
    // Only the pointer to the type name is captured, so the name must live as long as the
    // listener; the event constants do.
    void listen(EventDispatcher& d, const char* type) {
        d.addEventListener(type, [this, type](Event& e) {
            std::ostringstream s;
            s << type;
            if (auto* k = dynamic_cast<KeyboardEvent*>(&e))
                s << " " << k->keyCode << (k->repeat ? " r" : "");
            // The else gives an event one position format at most: a touch reads "touchBegin #1p
            // 5,5", with p for the primary finger, and a mouse event "mouseDown 5,5".
            if (auto* t = dynamic_cast<TouchEvent*>(&e))
                s << " #" << t->touchPointID << (t->isPrimaryTouchPoint ? "p" : "") << " "
                  << t->stageX << "," << t->stageY;
            else if (auto* m = dynamic_cast<MouseEvent*>(&e))
                s << " " << m->stageX << "," << m->stageY;
            log.push_back(s.str());
        });
    }
    // Logs the frame event of a display object with the frame's clock.
    std::shared_ptr<Sprite> frameWatcher() {
        // The sprite is not put on the stage, because the frame event reaches objects off it too.
        // The caller holds the returned pointer for as long as it wants the lines.
        auto s = std::make_shared<Sprite>();
        s->addEventListener(Event::ENTER_FRAME, [this](Event&) {
            log.push_back("frame " + std::to_string(getTimer()));
        });
        return s;
    }
};

// Frame n, counted from 0, falls at n * 1000 / 30 ms cut to a whole number: 33, 66, 100. The first
// step is at 0, so a full second takes 31 steps.
TEST_F(AppTest, EachStepIsOneFrameAt30PerSecondOnTheFakeClock) {
    auto w = frameWatcher();
    std::vector<int> clock;
    for (int i = 0; i < 31; ++i) {
        ASSERT_TRUE(app->step());
        clock.push_back(getTimer());
    }
    EXPECT_EQ(host.presentCount, 31);
    EXPECT_EQ(app->frameCount, 31);
    EXPECT_EQ(clock[0], 0);
    EXPECT_EQ(clock[1], 33);
    EXPECT_EQ(clock[2], 66);
    EXPECT_EQ(clock[3], 100);
    EXPECT_EQ(clock[30], 1000); // 30 frames = one second, without drift
    EXPECT_EQ(log.size(), 31u);
    EXPECT_EQ(log.back(), "frame 1000");
    // Long runs stay on the frame grid: no drift from adding up 1000/30.
    for (int i = 0; i < 1500; ++i)
        app->step();
    // The last of the 1531 steps is frame 1530, and 1530 * 1000 / 30 is 51000. Adding a rounded 33
    // ms each time would have reached only 50490.
    EXPECT_EQ(getTimer(), 51000);
}

TEST_F(AppTest, ScriptedInputReachesTheStageInOrderBeforeTheFrameEvent) {
    for (const char* t : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP, MouseEvent::MOUSE_DOWN,
                          MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP})
        listen(stage(), t);
    auto w = frameWatcher();
    // This uses up the frame at 0 ms, so after the clear the log holds just the scripted input and
    // the frame at 33 ms.
    app->step();
    log.clear();
    host.keyDown(65);
    host.keyDown(65, true);
    host.pointerDown(10, 20);
    host.keyUp(65);
    host.pointerMove(319.5, 239);
    host.pointerUp(319.5, 239);
    app->step();
    std::vector<std::string> expect = {"keyDown 65", "keyDown 65 r",        "mouseDown 10,20",
                                       "keyUp 65",   "mouseMove 319.5,239", "mouseUp 319.5,239",
                                       "frame 33"};
    EXPECT_EQ(log, expect);
    // The pointer keeps its half pixel; positions are not rounded on the way to the stage.
    EXPECT_DOUBLE_EQ(stage().pointerX, 319.5);
    // Nothing scripted, nothing delivered.
    log.clear();
    app->step();
    EXPECT_EQ(log, std::vector<std::string>{"frame 66"});
}

TEST_F(AppTest, FocusChangesReachEveryListeningObject) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>(); // off the stage: activation is broadcast
    stage().addChild(a);
    listen(*a, Event::ACTIVATE);
    listen(*b, Event::ACTIVATE);
    listen(*a, Event::DEACTIVATE);
    host.focusIn();
    host.focusOut();
    host.focusIn();
    app->step();
    // The log does not name the object, so the count is the proof: each activation gives two
    // lines, one from a and one from b, while the deactivation gives one because only a listens
    // for it.
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "activate", "deactivate", "activate",
                                             "activate"}));
}

// Touches are renumbered 1, 2, 3 in the order they begin, whatever id the host gives, and a number
// is not used again after its finger lifts. The unknown id 5 uses up no number, so the last finger
// is 3. For the primary finger the mouse event follows directly after its touch event.
TEST_F(AppTest, ThePrimaryTouchAlsoDrivesThePointer) {
    for (const char* t : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END,
                          MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP})
        listen(stage(), t);
    host.touchBegin(9000, 5, 5);   // primary
    host.touchBegin(77, 100, 100); // a second finger: touch only
    host.touchMove(77, 101, 100);
    host.touchMove(9000, 6, 5);
    host.touchEnd(9000, 6, 5);    // the primary lifts
    host.touchMove(77, 102, 100); // the second finger does not become primary
    host.touchEnd(77, 102, 100);
    host.touchEnd(5, 1, 1);      // never began: ignored
    host.touchBegin(12, 50, 60); // a new first finger is primary again
    app->step();
    std::vector<std::string> expect = {
        "touchBegin #1p 5,5",   "mouseDown 5,5",        "touchBegin #2 100,100",
        "touchMove #2 101,100", "touchMove #1p 6,5",    "mouseMove 6,5",
        "touchEnd #1p 6,5",     "mouseUp 6,5",          "touchMove #2 102,100",
        "touchEnd #2 102,100",  "touchBegin #3p 50,60", "mouseDown 50,60"};
    EXPECT_EQ(log, expect);
}

// The timer is due at 1000 and 2000 ms, which are the 31st and 61st steps. The 62 steps end at
// 2033 ms, so there is no third tick.
TEST_F(AppTest, AOneSecondTimerTicksEvery30Frames) {
    Timer t(1000);
    t.addEventListener(Timer::TIMER,
                       [&](Event&) { log.push_back("tick " + std::to_string(getTimer())); });
    auto w = frameWatcher();
    t.start(); // at 0 ms
    for (int i = 0; i < 62; ++i)
        app->step();
    std::vector<std::string> ticks;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("tick", 0) == 0) {
            ticks.push_back(log[i]);
            // Timers tick between frames, before that frame's frame event.
            ASSERT_LT(i + 1, log.size());
            // A tick already reads the clock of the frame it comes before, so "tick 1000" is
            // followed by "frame 1000".
            EXPECT_EQ(log[i + 1].rfind("frame", 0), 0u);
        }
    EXPECT_EQ(ticks, (std::vector<std::string>{"tick 1000", "tick 2000"}));
    EXPECT_EQ(t.currentCount(), 2);
}

// Samples are stereo, two to a frame of audio. At 44100 a second, one thirtieth is 1470 frames, so
// the 1000-frame sound runs out within a single wait and its completion is delivered before the
// second frame event.
TEST_F(AppTest, SoundCompletionArrivesDuringTheNextFrame) {
    auto w = frameWatcher();
    auto s =
        Sound::fromSamples(std::vector<int16_t>(1000 * 2, 100)); // shorter than a frame's audio
    auto c = s->play();
    ASSERT_TRUE(c);
    c->onComplete = [&](SoundChannel&) { log.push_back("complete"); };
    app->step(); // frame 1 is at 0 ms: no audio has been pulled yet
    EXPECT_TRUE(c->isPlaying());
    app->step(); // the wait for frame 2 pulls 1470 frames: the sound ends
    EXPECT_EQ(log, (std::vector<std::string>{"frame 0", "complete", "frame 33"}));
    EXPECT_EQ(host.recording.size(), 1470u * 2);
    EXPECT_EQ(host.recording[0], 100);
    // Index 2000 is the left sample of audio frame 1000, the first after the sound's end; the rest
    // of the block is silence.
    EXPECT_EQ(host.recording[2 * 1000], 0);
}

TEST_F(AppTest, WithoutASoundDeviceSoundsStillEnd) {
    // The app from SetUp has already opened its audio, so it is closed and a new one built after
    // the flag is set.
    app.reset();
    host.noAudioDevice = true;
    app = std::make_unique<App>(host);
    EXPECT_FALSE(app->audioOpen());
    auto c = Sound::fromSamples(std::vector<int16_t>(100 * 2, 1))->play();
    bool done = false;
    c->onComplete = [&](SoundChannel&) { done = true; };
    // One step is enough. With a device, the first step pulls no audio and a sound would still be
    // playing after it.
    app->step();
    EXPECT_TRUE(done);
}

// The box covers x 300 to 309 and y 230 to 234, so (309, 234) is its last pixel and (299, 232)
// lies just outside, on the opaque black background. Each kept frame is a picture of its own:
// moving the box leaves the first one as it was.
TEST_F(AppTest, FramesAreCapturedAsBitmaps) {
    auto box = std::make_shared<Shape>();
    box->graphics.beginFill(0x3366CC);
    box->graphics.drawRect(0, 0, 10, 5);
    box->graphics.endFill();
    box->x = 300;
    box->y = 230;
    stage().addChild(box);
    host.keepFrames = true;
    app->step();
    box->x = 0;
    app->step();
    ASSERT_EQ(host.frames.size(), 2u);
    EXPECT_EQ(host.frames[0].getPixel32(305, 232), 0xFF3366CCu);
    EXPECT_EQ(host.frames[0].getPixel32(309, 234), 0xFF3366CCu);
    EXPECT_EQ(host.frames[0].getPixel32(299, 232), 0xFF000000u);
    EXPECT_EQ(host.frames[1].getPixel32(305, 232), 0xFF000000u);
    EXPECT_EQ(host.lastFrame.getPixel32(9, 234), 0xFF3366CCu);
}

// Setting the display state is only a request. The next step passes it to the host and then takes
// over what the host really did, and the event is sent only if the mode changed.
TEST_F(AppTest, FullScreenAskedThroughTheStageFollowsTheHost) {
    listen(stage(), Event::FULLSCREEN);
    host.refuseFullScreen = true;
    stage().displayState = Stage::FULL_SCREEN_INTERACTIVE;
    app->step();
    EXPECT_EQ(stage().displayState, Stage::NORMAL) << "a refusal leaves the setting off";
    EXPECT_FALSE(host.fullScreen);
    EXPECT_TRUE(log.empty());
    host.refuseFullScreen = false;
    stage().displayState = Stage::FULL_SCREEN_INTERACTIVE;
    app->step();
    EXPECT_TRUE(host.fullScreen);
    EXPECT_EQ(log, std::vector<std::string>{"fullScreen"});
    // A switch made on the host directly (a menu, Esc, the window manager) reaches the stage
    // in the next frame, once.
    EXPECT_TRUE(HostServices::setFullScreen(false));
    EXPECT_FALSE(host.fullScreen);
    app->step();
    EXPECT_EQ(stage().displayState, Stage::NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"fullScreen", "fullScreen"}));
    // Writing the host's field stands for a switch the app did not ask for. Two steps follow to
    // show that the change is announced once and not again in each frame.
    host.fullScreen = true;
    app->step();
    app->step();
    EXPECT_NE(stage().displayState, Stage::NORMAL);
    EXPECT_EQ(log.size(), 3u);
}

// Input is handled in order up to the quit, and what is queued behind it is dropped. The frame in
// progress is still finished, hence a count of 1. Without the scripted quit, run would have no
// reason to return.
TEST_F(AppTest, QuitEndsTheRunAfterThatFrame) {
    auto w = frameWatcher();
    host.quit();
    host.keyDown(32); // after the quit: not delivered
    bool keyed = false;
    stage().addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { keyed = true; });
    app->run();
    EXPECT_EQ(app->frameCount, 1);
    EXPECT_FALSE(keyed);
}

TEST_F(AppTest, ServicesGoToTheHost) {
    EXPECT_TRUE(HostServices::setClipboard("seed 1234"));
    EXPECT_EQ(host.clipboard, "seed 1234");
    EXPECT_EQ(HostServices::getClipboard(), "seed 1234");
    HostServices::hidePointer();
    EXPECT_FALSE(host.pointerVisible);
    HostServices::showPointer();
    EXPECT_TRUE(host.pointerVisible);
    HostServices::trace("hello");
    EXPECT_EQ(host.traces, std::vector<std::string>{"hello"});

    struct Case {
        const char* url;
        bool opens;
    };
    // A web address needs http or https and something after the slashes, and may hold no space or
    // line break. Quotes and a query are allowed and reach the host unchanged.
    const Case cases[] = {
        {"https://example.org/credits", true},
        {"http://example.org/?a=1&b='2'", true},
        {"https:", false},
        {"https://", false},
        {"ftp://example.org", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostServices::navigateToURL(c.url), c.opens) << c.url;
    // The exact list shows that a refused address is not handed to the host at all, beyond
    // returning false.
    EXPECT_EQ(host.openedUrls, (std::vector<std::string>{"https://example.org/credits",
                                                         "http://example.org/?a=1&b='2'"}));
    // This address is well formed but 3020 characters long, so it is the length alone that gets it
    // refused.
    EXPECT_FALSE(
        HostServices::navigateToURL(std::string("https://example.org/") + std::string(3000, 'a')));
}

// Of the files on the machine only the documents shipped beside the asset folder open.
TEST_F(AppTest, OnlyAShippedDocumentOpensFromTheDisk) {
    // The asset folder's parent is where the documents lie, so the path already contains one step
    // up.
    const std::string shipped = "file://" + AssetLibrary::findAssetDir() + "/..";
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {shipped + "/README.md", true},        {shipped + "/assets/../README.md", true},
        {shipped + "/NO-SUCH-FILE.md", false}, {shipped + "/assets", false},
        {shipped + "/../../README.md", false}, {"file://README.md", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostServices::navigateToURL(c.url), c.opens) << c.url;
    EXPECT_EQ(host.openedUrls.size(), 2u);
}

} // namespace

/*
 * Exercises a clip that plays through frames described by shared, constant data. Moving to a
 * frame, by advancing or by a goto call, swaps in that frame's pictures, points and label, while
 * children added by code stay in place above them. Frame numbers start at 1, out-of-range numbers
 * are clamped and playback wraps after the last frame. Listeners and frame scripts may move or
 * stop the clip during a change, and the final state must follow the latest move.
 */
#include "runtime/MovieClip.h"
#include "runtime/Bitmap.h"
#include "runtime/Stage.h"
#include <gtest/gtest.h>

namespace {

// Three frames: one-pixel pictures at moving offsets, labels on frames 1 and 2, a "weapon"
// point on frames 1 and 3 only.
std::shared_ptr<const MovieClipData> walkData() {
    auto d = std::make_shared<MovieClipData>();
    // Frame i + 1 gets a picture 2 + i wide and one pixel high at x = -1 - i, so the width or the
    // bounds alone tell which frame is showing.
    for (int i = 0; i < 3; ++i) {
        MovieClipData::Frame f;
        f.parts.push_back({std::make_shared<BitmapData>(2 + i, 1, true, 0xFF000000u + i), -1.0 - i,
                           -3.0, "body"});
        // i == 1 is frame 2, which is left without the point so that a lookup there has to fail.
        if (i != 1) f.points.push_back({"weapon", Point(4 + i, -2)});
        d->frames.push_back(f);
    }
    // The labels are listed out of frame order on purpose of the lookups: "move" on frame 2 comes
    // before "idle" on frame 1, so the current label cannot be taken from list order.
    d->labels = {FrameLabel("move", 2), FrameLabel("idle", 1)};
    return d;
}

TEST(MovieClipTimeline, LabelsAndNavigation) {
    auto mc = std::make_shared<MovieClip>(walkData());
    EXPECT_EQ(mc->totalFrames(), 3);
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_TRUE(mc->isPlaying());
    EXPECT_EQ(mc->currentLabel(), "idle");
    // Steps run on one clip and each starts from the state the last one left, so their order
    // matters. arg serves the frame actions and label the label actions; the other fields are the
    // state expected afterwards.
    struct Step {
        const char* action;
        int arg;
        const char* label;
        int frame;
        const char* currentLabel;
        const char* frameLabel;
        bool playing;
    } steps[] = {
        {"advance", 0, "", 2, "move", "move", true},
        {"advance", 0, "", 3, "move", "", true},     // an unlabelled frame keeps the last label
        {"advance", 0, "", 1, "idle", "idle", true}, // wraps to the first
        {"stopLabel", 0, "move", 2, "move", "move", false},
        {"advance", 0, "", 2, "move", "move", false}, // stopped: stays
        {"stopFrame", 99, "", 3, "move", "", false},  // clamped
        {"stopFrame", -4, "", 1, "idle", "idle", false},
        {"stopLabel", 0, "nothing", 1, "idle", "idle", false}, // unknown: no change
        {"playFrame", 3, "", 3, "move", "", true},
        {"advance", 0, "", 1, "idle", "idle", true},
        {"playLabel", 0, "move", 2, "move", "move", true},
        {"stop", 0, "", 2, "move", "move", false},
        {"play", 0, "", 2, "move", "move", true},
    };
    for (const auto& s : steps) {
        std::string a = s.action;
        if (a == "advance") mc->advanceFrame();
        if (a == "stopLabel") {
            // Going to a label reports whether it was found, and an unknown one returns false and
            // leaves the clip where it was.
            EXPECT_EQ(mc->gotoAndStop(s.label), std::string(s.label) != "nothing");
        }
        if (a == "stopFrame") mc->gotoAndStop(s.arg);
        if (a == "playFrame") mc->gotoAndPlay(s.arg);
        if (a == "playLabel") {
            EXPECT_TRUE(mc->gotoAndPlay(s.label));
        }
        if (a == "stop") mc->stop();
        if (a == "play") mc->play();
        EXPECT_EQ(mc->currentFrame(), s.frame) << a << " " << s.arg << s.label;
        EXPECT_EQ(mc->currentLabel(), s.currentLabel) << a;
        EXPECT_EQ(mc->currentFrameLabel(), s.frameLabel) << a;
        EXPECT_EQ(mc->isPlaying(), s.playing) << a;
    }
    EXPECT_EQ(mc->frameOfLabel("idle"), 1);
    // Zero can stand for an unknown label because real frames start at 1.
    EXPECT_EQ(mc->frameOfLabel("x"), 0);
}

TEST(MovieClipTimeline, NamedPointsAndBoundsFollowTheFrame) {
    auto mc = std::make_shared<MovieClip>(walkData());
    // Only the goto calls below change the frame, and the bounds are measured in the clip's own
    // coordinates.
    mc->stop();
    ASSERT_TRUE(mc->namedPoint("weapon"));
    EXPECT_EQ(*mc->namedPoint("weapon"), Point(4, -2));
    EXPECT_EQ(mc->getBounds(mc.get()), Rectangle(-1, -3, 2, 1));
    mc->gotoAndStop(2);
    EXPECT_EQ(mc->namedPoint("weapon"), nullptr); // this frame lacks the point
    EXPECT_EQ(mc->getBounds(mc.get()), Rectangle(-2, -3, 3, 1));
    mc->gotoAndStop(3);
    EXPECT_EQ(*mc->namedPoint("weapon"), Point(6, -2));
    EXPECT_EQ(mc->getBounds(mc.get()), Rectangle(-3, -3, 4, 1));
    // Three frames have been shown but one picture is left, since each frame takes the place of
    // the one before. Its width is 2 + 2 = 4.
    EXPECT_EQ(mc->numChildren(), 1);
    auto body = std::dynamic_pointer_cast<Bitmap>(mc->getChildByName("body"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->bitmapData->width(), 4);
}

// A described frame naming one point twice answers with the later, as a frame built by
// hand does; clips of one description each read it, not a copy.
TEST(MovieClipTimeline, RepeatedPointNameTakesTheLaterOne) {
    auto d = std::make_shared<MovieClipData>();
    MovieClipData::Frame f;
    f.points = {{"weapon", Point(1, 1)}, {"throwable", Point(2, 2)}, {"weapon", Point(3, 3)}};
    d->frames.push_back(f);
    // Both clips are built from the same description, and neither lookup may depend on which clip
    // asks.
    MovieClip a(d), b(d);
    for (const MovieClip* mc : {&a, &b}) {
        ASSERT_TRUE(mc->namedPoint("weapon"));
        EXPECT_EQ(*mc->namedPoint("weapon"), Point(3, 3));
        EXPECT_EQ(*mc->namedPoint("throwable"), Point(2, 2));
        EXPECT_EQ(mc->namedPoint("head"), nullptr);
    }
}

TEST(MovieClipTimeline, CodeChildrenStayAboveAcrossFrames) {
    auto mc = std::make_shared<MovieClip>(walkData());
    auto item = std::make_shared<Bitmap>();
    item->name = "item";
    mc->addChild(item);
    // Four advances visit frames 2, 3, 1 and 2, so the wrap back to the first frame is covered
    // too. The picture stays at index 0 and the added item at index 1.
    for (int i = 0; i < 4; ++i) {
        mc->advanceFrame();
        ASSERT_EQ(mc->numChildren(), 2);
        EXPECT_EQ(mc->getChildAt(1), item);
        EXPECT_EQ(mc->getChildAt(0)->name, "body");
    }
    // Two instances of one description do not share display objects.
    auto other = std::make_shared<MovieClip>(walkData());
    EXPECT_NE(other->getChildAt(0), mc->getChildAt(0));
}

TEST(MovieClipTimeline, StageFramesAdvancePlayingClipsOnOrOffStage) {
    auto stage = std::make_shared<Stage>();
    auto onStage = std::make_shared<MovieClip>(walkData());
    stage->addChild(onStage);
    // This clip is never given a parent, yet the stage's frame must still advance it.
    auto offStage = std::make_shared<MovieClip>(walkData());
    auto held = std::make_shared<MovieClip>(walkData());
    // Going to a label with gotoAndStop stops the clip, so it must stay on frame 2 through both
    // stage frames.
    held->gotoAndStop("move");
    int seenFrame = 0;
    onStage->addEventListener(Event::ENTER_FRAME,
                              [&](Event&) { seenFrame = onStage->currentFrame(); });
    stage->enterFrame();
    EXPECT_EQ(onStage->currentFrame(), 2);
    EXPECT_EQ(seenFrame, 2); // the timeline moves before the frame event
    EXPECT_EQ(offStage->currentFrame(), 2);
    EXPECT_EQ(held->currentFrame(), 2);
    stage->enterFrame();
    EXPECT_EQ(held->currentFrame(), 2);
    EXPECT_EQ(offStage->currentFrame(), 3);
}

TEST(MovieClipTimeline, FrameScriptsRunOnArrival) {
    auto mc = std::make_shared<MovieClip>(walkData());
    int calls = 0;
    // The first two advances reach frame 3 and run the script, which stops the clip. The third
    // advance then does nothing, so the count stays at 1.
    mc->addFrameScript(3, [&](MovieClip& c) {
        ++calls;
        c.stop();
    });
    mc->advanceFrame();
    mc->advanceFrame();
    mc->advanceFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mc->currentFrame(), 3);
}

TEST(MovieClipTimeline, AMoveDuringAFrameChangeWins) {
    auto mc = std::make_shared<MovieClip>(walkData());
    // This pointer keeps the first picture alive after the frame change removes it from the clip.
    auto firstBody = mc->getChildAt(0);
    // The raw pointer keeps the listener from owning the clip that holds its picture, which would
    // form a cycle.
    firstBody->addEventListener(Event::REMOVED, [m = mc.get()](Event&) { m->gotoAndStop(3); });
    mc->advanceFrame(); // leaving frame 1 removes its body, whose listener jumps to 3
    EXPECT_EQ(mc->currentFrame(), 3);
    // The interrupted change to frame 2 must not add its picture or points over those of frame 3:
    // one child remains, 4 pixels wide, with the point at 6.
    ASSERT_EQ(mc->numChildren(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<Bitmap>(mc->getChildAt(0))->bitmapData->width(), 4);
    EXPECT_EQ(*mc->namedPoint("weapon"), Point(6, -2));
}

TEST(MovieClipTimeline, SingleFrameAndEmptyClips) {
    // A clip made without a description counts as one empty frame. With nowhere to advance to it
    // is not playing, and a request for frame 5 is clamped to 1.
    auto single = std::make_shared<MovieClip>();
    EXPECT_EQ(single->totalFrames(), 1);
    EXPECT_FALSE(single->isPlaying());
    single->gotoAndPlay(5);
    single->advanceFrame();
    EXPECT_EQ(single->currentFrame(), 1);
    EXPECT_EQ(single->currentLabel(), "");
    EXPECT_EQ(single->getBounds(single.get()), Rectangle());
}

} // namespace

// Fades, caption timing, changeover and button restoring of the screen transition.
#include "ui/Transition.h"

#include <gtest/gtest.h>

namespace {
// Drives a Transition by calling main() once per frame and records when its callbacks run, when it
// is fully black and what becomes of the buttons it hides. No stage is involved, so frame counts
// are exact numbers of main() calls.
class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Gives the text box a plain white 5 by 7 bitmap for whatever name it asks for, so
        // captions need no library pictures.
        TextBox::initFrom([](const std::string&) {
            return std::make_shared<BitmapData>(5, 7, true, 0xFFFFFFFF);
        });
    }
};
} // namespace

TEST_F(TransitionTest, ACaptionedFadeTakesOneHundredFrames) {
    auto t = std::make_shared<Transition>();
    // Frames are counted from 1, so -1 means the callback never ran.
    int changeoverAt = -1, completeAt = -1, completes = 0;
    int frame = 0;
    std::vector<int> black;
    t->init([&] { changeoverAt = frame; }, [&] { completeAt = frame, completes++; }, "dungeons");
    while (t->active && frame < 500) {
        frame++;
        t->main();
        if (t->alpha == 1) black.push_back(frame);
    }
    // Ten frames fade to black, the caption holds it black through frame 90, and ten more fade
    // back: 100 in all.
    EXPECT_EQ(changeoverAt, 10);
    EXPECT_EQ(completeAt, 100);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(black.front(), 10);
    EXPECT_EQ(black.back(), 90);
    EXPECT_FALSE(t->textBox->visible);
    EXPECT_EQ(t->numChildren(), 1); // the black layer is gone, the caption box stays
}

TEST_F(TransitionTest, SkipToBlackRunsTheChangeoverAtOnceAndRestoresButtons) {
    auto t = std::make_shared<Transition>();
    auto shown = std::make_shared<Sprite>();
    auto hidden = std::make_shared<Sprite>();
    hidden->visible = false;
    t->buttons = {shown, hidden};
    bool changed = false;
    t->init(
        [&] {
            changed = true;
            hidden->visible = true; // the changeover shows it; its recorded state still wins
        },
        nullptr, "", true);
    EXPECT_TRUE(changed);
    EXPECT_EQ(t->alpha, 1);
    EXPECT_FALSE(shown->visible);
    EXPECT_FALSE(hidden->visible);
    int frames = 0;
    while (t->active && frames < 50) {
        t->main();
        frames++;
    }
    // Already black when it starts, the transition has only the ten frames of the fade back left.
    EXPECT_EQ(frames, 10);
    EXPECT_TRUE(shown->visible);
    EXPECT_TRUE(hidden->visible); // recorded after the changeover ran
}

TEST_F(TransitionTest, ButtonHiddenBeforeStaysHidden) {
    auto t = std::make_shared<Transition>();
    auto hidden = std::make_shared<Sprite>();
    hidden->visible = false;
    t->buttons = {hidden};
    // Without the skip, the button's state is recorded before the changeover runs, so the final
    // restore hides it again.
    t->init([&] { hidden->visible = true; });
    while (t->active)
        t->main();
    EXPECT_FALSE(hidden->visible);
}

TEST_F(TransitionTest, ATransitionBegunInAChangeoverTakesOver) {
    auto t = std::make_shared<Transition>();
    int innerChanges = 0;
    bool outerCompleted = false;
    // The inner init replaces the outer callbacks, so the outer completion never runs.
    t->init([&] { t->init([&] { innerChanges++; }, nullptr, "", true); },
            [&] { outerCompleted = true; }, "epilogue");
    int frames = 0;
    while (t->active && frames < 500) {
        t->main();
        frames++;
    }
    EXPECT_EQ(innerChanges, 1);
    EXPECT_FALSE(outerCompleted);
    EXPECT_EQ(frames, 20); // ten to black, ten back: the caption of the first is dropped
}

// Labels, layout, keys, state and callbacks of the modal dialog.
#include "ui/Dialog.h"

#include "UiGameFixture.h"

namespace {
class DialogTest : public UiGameFixture {
  protected:
    // Looked up on each call, so the tests press whatever key is bound at that moment.
    int menuKey() const { return Key::custom[Game::MENU_KEY]; }
};
} // namespace

// Walks the four pairings of build and form. The last row is not mobile, so the static MOBILE flag
// ends up false.
TEST_F(DialogTest, LabelsFollowTheBuild) {
    struct Case {
        bool mobile;
        bool two;
        const char* okay;
        const char* cancel;
    } cases[] = {{true, false, "okay", ""},
                 {false, false, "press menu key", ""},
                 {true, true, "accept", "cancel"},
                 {false, true, "right to accept", "left to cancel"}};
    for (const Case& c : cases) {
        Game::MOBILE = c.mobile;
        // A null cancel callback asks for the one-button form; an empty but real one gives both
        // buttons.
        auto d = Dialog::open("title", "text", Dialog::emptyCallback,
                              c.two ? Dialog::Callback(Dialog::emptyCallback) : nullptr);
        EXPECT_EQ(d->okayButton->text(), c.okay);
        if (c.two) {
            ASSERT_TRUE(d->cancelButton);
            EXPECT_EQ(d->cancelButton->text(), c.cancel);
            // The pair meets around x = 0: okay starts at 1 and cancel ends at -1, a gap of 2.
            EXPECT_EQ(d->okayButton->x, 1);
            EXPECT_EQ(d->cancelButton->x + d->cancelButton->width, -1);
        } else {
            EXPECT_FALSE(d->cancelButton);
            EXPECT_EQ(d->okayButton->x, -50);
        }
        // Closing here keeps the dialog state and the key lock of one case out of the next.
        d->okay();
    }
}

TEST_F(DialogTest, LayoutGrowsWithTheMessage) {
    auto d = Dialog::open("a question", "one|two|three", Dialog::emptyCallback);
    // Each "|" starts a new line: three lines of 11 plus 2 make 35, and the panel adds 48 to give
    // 83. The okay button, 12 high, then ends 2 above the panel's bottom edge.
    EXPECT_EQ(d->textBox->height, 2 + 3 * 11);
    EXPECT_EQ(d->panel->bitmapData->height(), 35 + 48);
    EXPECT_EQ(d->x, 160);
    EXPECT_EQ(d->y, 120);
    EXPECT_EQ(d->titleBox->y, d->panel->y + 2);
    EXPECT_EQ(d->okayButton->y + 12, d->panel->y + 83 - 2);
    EXPECT_EQ(d->parent(), game->root.get());
    d->okay();
}

TEST_F(DialogTest, StateIsRestoredBeforeTheCallbackAndKeysUnlocked) {
    for (int before : {Game::GAME, Game::MENU, Game::TITLE, Game::INSTRUCTIONS, Game::EPILOGUE}) {
        game->state = before;
        // Stays -1 if the callback never runs; otherwise it holds the state the callback saw,
        // which must already be the old one.
        int seen = -1;
        Game::dialog = Dialog::open("t", "m", [&] { seen = game->state; });
        EXPECT_EQ(game->state, Game::DIALOG);
        EXPECT_TRUE(Key::lockOut);
        // The key lock is on here, yet the press still reaches the dialog.
        press(menuKey());
        EXPECT_EQ(seen, before);
        EXPECT_EQ(game->state, before);
        EXPECT_FALSE(Key::lockOut);
        EXPECT_FALSE(Game::dialog);
    }
}

TEST_F(DialogTest, OnlyTheKeysOfItsFormClose) {
    game->state = Game::GAME;
    int okays = 0, cancels = 0;
    Game::dialog = Dialog::open("t", "m", [&] { okays++; });
    // With one button the arrows do nothing and only the menu key answers.
    press(Key::RIGHT);
    press(Key::LEFT);
    EXPECT_EQ(okays, 0);
    EXPECT_TRUE(Game::dialog->active);
    press(menuKey());
    EXPECT_EQ(okays, 1);

    Game::dialog = Dialog::open(
        "t", "m", [&] { okays++; }, [&] { cancels++; });
    // With two buttons it is the reverse: the menu key leaves the dialog open, left cancels and
    // right accepts. Each answer closes it, so a second one is opened for the other key.
    press(menuKey());
    EXPECT_TRUE(Game::dialog);
    press(Key::custom[Game::LEFT_KEY]);
    EXPECT_EQ(cancels, 1);
    Game::dialog = Dialog::open(
        "t", "m", [&] { okays++; }, [&] { cancels++; });
    press(Key::RIGHT);
    EXPECT_EQ(okays, 2);
    EXPECT_EQ(cancels, 1);
}

// The first okay spends the dialog. Later clicks and keys, arriving while it fades, must not run
// the callback again; the local pointer keeps it reachable after Game::dialog is cleared.
TEST_F(DialogTest, ASecondClickOfAClosingDialogIsInert) {
    int okays = 0;
    auto d = Dialog::open(
        "t", "m", [&] { okays++; }, Dialog::emptyCallback);
    Game::dialog = d;
    d->okay();
    d->okay();
    d->cancel();
    press(Key::RIGHT);
    EXPECT_EQ(okays, 1);
}

TEST_F(DialogTest, ACallbackCannotOpenASecondDialogThroughTheUsualTest) {
    bool sawOpenDialog = false;
    Game::dialog = Dialog::open("t", "m", [&] {
        // Game::dialog is cleared only after the callback returns, so the guard below sees the
        // closing dialog and opens nothing. Clearing it earlier would leave the second dialog open
        // and the keys locked.
        sawOpenDialog = bool(Game::dialog);
        if (!Game::dialog) Game::dialog = Dialog::open("second", "m");
    });
    press(menuKey());
    EXPECT_TRUE(sawOpenDialog);
    EXPECT_FALSE(Game::dialog);
    EXPECT_FALSE(Key::lockOut);
}

TEST_F(DialogTest, FadesInThenOutAndLeavesTheDisplay) {
    auto d = Dialog::open("t", "m", Dialog::emptyCallback);
    Game::dialog = d;
    EXPECT_EQ(d->alpha, 0);
    frames(10);
    EXPECT_EQ(d->alpha, 1);
    d->okay();
    // The fade out takes ten frames: still on display after nine, gone on the tenth.
    frames(9);
    EXPECT_TRUE(d->parent());
    frames(1);
    EXPECT_FALSE(d->parent());
}

TEST_F(DialogTest, ButtonsShowThePointerOverThem) {
    auto d = Dialog::open("t", "m", Dialog::emptyCallback, Dialog::emptyCallback);
    Game::dialog = d;
    // A point inside the button, turned into stage coordinates, so the test does not depend on
    // where the dialog lies.
    Point over = d->okayButton->localToGlobal(Point(5, 5));
    stage->pointerMove(over.x, over.y);
    EXPECT_EQ(d->okayButton->backgroundCol, Dialog::ROLL_OVER_COL);
    // The pixel shows that the button was redrawn, not just its colour field changed.
    EXPECT_EQ(d->okayButton->bitmapData->getPixel32(1, 1), Dialog::ROLL_OVER_COL);
    EXPECT_EQ(d->cancelButton->backgroundCol, Dialog::ROLL_OUT_COL);
    stage->pointerMove(0, 0);
    EXPECT_EQ(d->okayButton->backgroundCol, Dialog::ROLL_OUT_COL);
    stage->pointerDown(over.x, over.y);
    stage->pointerUp(over.x, over.y); // a click on the okay button
    EXPECT_FALSE(Game::dialog);
}

TEST_F(DialogTest, HeldKeysPollAsReleasedWhileOpen) {
    const int walk = Key::custom[Game::LEFT_KEY];
    Key::onKeyDown(walk);
    EXPECT_TRUE(Key::customDown(Game::LEFT_KEY));
    Game::dialog = Dialog::open("t", "m", Dialog::emptyCallback);
    // The lock masks polling without forgetting the held key, so it reads as down again after
    // closing with no new key event.
    EXPECT_FALSE(Key::customDown(Game::LEFT_KEY));
    press(menuKey());
    EXPECT_TRUE(Key::customDown(Game::LEFT_KEY)); // still down
    // Key state is static, so the held key is released before the test ends.
    Key::onKeyUp(walk);
}

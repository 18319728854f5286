// Where the menu's parts stand for both menu sizes on the desktop and the phone, what the
// columns preview, and the tints of entries that cannot be entered or are new.
#include "MenuTestTree.h"
#include "ui/menu/ClipSprite.h"

#include <gtest/gtest.h>

#include "Game.h"
#include "gfx/CaptureBitmap.h"
#include "ui/Key.h"

namespace {

// One menu height with the y expected for the holder and for the selection window, which stands
// one pixel above it: 113 and 112 at height 205, 131 and 130 at 240.
struct Size {
    int height, holderY, windowY;
};

// Runs each test at both heights with the phone flag off and on. The flag is a global, so it is
// put back afterwards; left changed, it would carry over into later tests of the same process.
class MenuLayoutTest : public ::testing::TestWithParam<std::tuple<Size, bool>> {
  protected:
    // Initialised when the fixture is constructed, before SetUp overwrites the flag, so it holds
    // the value from outside the test.
    bool savedMobile = Game::MOBILE;
    void SetUp() override {
        Menu::game = nullptr;
        Key::resetForTests();
        Key::custom = Key::defaultKeys();
        // Has to be set before the test body builds its menu, since the layout depends on it: the
        // help is 288 wide on the phone and 320 on the desktop.
        Game::MOBILE = std::get<1>(GetParam());
        installMenuTestGlyphs();
    }
    void TearDown() override {
        Game::MOBILE = savedMobile;
        Key::resetForTests();
    }
};

// Combine crosses two sizes with two flag values into four runs, with names such as 205_desktop
// and 240_phone. Test names must be unique, which the height plus the suffix ensures.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayoutTest,
                         ::testing::Combine(::testing::Values(Size{205, 113, 112},
                                                              Size{240, 131, 130}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param).height) +
                                    (std::get<1>(info.param) ? "_phone" : "_desktop");
                         });

} // namespace

TEST_P(MenuLayoutTest, PartsStandWhereTheTableSays) {
    const Size size = std::get<0>(GetParam());
    const bool phone = std::get<1>(GetParam());
    TestMenu m(320, size.height);
    m.activate();
    EXPECT_EQ(m.holder->x, 110);
    EXPECT_EQ(m.holder->y, size.holderY);
    EXPECT_EQ(m.selectionWindow->x, 110);
    EXPECT_EQ(m.selectionWindow->y, size.windowY);
    EXPECT_EQ(m.nextTaper->x, 210);
    EXPECT_EQ(m.previousTaper->x, 60);
    EXPECT_EQ(m.nextTaper->y, size.windowY);
    EXPECT_EQ(m.selectText->x, 210);
    EXPECT_EQ(m.selectText->y, size.holderY - 3);
    EXPECT_EQ(m.help->width, phone ? 288 : 320);
    EXPECT_EQ(m.help->height, 36);
    EXPECT_EQ(m.help->x, 0);
    EXPECT_EQ(m.infoTextBox->x, 100);
    EXPECT_EQ(m.infoTextBox->y, -77);
    EXPECT_EQ(m.infoTextBox->width, 110);
    EXPECT_EQ(m.infoTextBox->height, 169);
    // Clockwise from the top, one guide per side of the selection window, each turned a quarter
    // further. The y values are doubles because the side guides stand on half pixels: with the
    // window at 112 they are 112, 117.5, 123 and 118.5.
    struct Guide {
        double x, y, rotation;
    } guides[4] = {{160, double(size.windowY), 0},
                   {210, size.windowY + 5.5, 90},
                   {161, size.windowY + 11.0, 180},
                   {110, size.windowY + 6.5, -90}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.movementGuides[size_t(i)]->x, guides[i].x) << i;
        EXPECT_EQ(m.movementGuides[size_t(i)]->y, guides[i].y) << i;
        EXPECT_EQ(m.movementGuides[size_t(i)]->rotation, guides[i].rotation) << i;
    }
    // Columns: one line per entry, the selected line at the holder's y.
    m.select(TestMenu::INFO);
    EXPECT_EQ(m.currentTextBox->x, 0);
    EXPECT_EQ(m.currentTextBox->height, 11 * 11 + 2);
    // Line n starts 2 + 11n pixels down the column's bitmap, so moving the column up by that much
    // brings the selected line to the holder's y. Entry 4 of the long list gives -46 in the same
    // way.
    EXPECT_EQ(m.currentTextBox->y, -(TestMenu::INFO * 11) - 2);
    m.select(TestMenu::LONG);
    m.stepRight();
    m.select(4);
    // The column left behind keeps its own scroll: selecting entry 4 moves the current column,
    // while the previous one still has LONG at the holder's y.
    EXPECT_EQ(m.previousTextBox->x, -100);
    EXPECT_EQ(m.previousTextBox->y, -(TestMenu::LONG * 11) - 2);
    EXPECT_EQ(m.currentTextBox->y, -4 * 11 - 2);
    EXPECT_EQ(m.currentTextBox->height, 12 * 11 + 2);
    EXPECT_TRUE(m.previousTaper->visible);
}

TEST_P(MenuLayoutTest, ColumnsPreviewOnlyWhatAnActiveOptionLeadsTo) {
    TestMenu m(320, std::get<0>(GetParam()).height);
    m.activate();
    EXPECT_FALSE(m.previousTextBox->visible) << "at the trunk";
    EXPECT_FALSE(m.previousTaper->visible);
    m.select(TestMenu::ACTIONS);
    EXPECT_TRUE(m.nextTextBox->visible);
    EXPECT_TRUE(m.nextTaper->visible);
    EXPECT_FALSE(m.infoTextBox->visible);
    EXPECT_EQ(m.nextTextBox->text(), "wait\nexit\nagain\nsub");
    m.select(TestMenu::LOCKED); // inactive: its list is never previewed
    EXPECT_FALSE(m.nextTextBox->visible);
    EXPECT_FALSE(m.infoTextBox->visible);
    m.select(TestMenu::LONG_LABEL); // a leaf
    EXPECT_FALSE(m.nextTextBox->visible);
    EXPECT_FALSE(m.nextTaper->visible);
    m.select(TestMenu::INFO);
    EXPECT_TRUE(m.infoTextBox->visible);
    EXPECT_FALSE(m.nextTextBox->visible);
    EXPECT_EQ(m.infoTextBox->text(), "an information page");
    m.stepRight(); // the page current: only the box
    EXPECT_TRUE(m.infoTextBox->visible);
    EXPECT_FALSE(m.currentTextBox->visible);
    EXPECT_FALSE(m.selectionWindow->visible);
    m.stepLeft();
    m.select(TestMenu::KEYS);
    m.stepRight();
    m.select(2); // previews the key changer with the key bound to "left:"
    EXPECT_EQ(m.nextTextBox->text(), Key::keyString(Key::A));
    m.stepRight();
    EXPECT_EQ(m.currentTextBox->text(), "press a key");
}

TEST_P(MenuLayoutTest, LinesOfEntriesThatCannotBeEnteredOrAreNewAreTinted) {
    TestMenu m(320, std::get<0>(GetParam()).height);
    m.activate();
    // A reference, not a copy: the reads below must see the tints and redraws made later in the
    // column's own bitmap.
    const BitmapData& col = *m.currentTextBox->bitmapData;
    auto glyphAt = [&](int line) { return col.getPixel32(3, 2 + 11 * line + 1); };
    // Dimming takes 100 off each colour channel: 0xF7 is 247, and 147 is 0x93. The pulse at its
    // peak adds the same 100, which is why a glyph with both tints ends at 247 again.
    const uint32_t glyph = 0xFFF7F7F7u, dimmed = 0xFF939393u; // the font is drawn a little dark
    EXPECT_EQ(glyphAt(TestMenu::ACTIONS), glyph);
    EXPECT_EQ(glyphAt(TestMenu::LOCKED), dimmed) << "dimmed";
    m.pulseFrame = 15; // the pulse at its brightest: +100
    m.update();
    const uint32_t background = col.getPixel32(3, 2 + 11 * TestMenu::ACTIONS + 9);
    const uint32_t fresh = col.getPixel32(3, 2 + 11 * TestMenu::NEW + 9);
    EXPECT_NE(fresh, background) << "pulsing";
    // Compares the blue channel, which saturates: a background of 200 would end at 255, not 300.
    EXPECT_EQ(fresh & 0xFF, std::min(0xFFu, (background & 0xFF) + 100));
    EXPECT_EQ(glyphAt(TestMenu::INACTIVE_NEW), glyph) << "dimmed, then lit by the pulse";
    const uint32_t inactiveNewBg = col.getPixel32(3, 2 + 11 * TestMenu::INACTIVE_NEW + 9);
    EXPECT_NE(inactiveNewBg, fresh) << "both tints";
    // The tints are written into the column's pixels and are not part of its text, so whatever
    // redraws the text has to be followed by setLineCols.
    m.currentTextBox->updateMarquee(); // a redraw drops the tints ...
    EXPECT_EQ(glyphAt(TestMenu::LOCKED), glyph);
    m.setLineCols(*m.trunk, *m.currentTextBox); // ... which are put back
    EXPECT_EQ(glyphAt(TestMenu::LOCKED), dimmed);
}

TEST_P(MenuLayoutTest, EachMoveCapturesWhatItReplacesAndSlidesFromWhereItStood) {
    // A move then takes four frames, and the values expected after one frame are a quarter of the
    // way along.
    Menu::moveDelay = 4;
    TestMenu m(320, std::get<0>(GetParam()).height);
    m.activate();
    m.main(); // nothing held: the lock of setTrunk goes
    // Runs exactly one frame with the key down, so the checks after a press see the first step of
    // the animation.
    auto press = [&](int code) {
        Key::onKeyDown(code);
        m.main();
        Key::onKeyUp(code);
    };
    // Runs frames until the move is over, which is when dir is zero. The bound of 100 turns a move
    // that never ends into failed checks instead of a hang.
    auto settle = [&] {
        for (int i = 0; i < 100 && m.dir; ++i)
            m.main();
    };
    // Copied by value because the press is about to change what the next column shows.
    const BitmapData oldNext = *m.nextTextBox->bitmapData;
    press(Key::DOWN); // up or down: the next column's picture fades out in its place
    EXPECT_TRUE(m.capture->bitmapData->equals(oldNext));
    EXPECT_EQ(m.capture->x, 100);
    // The picture fades from 0.7 to 0, so one frame leaves 0.525, while the new next column rises
    // from 0 to 0.175. The current column scrolls from -2 towards -13 and has reached -4.75.
    EXPECT_DOUBLE_EQ(m.capture->alpha, 0.7 - 0.7 / 4);
    EXPECT_DOUBLE_EQ(m.currentTextBox->y, -2 - 11.0 / 4);
    EXPECT_DOUBLE_EQ(m.nextTextBox->alpha, 0.7 / 4);
    settle();
    EXPECT_EQ(m.currentTextBox->y, -13);
    EXPECT_EQ(m.capture->visible, false);

    m.select(TestMenu::LONG);
    const BitmapData oldCurrent = *m.currentTextBox->bitmapData;
    press(Key::RIGHT); // into a list: everything slides left from where it stood
    EXPECT_EQ(m.currentMenuList, m.longList);
    // Columns are 100 apart, so a quarter of the slide is 25: the old column goes from 0 to -25
    // and the new one from 100 to 75. Their alphas trade places between 1 and 0.7 at 0.075 a
    // frame.
    EXPECT_DOUBLE_EQ(m.previousTextBox->x, 0 - 25);
    EXPECT_DOUBLE_EQ(m.currentTextBox->x, 100 - 25);
    EXPECT_DOUBLE_EQ(m.previousTextBox->alpha, 1 - 0.3 / 4);
    EXPECT_DOUBLE_EQ(m.currentTextBox->alpha, 0.7 + 0.3 / 4);
    EXPECT_TRUE(m.previousTextBox->bitmapData->equals(oldCurrent));
    settle();
    EXPECT_EQ(m.previousTextBox->x, -100);
    EXPECT_DOUBLE_EQ(m.previousTextBox->alpha, 0.7);

    press(Key::LEFT); // back: the next column's picture, everything slides right
    EXPECT_EQ(m.currentMenuList, m.trunk);
    EXPECT_DOUBLE_EQ(m.nextTextBox->x, 0 + 25);
    EXPECT_DOUBLE_EQ(m.capture->alpha, 0.7 - 0.7 / 4);
    settle();

    m.select(TestMenu::LONG_LABEL);
    press(Key::RIGHT); // a leaf: the menu's picture slides away, the chosen line stays
    EXPECT_EQ(m.executed.back(), "a label far too long for one column of the menu");
    EXPECT_TRUE(m.animatingSelection);
    EXPECT_EQ(m.capture->bitmapData->width(), 320);
    // Subtracting the holder's x puts the picture at the menu's left edge. This slide takes 12
    // frames, so the first moves it 100 / 12, about 8.33, further left.
    EXPECT_EQ(m.capture->x, -m.holder->x - 100.0 / 12);
    EXPECT_TRUE(m.selectionCopy->visible);
    EXPECT_EQ(m.capture->bitmapData->getPixel32(m.selectionWindowX() + 5, m.selectionWindowY() + 5),
              0u)
        << "the chosen line is cut out of the picture";
    EXPECT_NE(m.selectionCopy->bitmapData->getPixel32(0, 0), 0u);
    EXPECT_FALSE(m.nextTaper->visible);
    // Starts at one because press already ran the first frame of the animation.
    int frames = 1;
    while (m.animatingSelection && frames < 100) {
        m.main();
        ++frames;
    }
    EXPECT_EQ(frames, 12) << "the first phase: three times the menu speed";
    EXPECT_EQ(m.currentTextBox->alpha, 0);
    // The count carries on from the first phase, so 24 is the total of both phases.
    while (m.dir && frames < 100) {
        m.main();
        ++frames;
    }
    EXPECT_EQ(frames, 24) << "then the columns fade in over as many frames";
    EXPECT_EQ(m.currentTextBox->alpha, 1);
}

TEST_P(MenuLayoutTest, ColumnsAreCutAtTheMenusEdges) {
    const int h = std::get<0>(GetParam()).height;
    TestMenu m(320, h);
    m.activate();
    m.select(TestMenu::LONG);
    m.stepRight(); // twelve entries from the holder's y down: past the bottom of a short menu
    // Taller than either menu, so anything drawn past the bottom edge would land in the bitmap and
    // be noticed.
    BitmapData out(320, 300, true, 0);
    out.draw(m);
    // With the first entry selected this is 113 - 2 + 134 = 245 for the short menu and 263 for the
    // tall one. Both overrun their menu, so row 204 or 239 has to be painted and the row after it
    // empty.
    const int bottom = m.holder->y + m.currentTextBox->y + m.currentTextBox->height;
    ASSERT_GT(bottom, 205);
    EXPECT_NE(out.getPixel32(150, std::min(bottom, h) - 1), 0u);
    EXPECT_EQ(out.getPixel32(150, h), 0u);
    EXPECT_EQ(out.getPixel32(150, h + 2), 0u);
}

// The touch buttons in their drawn pictures: the clip follows the button's frame, the menu
// button's attention loop never shows its resting frames, and the icons' overlays come and go
// with the press.
#include <gtest/gtest.h>

#include <memory>

#include "Library.h"
#include "runtime/MovieClip.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/MenuButton.h"
#include "ui/menu/MissileButton.h"

namespace {

// Dresses touch buttons from the library and drives them through direct mouse calls, with no stage
// or game behind them. The clip is taken as the button's first child, and is null when there are
// no children or the first one is not a MovieClip, so each test asserts it before reading labels.
std::shared_ptr<MovieClip> clipOf(const TouchButton& button) {
    return button.numChildren() ? std::dynamic_pointer_cast<MovieClip>(button.getChildAt(0))
                                : nullptr;
}

TEST(TouchButtonDress, TheClipFollowsThePressAndTheMenuLoopStaysInItsLabel) {
    Library library;
    auto menu = std::make_shared<MenuButton>();
    menu->dress(library);
    auto clip = clipOf(*menu);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->currentLabel(), "up");
    menu->onMouseDown();
    EXPECT_EQ(clip->currentLabel(), "over");
    menu->onMouseUp();
    EXPECT_EQ(clip->currentLabel(), "up");
    menu->alert();
    // Three times the clip's whole length is enough to run off the end of the label if the loop
    // did not jump back.
    for (int f = 0; f < 3 * clip->totalFrames(); ++f) {
        clip->advanceFrame();
        ASSERT_EQ(clip->currentLabel(), "loop") << "tick " << f;
    }

    auto shoot = std::make_shared<MissileButton>();
    shoot->dress(library);
    auto shootClip = clipOf(*shoot);
    ASSERT_TRUE(shootClip);
    shoot->onMouseDown();
    EXPECT_EQ(shootClip->currentLabel(), "over");
    shoot->onMouseUp();
    EXPECT_EQ(shootClip->currentLabel(), "up");
}

TEST(TouchButtonDress, AnIconShowsItsOverlayOnlyWhilePressed) {
    Library library;
    for (int id : {IconButton::SEARCH, IconButton::DISARM}) {
        SCOPED_TRACE(id);
        auto icon = std::make_shared<IconButton>();
        icon->setId(id);
        icon->dress(library);
        // The count is asserted first because the overlay is then fetched as child 1, above the
        // icon at 0.
        ASSERT_EQ(icon->numChildren(), 2) << "the icon and its overlay";
        const auto overlay = icon->getChildAt(1);
        EXPECT_FALSE(overlay->visible);
        icon->onMouseDown();
        EXPECT_TRUE(overlay->visible);
        icon->onMouseUp();
        EXPECT_FALSE(overlay->visible);
    }
}

} // namespace

/*
 * Loads the real asset folder and checks the art in two ways. The bounds of each frame are held
 * against the size the button class itself declares, so changing that constant without redrawing
 * the pictures fails here. The overlays are then compared with their icons pixel by pixel.
 */
#include "runtime/AssetClass.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "ui/menu/TouchButton.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

// The phone build's touch buttons: every picture fills the button's square from its top-left
// corner, and a pressed overlay hides the icon beneath it.
namespace {

const int SIZE = static_cast<int>(TouchButton::SIZE);

class TouchButtonArt : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib.errorReport();
    }
    // The checks here do not stop the test, so the result may be null and the caller has to assert
    // it before use.
    std::shared_ptr<const AssetClass> drawn(const std::string& name) {
        EXPECT_FALSE(lib.isPlaceholder(name)) << name;
        auto c = lib.find(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    AssetLibrary lib;
};

TEST_F(TouchButtonArt, EveryPictureFillsTheButtonSquare) {
    for (const char* name : {"MenuButtonMC", "MissileButtonMC", "SearchIconB", "DisarmIconB",
                             "SearchPressedB", "DisarmPressedB"}) {
        SCOPED_TRACE(name);
        auto c = drawn(name);
        ASSERT_TRUE(c);
        for (int f = 1; f <= c->totalFrames(); ++f)
            EXPECT_EQ(c->bounds(f), Rectangle(0, 0, SIZE, SIZE)) << "frame " << f;
    }
}

TEST_F(TouchButtonArt, APressedOverlayCoversItsIcon) {
    for (const auto& [icon, pressed] :
         {std::pair{"SearchIconB", "SearchPressedB"}, std::pair{"DisarmIconB", "DisarmPressedB"}}) {
        SCOPED_TRACE(icon);
        auto a = lib.newBitmapData(icon), b = lib.newBitmapData(pressed);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->width(), b->width());
        ASSERT_EQ(a->height(), b->height());
        // An overlay identical to a fully opaque icon would pass the pixel check below, so a
        // difference is required first.
        EXPECT_FALSE(a->equals(*b)) << "the press shows no change";
        // The shift leaves the alpha byte. Even a faint icon pixel needs an overlay alpha of 255,
        // since a half-clear one would let the icon shine through. The equal sizes asserted above
        // keep the reads inside both pictures.
        for (int y = 0; y < a->height(); ++y)
            for (int x = 0; x < a->width(); ++x)
                if (a->getPixel32(x, y) >> 24) {
                    EXPECT_EQ(b->getPixel32(x, y) >> 24, 0xFFu) << x << "," << y;
                }
    }
}

} // namespace

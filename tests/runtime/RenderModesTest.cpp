#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DropShadowFilter.h"
#include "runtime/GlowFilter.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include <gtest/gtest.h>
#include <numbers>

namespace {

TEST(RenderModes, BlendModesOnAnOpaqueBackdrop) {
    struct Case {
        int mode;
        uint32_t src, expected;
    } cases[] = {
        {BlendMode::NORMAL, 0xFF102030, 0xFF102030},
        {BlendMode::ADD, 0xFF102030, 0xFF90A0FF},      // 0x80+0x10, 0x80+0x20, clamped blue
        {BlendMode::MULTIPLY, 0xFFFF0080, 0xFF800070}, // 0x80*0xFF/255, 0, 0xE0*0x80/255
        {BlendMode::SCREEN, 0xFF000080, 0xFF8080F0},
        {BlendMode::SUBTRACT, 0xFF102030, 0xFF7060B0},
        {BlendMode::DARKEN, 0xFF00FFFF, 0xFF0080E0},
        {BlendMode::LIGHTEN, 0xFF00FFFF, 0xFF80FFFF},
        {BlendMode::DIFFERENCE, 0xFFFF0000, 0xFF7F80E0},
        {BlendMode::ERASE, 0xFF000000, 0xFF8080E0}, // an opaque target keeps its alpha
    };
    for (const auto& c : cases) {
        BitmapData back(1, 1, false, 0xFF8080E0);
        back.draw(BitmapData(1, 1, true, c.src), Matrix(), ColorTransform(), c.mode);
        EXPECT_EQ(back.getPixel32(0, 0), c.expected) << c.mode;
    }
    // Erase and alpha act on a transparent target's alpha.
    BitmapData t(1, 1, true, 0xFF8080E0);
    t.draw(BitmapData(1, 1, true, 0x80000000), Matrix(), ColorTransform(), BlendMode::ERASE);
    EXPECT_EQ(t.getPixel32(0, 0), 0x7F8080E0u);
    t.draw(BitmapData(1, 1, true, 0x80000000), Matrix(), ColorTransform(), BlendMode::ALPHA);
    EXPECT_EQ(t.getPixel32(0, 0), 0x408080E0u);
}

TEST(RenderModes, ContainerBlendModeAppliesToTheGroup) {
    auto root = std::make_shared<Sprite>();
    auto group = std::make_shared<Sprite>();
    group->blendMode = BlendMode::ADD;
    group->addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(1, 1, true, 0xFF101010)));
    root->addChild(group);
    BitmapData t(2, 1, false, 0xFF202020);
    t.draw(*root);
    EXPECT_EQ(t.getPixel32(0, 0), 0xFF303030u);
    EXPECT_EQ(t.getPixel32(1, 0), 0xFF202020u);
}

TEST(RenderModes, ThickAndTranslucentLines) {
    auto s = std::make_shared<Shape>();
    s->graphics.lineStyle(3, 0x0000FF, 1);
    s->graphics.moveTo(2, 5);
    s->graphics.lineTo(6, 5); // covers rows 3.5..6.5: rows 3, 4, 5 have their centres inside
    s->graphics.lineStyle(0, 0xFF0000, 0.5);
    s->graphics.drawRect(10, 0, 3, 3);
    BitmapData t(16, 10, true, 0);
    t.draw(*s);
    EXPECT_EQ(t.getPixel32(3, 2), 0u);
    for (int y = 3; y <= 5; ++y)
        EXPECT_EQ(t.getPixel32(3, y), 0xFF0000FFu) << y;
    EXPECT_EQ(t.getPixel32(3, 6), 0u);
    EXPECT_EQ(t.getPixel32(0, 5), 0xFF0000FFu); // squared-off end reaches 1.5 beyond
    // Each outline pixel is laid once, corners included.
    for (auto [x, y] : {std::pair{10, 0}, {13, 0}, {13, 3}, {10, 3}, {11, 0}, {10, 2}})
        EXPECT_EQ(t.getPixel32(x, y), 0x80FF0000u) << x << "," << y;
    EXPECT_EQ(t.getPixel32(11, 1), 0u);
}

TEST(RenderModes, ApplyFilterIntoAnotherBitmapAtAnOffset) {
    BitmapData src(3, 3, true, 0);
    src.setPixel32(1, 1, 0xFFFFFFFF);
    BitmapData dst(6, 6, true, 0x11111111);
    // Only the shadow: moved one pixel right and down, drawn at (2, 2).
    dst.applyFilter(src, src.rect(), Point(2, 2),
                    DropShadowFilter(1.5, 45, 0xFF0000, 1, 0, 0, 1, 1, false, false, true));
    EXPECT_EQ(dst.getPixel32(4, 4), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0x00FF0000u); // the picture itself is hidden
    EXPECT_EQ(dst.getPixel32(1, 1), 0x11111111u); // outside the written area
    EXPECT_EQ(dst.getPixel32(5, 5), 0x11111111u); // the shadow is cut to the source area
}

TEST(RenderModes, FilteredObjectPartlyOutsideTheTarget) {
    auto root = std::make_shared<Sprite>();
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 1, true, 0xFFFFFFFF));
    bmp->x = -3;
    bmp->filters.push_back(std::make_shared<GlowFilter>(0x0000FF, 1, 2, 2, 10));
    root->addChild(bmp);
    BitmapData t(3, 3, true, 0);
    t.draw(*root);
    EXPECT_EQ(t.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(t.getPixel32(1, 0), 0xFF0000FFu); // the glow of the part that shows
    EXPECT_EQ(t.getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_EQ(t.getPixel32(2, 0), 0u);
}

TEST(RenderModes, AxisAlignedAndRotatedPathsAgree) {
    BitmapData pic(3, 2, true, 0);
    pic.setVector(pic.rect(),
                  {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0x80000006});
    BitmapData flipped(5, 4, true, 0), turned(5, 4, true, 0);
    flipped.draw(pic, Matrix(-1, 0, 0, -1, 4, 3)); // both axes mirrored
    Matrix r;
    r.rotate(std::numbers::pi); // the same picture through the general path
    r.translate(4, 3);
    turned.draw(pic, r);
    EXPECT_TRUE(flipped.equals(turned));
    EXPECT_EQ(flipped.getPixel32(3, 2), 0xFF000001u);
    EXPECT_EQ(flipped.getPixel32(1, 1), 0x80000006u);
    // Twice the size: every source pixel covers a 2 x 2 block.
    BitmapData big(6, 4, true, 0);
    big.draw(pic, Matrix(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(big.getPixel32(1, 1), 0xFF000001u);
    EXPECT_EQ(big.getPixel32(2, 1), 0xFF000002u);
    EXPECT_EQ(big.getPixel32(5, 3), 0x80000006u);
}

} // namespace

/*
 * Builds small display trees and shapes, draws them into a BitmapData and reads single pixels
 * back. Expected values are either worked out by hand or taken from a second drawing that must
 * match. Two rules underlie the numbers: colours are 0xAARRGGBB, and a target pixel is covered
 * when its centre, at x + 0.5 and y + 0.5, lies inside the picture or fill. Several tests draw the
 * same tree twice with a change in between, so the order of their steps matters.
 */
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DropShadowFilter.h"
#include "runtime/GlowFilter.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include <gtest/gtest.h>

namespace {

// Makes a transparent bitmap filled row by row from the top left, so px needs w * h entries. With
// {R, G, B, W} at 2 x 2, G is at (1, 0) and B at (0, 1).
std::shared_ptr<BitmapData> pixels(int w, int h, std::vector<uint32_t> px) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    b->setVector(b->rect(), px);
    return b;
}

const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;

TEST(RenderTree, TransformMirrorAlphaAndColourTransform) {
    auto root = std::make_shared<Sprite>();
    // Mirrored: the 2 x 1 picture's left pixel lands on the right.
    auto mirrored = std::make_shared<Bitmap>(pixels(2, 1, {R, G}));
    // Local x from 0 to 2 maps to 10 down to 8, so R fills column 9 and G column 8.
    mirrored->x = 10;
    mirrored->scaleX = -1;
    root->addChild(mirrored);
    // Half alpha over the white backdrop.
    auto faded = std::make_shared<Bitmap>(pixels(1, 1, {R}));
    faded->x = 0;
    faded->y = 2;
    faded->alpha = 0.5;
    root->addChild(faded);
    // Colour transform: red dropped, blue pushed to full.
    auto tinted = std::make_shared<Bitmap>(pixels(1, 1, {R}));
    tinted->x = 1;
    tinted->y = 2;
    // Multipliers come first, then offsets: red is 255 * 0 = 0 and blue is 0 * 1 + 255 = 255.
    tinted->colorTransform = ColorTransform(0, 1, 1, 1, 0, 0, 255, 0);
    root->addChild(tinted);
    // Nested scale: a 1 x 1 picture in a container scaled by 2 covers 2 x 2.
    auto group = std::make_shared<Sprite>();
    group->x = 4;
    group->y = 3;
    group->scaleX = group->scaleY = 2;
    group->addChild(std::make_shared<Bitmap>(pixels(1, 1, {B})));
    root->addChild(group);
    // Rotation by 90 degrees turns a row into a column left of the origin.
    auto turned = std::make_shared<Bitmap>(pixels(2, 1, {R, G}));
    // The turn takes (x, y) to (-y, x), so the row spans x from -1 to 0 and y from 0 to 2. Moved
    // by 13, it fills column 12 with R above G.
    turned->x = 13;
    turned->rotation = 90;
    root->addChild(turned);
    // Invisible objects are skipped.
    auto hidden = std::make_shared<Bitmap>(pixels(1, 1, {B}));
    hidden->x = 15;
    hidden->visible = false;
    root->addChild(hidden);

    BitmapData target(16, 6, true, W);
    // A single draw covers all the cases. The objects do not overlap, so each can be checked
    // alone, and the white pixels beside them show that nothing spilled.
    target.draw(*root);
    EXPECT_EQ(target.getPixel32(8, 0), G);
    EXPECT_EQ(target.getPixel32(9, 0), R);
    EXPECT_EQ(target.getPixel32(10, 0), W);
    // 0.5 * 255 is cut to 127, leaving 128 parts of white: green and blue become 128 = 0x80, and
    // red 127 + 128 = 255.
    EXPECT_EQ(target.getPixel32(0, 2), 0xFFFF8080u); // alpha 127 over white
    EXPECT_EQ(target.getPixel32(1, 2), 0xFF0000FFu);
    for (int y = 3; y < 5; ++y)
        for (int x = 4; x < 6; ++x)
            EXPECT_EQ(target.getPixel32(x, y), B) << x << "," << y;
    EXPECT_EQ(target.getPixel32(6, 3), W);
    EXPECT_EQ(target.getPixel32(12, 0), R);
    EXPECT_EQ(target.getPixel32(12, 1), G);
    EXPECT_EQ(target.getPixel32(13, 0), W);
    EXPECT_EQ(target.getPixel32(15, 0), W);
}

TEST(RenderTree, DrawIgnoresTheSourcesOwnTransformButHonoursMatrixAndClip) {
    auto bmp = std::make_shared<Bitmap>(pixels(2, 2, {R, G, B, W}));
    bmp->x = 100; // not applied when drawn directly
    bmp->alpha = 0.1;
    BitmapData t(4, 4, true, 0);
    t.draw(*bmp, Matrix(1, 0, 0, 1, 1, 1));
    EXPECT_EQ(t.getPixel32(1, 1), R);
    EXPECT_EQ(t.getPixel32(2, 2), W);
    BitmapData c(4, 4, true, 0);
    // The clip is in target coordinates and covers columns 2..3 and rows 0..1. The picture covers
    // 1..2 both ways, so (2, 1) is the only pixel they share.
    Rectangle clip(2, 0, 2, 2);
    c.draw(*bmp, Matrix(1, 0, 0, 1, 1, 1), ColorTransform(), BlendMode::NORMAL, &clip);
    EXPECT_EQ(c.getPixel32(1, 1), 0u); // clipped away
    EXPECT_EQ(c.getPixel32(2, 1), G);
    EXPECT_EQ(c.getPixel32(2, 2), 0u);
    // A fractional translation picks the pixel under each pixel centre.
    BitmapData f(4, 1, true, 0);
    // The picture spans 1.6 to 2.6, which holds the centre 2.5 but not 1.5.
    f.draw(*pixels(1, 1, {R}), Matrix(1, 0, 0, 1, 1.6, 0));
    EXPECT_EQ(f.getPixel32(2, 0), R);
    EXPECT_EQ(f.getPixel32(1, 0), 0u);
}

TEST(RenderFilters, GlowAroundAPixel) {
    // A blur of 2 spreads the dot evenly over 3 x 3 pixels. Strength multiplies before the result
    // is cut to a whole number: 3 * 255 / 9 = 85 = 0x55, where 3 * 28 would give 84. Strength 9
    // reaches the full 255.
    struct Case {
        double strength;
        bool knockout;
        uint32_t centre, side, corner, outside;
    } cases[] = {
        {1, false, W, 0x1C00FF00, 0x1C00FF00, 0}, // 255 / 9 = 28 everywhere in the 3 x 3
        {3, false, W, 0x5500FF00, 0x5500FF00, 0},
        {9, false, W, G, G, 0},
        {1, true, 0, 0x1C00FF00, 0x1C00FF00, 0}, // knockout hides the picture itself
    };
    for (const auto& c : cases) {
        auto root = std::make_shared<Sprite>();
        auto dot = std::make_shared<Bitmap>(pixels(1, 1, {W}));
        dot->x = dot->y = 2;
        dot->filters.push_back(
            std::make_shared<GlowFilter>(0x00FF00, 1, 2, 2, c.strength, 1, false, c.knockout));
        root->addChild(dot);
        BitmapData t(5, 5, true, 0);
        t.draw(*root);
        EXPECT_EQ(t.getPixel32(2, 2), c.centre) << c.strength;
        // The dot at (2, 2) glows one pixel each way, over columns and rows 1..3, so (0, 2) and
        // (4, 4) below must stay empty.
        EXPECT_EQ(t.getPixel32(1, 2), c.side) << c.strength;
        EXPECT_EQ(t.getPixel32(3, 3), c.corner) << c.strength;
        EXPECT_EQ(t.getPixel32(0, 2), c.outside) << c.strength;
        EXPECT_EQ(t.getPixel32(4, 4), c.outside) << c.strength;
    }
}

TEST(RenderFilters, InnerGlowTintsTheEdgeInside) {
    BitmapData b(5, 5, true, 0);
    b.fillRect(Rectangle(1, 1, 3, 3), W);
    // Source and target are the same bitmap, so the glow has to be worked out from the unfiltered
    // pixels before they are overwritten.
    b.applyFilter(b, b.rect(), Point(), GlowFilter(0xFF0000, 1, 2, 2, 1, 1, true));
    EXPECT_EQ(b.getPixel32(2, 2), W);           // no outside within reach
    // Four of the nine pixels are inside, so green and blue keep 4 * 255 / 9 = 113 = 0x71. On an
    // edge six are inside, which gives 170 = 0xAA.
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFF7171u); // 5 of 9 neighbours outside
    EXPECT_EQ(b.getPixel32(2, 1), 0xFFFFAAAAu); // 3 of 9
    EXPECT_EQ(b.getPixel32(0, 0), 0u);          // nothing drawn outside the shape
}

TEST(RenderFilters, DropShadowOffsetAndLayering) {
    auto root = std::make_shared<Sprite>();
    auto dot = std::make_shared<Bitmap>(pixels(1, 1, {W}));
    dot->x = 1;
    dot->y = 1;
    // Distance 2 at angle 0 moves the shadow from (1, 1) to (3, 1). With no blur it stays one
    // pixel, so (2, 1) between them is empty.
    dot->filters.push_back(std::make_shared<DropShadowFilter>(2, 0, 0x000000, 1, 0, 0));
    root->addChild(dot);
    BitmapData t(5, 3, true, 0);
    t.draw(*root);
    EXPECT_EQ(t.getPixel32(1, 1), W);
    EXPECT_EQ(t.getPixel32(3, 1), 0xFF000000u);
    EXPECT_EQ(t.getPixel32(2, 1), 0u);
    // Alpha of the object fades its shadow as well.
    dot->alpha = 0.5;
    BitmapData u(5, 3, true, 0);
    u.draw(*root);
    // 0.5 * 255 is cut to 127 = 0x7F; the shadow's colour is still black.
    EXPECT_EQ(u.getPixel32(3, 1), 0x7F000000u);
}

TEST(RenderShapes, RectCircleLineAndBitmapFill) {
    auto s = std::make_shared<Shape>();
    s->graphics.beginFill(0xFF0000, 1);
    s->graphics.drawRect(1.6, 0, 2, 2); // pixel centres 2.5 and 3.5 inside: columns 2..3
    s->graphics.endFill();
    // Thickness 0 gives a line one pixel wide, and both end points are drawn: columns 0 to 3.
    s->graphics.lineStyle(0, 0x0000FF, 1);
    s->graphics.moveTo(0, 4);
    s->graphics.lineTo(3, 4);
    // Without arguments this turns the outline off, so the circle and the bitmap rectangle are
    // filled only.
    s->graphics.lineStyle();
    s->graphics.beginFill(0x00FF00, 0.5);
    s->graphics.drawCircle(8, 8, 2);
    s->graphics.endFill();
    // The two-pixel picture repeats across the five columns as R, B, R, B, R.
    s->graphics.beginBitmapFill(pixels(2, 1, {R, B}));
    s->graphics.drawRect(0, 10, 5, 1);
    s->graphics.endFill();
    BitmapData t(12, 12, true, 0);
    t.draw(*s);
    EXPECT_EQ(t.getPixel32(1, 0), 0u);
    EXPECT_EQ(t.getPixel32(2, 0), R);
    EXPECT_EQ(t.getPixel32(3, 1), R);
    EXPECT_EQ(t.getPixel32(4, 1), 0u);
    for (int x = 0; x <= 3; ++x)
        EXPECT_EQ(t.getPixel32(x, 4), B) << x;
    EXPECT_EQ(t.getPixel32(4, 4), 0u);
    // A fill alpha of 0.5 becomes 128 = 0x80, while the same alpha set on an object gives 127.
    EXPECT_EQ(t.getPixel32(8, 8), 0x8000FF00u);
    EXPECT_EQ(t.getPixel32(7, 7), 0x8000FF00u);
    // The centre (6.5, 6.5) is about 2.12 from (8, 8), beyond the radius of 2; that of (7, 7) is
    // about 0.71 away.
    EXPECT_EQ(t.getPixel32(6, 6), 0u); // the circle's corner is not filled
    EXPECT_EQ(t.getPixel32(10, 8), 0u);
    const uint32_t row[] = {R, B, R, B, R};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(t.getPixel32(x, 10), row[x]) << x;
    // The circle sets the right edge, 8 + 2 = 10, and the bitmap rectangle the bottom, 10 + 1 =
    // 11.
    Rectangle bounds = s->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(bounds.x, 0);
    EXPECT_DOUBLE_EQ(bounds.y, 0);
    EXPECT_DOUBLE_EQ(bounds.right(), 10);
    EXPECT_DOUBLE_EQ(bounds.bottom(), 11);
}

// An opaque picture at whole pixels is drawn as a plain copy; it must land exactly where the
// general draw puts the same pixels, clipped the same way, on either kind of target.
TEST(RenderTree, OpaquePicturesCopyWhereTheGeneralDrawPutsThem) {
    std::vector<uint32_t> px;
    // Twelve different greys, so a shift by a single pixel shows. The largest, 11 * 0x15 = 0xE7,
    // does not carry into the next channel.
    for (uint32_t i = 0; i < 12; ++i)
        px.push_back(0xFF000000u | i * 0x151515u);
    auto opaque = std::make_shared<BitmapData>(4, 3, false, 0);
    opaque->setVector(opaque->rect(), px);
    auto same = pixels(4, 3, px); // transparent, so drawn the general way
    const Rectangle clip(1, 0, 5, 4);
    // 2.5 puts the picture's edge exactly on a pixel centre and 2.49 just before it, where the two
    // ways of rounding could part. -1.6 runs off the left and 5.0 past the clip's right edge at 6.
    for (double x : {0.0, 2.5, 2.49, -1.6, 5.0})
        for (bool target : {false, true}) {
            auto drawn = [&](const std::shared_ptr<BitmapData>& b) {
                auto root = std::make_shared<Sprite>();
                auto bmp = std::make_shared<Bitmap>(b);
                bmp->x = x;
                // Row 0 has its centre at 0.5, which is 1.2 in the picture, so drawing starts with
                // the picture's second row.
                bmp->y = -0.7;
                root->addChild(bmp);
                BitmapData t(7, 4, target, 0x80336699);
                t.draw(*root, Matrix(), ColorTransform(), 0, &clip);
                return t;
            };
            EXPECT_EQ(drawn(opaque).compare(drawn(same)), 0) << x << " " << target;
        }
}

// Layers, covers and fill storage are kept between draws; what is left of a bigger or
// different earlier drawing must never show in a later one.
TEST(RenderKeptBuffers, ALayerDrawnSmallerAfterBiggerMatchesAFreshOne) {
    // Returns the holder beside the root so that the test can rescale it between draws. The mask
    // is not added to the tree; its rectangle covers columns 3..12 and rows 3..5 of the target.
    auto make = [] {
        auto root = std::make_shared<Sprite>();
        auto holder = std::make_shared<Sprite>();
        holder->addChild(std::make_shared<Bitmap>(pixels(2, 2, {R, G, B, W})));
        holder->filters.push_back(std::make_shared<GlowFilter>(0x00FFFF, 1, 4, 4, 2));
        holder->filters.push_back(std::make_shared<DropShadowFilter>(2, 45, 0, 0.5, 2, 2));
        auto m = std::make_shared<Shape>();
        m->graphics.beginFill(0);
        m->graphics.drawRect(3, 3, 10, 3);
        holder->mask = m;
        holder->x = holder->y = 3;
        root->addChild(holder);
        return std::make_pair(root, holder);
    };
    auto [used, usedHolder] = make();
    usedHolder->scaleX = usedHolder->scaleY = 4;
    BitmapData big(20, 20, true, 0);
    big.draw(*used);
    // Back at scale 1 the used tree equals a new one in every setting, so any difference in the
    // next draw is left over from the big one.
    usedHolder->scaleX = usedHolder->scaleY = 1;
    BitmapData again(20, 20, true, 0);
    again.draw(*used);

    auto fresh = make().first;
    BitmapData want(20, 20, true, 0);
    want.draw(*fresh);
    EXPECT_NE(want.getPixel32(4, 4), 0u); // the picture shows through the mask
    // Without this check the test would prove nothing if scale made no difference to the drawing.
    EXPECT_NE(big.compare(want), 0);
    EXPECT_EQ(again.compare(want), 0);
}

TEST(RenderKeptBuffers, DrawingAfterClearShowsOnlyTheNewDrawing) {
    auto s = std::make_shared<Shape>();
    s->graphics.beginBitmapFill(pixels(2, 1, {R, B}), Matrix(2, 0, 0, 1, 1, 0), false);
    s->graphics.drawRect(0, 0, 6, 2);
    s->graphics.moveTo(0, 3);
    s->graphics.lineTo(6, 3);
    s->graphics.lineTo(6, 5);
    s->graphics.beginFill(0x00FF00, 0.5);
    s->graphics.drawCircle(5, 5, 3);
    // The circle's fill has not been ended, so clear has to drop the open fill and its path as
    // well as the finished ones.
    s->graphics.clear();
    s->graphics.beginFill(0x0000FF);
    s->graphics.drawRect(1, 1, 2, 2);

    auto fresh = std::make_shared<Shape>();
    fresh->graphics.beginFill(0x0000FF);
    fresh->graphics.drawRect(1, 1, 2, 2);
    BitmapData got(10, 10, true, 0), want(10, 10, true, 0);
    got.draw(*s);
    want.draw(*fresh);
    EXPECT_EQ(want.getPixel32(1, 1), B);
    EXPECT_EQ(got.compare(want), 0);
    // The cleared circle reached 5 + 3 = 8, so bounds that still counted it would be larger.
    EXPECT_EQ(s->getBounds(nullptr), Rectangle(1, 1, 2, 2));
}

TEST(RenderBounds, BoundsInOtherSpacesAndPointConversion) {
    auto root = std::make_shared<Sprite>();
    auto group = std::make_shared<Sprite>();
    group->x = 10;
    group->y = 20;
    group->scaleX = -2;
    root->addChild(group);
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 3));
    bmp->x = 1;
    group->addChild(bmp);
    // An object's bounds in its own space leave out its own position and scale. The group's
    // therefore start at 1, the child's x, and are not doubled or mirrored.
    EXPECT_EQ(bmp->getBounds(bmp.get()), Rectangle(0, 0, 4, 3));
    EXPECT_EQ(group->getBounds(group.get()), Rectangle(1, 0, 4, 3));
    // A local x becomes 10 - 2 * (1 + x) in the root, so 0..4 maps to 8 down to 0. The rectangle
    // is given with its left edge at 0 and a positive width of 8.
    EXPECT_EQ(bmp->getBounds(root.get()), Rectangle(0, 20, 8, 3));
    EXPECT_EQ(group->getBounds(root.get()), Rectangle(0, 20, 8, 3));
    Point g = bmp->localToGlobal(Point(0, 0));
    EXPECT_DOUBLE_EQ(g.x, 8);
    EXPECT_DOUBLE_EQ(g.y, 20);
    // The way back: (10 - 8) / 2 - 1 = 0 and 21 - 20 = 1.
    Point l = bmp->globalToLocal(Point(8, 21));
    EXPECT_DOUBLE_EQ(l.x, 0);
    EXPECT_DOUBLE_EQ(l.y, 1);
    EXPECT_TRUE(bmp->hitTestPoint(1, 22));
    // x = 9 lies between the picture's edge at 8 and the group's origin at 10.
    EXPECT_FALSE(bmp->hitTestPoint(9, 22));
    EXPECT_DOUBLE_EQ(group->width(), 8);
    EXPECT_EQ(std::make_shared<Sprite>()->getBounds(nullptr), Rectangle());
}

TEST(RenderTree, MaskCutsToItsShape) {
    auto root = std::make_shared<Sprite>();
    auto pic = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 1, true, R));
    auto m = std::make_shared<Shape>();
    // The mask's black never appears in the result; only the area it covers, columns 1 and 2,
    // counts.
    m->graphics.beginFill(0);
    m->graphics.drawRect(1, 0, 2, 1);
    pic->mask = m;
    root->addChild(pic);
    BitmapData t(4, 1, true, 0);
    t.draw(*root);
    EXPECT_EQ(t.getVector(t.rect()), (std::vector<uint32_t>{0, R, R, 0}));
}

} // namespace

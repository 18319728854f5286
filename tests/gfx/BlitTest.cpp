// The blit family's edge cases: sizes and offsets of rasterised clips, framed drawing and its
// range, fading, writing, cogs, grid drawing and the operations no game code calls.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Game.h"
#include "gfx/BlitClip.h"
#include "gfx/BlitRect.h"
#include "gfx/BlitSprite.h"
#include "gfx/CogRectBlit.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/WritingBlit.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/BitmapDataChannel.h"
#include "runtime/BitmapFilter.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"

namespace {

// The position is set on the Bitmap itself, so it counts only when a container or clip is
// rasterised. A square handed straight to a blit gives offset (0, 0), which is why the tests that
// need an offset go through placed or clipOf.
std::shared_ptr<Bitmap> square(int x, int y, int w, int h, uint32_t col) {
    auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, col));
    b->x = x;
    b->y = y;
    return b;
}

// A container holding the picture at its position (a blit rasterises in the container's
// own coordinates, so the child's position makes the offset).
std::shared_ptr<Sprite> placed(std::shared_ptr<Bitmap> picture) {
    auto holder = std::make_shared<Sprite>();
    holder->addChild(picture);
    return holder;
}

// A clip with one child picture per frame.
std::shared_ptr<MovieClip> clipOf(const std::vector<std::shared_ptr<Bitmap>>& pictures) {
    std::vector<MovieClip::Frame> frames;
    for (const auto& p : pictures)
        frames.push_back(MovieClip::Frame{{p}, {}});
    return std::make_shared<MovieClip>(frames);
}

// Four one-pixel stroke frames at different spots of a 4 x 4 picture, in bit order.
std::shared_ptr<MovieClip> strokes() {
    std::vector<MovieClip::Frame> frames;
    // The index here is the bit number in a WritingBlit character code: bit 0 is bottom right, 1
    // top left, 2 bottom left, 3 top right. Each stroke has its own colour, so a pixel tells which
    // frame drew it. The clear 4 x 4 square beside each stroke gives the first frame the full
    // rectangle; with the stroke alone, the other frames would be cut to its single pixel.
    const int spots[4][2] = {{3, 3}, {0, 0}, {0, 3}, {3, 0}};
    const uint32_t cols[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i)
        frames.push_back(MovieClip::Frame{
            {square(0, 0, 4, 4, 0), square(spots[i][0], spots[i][1], 1, 1, cols[i])}, {}});
    return std::make_shared<MovieClip>(frames);
}

// Inverts the colour of every pixel it filters.
class InvertFilter : public BitmapFilter {
  public:
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<InvertFilter>();
    }
    // With no growth on any side, the filtered picture keeps the size and place of its source.
    void extent(int& l, int& t, int& r, int& b) const override { l = t = r = b = 0; }
    void apply(const BitmapData& src, const Rectangle& r, BitmapData& dst,
               const Point& at) const override {
        for (int y = 0; y < int(r.height); ++y)
            for (int x = 0; x < int(r.width); ++x) {
                const uint32_t p = src.getPixel32(int(r.x) + x, int(r.y) + y);
                // The mask leaves the top byte alone, so alpha survives: opaque black 0xFF000000
                // becomes opaque white 0xFFFFFFFF.
                dst.setPixel32(int(at.x) + x, int(at.y) + y, p ^ 0x00FFFFFF);
            }
    }
};

TEST(BlitRect, ReplacesPixelsAlphaIncludedWhileFadesAndSpritesBlend) {
    const uint32_t half = 0x80FF0000;
    BitmapData target(4, 4, true, 0xFF0000FF);
    BlitRect solid(0, 0, 2, 2, half);
    solid.render(target);
    EXPECT_EQ(target.getPixel32(0, 0), half);
    EXPECT_EQ(target.getPixel32(1, 1), half);
    EXPECT_EQ(target.getPixel32(2, 2), 0xFF0000FFu);

    BitmapData under(4, 4, true, 0xFF0000FF);
    // A fade of one frame keeps the colour's own alpha, so this draws the same half-clear red as
    // the sprite below. The fade lands on pixel 0 and the sprite on pixel 1, and the loop checks
    // both alike.
    FadingBlitRect fade(0, 0, 1, 1, 1, half);
    fade.render(under);
    BlitSprite sprite(*square(0, 0, 1, 1, half));
    sprite.x = 1;
    sprite.render(under);
    for (int x : {0, 1}) {
        const uint32_t p = under.getPixel32(x, 0);
        // Half-clear red over opaque blue stays opaque and leaves both channels near 0x80. The
        // limit of 0x70 allows for rounding, yet fails if either colour simply replaced the other.
        EXPECT_EQ(p >> 24, 0xFFu) << x;
        EXPECT_GT((p >> 16) & 0xFF, 0x70u) << x;
        EXPECT_GT(p & 0xFF, 0x70u) << x;
    }
}

// Offsets are cut toward zero, not floored: -7.5 gives -7 and -12.25 gives -12, where flooring
// would give -8 and -13. The height 12.25 is rounded up to 13 so that the partly covered row has a
// place in the bitmap.
TEST(BlitSprite, TruncatesTheOffsetsAndRoundsTheSizeUp) {
    auto shape = std::make_shared<Shape>();
    shape->graphics.beginFill(0xFFFFFF);
    shape->graphics.drawRect(-7.5, -12.25, 15, 12.25);
    shape->graphics.endFill();
    const Rectangle b = shape->getBounds(shape.get());
    // The bounds are asserted first, because the later numbers mean something only if the shape
    // really has fractional edges.
    ASSERT_DOUBLE_EQ(b.x, -7.5);
    ASSERT_DOUBLE_EQ(b.height, 12.25);
    BlitSprite blit(*shape);
    EXPECT_EQ(blit.width, 15);
    EXPECT_EQ(blit.height, 13);
    EXPECT_EQ(blit.dx, -7);
    EXPECT_EQ(blit.dy, -12);
    EXPECT_EQ(blit.data->width(), 15);
    EXPECT_EQ(blit.data->height(), 13);
    EXPECT_EQ(blit.rect.width, 15);
    EXPECT_EQ(blit.totalFrames, 1);
}

TEST(BlitSprite, AZeroSizeGraphicIsOneClearPixelWithATraceNamingIt) {
    std::vector<std::string> lines;
    // The hook is a static that holds a reference to the local list, so it has to be cleared
    // before this test ends; otherwise a trace from a later test would write to a destroyed
    // vector.
    Game::trace = [&](const std::string& s) { lines.push_back(s); };
    auto empty = std::make_shared<Sprite>();
    empty->name = "NothingMC";
    BlitSprite sprite(*empty);
    BlitClip clip(*empty);
    Game::trace = nullptr;
    // The casts give both elements one type, which the braced list needs in order to be deduced.
    for (const BlitSprite* b :
         {static_cast<const BlitSprite*>(&sprite), static_cast<const BlitSprite*>(&clip)}) {
        ASSERT_TRUE(b->data);
        EXPECT_EQ(b->data->width(), 1);
        EXPECT_EQ(b->data->height(), 1);
        EXPECT_EQ(b->data->getPixel32(0, 0), 0u);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("NothingMC"), std::string::npos);
}

// The first frame spans x -2 to 2 and y -3 to 0. The second spans x -4 to 4 and y -3 to 3, so only
// the 4 x 3 part under the first frame's rectangle is kept.
TEST(BlitClip, LaterFramesShareTheFirstFramesRectangleAndAreCutToIt) {
    auto clip = clipOf({square(-2, -3, 4, 3, 0xFFFF0000), square(-4, -3, 8, 6, 0xFF00FF00)});
    BlitClip blit(*clip);
    EXPECT_EQ(blit.totalFrames, 2);
    EXPECT_EQ(blit.dx, -2);
    EXPECT_EQ(blit.dy, -3);
    ASSERT_EQ(blit.frames.size(), 2u);
    // The first frame and data are one shared bitmap, not two equal ones, so a change through
    // either is seen through both.
    EXPECT_EQ(blit.frames[0], blit.data);
    EXPECT_EQ(blit.frames[1]->width(), 4);
    EXPECT_EQ(blit.frames[1]->height(), 3);
    EXPECT_EQ(blit.frames[1]->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(clip->currentFrame(), 2); // left on its last frame

    BitmapData target(10, 10, true, 0);
    blit.x = 5;
    blit.y = 5;
    // Frame numbers passed to render count from zero, unlike the clip's currentFrame. Position 5,
    // 5 plus offset -2, -3 puts the picture's top left at (3, 2), and it covers x 3 to 6 and y 2
    // to 4.
    blit.render(target, 1);
    EXPECT_EQ(target.getPixel32(3, 2), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(6, 4), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(1, 2), 0u); // frame 2 reached past frame 1's bounds
    EXPECT_EQ(target.getPixel32(3, 5), 0u);
}

TEST(BlitClip, AColourTransformReachesEveryFrameTheFirstIncluded) {
    auto clip = clipOf({square(0, 0, 2, 2, 0xFFFF0000), square(0, 0, 2, 2, 0xFF00FF00)});
    // The fourth factor scales alpha: 255 * 0.5 is 127.5, and the tolerance of 1 accepts rounding
    // either way.
    const ColorTransform half(1, 1, 1, 0.5);
    BlitClip blit(*clip, &half);
    for (const auto& f : blit.frames)
        EXPECT_NEAR(double(f->getPixel32(1, 1) >> 24), 127.5, 1);
}

TEST(BlitClip, AFrameOutsideItsRangeDrawsNothing) {
    BlitClip blit(*clipOf({square(0, 0, 2, 2, 0xFFFF0000), square(0, 0, 2, 2, 0xFF00FF00)}));
    FadingBlitRect fade(0, 0, 2, 2, 3, 0xFFFFFFFF);
    // This clip has one frame, so frame 1 is already past its end.
    CogRectBlit cogs(*clipOf({square(0, 0, 2, 2, 0xFFFF0000)}));
    BlitClip empty;
    BlitClip partial; // a creator's count larger than the frames it filled
    partial.frames = {std::make_shared<BitmapData>(2, 2, true, 0xFFFFFFFF)};
    partial.data = partial.frames[0];
    partial.rect = Rectangle(0, 0, 2, 2);
    partial.totalFrames = 3;
    struct Case {
        BlitRect* blit;
        int frame;
    } cases[] = {{&blit, -1}, {&blit, 2}, {&blit, INT_MAX}, {&blit, INT_MIN}, {&fade, -1},
                 {&fade, 3},  {&cogs, 1}, {&cogs, -1},      {&empty, 0}};
    for (const auto& c : cases) {
        BitmapData target(4, 4, true, 0x11223344);
        // The call goes through the base class pointer, so each type's own override has to do the
        // range check. The extreme int values also catch a check whose arithmetic would overflow.
        c.blit->render(target, c.frame);
        EXPECT_EQ(target.getPixel32(0, 0), 0x11223344u) << c.frame;
        EXPECT_EQ(target.getPixel32(1, 1), 0x11223344u) << c.frame;
    }
    // the subclass operations take the same care
    BitmapData target(4, 4, true, 0x11223344);
    BitmapData alpha(4, 4, true, 0xFFFFFFFF);
    blit.renderChannel(target, BitmapDataChannel::RED, BitmapDataChannel::BLUE, 2);
    blit.renderAlpha(target, alpha, Point(), 5);
    // Factors of 256 give the source full weight, so a merge that went ahead would overwrite the
    // target and be noticed.
    blit.renderMerge(target, 256, 256, 256, 256, -3);
    EXPECT_EQ(target.getPixel32(0, 0), 0x11223344u);
}

// Frame n has alpha 255 - 8n, a whole step although 255 / 30 is 8.5. Frame 29 is therefore 255 -
// 232 = 23, and the last frame is still faintly visible.
TEST(FadingBlitRect, ThirtyFramesFallFromOpaqueByEight) {
    FadingBlitRect fade(0, 0, 1, 1, 30, 0xFF000000);
    ASSERT_EQ(fade.frames.size(), 30u);
    const struct {
        int frame;
        uint32_t alpha;
    } cases[] = {{0, 255}, {1, 247}, {2, 239}, {29, 23}};
    for (const auto& c : cases)
        EXPECT_EQ(fade.frames[size_t(c.frame)]->getPixel32(0, 0) >> 24, c.alpha) << c.frame;
    FadingBlitRect one(0, 0, 1, 1, 1, 0x80123456);
    EXPECT_EQ(one.frames[0]->getPixel32(0, 0), 0x80123456u);
}

TEST(WritingBlit, EachCodeDrawsItsStrokesAndThePenMovesFivePixels) {
    WritingBlit writing(*strokes());
    ASSERT_EQ(writing.totalFrames, 4);
    // Each code is a set of bits choosing stroke frames: 15 is all four, 0 is none, and 5 is 1 +
    // 4, frames 0 and 2. The blank code still moves the pen, so the characters start at x 1, 6 and
    // 11.
    writing.chars = {15, 0, 5};
    BitmapData target(20, 6, true, 0);
    writing.x = 1;
    writing.y = 1;
    writing.render(target, 3); // the frame is ignored
    auto at = [&](int x, int y) { return target.getPixel32(x, y); };
    // first character: all four strokes
    EXPECT_EQ(at(1 + 3, 1 + 3), 0xFF0000FFu);
    EXPECT_EQ(at(1, 1), 0xFF00FF00u);
    EXPECT_EQ(at(1, 1 + 3), 0xFFFF0000u);
    EXPECT_EQ(at(1 + 3, 1), 0xFFFFFFFFu);
    // second: nothing
    for (int y = 0; y < 6; ++y)
        for (int x = 6; x < 10; ++x)
            EXPECT_EQ(at(x, y), 0u) << x << "," << y;
    // third, ten pixels on: bottom right and bottom left only
    EXPECT_EQ(at(11 + 3, 1 + 3), 0xFF0000FFu);
    EXPECT_EQ(at(11, 1 + 3), 0xFFFF0000u);
    EXPECT_EQ(at(11, 1), 0u);
    EXPECT_EQ(at(11 + 3, 1), 0u);
}

TEST(CogRectBlit, VisibleCornersAndReversedTurns) {
    // Three distinct colours show which frame a corner used. At frame 0 a forward corner draws the
    // first picture, red, and a reversed one the last, blue.
    auto cog = clipOf({square(0, 0, 1, 1, 0xFFFF0000), square(0, 0, 1, 1, 0xFF00FF00),
                       square(0, 0, 1, 1, 0xFF0000FF)});
    CogRectBlit cogs(*cog);
    EXPECT_EQ(cogs.dirs, (std::array<int, 4>{1, -1, -1, 1}));
    // The flags in visibles are set along with this because they choose corners only while
    // allVisible is off.
    cogs.allVisible = false;
    cogs.visibles = {false, false, true, true};
    // The corners lie 3 pixels each way from (5, 5), so their coordinates are 2 and 8.
    cogs.displacement = 3;
    cogs.x = 5;
    cogs.y = 5;
    BitmapData target(11, 11, true, 0);
    cogs.render(target, 0);
    EXPECT_EQ(target.getPixel32(8, 8), 0xFF0000FFu); // bottom right turns backwards
    EXPECT_EQ(target.getPixel32(2, 8), 0xFFFF0000u); // bottom left forwards
    EXPECT_EQ(target.getPixel32(2, 2), 0u);
    EXPECT_EQ(target.getPixel32(8, 2), 0u);
    cogs.allVisible = true;
    // Without displacement all four corners land on one pixel, so what remains shows the drawing
    // order: red means a forward-turning corner came last.
    cogs.displacement = 0;
    BitmapData stacked(11, 11, true, 0);
    cogs.render(stacked, 0);
    EXPECT_EQ(stacked.getPixel32(5, 5), 0xFFFF0000u); // the last corner drawn is top-left's turn
}

TEST(BlitClip, ApplyFilterReachesTheLastFrameForAnyFinishPastIt) {
    // The finish index is inclusive, so 2 is exactly the last of three frames. INT_MAX guards the
    // limit against being passed by adding one, which would overflow.
    for (int finish : {2, 3, INT_MAX}) {
        // The filter changes the bitmaps in place, so each pass needs a fresh clip; inverting
        // twice would bring back black.
        BlitClip blit(*clipOf({square(0, 0, 1, 1, 0xFF000000), square(0, 0, 1, 1, 0xFF000000),
                               square(0, 0, 1, 1, 0xFF000000)}));
        blit.applyFilter(InvertFilter(), 1, finish);
        EXPECT_EQ(blit.frames[0]->getPixel32(0, 0), 0xFF000000u) << finish;
        EXPECT_EQ(blit.frames[1]->getPixel32(0, 0), 0xFFFFFFFFu) << finish;
        EXPECT_EQ(blit.frames[2]->getPixel32(0, 0), 0xFFFFFFFFu) << finish;
    }
    BlitSprite sprite(*square(0, 0, 1, 1, 0xFF000000));
    // A plain sprite has a single picture and filters it whatever the range says, even one whose
    // start lies after its finish.
    sprite.applyFilter(InvertFilter(), 5, 1);
    EXPECT_EQ(sprite.data->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(BlitRect, MultiRenderDrawsIntoEveryCellUnderItsCorners) {
    const int scale = 32;
    Sprite holder;
    // The area is 59 x 39 pixels, cut into cells of at most 32: columns of 32 and 27, rows of 32
    // and 7. The grid is indexed by row first, then column.
    auto grid = BlitRect::createMultiRenderArray(2 * scale - 5, scale + 7, holder, scale);
    ASSERT_EQ(grid.size(), 2u);
    ASSERT_EQ(grid[0].size(), 2u);
    EXPECT_EQ(grid[0][1]->width(), scale - 5);
    EXPECT_EQ(grid[1][0]->height(), 7);
    EXPECT_EQ(holder.numChildren(), 4);
    EXPECT_EQ(holder.getChildAt(3)->x, scale);
    EXPECT_EQ(holder.getChildAt(3)->y, scale);

    BlitRect wide(0, 0, 20, 1, 0xFFFF0000);
    // The strip covers x 22 to 41, so its first ten pixels fall in the left cell and the other ten
    // at x 0 to 9 of the right one.
    wide.x = scale - 10;
    wide.y = 2;
    wide.multiRender(grid, scale);
    EXPECT_EQ(grid[0][0]->getPixel32(scale - 10, 2), 0xFFFF0000u);
    EXPECT_EQ(grid[0][0]->getPixel32(scale - 11, 2), 0u);
    EXPECT_EQ(grid[0][1]->getPixel32(0, 2), 0xFFFF0000u);
    EXPECT_EQ(grid[0][1]->getPixel32(9, 2), 0xFFFF0000u);
    EXPECT_EQ(grid[0][1]->getPixel32(10, 2), 0u);

    BlitClip clip(*clipOf({square(0, 0, 2, 2, 0xFF00FF00)}));
    // A 2 x 2 picture at (31, 31) straddles both cell edges, so each of the four cells gets
    // exactly one pixel of it.
    clip.x = scale - 1;
    clip.y = scale - 1;
    clip.multiRender(grid, scale);
    EXPECT_EQ(grid[0][0]->getPixel32(scale - 1, scale - 1), 0xFF00FF00u);
    EXPECT_EQ(grid[0][1]->getPixel32(0, scale - 1), 0xFF00FF00u);
    EXPECT_EQ(grid[1][0]->getPixel32(scale - 1, 0), 0xFF00FF00u);
    EXPECT_EQ(grid[1][1]->getPixel32(0, 0), 0xFF00FF00u);
    clip.x = -100; // off the grid: skipped
    clip.multiRender(grid, scale, 0);
    clip.multiRender(grid, scale, 7); // no such frame
}

TEST(BlitSprite, ResizeKeepsTheOffsetsAndAddLaysAPictureAtItsOffset) {
    BlitSprite ledge(*placed(square(-3, -4, 20, 10, 0xFF112233)));
    // The 20 x 10 picture is cropped to 16 columns and extended to 16 rows. Row 9 is the last with
    // old pixels, and row 10 onward is clear.
    ledge.resize(0, 0, 16, 16);
    EXPECT_EQ(ledge.dx, -3);
    EXPECT_EQ(ledge.dy, -4);
    EXPECT_EQ(ledge.width, 16);
    EXPECT_EQ(ledge.rect.height, 16);
    EXPECT_EQ(ledge.data->getPixel32(15, 9), 0xFF112233u);
    EXPECT_EQ(ledge.data->getPixel32(0, 10), 0u);

    BlitSprite ladder(*placed(square(2, 12, 3, 3, 0xFFFFFFFF)));
    // The added picture's offset is taken as a position in the bitmap, without regard to this
    // sprite's own offset of -3, -4. It lands at x 2 to 4 and y 12 to 14, in the rows that resize
    // added.
    ledge.add(ladder);
    EXPECT_EQ(ledge.data->getPixel32(2, 12), 0xFFFFFFFFu);
    EXPECT_EQ(ledge.data->getPixel32(4, 14), 0xFFFFFFFFu);
    EXPECT_EQ(ledge.data->getPixel32(5, 14), 0u);
}

TEST(Blits, ClonesAreIndependentCopiesOfTheirParentClass) {
    BlitClip clip(*clipOf({square(1, 1, 2, 2, 0xFFFF0000), square(1, 1, 2, 2, 0xFF00FF00)}));
    clip.x = 7;
    auto copy = std::dynamic_pointer_cast<BlitClip>(clip.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->x, 7);
    EXPECT_EQ(copy->dx, 1);
    EXPECT_EQ(copy->totalFrames, 2);
    ASSERT_EQ(copy->frames.size(), 2u);
    EXPECT_NE(copy->frames[1], clip.frames[1]);
    // The copy has its own bitmaps, but inside it the first frame and data are still one object,
    // as in the source.
    EXPECT_EQ(copy->frames[0], copy->data);
    copy->frames[1]->setPixel32(0, 0, 0);
    EXPECT_EQ(clip.frames[1]->getPixel32(0, 0), 0xFF00FF00u);

    FadingBlitRect fade(-1, -1, 2, 2, 30, 0xFFFFFFFF);
    auto plain = fade.clone();
    // Cloning drops the last subclass: a fade comes back as its parent class with its frames and
    // colour kept, and a WritingBlit below comes back as a BlitClip. Code that needs the subclass
    // can't get it from a clone.
    EXPECT_FALSE(std::dynamic_pointer_cast<FadingBlitRect>(plain));
    EXPECT_EQ(plain->totalFrames, 30);
    EXPECT_EQ(plain->col, 0xFFFFFFFFu);
    WritingBlit writing(*strokes());
    writing.chars = {1};
    auto asClip = writing.clone();
    EXPECT_FALSE(std::dynamic_pointer_cast<WritingBlit>(asClip));
    EXPECT_TRUE(std::dynamic_pointer_cast<BlitClip>(asClip));
    BlitSprite sprite(*square(0, 0, 1, 1, 0xFF000000));
    auto spriteCopy = std::dynamic_pointer_cast<BlitSprite>(sprite.clone());
    ASSERT_TRUE(spriteCopy);
    EXPECT_NE(spriteCopy->data, sprite.data);
    EXPECT_FALSE(std::dynamic_pointer_cast<BlitClip>(sprite.clone()));
}

TEST(BlitClip, CompressLetsEachRunShareItsLastMembersBitmap) {
    BlitClip clip(*clipOf({square(0, 0, 1, 1, 0xFFFF0000), square(0, 0, 1, 1, 0xFFFF0000),
                           square(0, 0, 1, 1, 0xFF00FF00), square(0, 0, 1, 1, 0xFF00FF00),
                           square(0, 0, 1, 1, 0xFF00FF00)}));
    auto first = clip.data;
    // Equal neighbours form runs, here frames 0 to 1 and 2 to 4, and every frame of a run ends up
    // pointing at one bitmap. A later change to one frame therefore shows in its whole run.
    clip.compress();
    EXPECT_EQ(clip.frames[0], clip.frames[1]);
    EXPECT_EQ(clip.frames[2], clip.frames[4]);
    EXPECT_EQ(clip.frames[3], clip.frames[4]);
    EXPECT_NE(clip.frames[1], clip.frames[2]);
    // The data pointer stays on the bitmap it had before and does not follow the first frame, so
    // the next check compares contents, not pointers.
    EXPECT_EQ(clip.data, first);
    EXPECT_TRUE(clip.data->equals(*clip.frames[0]));
}

TEST(BlitSprite, GetBlitSpritesMakesOnePiecePerChildAtItsTruncatedPosition) {
    Sprite holder;
    auto a = square(0, 0, 2, 2, 0xFFFF0000);
    // Positions are cut toward zero, so 3.7 gives 3 and -2.5 gives -2, not -3.
    a->x = 3.7;
    a->y = -2.5;
    a->scaleX = 4; // the child's own transform is not applied
    auto b = square(0, 0, 1, 3, 0xFF00FF00);
    b->x = 10;
    holder.addChild(a);
    holder.addChild(b);
    auto pieces = BlitSprite::getBlitSprites(holder);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->x, 3);
    EXPECT_EQ(pieces[0]->y, -2);
    EXPECT_EQ(pieces[0]->width, 2);
    EXPECT_EQ(pieces[1]->x, 10);
    EXPECT_EQ(pieces[1]->height, 3);
}

TEST(BlitSprite, ChannelAlphaAndMergeDrawing) {
    BlitSprite sprite(*square(0, 0, 2, 1, 0xFF804020));
    sprite.x = 1;
    BitmapData target(4, 1, true, 0xFF000000);
    // The sprite's red, 0x80, is written into the target's blue, and the target's other channels
    // keep their values.
    sprite.renderChannel(target, BitmapDataChannel::RED, BitmapDataChannel::BLUE);
    EXPECT_EQ(target.getPixel32(1, 0), 0xFF000080u);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF000000u);

    BitmapData alpha(4, 1, true, 0);
    alpha.setPixel32(1, 0, 0xFFFFFFFF);
    BitmapData over(4, 1, true, 0xFF000000);
    // The point says where in the alpha picture the sprite's first pixel looks, counted apart from
    // the sprite's place on the target. The pixel drawn at target x 1 reads alpha x 0 here, and
    // alpha x 1 in the second call.
    sprite.renderAlpha(over, alpha, Point(0, 0));
    EXPECT_EQ(over.getPixel32(1, 0), 0xFF000000u); // its alpha is read at (0, 0): clear
    EXPECT_EQ(over.getPixel32(2, 0), 0xFF804020u); // and at (1, 0): opaque
    sprite.renderAlpha(over, alpha, Point(1, 0));
    EXPECT_EQ(over.getPixel32(1, 0), 0xFF804020u);

    BitmapData merged(4, 1, true, 0xFF000000);
    // The factors are out of 256, for red, green, blue and alpha. Red is 0x80 * 128 / 256 = 0x40,
    // green passes whole as 0x40, and blue at 0 keeps the target's 0.
    sprite.renderMerge(merged, 128, 256, 0, 256);
    EXPECT_EQ(merged.getPixel32(1, 0), 0xFF404000u);
}

} // namespace

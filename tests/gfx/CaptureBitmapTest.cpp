/*
 * Checks how CaptureBitmap turns a display object into a picture that it shows itself. Small
 * helpers build sources from known colours; tests hand these to capture(), with an optional matrix
 * and size, and read bitmapData back pixel by pixel. capture() also takes over the target's x and
 * y, so a snapshot can stand in for its target in the same container. Later tests cover what
 * carries over between captures: the picture object and its storage are reused where possible,
 * while old pixels must not show through.
 */
#include "gfx/CaptureBitmap.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Words are alpha, red, green, blue from the top byte down. The three colours are fully opaque, so
// drawing them over anything leaves exactly these values to compare.
const uint32_t R = 0xFFFF0000, B = 0xFF0000FF, G = 0xFF00FF00, CLEAR = 0;

// px runs row by row from the top left and needs w * h entries, so {B, CLEAR, CLEAR, B} at 2 x 2
// is a blue diagonal.
std::shared_ptr<BitmapData> pixels(int w, int h, std::vector<uint32_t> px) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    b->setVector(b->rect(), px);
    return b;
}

std::shared_ptr<Bitmap> box(int w, int h, uint32_t colour) {
    return std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, colour));
}

std::vector<uint32_t> all(const BitmapData& b) {
    return b.getVector(b.rect());
}

// A 4 x 3 red panel with a blue spot and a hidden green one, standing at (5, 7).
std::shared_ptr<Sprite> panel() {
    auto p = std::make_shared<Sprite>();
    p->x = 5;
    p->y = 7;
    p->addChild(box(4, 3, R));
    auto spot = box(1, 1, B);
    spot->x = 2;
    spot->y = 1;
    p->addChild(spot);
    auto hidden = box(1, 1, G);
    hidden->x = 3;
    hidden->y = 2;
    hidden->visible = false;
    p->addChild(hidden);
    return p;
}

TEST(CaptureBitmap, StartsWithAClearPixelOrTheGivenPicture) {
    CaptureBitmap blank;
    ASSERT_TRUE(blank.bitmapData);
    EXPECT_EQ(blank.bitmapData->width(), 1);
    EXPECT_EQ(blank.bitmapData->height(), 1);
    EXPECT_TRUE(blank.bitmapData->transparent());
    EXPECT_EQ(blank.bitmapData->getPixel32(0, 0), CLEAR);

    auto pic = pixels(2, 1, {R, B});
    CaptureBitmap given(pic);
    // Compares pointers, not pixels: the given picture is shared, not copied.
    EXPECT_EQ(given.bitmapData, pic);
}

TEST(CaptureBitmap, SnapshotsATreeInItsOwnSpaceAndCoversItExactly) {
    auto target = panel();
    auto snap = std::make_shared<CaptureBitmap>();
    snap->capture(*target);
    ASSERT_EQ(snap->bitmapData->width(), 4);
    ASSERT_EQ(snap->bitmapData->height(), 3);
    // Blue sits at index 6, which is x 2 + y 1 * 4. The last entry, (3, 2), would be green if the
    // hidden child were drawn. The panel's own (5, 7) must not shift the pixels.
    EXPECT_EQ(all(*snap->bitmapData), (std::vector<uint32_t>{R, R, R, R, R, R, B, R, R, R, R, R}));
    EXPECT_EQ(snap->x, 5);
    EXPECT_EQ(snap->y, 7);

    // Beside the target in one container, showing either gives the same screen.
    auto layer = std::make_shared<Sprite>();
    layer->addChild(target);
    layer->addChild(snap);
    BitmapData real(12, 12, true, 0), shot(12, 12, true, 0);
    snap->visible = false;
    real.draw(*layer);
    snap->visible = true;
    target->visible = false;
    shot.draw(*layer);
    EXPECT_TRUE(real.equals(shot));
}

TEST(CaptureBitmap, ASecondSnapshotOfTheSameSizeShowsOnlyTheSecondBox) {
    auto first = box(2, 2, R);
    // The clear corners matter: without wiping the old picture first, the red of the first box
    // would still show there.
    auto second = std::make_shared<Bitmap>(pixels(2, 2, {B, CLEAR, CLEAR, B}));
    CaptureBitmap snap;
    snap.capture(*first);
    snap.capture(*second);
    EXPECT_EQ(all(*snap.bitmapData), (std::vector<uint32_t>{B, CLEAR, CLEAR, B}));
}

TEST(CaptureBitmap, PictureSizeFollowsTheTargetUnlessBothSidesAreGiven) {
    // A zero side means "not given", and one given side alone is ignored. Otherwise the size is
    // the target's scaled size with the fraction dropped: 3 * 1.5 = 4.5 gives 4, and 3 * 0.2 = 0.6
    // gives 0.
    const struct {
        int width, height;
        double scaleX, scaleY;
        int wantW, wantH;
    } cases[] = {
        {0, 0, 1, 1, 3, 2},     {5, 0, 1, 1, 3, 2},   {0, 4, 1, 1, 3, 2},
        {5, 4, 1, 1, 5, 4},     {2, 1, 1, 1, 2, 1},   {0, 0, 1.5, 1, 4, 2}, // 4.5 wide
        {0, 0, 0.2, 0.2, 0, 0}, {0, 0, 1, 2.9, 3, 5},                       // 5.8 high
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " scale " << c.scaleX << "," << c.scaleY);
        auto target = box(3, 2, R);
        target->scaleX = c.scaleX;
        target->scaleY = c.scaleY;
        CaptureBitmap snap;
        snap.capture(*target, nullptr, c.width, c.height);
        const BitmapData& pic = *snap.bitmapData;
        ASSERT_EQ(pic.width(), c.wantW);
        ASSERT_EQ(pic.height(), c.wantH);
        EXPECT_TRUE(pic.transparent());
        // The target's own scale is not applied: its 3 x 2 pixels at the corner, clear beyond.
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                EXPECT_EQ(pic.getPixel32(x, y), (x < 3 && y < 2) ? R : CLEAR) << x << "," << y;
    }
}

TEST(CaptureBitmap, AMatrixShiftsTheTargetIntoThePicture) {
    // As the menus snapshot their holder: its size given, shifted back by its own offset.
    auto holder = std::make_shared<Sprite>();
    holder->x = 10;
    holder->y = 20;
    auto inner = box(2, 2, R);
    inner->x = 11;
    inner->y = 21;
    holder->addChild(inner);
    Matrix shift;
    // Moves the inner box from (11, 21) to (1, 1), so it fills columns 1 to 2 of rows 1 to 2 in
    // the 4 x 3 picture.
    shift.translate(-10, -20);
    CaptureBitmap snap;
    snap.capture(*holder, &shift, 4, 3);
    EXPECT_EQ(all(*snap.bitmapData), (std::vector<uint32_t>{CLEAR, CLEAR, CLEAR, CLEAR, //
                                                            CLEAR, R, R, CLEAR,         //
                                                            CLEAR, R, R, CLEAR}));
    // The position comes from the holder's x and y; the matrix moves only the pixels.
    EXPECT_EQ(snap.x, 10);
    EXPECT_EQ(snap.y, 20);
}

TEST(CaptureBitmap, RepeatedSnapshotsKeepThePictureAndItsPixels) {
    auto big = box(6, 5, R);
    auto small = box(2, 2, B);
    CaptureBitmap snap;
    snap.capture(*big);
    // Raw pointers, so that the test holds no share in the picture. A picture with another holder
    // gets replaced, as the next test shows.
    const BitmapData* pic = snap.bitmapData.get();
    const uint32_t* storage = snap.bitmapData->data();
    for (int i = 0; i < 10; ++i) {
        snap.capture(*big);
        snap.capture(*big, nullptr, 6, 5);
        // A box and the whole holder in turn, as a move animation does.
        snap.capture(*small);
        ASSERT_EQ(snap.bitmapData.get(), pic);
        EXPECT_EQ(all(*snap.bitmapData), std::vector<uint32_t>(4, B));
        snap.capture(*big);
        ASSERT_EQ(snap.bitmapData.get(), pic);
        ASSERT_EQ(snap.bitmapData->data(), storage);
    }
    EXPECT_EQ(all(*snap.bitmapData), std::vector<uint32_t>(30, R));
}

TEST(CaptureBitmap, APictureShownElsewhereIsReplacedNotResized) {
    auto shared = pixels(2, 2, {R, R, R, R});
    Bitmap elsewhere(shared);
    CaptureBitmap snap(shared);
    // The size must differ from 2 x 2 here, since resizing in place would change what the other
    // bitmap shows.
    snap.capture(*box(3, 3, B));
    EXPECT_NE(snap.bitmapData, shared);
    EXPECT_EQ(all(*snap.bitmapData), std::vector<uint32_t>(9, B));
    EXPECT_EQ(all(*elsewhere.bitmapData), std::vector<uint32_t>(4, R));
}

TEST(CaptureBitmap, AnOpaquePictureGivesWayToAClearOne) {
    // Same size as the target, so only the missing transparency calls for a new picture.
    CaptureBitmap snap(std::make_shared<BitmapData>(2, 2, false, 0xFF000000));
    snap.capture(*std::make_shared<Bitmap>(pixels(2, 2, {B, CLEAR, CLEAR, B})));
    EXPECT_TRUE(snap.bitmapData->transparent());
    EXPECT_EQ(all(*snap.bitmapData), (std::vector<uint32_t>{B, CLEAR, CLEAR, B}));
}

TEST(CaptureBitmap, ASnapshotOfItsOwnHolderShowsOnlyTheOthers) {
    auto holder = std::make_shared<Sprite>();
    auto text = std::make_shared<Bitmap>(pixels(2, 1, {R, B}));
    holder->addChild(text);
    auto snap = std::make_shared<CaptureBitmap>();
    holder->addChild(snap);
    for (bool shown : {true, false}) {
        snap->visible = shown;
        snap->capture(*text);
        // The snapshot, a child of the holder, still shows {R, B} above the text. If it drew
        // itself, red would cover the green and blue would fill the clear pixel.
        text->bitmapData = pixels(2, 1, {G, CLEAR});
        snap->capture(*holder, nullptr, 2, 1);
        EXPECT_EQ(all(*snap->bitmapData), (std::vector<uint32_t>{G, CLEAR}));
        // Run with both values, because a capture that hides itself must put back the earlier
        // state, not just set visible to true.
        EXPECT_EQ(snap->visible, shown);
        text->bitmapData = pixels(2, 1, {R, B});
    }
}

TEST(CaptureBitmap, NothingToSeeGivesAnEmptyOrClearPicture) {
    CaptureBitmap snap;
    snap.capture(Sprite());
    EXPECT_EQ(snap.bitmapData->width(), 0);
    EXPECT_EQ(snap.bitmapData->height(), 0);

    auto hidden = box(3, 2, R);
    hidden->visible = false;
    snap.capture(*hidden);
    // A hidden target still counts for the size, 3 x 2, but draws nothing.
    EXPECT_EQ(all(*snap.bitmapData), std::vector<uint32_t>(6, CLEAR));

    // An empty or clear result must not stop the next capture from working.
    snap.capture(*box(3, 2, R));
    EXPECT_EQ(all(*snap.bitmapData), std::vector<uint32_t>(6, R));
}

} // namespace

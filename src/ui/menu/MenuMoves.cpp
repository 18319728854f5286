// The four move kinds: what each captures and moves at its start, its slides and fades frame
// by frame, and the rest the columns return to when it ends.
#include "ui/menu/ClipSprite.h"
#include "ui/menu/Menu.h"

#include <algorithm>

#include "gfx/CaptureBitmap.h"
#include "sound/SoundManager.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/MenuList.h"

namespace {

// The clamp makes a fade end exactly on 0 or 1 even when the steps do not add up evenly;
// runLeafSlide() waits for that exact 0.
void addAlpha(DisplayObject& part, double step) {
    part.alpha = std::clamp(part.alpha + step, 0.0, 1.0);
}

constexpr double MISS_VOLUME = 0.2;

} // namespace

// A still picture of target in the capture's place.
void Menu::snapshot(const DisplayObject& target, double x, double y, int width, int height) {
    // The picture is still, so the real box can be refilled and moved at once while its old look
    // fades out in the capture.
    capture->capture(target, nullptr, width, height);
    capture->x = x;
    capture->y = y;
    capture->visible = target.visible;
    capture->alpha = target.alpha;
}

// The column's y before and after select() gives the distance to slide. It is spread over
// moveReset frames and the column is put back at its old y to start from there. For example, a
// distance of -20 over 5 frames gives a vy of -4.
void Menu::startVertical(int n) {
    const double m = moveReset;
    // Taken before select(), while the next column still shows what belonged to the old selection.
    snapshot(*nextTextBox, nextTextBox->x, nextTextBox->y, nextTextBox->width, nextTextBox->height);
    nextTextBox->alpha = infoTextBox->alpha = 0;
    const double oldY = currentTextBox->y;
    select(selection + n);
    vy = (currentTextBox->y - oldY) / m;
    currentTextBox->y = oldY;
    vx = 0;
    previousAlphaStep = infoWidthStep = 0;
    currentAlphaStep = 0;
    nextAlphaStep = infoAlphaStep = SIDE_ALPHAS / m;
    captureAlphaStep = -SIDE_ALPHAS / m;
    SoundManager::playSound("step");
}

// After stepRight() each column plays the role of its left neighbour, so the boxes start one
// LIST_WIDTH to the right, where their contents stood before, and slide back to rest. The old
// previous column has no box any more and fades out as the capture.
void Menu::startRightIntoList() {
    const double m = moveReset;
    snapshot(*previousTextBox, previousTextBox->x, previousTextBox->y, previousTextBox->width,
             previousTextBox->height);
    stepRight();
    for (auto* box : {previousTextBox.get(), currentTextBox.get(), nextTextBox.get()})
        box->x += LIST_WIDTH;
    if (nextMenuList) {
        infoTextBox->x += LIST_WIDTH;
        infoTextBox->alpha = 0;
    }
    previousTextBox->alpha = 1;
    currentTextBox->alpha = SIDE_ALPHAS;
    nextTextBox->alpha = 0;
    vx = -LIST_WIDTH / m;
    vy = 0;
    previousAlphaStep = -(1 - SIDE_ALPHAS) / m;
    currentAlphaStep = (1 - SIDE_ALPHAS) / m;
    nextAlphaStep = infoAlphaStep = 1 / m;
    captureAlphaStep = -SIDE_ALPHAS / m;
    // A page grows by as much as it moves left in each frame, so its right edge stays still while
    // its left edge opens.
    infoWidthStep = pageCurrent() ? -vx : 0;
    infoWidth = infoTextBox->width;
    SoundManager::playSound("miss", MISS_VOLUME);
}

// The mirror of startRightIntoList(): the boxes start one LIST_WIDTH to the left and slide right.
// What stood on the right, the info box or else the next column, must be pictured before
// stepLeft() replaces it.
void Menu::startLeft() {
    const double m = moveReset;
    if (infoTextBox->visible) {
        snapshot(*infoTextBox, infoTextBox->x, infoTextBox->y, infoTextBox->width,
                 infoTextBox->height);
        capture->alpha = 1;
    } else {
        snapshot(*nextTextBox, nextTextBox->x, nextTextBox->y, nextTextBox->width,
                 nextTextBox->height);
        capture->alpha = SIDE_ALPHAS;
    }
    stepLeft();
    for (auto* box : {previousTextBox.get(), currentTextBox.get(), nextTextBox.get()})
        box->x -= LIST_WIDTH;
    previousTextBox->alpha = 0;
    currentTextBox->alpha = SIDE_ALPHAS;
    nextTextBox->alpha = infoTextBox->alpha = 1;
    vx = LIST_WIDTH / m;
    vy = 0;
    previousAlphaStep = 1 / m;
    currentAlphaStep = (1 - SIDE_ALPHAS) / m;
    nextAlphaStep = infoAlphaStep = -(1 - SIDE_ALPHAS) / m;
    captureAlphaStep = -SIDE_ALPHAS / m;
    // The step is negative here: the page narrows as it moves right, again keeping its right edge
    // in place.
    infoWidthStep = pageNext() ? -vx : 0;
    infoWidth = infoTextBox->width;
    SoundManager::playSound("miss", MISS_VOLUME);
}

// The chosen line stays while the rest of the menu slides away; then the columns fade in.
void Menu::startLeaf() {
    const int w = int(menuWidth), h = int(menuHeight);
    // Shifting by the holder's position puts the menu's corner at pixel 0, 0 of the picture; the
    // capture's negative x and y below undo that shift on screen.
    const Matrix atHolder(1, 0, 0, 1, holder->x, holder->y);
    capture->capture(*holder, &atHolder, w, h);
    auto& picture = capture->bitmapData;
    const Rectangle window(selectionWindowX(), selectionWindowY(), LIST_WIDTH, LINE_SPACING);
    selectionCopy->bitmapData->fillRect(selectionCopy->bitmapData->rect(), 0);
    // The chosen line has to be copied out before its window is wiped from the picture, or the
    // copy would be blank.
    selectionCopy->bitmapData->copyPixels(*picture, window, Point(0, 0));
    picture->fillRect(window, 0);
    capture->x = -holder->x;
    capture->y = -holder->y;
    capture->visible = true;
    capture->alpha = 1;
    selectionCopy->visible = true;
    stepRight();
    previousTextBox->alpha = currentTextBox->alpha = nextTextBox->alpha = 0;
    nextTaper->visible = false;
    // A leaf takes three times the usual frames: with a speed() of 5, m is 15 and the picture
    // loses 1/15 of its alpha in each frame.
    moveReset = 3 * speed();
    const double m = moveReset;
    animatingSelection = true;
    leafVx = -LIST_WIDTH / m;
    leafAlphaStep = -1 / m;
    vx = vy = 0;
    infoWidthStep = 0;
    previousAlphaStep = nextAlphaStep = infoAlphaStep = SIDE_ALPHAS / m;
    currentAlphaStep = 1 / m;
    // runLeafSlide() moves and fades the capture with its own steps, so runMove() must add nothing
    // to it.
    captureAlphaStep = 0;
    SoundManager::playSound("click");
}

// Runs until the picture is fully faded, then hides the copied line and returns moveReset to
// normal speed.
void Menu::runLeafSlide() {
    capture->x += leafVx;
    addAlpha(*capture, leafAlphaStep);
    if (capture->alpha > 0) return;
    selectionCopy->visible = false;
    moveReset = speed();
    animatingSelection = false;
    dirStack.clear();
}

void Menu::runMove() {
    for (auto* box : {previousTextBox.get(), currentTextBox.get(), nextTextBox.get()})
        box->x += vx;
    currentTextBox->y += vy;
    infoTextBox->x += vx;
    capture->x += vx;
    addAlpha(*previousTextBox, previousAlphaStep);
    addAlpha(*currentTextBox, currentAlphaStep);
    addAlpha(*nextTextBox, nextAlphaStep);
    addAlpha(*infoTextBox, infoAlphaStep);
    addAlpha(*capture, captureAlphaStep);
    // The exact width is kept in infoWidth and rounded only for the box, so rounding errors do not
    // pile up: 100 with a step of 2.4 shows 102, 105, 107.
    if (infoWidthStep != 0 && infoTextBox->visible) {
        infoWidth += infoWidthStep;
        resizeInfoBox(int(infoWidth + 0.5));
    }
    if (--moveCount <= 0) endMove();
}

void Menu::endMove() {
    moveCount = 0;
    dir = 0;
    // Sets the exact resting places, whatever the summed steps came to.
    restColumns();
    const bool held = keysDown != 0 && keysHeldCount == 0;
    // While a key stays held, each move is one frame shorter than the last, down to one frame: 5,
    // 4, 3, 2, 1, 1. Otherwise the speed starts over.
    moveReset = held ? std::max(1, moveReset - 1) : speed();
    update();
}

// In place: the picture's storage only grows, so a page sliding in allocates once.
void Menu::resizeInfoBox(int width) {
    if (infoTextBox->width == width) return;
    infoTextBox->width = width;
    infoTextBox->bitmapData->reset(width, INFO_TEXT_BOX_HEIGHT, 0);
    infoTextBox->draw();
}

void Menu::restColumns() {
    currentTextBox->x = 0;
    previousTextBox->x = -LIST_WIDTH;
    nextTextBox->x = LIST_WIDTH;
    const bool page = pageCurrent();
    infoTextBox->x = page ? 0 : LIST_WIDTH;
    infoTextBox->y = -77;
    currentTextBox->alpha = 1;
    previousTextBox->alpha = nextTextBox->alpha = SIDE_ALPHAS;
    infoTextBox->alpha = 1;
    capture->alpha = 0;
    capture->visible = false;
    if (page)
        resizeInfoBox(INFO_TEXT_BOX_PAGE_WIDTH);
    else if (pageNext())
        resizeInfoBox(INFO_TEXT_BOX_WIDTH);
    // The column rises one line per option above the selected one, so the selected line rests at
    // the same height whatever its index.
    if (currentMenuList) currentTextBox->y = -(currentMenuList->selection * LINE_SPACING) - 2;
}

/*
 * Paints a framed gauge into a child bitmap, with the low-value glow drawn in the sprite's own
 * graphics beneath it. setValue() stores a clamped fraction and repaints, while a frame listener
 * runs the fade and the pulse and is dropped once neither needs it. The glow table and its index
 * are shared by all bars, so they pulse in step, and initGlowTable() must run before a glow can
 * show.
 */
#include "ui/ProgressBar.h"

#include "runtime/Event.h"
#include <algorithm>
#include <cmath>

std::vector<double> ProgressBar::glowTable;
int ProgressBar::glowCount = 0;

void ProgressBar::initGlowTable() {
    glowTable.clear();
    // One whole sine wave in 30 steps; entries 16 to 29 are negative, and update() draws no glow
    // for them.
    for (int k = 0; k < 30; k++)
        glowTable.push_back(std::sin(k * M_PI / 15));
}

namespace {
// Fades step in tenths; rounding keeps ten steps exactly one whole.
double stepAlpha(double a, double d) {
    return std::round((a + d) * 1e6) / 1e6;
}
} // namespace

ProgressBar::ProgressBar(double px, double py, int width, int height, double ratio, uint32_t glow)
    : glowCol(glow & 0xFFFFFF), glowRatio(ratio), barWidth(width), barHeight(height),
      bitmap(std::make_shared<Bitmap>(std::make_shared<BitmapData>(width, height, true, 0))) {
    x = px;
    y = py;
    addChild(bitmap);
    if (glowRatio > 0) {
        // The glow's drawing is made once here, so a bar that first glows in a fight takes
        // nothing from the heap.
        graphics.beginFill(glowCol, 1);
        graphics.drawRect(0, 0, barWidth, barHeight);
        graphics.endFill();
        graphics.clear();
    }
    update();
    if (glowRatio > 0) listen();
}

ProgressBar::~ProgressBar() {
    // The listener captures this, so it must go before the bar does.
    stopListening();
}

void ProgressBar::setValue(double n, double total) {
    // A total of nothing shows an empty bar rather than dividing by zero.
    if (total <= 0)
        value = 0;
    else
        value = total == 1 ? n : (1 / total) * n;
    // NaN must be caught here: the min below would turn it into 1, a full bar.
    if (!(value > 0)) value = 0; // NaN too
    value = std::min(1.0, value);
    if (glowRatio > 0) glowActive = value <= glowRatio;
    update();
}

void ProgressBar::update() {
    BitmapData& bmp = *bitmap->bitmapData;
    if (glowRatio > 0) {
        graphics.clear();
        if (glowActive && glowTable.size() > size_t(glowCount)) {
            double a = glowTable[size_t(glowCount)];
            if (a > 0) {
                graphics.beginFill(glowCol, a);
                graphics.drawRect(0, 0, barWidth, barHeight);
                graphics.endFill();
            }
        }
    }
    bmp.fillRect(bmp.rect(), borderCol);
    // While glowing, the inside is cleared to transparent so the glow behind shows through the
    // empty part.
    bmp.fillRect(Rectangle(1, 1, barWidth - 2, barHeight - 2), glowActive ? 0 : backCol);
    bmp.fillRect(Rectangle(1, 1, fillWidth(), barHeight - 2), barCol);
}

void ProgressBar::onEnterFrame() {
    if (glowActive) update();
    if (active) {
        if (alpha < 1) alpha = std::min(1.0, stepAlpha(alpha, FADE_STEP));
        // A glow bar keeps listening at full alpha, since its pulse needs the frames.
        if (alpha >= 1 && glowRatio <= 0) stopListening();
    } else {
        if (alpha > 0) alpha = std::max(0.0, stepAlpha(alpha, -FADE_STEP));
        if (alpha <= 0) stopListening();
    }
}

void ProgressBar::activate() {
    active = true;
    if (alpha < 1) listen();
}

void ProgressBar::deactivate() {
    active = false;
    if (alpha > 0) listen();
}

void ProgressBar::listen() {
    // Zero means no listener; the guard stops a second activate() from stepping the fade twice a
    // frame.
    if (frameListener) return;
    frameListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { onEnterFrame(); });
}

void ProgressBar::stopListening() {
    if (!frameListener) return;
    removeEventListener(Event::ENTER_FRAME, frameListener);
    frameListener = 0;
}

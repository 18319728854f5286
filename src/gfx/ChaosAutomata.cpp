/*
 * Crawlers wander a shared copy of a backdrop, changing one pixel per move. The copy is static, so
 * every crawler works on the same pixels; read the backdrop before building crawlers so they start
 * inside its size, and write it back after they move.
 */
#include "gfx/ChaosAutomata.h"

#include <algorithm>
#include <string>

#include "Game.h"
#include "runtime/BitmapData.h"
#include "runtime/RuntimeRandom.h"

std::vector<uint32_t> ChaosAutomata::pixels;
int ChaosAutomata::pixelsWidth = ChaosAutomata::WIDTH;
int ChaosAutomata::pixelsHeight = ChaosAutomata::HEIGHT;
std::function<double()> ChaosAutomata::uniform = RuntimeRandom::random;

ChaosAutomata::ChaosAutomata(bool light) : light(light) {
    jump();
    dir = 1 << static_cast<int>(uniform() * 4);
}

void ChaosAutomata::readPixels(const BitmapData& backdrop) {
    const int w = backdrop.width(), h = backdrop.height();
    // A size is traced only when it is neither the expected one nor the last one read, so repeated
    // reads of one odd backdrop log once.
    if ((w != WIDTH || h != HEIGHT) && (w != pixelsWidth || h != pixelsHeight) && Game::trace)
        Game::trace("chaos backdrop is " + std::to_string(w) + " x " + std::to_string(h) +
                    ", not " + std::to_string(WIDTH) + " x " + std::to_string(HEIGHT));
    pixelsWidth = w;
    pixelsHeight = h;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::copy_n(backdrop.data(), pixels.size(), pixels.begin());
}

void ChaosAutomata::writePixels(BitmapData& backdrop) {
    // The copy takes its length from the buffer, so a backdrop of another size is left untouched.
    if (backdrop.width() != pixelsWidth || backdrop.height() != pixelsHeight) return;
    std::copy(pixels.begin(), pixels.end(), backdrop.data());
}

void ChaosAutomata::jump() {
    x = static_cast<int>(uniform() * pixelsWidth);
    y = static_cast<int>(uniform() * pixelsHeight);
    turns = 0;
}

// One pixel along a direction, wrapping round the backdrop's edges.
void ChaosAutomata::step(int direction) {
    if (pixelsWidth <= 0 || pixelsHeight <= 0) return;
    if (direction == UP)
        y = y == 0 ? pixelsHeight - 1 : y - 1;
    else if (direction == DOWN)
        y = y + 1 == pixelsHeight ? 0 : y + 1;
    else if (direction == LEFT)
        x = x == 0 ? pixelsWidth - 1 : x - 1;
    else
        x = x + 1 == pixelsWidth ? 0 : x + 1;
}

int ChaosAutomata::opposite(int direction) {
    return direction == UP ? DOWN : direction == DOWN ? UP : direction == LEFT ? RIGHT : LEFT;
}

// Whole-word arithmetic on purpose: a channel that over- or underflows carries into the next.
void ChaosAutomata::main() {
    if (pixels.empty()) return;
    step(dir);
    uint32_t& p = pixels[static_cast<size_t>(x) + static_cast<size_t>(y) * pixelsWidth];
    // A light crawler darkens what is already at LIGHTEST or above, so only a dark one reaches the
    // turning branch. Darkening 0xFFA0A0A0 gives 0xFF919191, which turns the next dark visitor.
    if (light && p < LIGHTEST) {
        p += STEP;
    } else if (p > DARKEST) {
        p -= STEP;
    } else {
        // It backs off the dark pixel, then turns to the next direction bit, LEFT wrapping to UP.
        // The eighth such turn moves it elsewhere.
        step(opposite(dir));
        dir = dir == LEFT ? UP : dir << 1;
        ++turns;
    }
    if (turns > TURNS_BEFORE_JUMP) jump();
}

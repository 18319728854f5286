// Composing one 320 x 240 frame: sprite copies with alpha merge and a translucent full-screen
// layer, by direct bitmap copies and through the display list; and the same frame by plain
// loops the compiler vectorises, the yardstick the copies are held to.
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The 200 sprites of 16 x 16 cover 51,200 pixels before clipping, about two thirds of the 76,800
// in a frame, so many of them overlap.
constexpr int W = 320, H = 240, SPRITES = 200;

// A 16 x 16 sprite like the game's: an opaque body, a transparent surround and a soft edge.
BitmapData makeSprite() {
    BitmapData s(16, 16, true, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Squared distance from (8, 8) picks the zone: (2, 8) gives 36 and lands in the
            // half-transparent white edge, while (1, 8) gives 49 and stays clear.
            int dx = x - 8, dy = y - 8, d = dx * dx + dy * dy;
            if (d < 30)
                s.setPixel32(x, y, 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16));
            else if (d < 48)
                s.setPixel32(x, y, 0x80FFFFFFu);
        }
    return s;
}

// Black whose alpha is (x + y) mod 256, so every alpha from 0 to 255 occurs and neighbouring
// pixels differ, leaving no long runs of one value.
BitmapData makeLayer() {
    BitmapData l(W, H, true, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            l.setPixel32(x, y, uint32_t((x + y) & 0xFF) << 24);
    return l;
}

struct Scene {
    // Background and screen are opaque; plainOver relies on that, since it ignores the
    // destination's alpha and writes 255.
    BitmapData background{W, H, false, 0xFF203040};
    BitmapData screen{W, H, false, 0};
    BitmapData sprite = makeSprite();
    BitmapData layer = makeLayer();
    std::vector<Point> spots;
    Scene() {
        // Fixed steps scatter the sprites identically in each Scene, which the comparison of two
        // scenes needs. x runs from -8 to 319 and y from -8 to 239, so some hang over the edges
        // and exercise clipping; the first, at (-8, -8), shows only its lower right quarter.
        for (int i = 0; i < SPRITES; ++i)
            spots.emplace_back((i * 37) % (W + 8) - 8, (i * 53) % (H + 8) - 8);
    }
};

void BM_SpriteCopies(benchmark::State& state) {
    Scene s;
    Rectangle r = s.sprite.rect();
    for (auto _ : state) {
        // The screen is not cleared between iterations, so each pass blends over the previous
        // result.
        for (const Point& p : s.spots)
            s.screen.copyPixels(s.sprite, r, p, nullptr, Point(), true);
        benchmark::DoNotOptimize(s.screen.data());
    }
}
BENCHMARK(BM_SpriteCopies)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_FullScreenLayer(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.screen.copyPixels(s.layer, s.layer.rect(), Point(), nullptr, Point(), true);
        benchmark::DoNotOptimize(s.screen.data());
    }
}
BENCHMARK(BM_FullScreenLayer)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The whole frame: background, 200 sprites, the translucent layer on top.
void BM_ComposeFrame(benchmark::State& state) {
    Scene s;
    Rectangle r = s.sprite.rect();
    for (auto _ : state) {
        // Copying the background first overwrites the last frame, so each iteration composes from
        // the same pixels.
        s.screen.copyPixels(s.background, s.background.rect(), Point());
        for (const Point& p : s.spots)
            s.screen.copyPixels(s.sprite, r, p, nullptr, Point(), true);
        s.screen.copyPixels(s.layer, s.layer.rect(), Point(), nullptr, Point(), true);
        benchmark::DoNotOptimize(s.screen.data());
    }
}
BENCHMARK(BM_ComposeFrame)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Source over an opaque pixel, rounded as the copies round, on plain integers.
#define PLAIN_LOOP __attribute__((target("avx2"), noinline))
PLAIN_LOOP void plainOver(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t sa = s[i] >> 24, inv = 255 - sa;
        // Red and blue share one word, 16 bits each. As sa + inv is 255, a lane reaches at most
        // 65,025 + 128, so nothing carries into its neighbour.
        uint32_t rb = (s[i] & 0xFF00FF) * sa + (d[i] & 0xFF00FF) * inv + 0x800080;
        // Adding the high byte back before the shift divides by 255 with rounding. White at alpha
        // 128 over 32 gives 36,704, plus 128 is 36,832; adding 143 and shifting gives 144.
        rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
        uint32_t g = ((s[i] >> 8) & 0xFF) * sa + ((d[i] >> 8) & 0xFF) * inv + 128;
        g = (g + (g >> 8)) >> 8;
        d[i] = 0xFF000000u | rb | (g << 8);
    }
}

// The frame by plain loops over the raw rows, clipped by hand.
void plainFrame(Scene& s) {
    uint32_t* screen = s.screen.data();
    // One copy and flat indexing assume rows of exactly W pixels with no padding.
    std::memcpy(screen, s.background.data(), size_t(W) * H * 4);
    const uint32_t* sprite = s.sprite.data();
    for (const Point& p : s.spots) {
        const int x = int(p.x), y = int(p.y);
        const int x0 = std::max(x, 0), x1 = std::min(x + 16, W);
        const int y0 = std::max(y, 0), y1 = std::min(y + 16, H);
        // The source start moves with the clip: at (-8, -8) the loop begins at sprite row 8,
        // column 8, and draws 8 pixels per row.
        for (int r = y0; r < y1; ++r)
            plainOver(screen + r * W + x0, sprite + (r - y) * 16 + (x0 - x), x1 - x0);
    }
    plainOver(screen, s.layer.data(), W * H);
}

void BM_ComposeFramePlainLoops(benchmark::State& state) {
    Scene s, check;
    plainFrame(s);
    Rectangle r = check.sprite.rect();
    check.screen.copyPixels(check.background, check.background.rect(), Point());
    for (const Point& p : check.spots)
        check.screen.copyPixels(check.sprite, r, p, nullptr, Point(), true);
    check.screen.copyPixels(check.layer, check.layer.rect(), Point(), nullptr, Point(), true);
    // Both routes must agree on every pixel, or the timings would compare different work; after
    // the error the timed loop runs no iterations.
    if (!s.screen.equals(check.screen)) state.SkipWithError("the plain loops draw another frame");
    for (auto _ : state) {
        plainFrame(s);
        benchmark::DoNotOptimize(s.screen.data());
    }
}
BENCHMARK(BM_ComposeFramePlainLoops)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The same frame as a display list rendered by the stage.
void BM_ComposeFrameDisplayList(benchmark::State& state) {
    Scene s;
    auto stage = std::make_shared<Stage>();
    // All 200 bitmaps share this one sheet and differ only in position.
    auto sheet = std::make_shared<BitmapData>(s.sprite);
    stage->addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(s.background)));
    auto holder = std::make_shared<Sprite>();
    // Child order is drawing order, so the holder goes in after the background and before the
    // layer.
    stage->addChild(holder);
    for (const Point& p : s.spots) {
        auto b = std::make_shared<Bitmap>(sheet);
        b->x = p.x;
        b->y = p.y;
        holder->addChild(b);
    }
    stage->addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(s.layer)));
    for (auto _ : state) {
        stage->render(s.screen, false);
        benchmark::DoNotOptimize(s.screen.data());
    }
}
BENCHMARK(BM_ComposeFrameDisplayList)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

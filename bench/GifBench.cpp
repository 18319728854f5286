// Recording and saving: the recorder's share of the ordinary busy frame, the save of a full
// recorder, and the encode of a screenshot-sized PNG.
#include <benchmark/benchmark.h>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"
#include "gfx/GifBuffer.h"
#include "gfx/PNGEncoder.h"
#include "runtime/Bitmap.h"
#include "runtime/Sprite.h"

namespace {

// The recorder's own step on the busy frame: the frame is drawn once, then recorded again
// and again at the rogue's window as the renderer's last step records it.
void BM_GifRecord(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    busy::Scene scene;
    GifBuffer& recorder = *scene.renderer->gifBuffer;
    recorder.activate();
    scene.frame();
    const double x = scene.targetX - GifBuffer::LEFT_OF_ROGUE;
    const double y = scene.game->map->height * 8 - GifBuffer::ABOVE_ROGUE;
    for (auto _ : state)
        recorder.record(x, y);
    benchmark::DoNotOptimize(recorder.frame(0).data());
}
BENCHMARK(BM_GifRecord)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A full recorder of played frames encoded into the file's bytes (the write itself is left out).
void BM_GifSaveFull(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    busy::Scene scene;
    GifBuffer& recorder = *scene.renderer->gifBuffer;
    recorder.activate();
    for (int i = 0; i < GifBuffer::DURATION; ++i)
        scene.frame();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        if (!recorder.encode(bytes)) state.SkipWithError("the encoder failed");
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_GifSaveFull)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The worst case for the colour reduction: 90 frames of 19,200 colours each.
void BM_GifSaveRichFrames(benchmark::State& state) {
    auto canvas = std::make_shared<Sprite>();
    auto sweep = std::make_shared<BitmapData>(GifBuffer::WIDTH, GifBuffer::HEIGHT, false, 0);
    for (int y = 0; y < sweep->height(); ++y)
        for (int x = 0; x < sweep->width(); ++x)
            sweep->setPixel32(
                x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y * 2) << 8 | uint32_t(x + y));
    canvas->addChild(std::make_shared<Bitmap>(sweep));
    GifBuffer recorder(GifBuffer::WIDTH, GifBuffer::HEIGHT, GifBuffer::DURATION, canvas, nullptr);
    recorder.activate();
    for (int i = 0; i < GifBuffer::DURATION; ++i)
        recorder.record(0, 0);
    // Drawn at twice the size: a quarter of the colours, still far more than 256.
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        if (!recorder.encode(bytes)) state.SkipWithError("the encoder failed");
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_GifSaveRichFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The screenshot's size, from a drawn frame of play doubled.
void BM_PngEncode640x480(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    busy::Scene scene;
    scene.frame();
    BitmapData shot(640, 480, true, 0);
    shot.draw(*scene.game->root, Matrix(2, 0, 0, 2, 0, 0));
    size_t bytes = 0;
    for (auto _ : state)
        bytes = PNGEncoder::encode(shot, {{"creator", "vessamine"}}).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PngEncode640x480)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The worst case for the compression: every pixel a colour of its own.
void BM_PngEncode640x480Noise(benchmark::State& state) {
    BitmapData shot(640, 480, true, 0);
    uint32_t n = 1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            shot.setPixel32(x, y, n = n * 1664525u + 1013904223u);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = PNGEncoder::encode(shot, {{"creator", "vessamine"}}).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PngEncode640x480Noise)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Renders the layers of a record one by one, sums them from a common start into a buffer that
 * grows to the longest, and masters the sum. The peak is set after the fades and offset removal,
 * which both alter it.
 */
#include "SoundRenderer.h"

#include "Mastering.h"
#include "ToneRenderer.h"

std::vector<int16_t> SoundRenderer::render(const SoundRecord& record) {
    std::vector<float> mix;
    uint32_t seed = record.seed;
    for (const ToneLayer& layer : record.layers) {
        // Each layer gets the next seed, so two noise layers in one record do not share the same
        // noise.
        const std::vector<float> part = ToneRenderer::render(layer, seed++);
        if (part.size() > mix.size()) mix.resize(part.size(), 0.0f);
        for (size_t i = 0; i < part.size(); ++i)
            mix[i] += part[i];
    }
    Mastering::removeOffset(mix);
    Mastering::fadeEnds(mix, 0.001, 0.004);
    Mastering::normalise(mix, record.peakDb);
    return Mastering::toPcm16(mix);
}

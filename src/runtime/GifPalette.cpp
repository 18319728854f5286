/*
 * Reduces a frame to at most 256 colours by median cut and gives every pixel an index into them.
 * reduce counts the distinct colours into shades_, cuts that list into boxes, each a run of
 * neighbouring shades, averages each box into one entry, and finds the pixels' entries by binary
 * search. The steps share member vectors and depend on their order: splitWidest reorders shades_,
 * and paintEntries must restore colour order before the search.
 */
#include "runtime/GifPalette.h"

#include <algorithm>
#include <array>

#include "runtime/BitmapData.h"

namespace {

constexpr uint32_t RGB = 0xFFFFFF;
constexpr std::array<int, 3> SHIFTS = {16, 8, 0};

int channel(uint32_t rgb, int shift) {
    return int(rgb >> shift & 0xFF);
}

} // namespace

void GifPalette::reduce(const BitmapData& frame) {
    const size_t n = size_t(frame.width()) * size_t(frame.height());
    indices_.resize(n);
    colours_.clear();
    if (n == 0) {
        // Even an empty frame yields one black entry, so the palette is not empty.
        colours_.push_back(0);
        return;
    }
    countShades(frame);
    cutBoxes();
    paintEntries();
    const uint32_t* px = frame.data();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = px[i] & RGB;
        // Every pixel's colour is in sorted_, so the search hits it exactly, and its position
        // there is also its position in shades_.
        const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), rgb);
        indices_[i] = shades_[size_t(at - sorted_.begin())].entry;
    }
}

// The distinct colours in order, with their pixel counts.
void GifPalette::countShades(const BitmapData& frame) {
    const uint32_t* px = frame.data();
    // Relies on reduce having sized indices_ to one element per pixel.
    const size_t n = indices_.size();
    sorted_.resize(n);
    for (size_t i = 0; i < n; ++i)
        sorted_[i] = px[i] & RGB;
    std::sort(sorted_.begin(), sorted_.end());
    shades_.clear();
    for (size_t i = 0; i < n; ++i) {
        if (shades_.empty() || shades_.back().rgb != sorted_[i])
            shades_.push_back({sorted_[i], 0, 0});
        ++shades_.back().count;
    }
    // sorted_ shrinks from one value per pixel to one per distinct colour, in step with shades_.
    sorted_.clear();
    for (const Shade& s : shades_)
        sorted_.push_back(s.rgb);
}

// With 256 shades or fewer every shade is a box of its own, so they come back exact.
void GifPalette::cutBoxes() {
    boxes_.clear();
    if (shades_.size() <= size_t(MAX_COLOURS)) {
        for (size_t i = 0; i < shades_.size(); ++i)
            boxes_.push_back(Box{i, i + 1});
        return;
    }
    boxes_.push_back(measured(0, shades_.size()));
    while (boxes_.size() < size_t(MAX_COLOURS) && splitWidest()) {
    }
}

GifPalette::Box GifPalette::measured(size_t begin, size_t end) const {
    Box box{begin, end};
    for (int shift : SHIFTS) {
        int lo = 255, hi = 0;
        for (size_t i = begin; i < end; ++i) {
            lo = std::min(lo, channel(shades_[i].rgb, shift));
            hi = std::max(hi, channel(shades_[i].rgb, shift));
        }
        // The strict comparison settles ties in favour of red, then green, then blue.
        if (hi - lo > box.range) {
            box.shift = shift;
            box.range = hi - lo;
        }
    }
    return box;
}

// The box spanning the widest range of one channel is cut at the pixels' median along it.
bool GifPalette::splitWidest() {
    size_t widest = 0;
    for (size_t b = 1; b < boxes_.size(); ++b)
        if (boxes_[b].range > boxes_[widest].range) widest = b;
    const Box box = boxes_[widest];
    if (box.range == 0) return false; // every box holds one colour
    const auto first = shades_.begin() + std::ptrdiff_t(box.begin);
    const auto last = shades_.begin() + std::ptrdiff_t(box.end);
    std::sort(first, last, [&box](const Shade& a, const Shade& b) {
        return channel(a.rgb, box.shift) < channel(b.rgb, box.shift);
    });
    uint64_t total = 0, half = 0;
    for (auto it = first; it != last; ++it)
        total += it->count;
    size_t cut = box.begin + 1;
    // Counts 5, 1, 1 total 7: after the first shade 2 * 5 >= 7, so the cut falls behind it. Counts
    // 1, 1, 4 do not reach half before the loop ends, and the cut falls before the last shade.
    // Both parts therefore hold at least one shade.
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        half += shades_[i].count;
        cut = i + 1;
        if (2 * half >= total) break;
    }
    boxes_[widest] = measured(box.begin, cut);
    boxes_.push_back(measured(cut, box.end));
    return true;
}

// Each box's entry is the weighted mean of its shades; the shades go back into colour order
// for the pixels' look-up.
void GifPalette::paintEntries() {
    for (size_t b = 0; b < boxes_.size(); ++b) {
        uint64_t sum[3] = {}, count = 0;
        for (size_t i = boxes_[b].begin; i < boxes_[b].end; ++i) {
            Shade& s = shades_[i];
            // There are at most 256 boxes, so the index fits in a byte.
            s.entry = uint8_t(b);
            count += s.count;
            for (size_t c = 0; c < SHIFTS.size(); ++c)
                sum[c] += uint64_t(channel(s.rgb, SHIFTS[c])) * s.count;
        }
        uint32_t rgb = 0;
        // Adding count / 2 rounds to nearest: three pixels of 10 and one of 13 sum to 43, and (43
        // + 2) / 4 gives 11. count is above 0 because no box is empty.
        for (size_t c = 0; c < SHIFTS.size(); ++c)
            rgb |= uint32_t((sum[c] + count / 2) / count) << SHIFTS[c];
        colours_.push_back(rgb);
    }
    std::sort(shades_.begin(), shades_.end(),
              [](const Shade& a, const Shade& b) { return a.rgb < b.rgb; });
}

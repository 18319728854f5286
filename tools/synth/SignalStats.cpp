/*
 * Measures finished 16-bit samples: their level, their likeness to another sound and how well a
 * loop joins. The level methods work on raw sample values and convert to decibels at the end
 * through toDb. Empty input gives a defined result throughout, either minus infinity or 0.
 */
#include "SignalStats.h"

#include "SynthConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Half of full scale, 16384, comes out at about -6.02 dB. Zero is handled apart from the
// logarithm.
double toDb(double level) {
    return level > 0.0 ? 20.0 * std::log10(level / 32767.0)
                       : -std::numeric_limits<double>::infinity();
}

} // namespace

double SignalStats::peakDb(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    return toDb(peak);
}

double SignalStats::rmsDb(const std::vector<int16_t>& s) {
    if (s.empty()) return toDb(0.0);
    double sum = 0.0;
    for (int16_t v : s)
        sum += double(v) * v;
    return toDb(std::sqrt(sum / double(s.size())));
}

double SignalStats::loudestRmsDb(const std::vector<int16_t>& s) {
    // 2205 samples at 44100 Hz; a shorter sound is measured as one window.
    const size_t window = std::min(s.size(), size_t(synth::SAMPLE_RATE / 20));
    if (window == 0) return toDb(0.0);
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        // The window slides by adding the newest square and dropping the one that leaves, so the
        // cost does not grow with its length. The squares are whole numbers small enough for a
        // double to sum exactly, so no rounding error builds up.
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return toDb(std::sqrt(best / double(window)));
}

double SignalStats::correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // Silence on either side would divide by zero, so it counts as unrelated.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double SignalStats::joinRatio(const std::vector<int16_t>& s) {
    if (s.size() < 2) return 0.0;
    std::vector<int> steps(s.size() - 1);
    for (size_t i = 1; i < s.size(); ++i)
        steps[i - 1] = std::abs(int(s[i]) - int(s[i - 1]));
    // The step that only one in a thousand passes: square edges count, a click stands out.
    const size_t rank = steps.size() - 1 - steps.size() / 1000;
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(rank), steps.end());
    // At least 1, so a flat or very quiet sound does not divide by zero.
    const int typical = std::max(steps[rank], 1);
    return double(std::abs(int(s.front()) - int(s.back()))) / typical;
}

#pragma once
#include <utility>
#include <vector>

#include "util/Rng.h"

// Fisher-Yates from the end, drawing before the index moves: n draws for n elements,
// which is part of what a seed replays.
template <typename T> void randomiseArray(std::vector<T>& a, Rng& random) {
    size_t i = a.size();
    while (i != 0) {
        size_t j = static_cast<size_t>(random.rangeInt(static_cast<double>(i)));
        --i;
        if (j != i) std::swap(a[i], a[j]);
    }
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One file the tool renders: its asset class and, once rendered, its samples.
struct SynthJob {
    std::string asset;
    std::string name;
    std::vector<int16_t> samples;
};

#pragma once
#include "ToneLayer.h"

#include <string>
#include <vector>

// A whole sound: its asset class, the registered name it plays under, its layers mixed, and
// the peak it is normalised to.
struct SoundRecord {
    std::string asset;
    std::string name;
    unsigned seed = 1;
    double peakDb = -3.0;
    std::vector<ToneLayer> layers;
};

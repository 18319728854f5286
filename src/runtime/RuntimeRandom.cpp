#include "runtime/RuntimeRandom.h"

#include <random>

double RuntimeRandom::random() {
    static std::mt19937_64 engine{std::random_device{}()};
    // 53 random bits: every value below 1.
    return double(engine() >> 11) * 0x1.0p-53;
}

/*
 * Steps a 32-bit state by multiplication and remainder, and scales each new state to a fraction.
 */
#include "util/Rng.h"

#include <chrono>
#include <random>

Rng::Rng(uint32_t s) {
    if (s == 0) s = seedFromDate();
    r = s;
    // Keeps the number as given, while `r` may be mended: 2147483647 stays here but becomes state
    // 1.
    seed = s;
}

uint32_t Rng::seedFromDate() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    uint64_t v = static_cast<uint64_t>(ms) % 4294967295ull;
    if (v == 0) {
        std::random_device rd;
        std::uniform_int_distribution<uint32_t> dist(0, 4294967294u);
        v = dist(rd);
    }
    return static_cast<uint32_t>(v);
}

double Rng::value() {
    // The product needs 64 bits. State 1 gives 16807, a draw of about 0.0000078.
    uint64_t next = (static_cast<uint64_t>(static_cast<uint32_t>(r)) * 16807ull) % MODULUS;
    r = static_cast<uint32_t>(next);
    return static_cast<double>(static_cast<uint32_t>(r)) / static_cast<double>(MODULUS) + OFFSET;
}

void Rng::step(int n) {
    for (int i = 0; i < n; ++i) value();
}

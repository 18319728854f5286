#pragma once
#include <cstdint>

// The synthesiser's own noise source: a fixed-seed xorshift, so a record renders to the same
// samples on every build and never touches the game's generators.
class SynthRandom {
  public:
    explicit SynthRandom(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [-1, 1).
    float bipolar() { return float(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

  private:
    uint32_t state_;
};

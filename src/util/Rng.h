#pragma once
#include <cstdint>

// The seeded Park-Miller generator every replayable choice draws from. A run's seed
// recreates its levels only if every caller draws in its fixed order.
class Rng {
public:
    static constexpr uint32_t MODULUS = 2147483647u;
    static constexpr double OFFSET = 2.33e-10;

    // The state, assignable to re-seed. A state that is 0 modulo the modulus would make
    // every draw equal (and generation loop for ever), so such a state becomes 1.
    class State {
    public:
        State(uint32_t v = 1) : v_(mend(v)) {}
        State& operator=(uint32_t v) {
            v_ = mend(v);
            return *this;
        }
        operator uint32_t() const { return v_; }

    private:
        static uint32_t mend(uint32_t v) { return v % MODULUS == 0 ? 1u : v; }
        uint32_t v_;
    };

    State r;
    uint32_t seed;

    // A zero seed takes one from the clock.
    explicit Rng(uint32_t seed = 0);

    static uint32_t seedFromDate();

    double value();
    double range(double n) { return value() * n; }
    int32_t rangeInt(double n) { return static_cast<int32_t>(value() * n); }
    bool coinFlip() { return value() < 0.5; }
    void step(int n = 1);
};

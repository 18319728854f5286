#pragma once

// The one output format of every rendered sound: what the game's loader accepts.
namespace synth {
constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
} // namespace synth

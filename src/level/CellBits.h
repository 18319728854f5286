#pragma once

// The collider property bits that generation writes into surfaces and tile properties.
// They mirror the physics' own bits so the generator needs no link to the physics.
class CellBits {
  public:
    static constexpr int UP = 1;
    static constexpr int RIGHT = 2;
    static constexpr int DOWN = 4;
    static constexpr int LEFT = 8;
    static constexpr int SOLID = 15;
    static constexpr int LEDGE = 1024;
    static constexpr int WALL = 2048;
    static constexpr int LADDER = 16384;
};

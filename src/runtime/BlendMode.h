#pragma once

// How a drawn pixel combines with the one beneath it.
class BlendMode {
  public:
    static constexpr int NORMAL = 0;
    static constexpr int LAYER = 1;
    static constexpr int MULTIPLY = 2;
    static constexpr int SCREEN = 3;
    static constexpr int LIGHTEN = 4;
    static constexpr int DARKEN = 5;
    static constexpr int ADD = 6;
    static constexpr int SUBTRACT = 7;
    static constexpr int DIFFERENCE = 8;
    static constexpr int INVERT = 9;
    static constexpr int OVERLAY = 10;
    static constexpr int HARDLIGHT = 11;
    // ALPHA keeps the backdrop's colour and scales its alpha by the source's; ERASE removes by it.
    static constexpr int ALPHA = 12;
    static constexpr int ERASE = 13;
};

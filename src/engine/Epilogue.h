#pragma once

class Game;
class Renderer;

// An ending of the run. Not built yet: only its kind.
class Epilogue {
  public:
    static constexpr int YENDOR = 0;
    static constexpr int NO_HUSBAND = 1;
    static constexpr int HUSBAND = 2;
    static constexpr int EMPTY_HANDED = 3;
    int type;
    explicit Epilogue(int type) : type(type) {}
    void main() {}
};

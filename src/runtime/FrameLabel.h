#pragma once
#include <string>

// A named frame of a clip's timeline (frames count from 1).
class FrameLabel {
  public:
    std::string name;
    int frame = 1;

    FrameLabel(std::string name = "", int frame = 1) : name(std::move(name)), frame(frame) {}
};

#pragma once
#include <string>

// A looped sound or a music track playing on its own channel, with its fade.
class SoundLoop {
  public:
    std::string name;
    double volume = 0;
    double step = 0;
};

#pragma once

// A particle that falls and settles; the property mask says which tiles it passes through.
class DripFX {
  public:
    static int IGNORE_PROPERTIES;
};

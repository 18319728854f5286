#pragma once

// A drip that falls and settles. Not built yet: only the mask of what it passes through.
class DripFX {
  public:
    static int IGNORE_PROPERTIES;
};

#pragma once

// A particle of debris that falls and settles. Not built yet: only the mask of what it passes
// through.
class DebrisFX {
  public:
    static int IGNORE_PROPERTIES;
};

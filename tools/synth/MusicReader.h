#pragma once
#include "MusicPattern.h"

#include <string>

// Reads a committed music pattern file (JSON, written by tools/compose_music.py).
class MusicReader {
  public:
    // Throws std::runtime_error naming the track when the pattern is malformed.
    static MusicPattern parse(const std::string& jsonText);
    static MusicPattern load(const std::string& path);
};

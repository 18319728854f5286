#pragma once
#include <string>
#include <vector>

// The game's sound table: every registered sound name with its base volume, in the order
// of registration, and the library sound each name plays.
class SoundTable {
  public:
    struct Row {
        const char* name;
        double volume;
    };

    static const std::vector<Row>& rows();
    // The library class (and WAV file stem) a registered name plays: the name with an
    // upper-case first letter and "Sound" before its trailing number, or after the name
    // when it has none, but for the families listed with the table.
    static std::string assetClass(const std::string& name);
    // A music track ("cavesMusic", "underworldMusic2"): long, so decoded only while it plays.
    static bool isMusic(const std::string& name);
};

#pragma once
#include "SoundRecord.h"

#include <string>
#include <vector>

// Reads the committed effect records (a JSON array of records, each with its layers).
class RecordReader {
  public:
    // Throws std::runtime_error naming the record and the field when a record is malformed.
    static std::vector<SoundRecord> parse(const std::string& jsonText);
    static std::vector<SoundRecord> load(const std::string& path);
};

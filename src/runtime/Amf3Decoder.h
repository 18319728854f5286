#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"

// Reads one AMF3 value from bytes that may be damaged or hostile: every length, count and
// reference is checked against what the input holds, nesting is bounded, references to a
// value still being read are refused (so no cycles come out), and what the result holds
// when walked as a tree (references unfolded) is capped at a multiple of the input. A failure
// returns false with a reason, never more.
class Amf3Decoder {
  public:
    static constexpr int MAX_DEPTH = 64;

    // The whole input must be one value, with nothing after it.
    static bool decode(const uint8_t* data, size_t size, Amf3Value& out,
                       std::string* error = nullptr);
    static bool decode(const std::vector<uint8_t>& bytes, Amf3Value& out,
                       std::string* error = nullptr) {
        return decode(bytes.data(), bytes.size(), out, error);
    }

  private:
    Amf3Decoder(const uint8_t* data, size_t size);

    bool readValue(Amf3Value& out, int depth);
    bool readU29(uint32_t& n);
    bool readDouble(double& d);
    bool readString(std::string& s);
    bool readXml(Amf3Value& out);
    bool readDate(Amf3Value& out);
    bool readArray(Amf3Value& out, int depth);
    bool readObject(Amf3Value& out, int depth);
    bool objectReference(uint32_t header, Amf3Value& out);
    bool charge(size_t bytes);
    bool fail(const char* why);

    struct Traits {
        std::string className;
        bool dynamic = false;
        std::vector<std::string> sealed;
    };
    // A readable value, and what it cost to read: a reference to it charges that again,
    // so whoever walks the result as a tree walks no more than the budget.
    struct Entry {
        Amf3Value value;
        bool complete = false;
        size_t cost = 0;
    };

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t budget_; // bytes of text and members the reader may still produce
    std::vector<std::string> strings_;
    std::vector<Entry> objects_;
    std::vector<Traits> traits_;
    std::string error_;
};

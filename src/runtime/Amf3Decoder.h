#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"
#include "runtime/SharedXmlRecords.h"

// Reads one AMF3 value from bytes that may be damaged or hostile: every length, count and
// reference is checked against what the input holds, nesting is bounded, references to a
// value still being read are refused (so no cycles come out), and the number of values and
// the memory the result takes, charged at what each value really costs and counted again
// for every reference (so the loader's checked copy of the result costs no more either), are
// capped. A failure returns false with a reason, never more.
class Amf3Decoder {
  public:
    static constexpr int MAX_DEPTH = 64;
    // No stored element nests more than a few levels (a character, its item, the item's
    // effect); anything deeper is refused before a tree is built, since pugixml builds and
    // frees subtrees recursively and a deep one ends the process.
    static constexpr int MAX_XML_DEPTH = 16;
    // A real stored run holds about 1,000 values; 64 times that, rounded up.
    static constexpr size_t MAX_VALUES = 1u << 16;
    // Memory the result may take: up to 4 KiB per input byte (a real run takes about 50,
    // a record of nothing but empty lists about 500), never more than 33 MiB, about nine
    // times what the largest real records are charged (a planned run 2.8 MB, a profile of
    // 2,000 chests 3.8 MB). The loader copies what passes, so a load takes up to twice the
    // charge: inside 64 MB.
    static constexpr size_t MEMORY_PER_BYTE = 4096;
    static constexpr size_t MEMORY_FLOOR = 1u << 20;
    static constexpr size_t MEMORY_LIMIT = 33u << 20;
    static size_t memoryBudget(size_t inputBytes);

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
    // listDocument: set once the list the value is read into has paid for its document.
    bool readXml(Amf3Value& out, bool* listDocument);
    bool readDate(Amf3Value& out);
    bool readArray(Amf3Value& out, int depth);
    bool readObject(Amf3Value& out, int depth);
    bool objectReference(uint32_t header, Amf3Value& out, bool* listDocument = nullptr);
    bool chargeDocument(bool* listDocument);
    bool charge(size_t bytes);
    bool countValue();
    bool fail(const char* why);

    struct Traits {
        std::string className;
        bool dynamic = false;
        std::vector<std::string> sealed;
    };
    // A readable value, and what it cost to read: a reference to it charges that again,
    // so whoever copies the result as a tree takes no more than the budget.
    struct Entry {
        Amf3Value value;
        bool complete = false;
        size_t cost = 0;
    };

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t budget_; // bytes of memory the result may still take
    size_t values_ = 0;
    std::vector<std::string> strings_;
    std::vector<Entry> objects_;
    std::vector<Traits> traits_;
    SharedXmlRecords records_;     // every lone XML element read
    bool* listDocument_ = nullptr; // for a value read straight into a list
    std::string error_;
};

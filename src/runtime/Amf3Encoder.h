#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Amf3Value.h"

// Writes one value in AMF3, the format of the stored records and the settings file.
// Repeated strings, arrays, objects, XML values and object traits are written as
// references to their first occurrence, as the format asks.
class Amf3Encoder {
  public:
    static std::vector<uint8_t> encode(const Amf3Value& value);

    // Markers of the format.
    static constexpr uint8_t UNDEFINED_MARKER = 0x00;
    static constexpr uint8_t NULL_MARKER = 0x01;
    static constexpr uint8_t FALSE_MARKER = 0x02;
    static constexpr uint8_t TRUE_MARKER = 0x03;
    static constexpr uint8_t INTEGER_MARKER = 0x04;
    static constexpr uint8_t DOUBLE_MARKER = 0x05;
    static constexpr uint8_t STRING_MARKER = 0x06;
    static constexpr uint8_t XML_DOC_MARKER = 0x07;
    static constexpr uint8_t DATE_MARKER = 0x08;
    static constexpr uint8_t ARRAY_MARKER = 0x09;
    static constexpr uint8_t OBJECT_MARKER = 0x0A;
    static constexpr uint8_t XML_MARKER = 0x0B;

  private:
    void writeValue(const Amf3Value& v);
    void writeU29(uint32_t n);
    void writeDouble(double d);
    void writeString(const std::string& s); // UTF-8-vr: inline or by reference
    void writeObject(const Amf3Value& v);
    void writeArray(const Amf3Value& v);
    void writeXml(const Amf3Value& v);
    bool writeReference(const void* identity); // true when written as a reference

    std::vector<uint8_t> out_;
    std::unordered_map<std::string, uint32_t> strings_;
    std::unordered_map<const void*, uint32_t> objects_;
    std::unordered_map<std::string, uint32_t> traits_;
    uint32_t objectCount_ = 0;
};

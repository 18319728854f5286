/*
 * Turns a value tree into AMF3 bytes, depth first, in the layout Amf3Decoder reads. encode starts
 * writeValue, which puts down a marker and then the body, coming back to itself for members and
 * elements. Strings, objects and class traits each have a table, and a repeat is written as an
 * index into it. The reader rebuilds those tables by counting what it meets, so entries must be
 * numbered here in the same order.
 */
#include "runtime/Amf3Encoder.h"

#include <cstring>

std::vector<uint8_t> Amf3Encoder::encode(const Amf3Value& value) {
    Amf3Encoder e;
    e.writeValue(value);
    // The move is explicit because a member of a local would otherwise be copied.
    return std::move(e.out_);
}

// Writes seven bits a byte, high bits first, with the top bit set while more follow: 300 becomes
// 0x82 0x2C. Bits above the 29th are dropped.
void Amf3Encoder::writeU29(uint32_t n) {
    n &= 0x1FFFFFFF;
    if (n < 0x80) {
        out_.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x4000) {
        out_.push_back(static_cast<uint8_t>(((n >> 7) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(n & 0x7F));
    } else if (n < 0x200000) {
        out_.push_back(static_cast<uint8_t>(((n >> 14) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(((n >> 7) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(n & 0x7F));
    } else {
        // The fourth byte carries eight bits.
        out_.push_back(static_cast<uint8_t>(((n >> 22) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(((n >> 15) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(((n >> 8) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(n & 0xFF));
    }
}

void Amf3Encoder::writeDouble(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Most significant byte first, whatever the byte order of the host.
    for (int shift = 56; shift >= 0; shift -= 8)
        out_.push_back(static_cast<uint8_t>(bits >> shift));
}

namespace {

// The format's lengths have 28 bits; longer text is cut rather than written corrupt.
constexpr size_t LENGTH_MAX = 0x0FFFFFFF;

} // namespace

void Amf3Encoder::writeString(const std::string& s) {
    if (s.size() > LENGTH_MAX) {
        writeString(s.substr(0, LENGTH_MAX));
        return;
    }
    if (s.empty()) {
        out_.push_back(0x01); // the empty string is never sent as a reference
        return;
    }
    // The low bit of the header tells the two forms apart: 0 for a table index, 1 for a length
    // with the text after it, so a first "abc" has header 7.
    auto it = strings_.find(s);
    if (it != strings_.end()) {
        writeU29(it->second << 1);
        return;
    }
    uint32_t index = static_cast<uint32_t>(strings_.size());
    strings_.emplace(s, index);
    writeU29(static_cast<uint32_t>(s.size() << 1) | 1u);
    out_.insert(out_.end(), s.begin(), s.end());
}

// Writes an index and returns true if this identity was met before; otherwise takes the next
// number, and the caller must write the body. Numbering comes before the body, so a container
// precedes its children, as in the reader.
bool Amf3Encoder::writeReference(const void* identity) {
    auto it = objects_.find(identity);
    if (it != objects_.end()) {
        writeU29(it->second << 1);
        return true;
    }
    objects_.emplace(identity, objectCount_++);
    return false;
}

void Amf3Encoder::writeValue(const Amf3Value& v) {
    switch (v.kind()) {
    case Amf3Value::UNDEFINED:
        out_.push_back(UNDEFINED_MARKER);
        break;
    case Amf3Value::NUL:
        out_.push_back(NULL_MARKER);
        break;
    case Amf3Value::BOOLEAN:
        out_.push_back(v.toBool() ? TRUE_MARKER : FALSE_MARKER);
        break;
    case Amf3Value::INTEGER: {
        int32_t i = v.toInt();
        if (i >= Amf3Value::INT29_MIN && i <= Amf3Value::INT29_MAX) {
            out_.push_back(INTEGER_MARKER);
            // -1 is masked to 0x1FFFFFFF, from which the reader subtracts 2^29 to get -1 back.
            writeU29(static_cast<uint32_t>(i) & 0x1FFFFFFF);
        } else {
            out_.push_back(DOUBLE_MARKER);
            writeDouble(i);
        }
        break;
    }
    case Amf3Value::DOUBLE:
        out_.push_back(DOUBLE_MARKER);
        writeDouble(v.toNumber());
        break;
    case Amf3Value::STRING:
        out_.push_back(STRING_MARKER);
        writeString(v.str());
        break;
    case Amf3Value::XML:
        writeXml(v);
        break;
    case Amf3Value::DATE:
        // Dates are written in full each time; only the reader must know their references.
        out_.push_back(DATE_MARKER);
        ++objectCount_;
        writeU29(1);
        writeDouble(v.dateValue());
        break;
    case Amf3Value::ARRAY:
        writeArray(v);
        break;
    case Amf3Value::OBJECT:
        writeObject(v);
        break;
    }
}

void Amf3Encoder::writeXml(const Amf3Value& v) {
    out_.push_back(XML_MARKER);
    if (writeReference(v.identity())) return;
    std::string s = v.xmlText();
    if (s.size() > LENGTH_MAX) s.resize(LENGTH_MAX);
    // XML text goes inline, outside the string table.
    writeU29(static_cast<uint32_t>(s.size() << 1) | 1u);
    out_.insert(out_.end(), s.begin(), s.end());
}

void Amf3Encoder::writeArray(const Amf3Value& v) {
    out_.push_back(ARRAY_MARKER);
    if (writeReference(v.identity())) return;
    auto a = v.arrayPtr();
    // The dense count goes ahead of the keyed part, although the elements come after it; two
    // elements give header 5.
    writeU29(static_cast<uint32_t>(a->dense.size() << 1) | 1u);
    for (const auto& kv : a->assoc) {
        if (kv.first.empty()) continue; // the empty key ends the associative part
        writeString(kv.first);
        writeValue(kv.second);
    }
    writeString("");
    for (const auto& e : a->dense)
        writeValue(e);
}

void Amf3Encoder::writeObject(const Amf3Value& v) {
    out_.push_back(OBJECT_MARKER);
    if (writeReference(v.identity())) return;
    auto o = v.objectPtr();
    const auto& members = o->members();
    // Keeps the loops below inside the list when sealedCount exceeds the members present.
    size_t sealed = std::min(o->sealedCount, members.size());
    // The traits' identity: class name, dynamic flag and sealed names.
    std::string key = o->className;
    // The zero byte keeps names "ab", "c" apart from "a", "bc".
    key.push_back('\0');
    key.push_back(o->dynamic ? 'd' : 's');
    for (size_t i = 0; i < sealed; ++i) {
        key.push_back('\0');
        key += members[i].first;
    }
    auto it = traits_.find(key);
    if (it != traits_.end()) {
        writeU29((it->second << 2) | 1u);
    } else {
        traits_.emplace(key, static_cast<uint32_t>(traits_.size()));
        // Two sealed members on a dynamic class give 0x20 + 0x08 + 0x03 = 0x2B.
        writeU29(static_cast<uint32_t>(sealed << 4) | (o->dynamic ? 0x08u : 0u) | 0x03u);
        writeString(o->className);
        for (size_t i = 0; i < sealed; ++i)
            writeString(members[i].first);
    }
    // Sealed values are matched to names by position, so undefined ones are written too.
    for (size_t i = 0; i < sealed; ++i)
        writeValue(members[i].second);
    if (o->dynamic) {
        for (size_t i = sealed; i < members.size(); ++i) {
            // An undefined member is an absent one.
            if (members[i].first.empty() || members[i].second.isUndefined()) continue;
            writeString(members[i].first);
            writeValue(members[i].second);
        }
        writeString("");
    }
}

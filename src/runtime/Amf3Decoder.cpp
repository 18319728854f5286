#include "runtime/Amf3Decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/Amf3Encoder.h"

namespace {

// What values cost once read, from the sizes of what holds them and what the standard
// library and pugixml allocate behind them (measured, with room to spare): a value's
// slot and its entry in the reader's tables; a list's two queues each take a map and a
// block even when empty; a record's member queue and index; a member's key, stored twice;
// an XML element, and per byte of its text a copy of it and the nodes it makes; and a
// document, which takes a 32 KiB page past its first few nodes. The XML records of one list
// share a document once checked, so a list pays for one; any other XML value for its own.
constexpr size_t VALUE_COST = 2 * sizeof(Amf3Value);
constexpr size_t LIST_COST = sizeof(Amf3Array) + 1280;
constexpr size_t RECORD_COST = sizeof(Amf3Object) + 768;
constexpr size_t MEMBER_COST = sizeof(std::pair<std::string, Amf3Value>) + 64;
constexpr size_t XML_COST = 256;
constexpr size_t XML_COST_PER_BYTE = 16;
constexpr size_t XML_DOCUMENT_COST = sizeof(pugi::xml_document) + (33u << 10);

// Skips from `at` past the first `end`; false when the text ends first.
bool skipPast(const char* text, size_t length, size_t& at, const char* end) {
    size_t n = std::strlen(end);
    for (; at + n <= length; ++at)
        if (std::memcmp(text + at, end, n) == 0) {
            at += n;
            return true;
        }
    return false;
}

// True when no element of the text lies deeper than `limit`, counted on the text alone
// (quoted attribute values, comments, CDATA and processing instructions skipped), so
// the count is never below the depth pugixml would build. A document type declaration
// is refused: no stored value has one, and it holds brackets of its own.
bool xmlNestsWithin(const char* text, size_t length, int limit) {
    int depth = 0;
    for (size_t at = 0; at < length;) {
        if (text[at++] != '<') continue;
        auto starts = [&](const char* s) {
            size_t n = std::strlen(s);
            return at + n <= length && std::memcmp(text + at, s, n) == 0;
        };
        if (starts("!--")) {
            if (!skipPast(text, length, at, "-->")) return true; // pugixml refuses it
        } else if (starts("![CDATA[")) {
            if (!skipPast(text, length, at, "]]>")) return true;
        } else if (starts("?")) {
            if (!skipPast(text, length, at, "?>")) return true;
        } else if (starts("!")) {
            return false;
        } else if (starts("/")) {
            depth = depth > 0 ? depth - 1 : 0;
            if (!skipPast(text, length, at, ">")) return true;
        } else {
            if (++depth > limit) return false;
            char quote = 0, last = 0;
            for (; at < length; ++at) {
                char c = text[at];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                last = c;
            }
            ++at;
            if (last == '/') --depth; // empty element
        }
    }
    return true;
}

} // namespace

size_t Amf3Decoder::memoryBudget(size_t inputBytes) {
    size_t cap = (MEMORY_LIMIT - MEMORY_FLOOR) / MEMORY_PER_BYTE;
    return MEMORY_FLOOR + std::min(inputBytes, cap) * MEMORY_PER_BYTE;
}

Amf3Decoder::Amf3Decoder(const uint8_t* data, size_t size)
    : data_(data), size_(size), budget_(memoryBudget(size)) {}

bool Amf3Decoder::decode(const uint8_t* data, size_t size, Amf3Value& out, std::string* error) {
    Amf3Decoder d(data, size);
    Amf3Value v;
    bool ok = d.readValue(v, 0);
    if (ok && d.pos_ != d.size_) ok = d.fail("bytes after the value");
    if (!ok) {
        if (error) *error = d.error_;
        return false;
    }
    out = std::move(v);
    return true;
}

bool Amf3Decoder::fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
}

bool Amf3Decoder::charge(size_t bytes) {
    // A small input must not grow into a huge record, in memory or once copied.
    if (bytes + 1 > budget_) return fail("input expands too far");
    budget_ -= bytes + 1;
    return true;
}

bool Amf3Decoder::countValue() {
    if (++values_ > MAX_VALUES) return fail("too many values");
    return charge(VALUE_COST);
}

bool Amf3Decoder::readU29(uint32_t& n) {
    n = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ >= size_) return fail("truncated integer");
        uint8_t b = data_[pos_++];
        if (i == 3) {
            n = (n << 8) | b;
            return true;
        }
        n = (n << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return true;
}

bool Amf3Decoder::readDouble(double& d) {
    if (size_ - pos_ < 8) return fail("truncated double");
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | data_[pos_++];
    std::memcpy(&d, &bits, sizeof d);
    return true;
}

bool Amf3Decoder::readString(std::string& s) {
    uint32_t header;
    if (!readU29(header)) return false;
    if (!(header & 1)) {
        uint32_t index = header >> 1;
        if (index >= strings_.size()) return fail("string reference out of range");
        if (!charge(strings_[index].size())) return false;
        s = strings_[index];
        return true;
    }
    size_t length = header >> 1;
    if (length > size_ - pos_) return fail("string longer than the input");
    // The text, and its copy in the table of strings that later ones refer to.
    if (!charge(2 * length + sizeof(std::string))) return false;
    s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    if (length > 0) strings_.push_back(s);
    return true;
}

bool Amf3Decoder::objectReference(uint32_t header, Amf3Value& out, bool* listDocument) {
    uint32_t index = header >> 1;
    if (index >= objects_.size()) return fail("object reference out of range");
    if (!objects_[index].complete) return fail("reference to a value still being read");
    if (!charge(objects_[index].cost)) return false;
    out = objects_[index].value;
    if (out.isXml() && !chargeDocument(listDocument)) return false;
    return true;
}

bool Amf3Decoder::chargeDocument(bool* listDocument) {
    if (listDocument && *listDocument) return true;
    if (listDocument) *listDocument = true;
    return charge(XML_DOCUMENT_COST);
}

bool Amf3Decoder::readXml(Amf3Value& out, bool* listDocument) {
    uint32_t header;
    if (!readU29(header)) return false;
    if (!(header & 1)) return objectReference(header, out, listDocument);
    size_t length = header >> 1;
    if (length > size_ - pos_) return fail("xml longer than the input");
    size_t cost = XML_COST + length * XML_COST_PER_BYTE;
    if (!charge(cost) || !chargeDocument(listDocument)) return false;
    const char* start = reinterpret_cast<const char*>(data_ + pos_);
    if (!xmlNestsWithin(start, length, MAX_XML_DEPTH)) return fail("xml nested too deeply");
    std::string text(start, length);
    pos_ += length;
    bool ok = true;
    Amf3Value v = length == 0 ? Amf3Value::parseXml("") : Amf3Value::parseXml(text, &ok);
    if (!ok) return fail("xml does not parse");
    // A lone element joins the others read, so the result takes no page for each; anything
    // else (a comment beside it, say) keeps its own document, so it writes back as it was.
    pugi::xml_node root = v.xml();
    if (root && !root.previous_sibling() && !root.next_sibling()) v = records_.copy(root);
    objects_.push_back({v, true, cost});
    out = v;
    return true;
}

bool Amf3Decoder::readDate(Amf3Value& out) {
    uint32_t header;
    if (!readU29(header)) return false;
    if (!(header & 1)) return objectReference(header, out);
    double ms;
    if (!readDouble(ms)) return false;
    out = Amf3Value::date(ms);
    objects_.push_back({out, true, 8});
    return true;
}

bool Amf3Decoder::readArray(Amf3Value& out, int depth) {
    uint32_t header;
    if (!readU29(header)) return false;
    if (!(header & 1)) return objectReference(header, out);
    size_t count = header >> 1;
    // Every element takes at least one byte.
    if (count > size_ - pos_) return fail("array longer than the input");
    size_t before = budget_;
    if (!charge(LIST_COST)) return false;
    Amf3Value v = Amf3Value::array();
    size_t slot = objects_.size();
    objects_.push_back({v, false, 0});
    auto a = v.arrayPtr();
    for (;;) {
        std::string key;
        if (!readString(key)) return false;
        if (key.empty()) break;
        Amf3Value member;
        if (!readValue(member, depth + 1)) return false;
        if (!charge(MEMBER_COST + key.size())) return false;
        bool replaced = false;
        for (auto& kv : a->assoc)
            if (kv.first == key) {
                kv.second = std::move(member);
                replaced = true;
                break;
            }
        if (!replaced) a->assoc.emplace_back(std::move(key), std::move(member));
        if (a->assoc.size() > 4096) return fail("too many keyed array members");
    }
    if (count > size_ - pos_) return fail("array longer than the input");
    bool document = false; // the one its XML records will share
    for (size_t i = 0; i < count; ++i) {
        Amf3Value e;
        listDocument_ = &document;
        if (!readValue(e, depth + 1)) return false;
        a->dense.push_back(std::move(e));
    }
    objects_[slot].complete = true;
    objects_[slot].cost = before - budget_;
    out = v;
    return true;
}

bool Amf3Decoder::readObject(Amf3Value& out, int depth) {
    uint32_t header;
    if (!readU29(header)) return false;
    if (!(header & 1)) return objectReference(header, out);
    Traits traits;
    if (!(header & 2)) {
        uint32_t index = header >> 2;
        if (index >= traits_.size()) return fail("traits reference out of range");
        traits = traits_[index];
        size_t cost = traits.className.size();
        for (const auto& name : traits.sealed)
            cost += name.size();
        if (!charge(cost)) return false;
    } else {
        if (header & 4) return fail("externalizable objects are not supported");
        traits.dynamic = (header & 8) != 0;
        size_t sealedCount = header >> 4;
        if (sealedCount > size_ - pos_) return fail("more sealed members than input");
        if (!readString(traits.className)) return false;
        traits.sealed.reserve(sealedCount);
        for (size_t i = 0; i < sealedCount; ++i) {
            std::string name;
            if (!readString(name)) return false;
            traits.sealed.push_back(std::move(name));
        }
        traits_.push_back(traits);
    }
    if (traits.sealed.size() > size_ - pos_) return fail("more sealed members than input");
    size_t before = budget_;
    if (!charge(RECORD_COST)) return false;
    Amf3Value v = Amf3Value::object();
    size_t slot = objects_.size();
    objects_.push_back({v, false, 0});
    auto o = v.objectPtr();
    o->className = traits.className;
    o->dynamic = traits.dynamic;
    for (const auto& name : traits.sealed) {
        Amf3Value member;
        if (!readValue(member, depth + 1)) return false;
        if (!charge(MEMBER_COST + 2 * name.size())) return false;
        o->set(name, std::move(member));
    }
    o->sealedCount = o->size();
    if (traits.dynamic) {
        for (;;) {
            std::string key;
            if (!readString(key)) return false;
            if (key.empty()) break;
            Amf3Value member;
            if (!readValue(member, depth + 1)) return false;
            if (!charge(MEMBER_COST + 2 * key.size())) return false;
            o->set(key, std::move(member));
        }
    }
    objects_[slot].complete = true;
    objects_[slot].cost = before - budget_;
    out = v;
    return true;
}

bool Amf3Decoder::readValue(Amf3Value& out, int depth) {
    bool* listDocument = std::exchange(listDocument_, nullptr);
    if (depth > MAX_DEPTH) return fail("nested too deeply");
    if (pos_ >= size_) return fail("truncated value");
    if (!countValue()) return false;
    uint8_t marker = data_[pos_++];
    switch (marker) {
    case Amf3Encoder::UNDEFINED_MARKER:
        out = Amf3Value();
        return true;
    case Amf3Encoder::NULL_MARKER:
        out = Amf3Value(nullptr);
        return true;
    case Amf3Encoder::FALSE_MARKER:
        out = Amf3Value(false);
        return true;
    case Amf3Encoder::TRUE_MARKER:
        out = Amf3Value(true);
        return true;
    case Amf3Encoder::INTEGER_MARKER: {
        uint32_t n;
        if (!readU29(n)) return false;
        // 29-bit two's complement.
        int32_t i =
            (n & 0x10000000) ? static_cast<int32_t>(n) - (1 << 29) : static_cast<int32_t>(n);
        out = Amf3Value(i);
        return true;
    }
    case Amf3Encoder::DOUBLE_MARKER: {
        double d;
        if (!readDouble(d)) return false;
        out = Amf3Value(d);
        return true;
    }
    case Amf3Encoder::STRING_MARKER: {
        std::string s;
        if (!readString(s)) return false;
        out = Amf3Value(std::move(s));
        return true;
    }
    case Amf3Encoder::XML_DOC_MARKER:
    case Amf3Encoder::XML_MARKER:
        return readXml(out, listDocument);
    case Amf3Encoder::DATE_MARKER:
        return readDate(out);
    case Amf3Encoder::ARRAY_MARKER:
        return readArray(out, depth);
    case Amf3Encoder::OBJECT_MARKER:
        return readObject(out, depth);
    default:
        return fail("unsupported marker");
    }
}

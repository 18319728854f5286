#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Amf3Array;
class Amf3Object;

// One dynamic value of a stored record: what the AMF3 format can carry. Arrays, objects
// and XML are held by reference, like the dynamic objects they stand for, so a nested
// record taken out of a record is the same record, not a copy: copy an Amf3Value to keep
// hold of a nested list or record. A reference (Amf3Value&) to a member or element stays
// valid while others are added, but not once that member is erased.
class Amf3Value {
  public:
    static constexpr int UNDEFINED = 0;
    static constexpr int NUL = 1;
    static constexpr int BOOLEAN = 2;
    static constexpr int INTEGER = 3;
    static constexpr int DOUBLE = 4;
    static constexpr int STRING = 5;
    static constexpr int XML = 6;
    static constexpr int DATE = 7;
    static constexpr int ARRAY = 8;
    static constexpr int OBJECT = 9;

    // Whole numbers in this range are written as AMF3 integers; the rest as doubles.
    static constexpr int32_t INT29_MIN = -(1 << 28);
    static constexpr int32_t INT29_MAX = (1 << 28) - 1;

    Amf3Value() = default;
    Amf3Value(std::nullptr_t) : kind_(NUL) {}
    Amf3Value(bool b) : kind_(BOOLEAN), int_(b ? 1 : 0) {}
    Amf3Value(int i) : kind_(INTEGER), int_(i) {}
    Amf3Value(unsigned int u) { setWhole(static_cast<int64_t>(u)); }
    Amf3Value(long i) { setWhole(static_cast<int64_t>(i)); }
    Amf3Value(long long i) { setWhole(static_cast<int64_t>(i)); }
    Amf3Value(unsigned long u) { setWhole(u > INT64_MAX ? INT64_MAX : static_cast<int64_t>(u)); }
    Amf3Value(unsigned long long u) {
        setWhole(u > INT64_MAX ? INT64_MAX : static_cast<int64_t>(u));
    }
    Amf3Value(double d) : kind_(DOUBLE), double_(d) {}
    Amf3Value(const char* s) : kind_(STRING), string_(s ? s : "") {}
    Amf3Value(std::string s) : kind_(STRING), string_(std::move(s)) {}
    Amf3Value(std::shared_ptr<pugi::xml_document> doc);
    Amf3Value(std::shared_ptr<Amf3Array> a);
    Amf3Value(std::shared_ptr<Amf3Object> o);

    static Amf3Value array();
    static Amf3Value object();
    // A new XML value holding a copy of the element.
    static Amf3Value fromXml(const pugi::xml_node& element);
    // A new XML value parsed from text; an XML value without element when it does not parse.
    static Amf3Value parseXml(const std::string& text, bool* ok = nullptr);
    // A value for one element of a shared document, which lives while any such value does:
    // many small records in one document share its memory pages (pugixml takes 32 KiB for
    // every document past its first few nodes).
    static Amf3Value sharedXml(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node element);
    static Amf3Value date(double msSinceEpoch);

    int kind() const { return kind_; }
    bool isUndefined() const { return kind_ == UNDEFINED; }
    bool isNull() const { return kind_ == NUL; }
    bool isBool() const { return kind_ == BOOLEAN; }
    bool isNumber() const { return kind_ == INTEGER || kind_ == DOUBLE; }
    bool isString() const { return kind_ == STRING; }
    bool isXml() const { return kind_ == XML; }
    bool isArray() const { return kind_ == ARRAY; }
    bool isObject() const { return kind_ == OBJECT; }
    // A whole number that fits in 64 bits (an integer, or a double without fraction).
    bool isWhole() const;

    // Lenient conversions: never fail, absent or foreign values give 0, false or "".
    bool toBool() const;
    double toNumber() const;
    int32_t toInt() const;          // truncated toward zero, clamped to the int32 range
    uint32_t toUint() const;        // modulo 2^32
    const std::string& str() const; // the text of a string value, else ""
    double dateValue() const { return kind_ == DATE ? double_ : 0.0; }

    // The root element of an XML value; an empty node for anything else.
    pugi::xml_node xml() const;
    // The compact text of an XML value, as the file holds it ("" for anything else).
    std::string xmlText() const;
    std::shared_ptr<Amf3Array> arrayPtr() const;
    std::shared_ptr<Amf3Object> objectPtr() const;
    // Identity of the referenced array, object, XML or date (nullptr for plain values).
    const void* identity() const;

    // Arrays: the dense part. size() is 0 for anything else.
    size_t size() const;
    Amf3Value& operator[](size_t i);
    Amf3Value& operator[](int i) { return (*this)[static_cast<size_t>(i < 0 ? SIZE_MAX : i)]; }
    const Amf3Value& operator[](size_t i) const;
    const Amf3Value& operator[](int i) const {
        return (*this)[static_cast<size_t>(i < 0 ? SIZE_MAX : i)];
    }
    void push(Amf3Value v);
    // Objects (and the associative part of arrays): by key; the non-const form adds the key.
    Amf3Value& operator[](const std::string& key);
    Amf3Value& operator[](const char* key) { return (*this)[std::string(key)]; }
    const Amf3Value& operator[](const std::string& key) const;
    const Amf3Value& operator[](const char* key) const { return (*this)[std::string(key)]; }
    // A member that holds a value (not undefined).
    bool has(const std::string& key) const;
    void erase(const std::string& key);

    // Deep comparison of content (numbers compare by value, whatever their kind).
    bool equals(const Amf3Value& other) const;
    // A copy down to the leaves; XML documents are copied too.
    Amf3Value deepCopy() const;

  private:
    void setWhole(int64_t v);
    static const Amf3Value& undefinedValue();

    int kind_ = UNDEFINED;
    int32_t int_ = 0;
    double double_ = 0;
    std::string string_;
    std::shared_ptr<pugi::xml_document> xml_;
    pugi::xml_node element_;    // the element of a shared document; empty: the root element
    std::shared_ptr<void> ref_; // Amf3Array or Amf3Object
};

// An AMF3 array: a dense list plus string-keyed members, in the order they were added.
// Deques, so a reference to an element survives appending to the list.
class Amf3Array {
  public:
    std::deque<Amf3Value> dense;
    std::deque<std::pair<std::string, Amf3Value>> assoc;
};

// An AMF3 object: anonymous dynamic ones carry the records; typed objects that come
// in keep their class name and sealed members so they can be written back alike.
class Amf3Object {
  public:
    std::string className;
    bool dynamic = true;
    size_t sealedCount = 0; // the first sealedCount members are the sealed ones

    size_t size() const { return members_.size(); }
    // Members holding a value; an undefined member counts as absent, as reading a missing
    // key through the non-const [] leaves one behind.
    size_t definedCount() const;
    const std::deque<std::pair<std::string, Amf3Value>>& members() const { return members_; }
    // nullptr for a missing or undefined member.
    Amf3Value* find(const std::string& key);
    const Amf3Value* find(const std::string& key) const;
    // Sets the member, appending it when new.
    Amf3Value& set(const std::string& key, Amf3Value v);
    Amf3Value& get(const std::string& key);
    void erase(const std::string& key);

  private:
    // A deque, so a reference to a member survives adding other members.
    std::deque<std::pair<std::string, Amf3Value>> members_;
    std::unordered_map<std::string, size_t> index_;
};

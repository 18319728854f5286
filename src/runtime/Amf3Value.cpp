/*
 * Holds one dynamic value as a kind tag plus the field that kind uses, and converts, indexes,
 * compares and copies it without throwing on a kind mismatch. Scalars sit in the value itself,
 * while arrays, objects and XML sit behind shared pointers, so copying a value shares its content
 * and deepCopy() is the way to separate it. Reads of absent entries end in one shared undefined
 * value, and writes to the wrong kind land in a scratch value. Keyed access on objects goes
 * through Amf3Object, whose index maps each key to its position in an ordered member list; the two
 * must change together.
 */
#include "runtime/Amf3Value.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr unsigned COMPACT = pugi::format_raw | pugi::format_no_declaration;

} // namespace

Amf3Value::Amf3Value(std::shared_ptr<pugi::xml_document> doc) {
    if (!doc) return; // stays undefined
    kind_ = XML;
    xml_ = std::move(doc);
}

// A null pointer leaves the value undefined, because size(), push() and the index operators
// dereference ref_ unchecked once kind_ is ARRAY.
Amf3Value::Amf3Value(std::shared_ptr<Amf3Array> a) {
    if (!a) return;
    kind_ = ARRAY;
    ref_ = std::move(a);
}

Amf3Value::Amf3Value(std::shared_ptr<Amf3Object> o) {
    if (!o) return;
    kind_ = OBJECT;
    ref_ = std::move(o);
}

Amf3Value Amf3Value::array() {
    return Amf3Value(std::make_shared<Amf3Array>());
}
Amf3Value Amf3Value::object() {
    return Amf3Value(std::make_shared<Amf3Object>());
}

// An empty node still yields a value of kind XML, whose document has no root, so xml() then
// returns an empty node.
Amf3Value Amf3Value::fromXml(const pugi::xml_node& element) {
    auto doc = std::make_shared<pugi::xml_document>();
    if (element) doc->append_copy(element);
    return Amf3Value(doc);
}

Amf3Value Amf3Value::parseXml(const std::string& text, bool* ok) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result r =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (ok) *ok = static_cast<bool>(r);
    // pugixml keeps the part of the tree read before an error, so the reset drops it and a failed
    // parse leaves no half-read content.
    if (!r) doc->reset();
    return Amf3Value(doc);
}

Amf3Value Amf3Value::sharedXml(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node element) {
    Amf3Value v(std::move(doc));
    // A null document has left v undefined, and then the element is dropped too. Otherwise the
    // node handle stays usable because v shares ownership of the document; the handle alone would
    // not keep it alive.
    if (v.kind_ == XML) v.element_ = element;
    return v;
}

Amf3Value Amf3Value::date(double ms) {
    Amf3Value v;
    v.kind_ = DATE;
    v.double_ = ms;
    return v;
}

// Values outside int32 become doubles: 3000000000 is stored as 3000000000.0. Beyond 2^53 the
// double may round.
void Amf3Value::setWhole(int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) {
        kind_ = INTEGER;
        int_ = static_cast<int32_t>(v);
    } else {
        kind_ = DOUBLE;
        double_ = static_cast<double>(v);
    }
}

const Amf3Value& Amf3Value::undefinedValue() {
    static const Amf3Value u;
    return u;
}

bool Amf3Value::isWhole() const {
    if (kind_ == INTEGER) return true;
    if (kind_ != DOUBLE) return false;
    // The bound lies just under 2^63 (about 9.223e18), so a double that passes can be cast to
    // int64_t without overflow.
    return std::isfinite(double_) && std::trunc(double_) == double_ && std::fabs(double_) < 9.2e18;
}

bool Amf3Value::toBool() const {
    switch (kind_) {
    case BOOLEAN:
    case INTEGER:
        return int_ != 0;
    case DOUBLE:
        return double_ != 0 && !std::isnan(double_);
    case STRING:
        // Only emptiness counts for text: "0" and "false" are both true.
        return !string_.empty();
    case XML:
    case DATE:
    case ARRAY:
    case OBJECT:
        return true;
    default:
        return false;
    }
}

double Amf3Value::toNumber() const {
    switch (kind_) {
    case BOOLEAN:
    case INTEGER:
        return int_;
    case DOUBLE:
    case DATE:
        return double_;
    // Strings are not parsed, so the text "12" gives 0 here and in toInt() and toUint().
    default:
        return 0;
    }
}

int32_t Amf3Value::toInt() const {
    if (kind_ == INTEGER || kind_ == BOOLEAN) return int_;
    double d = toNumber();
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    // The clamp comes before the cast, since casting an out-of-range double to int32_t is
    // undefined. 3e9 gives 2147483647, and -2.7 has already become -2.
    if (d <= INT32_MIN) return INT32_MIN;
    if (d >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(d);
}

uint32_t Amf3Value::toUint() const {
    if (kind_ == INTEGER || kind_ == BOOLEAN) return static_cast<uint32_t>(int_);
    double d = toNumber();
    if (!std::isfinite(d)) return 0;
    // Wraps where toInt() clamps: 4294967298.0 leaves 2. fmod keeps the sign, so -1.0 stays -1 and
    // the next line lifts it to 4294967295.
    d = std::fmod(std::trunc(d), 4294967296.0);
    if (d < 0) d += 4294967296.0;
    return static_cast<uint32_t>(d);
}

const std::string& Amf3Value::str() const {
    static const std::string empty;
    return kind_ == STRING ? string_ : empty;
}

pugi::xml_node Amf3Value::xml() const {
    if (kind_ != XML || !xml_) return pugi::xml_node();
    return element_ ? element_ : xml_->document_element();
}

// XML is compared and copied through its compact text, which is what the file holds.
std::string Amf3Value::xmlText() const {
    if (kind_ != XML || !xml_) return "";
    std::ostringstream out;
    if (element_)
        element_.print(out, "", COMPACT, pugi::encoding_utf8);
    else
        xml_->save(out, "", COMPACT, pugi::encoding_utf8);
    return out.str();
}

std::shared_ptr<Amf3Array> Amf3Value::arrayPtr() const {
    // ref_ is a shared_ptr<void>, so kind_ is the only record of the type behind it and must be
    // checked before the cast.
    return kind_ == ARRAY ? std::static_pointer_cast<Amf3Array>(ref_) : nullptr;
}

std::shared_ptr<Amf3Object> Amf3Value::objectPtr() const {
    return kind_ == OBJECT ? std::static_pointer_cast<Amf3Object>(ref_) : nullptr;
}

const void* Amf3Value::identity() const {
    // Values made for the same element of a shared document have one identity, while a value
    // without an element is identified by its document.
    if (kind_ == XML)
        return element_ ? static_cast<const void*>(element_.internal_object()) : xml_.get();
    if (kind_ == ARRAY || kind_ == OBJECT) return ref_.get();
    return nullptr;
}

size_t Amf3Value::size() const {
    if (kind_ != ARRAY) return 0;
    return static_cast<const Amf3Array*>(ref_.get())->dense.size();
}

Amf3Value& Amf3Value::operator[](size_t i) {
    // Writing past the end grows the list with undefined entries, as a script array does;
    // anything but an array hands out a scratch value.
    static thread_local Amf3Value scratch;
    // SIZE_MAX is what the int overload passes for a negative index; i + 1 would wrap to 0 and
    // empty the list.
    if (kind_ != ARRAY || i == SIZE_MAX) {
        scratch = Amf3Value();
        return scratch;
    }
    auto& dense = static_cast<Amf3Array*>(ref_.get())->dense;
    if (i >= dense.size()) dense.resize(i + 1);
    return dense[i];
}

const Amf3Value& Amf3Value::operator[](size_t i) const {
    if (kind_ != ARRAY) return undefinedValue();
    const auto& dense = static_cast<const Amf3Array*>(ref_.get())->dense;
    return i < dense.size() ? dense[i] : undefinedValue();
}

void Amf3Value::push(Amf3Value v) {
    if (kind_ != ARRAY) return;
    static_cast<Amf3Array*>(ref_.get())->dense.push_back(std::move(v));
}

Amf3Value& Amf3Value::operator[](const std::string& key) {
    static thread_local Amf3Value scratch;
    if (kind_ == OBJECT) return static_cast<Amf3Object*>(ref_.get())->get(key);
    if (kind_ == ARRAY) {
        auto& assoc = static_cast<Amf3Array*>(ref_.get())->assoc;
        for (auto& kv : assoc)
            if (kv.first == key) return kv.second;
        assoc.emplace_back(key, Amf3Value());
        return assoc.back().second;
    }
    // The scratch is cleared on each such call, so a value written through it is lost, and two
    // references obtained this way on one thread are the same object.
    scratch = Amf3Value();
    return scratch;
}

const Amf3Value& Amf3Value::operator[](const std::string& key) const {
    if (kind_ == OBJECT) {
        const Amf3Value* v = static_cast<const Amf3Object*>(ref_.get())->find(key);
        return v ? *v : undefinedValue();
    }
    if (kind_ == ARRAY) {
        for (const auto& kv : static_cast<const Amf3Array*>(ref_.get())->assoc)
            if (kv.first == key) return kv.second;
    }
    return undefinedValue();
}

bool Amf3Value::has(const std::string& key) const {
    if (kind_ == OBJECT) return static_cast<const Amf3Object*>(ref_.get())->find(key) != nullptr;
    if (kind_ == ARRAY) {
        for (const auto& kv : static_cast<const Amf3Array*>(ref_.get())->assoc)
            if (kv.first == key) return true;
    }
    return false;
}

void Amf3Value::erase(const std::string& key) {
    if (kind_ == OBJECT) static_cast<Amf3Object*>(ref_.get())->erase(key);
    if (kind_ == ARRAY) {
        auto& assoc = static_cast<Amf3Array*>(ref_.get())->assoc;
        assoc.erase(std::remove_if(assoc.begin(), assoc.end(),
                                   [&](const auto& kv) { return kv.first == key; }),
                    assoc.end());
    }
}

bool Amf3Value::equals(const Amf3Value& o) const {
    // Integer 1 equals double 1.0, but a boolean is not a number here, so true differs from 1. NaN
    // equals NaN, so a copy of a value compares equal to it.
    if (isNumber() && o.isNumber()) {
        double a = toNumber(), b = o.toNumber();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    if (kind_ != o.kind_) return false;
    switch (kind_) {
    case UNDEFINED:
    case NUL:
        return true;
    case BOOLEAN:
        return int_ == o.int_;
    case DATE:
        return double_ == o.double_ || (std::isnan(double_) && std::isnan(o.double_));
    case STRING:
        return string_ == o.string_;
    case XML:
        return identity() == o.identity() || xmlText() == o.xmlText();
    case ARRAY: {
        auto a = arrayPtr(), b = o.arrayPtr();
        if (a == b) return true;
        if (a->dense.size() != b->dense.size() || a->assoc.size() != b->assoc.size()) return false;
        for (size_t i = 0; i < a->dense.size(); ++i)
            if (!a->dense[i].equals(b->dense[i])) return false;
        // o is const, so this lookup adds no key. A missing key reads as undefined, and has()
        // tells it apart from a key that is present with an undefined value.
        for (const auto& kv : a->assoc)
            if (!o[kv.first].equals(kv.second) || !o.has(kv.first)) return false;
        return true;
    }
    case OBJECT: {
        auto a = objectPtr(), b = o.objectPtr();
        if (a == b) return true;
        // Undefined members are ignored on both sides: {a: 1, b: undefined} equals {a: 1}, each
        // having one defined member. With equal counts, finding each defined member of a in b also
        // rules out extras in b. Member order plays no part.
        if (a->definedCount() != b->definedCount() || a->className != b->className) return false;
        for (const auto& kv : a->members()) {
            if (kv.second.isUndefined()) continue;
            const Amf3Value* other = b->find(kv.first);
            if (!other || !other->equals(kv.second)) return false;
        }
        return true;
    }
    }
    return false;
}

Amf3Value Amf3Value::deepCopy() const {
    switch (kind_) {
    case XML: {
        // The copy gets a document of its own, so a value cut from a shared document no longer
        // keeps that document alive.
        auto doc = std::make_shared<pugi::xml_document>();
        if (element_)
            doc->append_copy(element_);
        else
            doc->reset(*xml_);
        return Amf3Value(doc);
    }
    case ARRAY: {
        auto src = arrayPtr();
        auto dst = std::make_shared<Amf3Array>();
        // Each entry is copied separately, so a list referenced from two places becomes two
        // independent lists in the copy.
        for (const auto& v : src->dense)
            dst->dense.push_back(v.deepCopy());
        for (const auto& kv : src->assoc)
            dst->assoc.emplace_back(kv.first, kv.second.deepCopy());
        return Amf3Value(dst);
    }
    case OBJECT: {
        auto src = objectPtr();
        auto dst = std::make_shared<Amf3Object>();
        dst->className = src->className;
        dst->dynamic = src->dynamic;
        dst->sealedCount = src->sealedCount;
        // Members go in by their original order, undefined ones included, so the first sealedCount
        // members of the copy are again the sealed ones.
        for (const auto& kv : src->members())
            dst->set(kv.first, kv.second.deepCopy());
        return Amf3Value(dst);
    }
    default:
        return *this;
    }
}

Amf3Value* Amf3Object::find(const std::string& key) {
    auto it = index_.find(key);
    // A key can be indexed yet hold undefined, as get() leaves it, and that counts as missing.
    if (it == index_.end() || members_[it->second].second.isUndefined()) return nullptr;
    return &members_[it->second].second;
}

const Amf3Value* Amf3Object::find(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end() || members_[it->second].second.isUndefined()) return nullptr;
    return &members_[it->second].second;
}

size_t Amf3Object::definedCount() const {
    size_t n = 0;
    for (const auto& kv : members_)
        n += kv.second.isUndefined() ? 0 : 1;
    return n;
}

// An existing key keeps its position and only its value is replaced, so the sealed members stay in
// front.
Amf3Value& Amf3Object::set(const std::string& key, Amf3Value v) {
    Amf3Value& slot = get(key);
    slot = std::move(v);
    return slot;
}

Amf3Value& Amf3Object::get(const std::string& key) {
    auto it = index_.find(key);
    if (it != index_.end()) return members_[it->second].second;
    // The size before the append is the new member's position: with two members present, the third
    // is indexed as 2. Swapping these two lines would record every new key one place too far.
    index_.emplace(key, members_.size());
    members_.emplace_back(key, Amf3Value());
    return members_.back().second;
}

// Removing from the middle of a deque can invalidate references to its other elements as well, so
// fetch references and find() pointers again after this call.
void Amf3Object::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    size_t at = it->second;
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(at));
    // With members a, b, c and sealedCount 2, erasing a leaves b as the only sealed member and the
    // count at 1; erasing c leaves the count at 2.
    if (at < sealedCount) --sealedCount;
    // Every member behind the erased one has moved down a place, so the stored positions are
    // rebuilt. This makes an erase cost time in proportion to the member count.
    index_.clear();
    for (size_t i = 0; i < members_.size(); ++i)
        index_.emplace(members_[i].first, i);
}

/*
 * Tests the AMF3 encoder, decoder and value type, from single byte sequences up to whole records
 * and hostile input. Values built with obj, arr and xml are encoded, decoded and compared with
 * equals, which accepts separately built copies; where sharing matters, identity is compared too.
 * Input that is damaged, too deep or expands too far must make decode return false with an error
 * and leave its output as it was. The last test leaves the codec aside and covers how values
 * share, grow, copy and convert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"
#include "runtime/Amf3Value.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Uses EXPECT because ASSERT cannot return from a function with a result. If decoding fails, the
// caller gets an undefined value and its own checks fail too.
Amf3Value roundTrip(const Amf3Value& v) {
    Amf3Value out;
    std::string error;
    EXPECT_TRUE(Amf3Decoder::decode(Amf3Encoder::encode(v), out, &error)) << error;
    return out;
}

Amf3Value obj(std::initializer_list<std::pair<const char*, Amf3Value>> members) {
    Amf3Value o = Amf3Value::object();
    for (const auto& m : members)
        o[m.first] = m.second;
    return o;
}

// Items are copied in, but a copied container is still the same container, so listing one twice
// makes a shared value.
Amf3Value arr(std::initializer_list<Amf3Value> items) {
    Amf3Value a = Amf3Value::array();
    for (const auto& i : items)
        a.push(i);
    return a;
}

Amf3Value xml(const char* text) {
    return Amf3Value::parseXml(text);
}

} // namespace

// Byte sequences worked out by hand from the format's definition.
TEST(Amf3, EncodesTheFormatsByteSequences) {
    // Listed twice below. The array takes reference index 0 and this object index 1, so its second
    // use is written as 1 << 1 = 0x02, the clear low bit marking a reference.
    Amf3Value shared = Amf3Value::object();
    struct Case {
        const char* what;
        Amf3Value value;
        // Integers carry seven bits a byte, high bit meaning more follow, except that a fourth
        // byte carries eight: 128 is 0x81 0x00, or 1 << 7. Lengths are shifted left with the low
        // bit set for inline data, so the five letters of "hello" give 5 << 1 | 1 = 0x0B.
        Bytes bytes;
    } cases[] = {
        {"undefined", Amf3Value(), {0x00}},
        {"null", Amf3Value(nullptr), {0x01}},
        {"false", Amf3Value(false), {0x02}},
        {"true", Amf3Value(true), {0x03}},
        {"int 0", Amf3Value(0), {0x04, 0x00}},
        {"int 127", Amf3Value(127), {0x04, 0x7F}},
        {"int 128", Amf3Value(128), {0x04, 0x81, 0x00}},
        {"int 16383", Amf3Value(16383), {0x04, 0xFF, 0x7F}},
        {"int 16384", Amf3Value(16384), {0x04, 0x81, 0x80, 0x00}},
        {"int 2097151", Amf3Value(2097151), {0x04, 0xFF, 0xFF, 0x7F}},
        {"int 2097152", Amf3Value(2097152), {0x04, 0x80, 0xC0, 0x80, 0x00}},
        {"int 2^28-1", Amf3Value(268435455), {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
        {"int -1", Amf3Value(-1), {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int -2^28", Amf3Value(-268435456), {0x04, 0xC0, 0x80, 0x80, 0x00}},
        {"int 2^28 is a double",
         Amf3Value(268435456),
         {0x05, 0x41, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"uint 4294967295 is a double",
         Amf3Value(4294967295u),
         {0x05, 0x41, 0xEF, 0xFF, 0xFF, 0xFF, 0xE0, 0x00, 0x00}},
        {"double 1.5", Amf3Value(1.5), {0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"string", Amf3Value("hello"), {0x06, 0x0B, 'h', 'e', 'l', 'l', 'o'}},
        {"empty string", Amf3Value(""), {0x06, 0x01}},
        {"string reference",
         arr({"ab", "ab"}),
         {0x09, 0x05, 0x01, 0x06, 0x05, 'a', 'b', 0x06, 0x00}},
        {"empty strings are never referenced",
         arr({"", ""}),
         {0x09, 0x05, 0x01, 0x06, 0x01, 0x06, 0x01}},
        {"dense array", arr({1, 2}), {0x09, 0x05, 0x01, 0x04, 0x01, 0x04, 0x02}},
        {"anonymous object", obj({{"a", 1}}), {0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01}},
        {"traits and key by reference",
         arr({obj({{"a", 1}}), obj({{"a", 2}})}),
         {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x01, 0x00, 0x04,
          0x02, 0x01}},
        {"object by reference",
         arr({shared, shared}),
         {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x02}},
        {"xml", xml("<a/>"), {0x0B, 0x09, '<', 'a', '/', '>'}},
        {"date", Amf3Value::date(0), {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each direction is checked against the literal bytes, so matching mistakes in encoder and
        // decoder cannot cancel out.
        EXPECT_EQ(Amf3Encoder::encode(c.value), c.bytes) << c.what;
        Amf3Value back;
        ASSERT_TRUE(Amf3Decoder::decode(c.bytes, back)) << c.what;
        EXPECT_TRUE(back.equals(c.value)) << c.what;
        // A number may change kind on the way: an integer beyond the 29-bit range travels as a
        // double.
        if (!c.value.isNumber()) {
            EXPECT_EQ(back.kind(), c.value.kind()) << c.what;
        }
    }
}

TEST(Amf3, ReadsWhatOurWriterNeverWrites) {
    // A typed object with two sealed members keeps class and order, and is written back alike.
    Bytes sealed = {0x0A, 0x23, 0x03, 'P', 0x03, 'x', 0x03, 'y', 0x04, 0x01, 0x04, 0x02};
    Amf3Value v;
    // 0x23 is 2 << 4 | 3: two sealed members, object and traits both inline. The dynamic bit 0x08
    // is clear, so nothing follows the two values, not even an end marker.
    ASSERT_TRUE(Amf3Decoder::decode(sealed, v));
    EXPECT_EQ(v.objectPtr()->className, "P");
    EXPECT_FALSE(v.objectPtr()->dynamic);
    EXPECT_EQ(v["x"].toInt(), 1);
    EXPECT_EQ(v["y"].toInt(), 2);
    EXPECT_EQ(Amf3Encoder::encode(v), sealed);

    // The legacy XML document marker reads as XML.
    Bytes doc = {0x07, 0x09, '<', 'b', '/', '>'};
    ASSERT_TRUE(Amf3Decoder::decode(doc, v));
    ASSERT_TRUE(v.isXml());
    EXPECT_STREQ(v.xml().name(), "b");

    // An array's keyed part comes before its dense part.
    Bytes mixed = {0x09, 0x03, 0x03, 'k', 0x06, 0x03, 'v', 0x01, 0x04, 0x07};
    // The first 0x03 is a dense count of 1; the 0x01 after "v" is the empty key that ends the
    // keyed part. size() counts only the dense part.
    ASSERT_TRUE(Amf3Decoder::decode(mixed, v));
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].toInt(), 7);
    EXPECT_EQ(v["k"].str(), "v");
    EXPECT_EQ(Amf3Encoder::encode(v), mixed);

    // A 29-bit integer's top bit is its sign.
    Bytes negative = {0x04, 0xFF, 0xFF, 0xFF, 0xFE};
    // The payload is 2^29 - 2; with the top bit as the sign, 2^29 is taken off, leaving -2.
    ASSERT_TRUE(Amf3Decoder::decode(negative, v));
    EXPECT_EQ(v.toInt(), -2);
}

TEST(Amf3, RoundTripsRecordsWithXmlAndSharedValues) {
    Amf3Value item =
        xml("<item name=\"3\" type=\"0\" level=\"2\"><effect name=\"4\" level=\"1\"/></item>");
    Amf3Value list = arr({item, item, nullptr});
    // The item is shared within the list and the list between two keys, to test references at both
    // levels. The seed exceeds a signed 32-bit integer, so it travels as a double.
    Amf3Value rec = obj({{"sfx", true},
                         {"speed", 4},
                         {"seed", 4000000000u},
                         {"ratio", -0.25},
                         {"name", "get the amulet of yendor"},
                         {"items", list},
                         {"same", list},
                         {"nested", obj({{"deep", arr({arr({obj({{"name", "x"}})})})}})}});
    Amf3Value back = roundTrip(rec);
    EXPECT_TRUE(back.equals(rec));
    EXPECT_EQ(back["seed"].toUint(), 4000000000u);
    // What was one value stays one value.
    EXPECT_EQ(back["items"].identity(), back["same"].identity());
    EXPECT_EQ(back["items"][0].identity(), back["items"][1].identity());
    EXPECT_EQ(back["items"][0].xml().child("effect").attribute("name").as_int(), 4);
    // Written twice, the bytes are the same: no hidden order.
    EXPECT_EQ(Amf3Encoder::encode(back), Amf3Encoder::encode(rec));
}

// Records moved into one shared document write and compare as they did each in their own;
// they stay distinct records, and the document lives as long as any of them.
TEST(Amf3, RecordsOfASharedDocumentWriteAsTheirOwn) {
    Amf3Value a = xml("<character characterNum=\"1\" name=\"3\"/>");
    Amf3Value b = xml("<character characterNum=\"2\" name=\"5\"><item name=\"1\"/></character>");
    Amf3Value own = arr({a, b, a});
    Amf3Value shared;
    {
        // The local pointer goes at the end of this block; after that only the values keep the
        // document alive, and the checks below read through them.
        auto doc = std::make_shared<pugi::xml_document>();
        Amf3Value sa = Amf3Value::sharedXml(doc, doc->append_copy(a.xml()));
        Amf3Value sb = Amf3Value::sharedXml(doc, doc->append_copy(b.xml()));
        shared = arr({sa, sb, sa});
    }
    EXPECT_EQ(Amf3Encoder::encode(shared), Amf3Encoder::encode(own));
    EXPECT_TRUE(shared.equals(own));
    // Identity belongs to the record, not to the document both share; otherwise the second record
    // would be written as a reference to the first.
    EXPECT_NE(shared[0].identity(), shared[1].identity());
    EXPECT_EQ(shared[0].identity(), shared[2].identity());
    EXPECT_EQ(shared[1].xml().child("item").attribute("name").as_int(), 1);
    // append_copy made the shared record a separate node, so b keeps its 5 and the two now differ.
    shared[1].xml().attribute("name") = 6;
    EXPECT_FALSE(shared[1].equals(b));
    EXPECT_EQ(shared[0].xmlText(), a.xmlText()) << "a change to one leaves the other";
    Amf3Value copy = shared[1].deepCopy();
    copy.xml().attribute("name") = 7;
    EXPECT_EQ(shared[1].xml().attribute("name").as_int(), 6);
    EXPECT_EQ(roundTrip(copy).xml().attribute("name").as_int(), 7);
}

TEST(Amf3, RefusesDamagedInput) {
    Bytes nested(200, 0x09);
    for (size_t i = 1; i < nested.size(); i += 2)
        nested[i] = 0x03; // [ [ [ ...
    // Seventy arrays of one entry around a null, well formed except for depth. The same shape with
    // sixty must read, so the limit lies between them.
    Bytes inside;
    for (int i = 0; i < 70; ++i)
        inside.insert(inside.end(), {0x09, 0x03, 0x01});
    inside.push_back(0x01);
    struct Case {
        const char* what;
        // Counts may claim far more than follows: 0xBF 0xFF 0xFF 0xFF is 2^28 - 1, an inline count
        // of 134217727 in a six-byte input. In the self-containing array, the final 0x00 refers to
        // index 0, the array still being read, so the cycle must be refused although the index
        // exists.
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated integer", {0x04, 0x81}},
        {"truncated double", {0x05, 0x3F, 0xF8}},
        {"string longer than input", {0x06, 0x0B, 'h', 'i'}},
        {"string reference out of range", {0x06, 0x00}},
        {"object reference out of range", {0x0A, 0x02}},
        {"traits reference out of range", {0x0A, 0x05}},
        {"array count beyond input", {0x09, 0xBF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"sealed count beyond input", {0x0A, 0xBF, 0xFF, 0xFF, 0xF3, 0x01}},
        {"array containing itself", {0x09, 0x03, 0x01, 0x09, 0x00}},
        {"externalizable", {0x0A, 0x07, 0x03, 'E'}},
        {"unsupported marker", {0x0C, 0x01}},
        {"bytes after the value", {0x01, 0x01}},
        {"xml that does not parse", {0x0B, 0x07, '<', 'a', '>'}},
        {"nested far too deep", inside},
        {"garbage after an array header", nested},
    };
    for (const auto& c : cases) {
        // Starts at 5 so that a partly decoded result would show in the last check.
        Amf3Value v = Amf3Value(5);
        std::string error;
        EXPECT_FALSE(Amf3Decoder::decode(c.bytes, v, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(v.toInt(), 5) << c.what << ": the output is left alone";
    }
    // Nesting within the bound reads.
    Bytes ok;
    for (int i = 0; i < 60; ++i)
        ok.insert(ok.end(), {0x09, 0x03, 0x01});
    ok.push_back(0x01);
    Amf3Value v;
    EXPECT_TRUE(Amf3Decoder::decode(ok, v));
}

TEST(Amf3, BoundsWhatReferencesMayCopyOut) {
    // One long string, then fifty thousand one-byte references to it: 400 MB of text.
    Amf3Value many = Amf3Value::array();
    for (int i = 0; i < 50001; ++i)
        many.push(std::string(8000, 'x'));
    Bytes b = Amf3Encoder::encode(many);
    // Confirms that the strings really became references: about 8000 bytes of text plus two bytes,
    // marker and index, for each repeat. Written out in full, the input would not test expansion.
    ASSERT_LT(b.size(), 250000u);
    Amf3Value v;
    std::string error;
    EXPECT_FALSE(Amf3Decoder::decode(b, v, &error));
    EXPECT_EQ(error, "input expands too far");
}

TEST(Amf3, CapsTheNumberOfValues) {
    // A list of nulls, one byte each: the list and its entries are values.
    auto nulls = [](size_t n) {
        Amf3Value list = Amf3Value::array();
        for (size_t i = 0; i < n; ++i)
            list.push(nullptr);
        return Amf3Encoder::encode(list);
    };
    Amf3Value v;
    std::string error;
    // The list counts as a value itself, so MAX_VALUES - 1 entries reach the cap exactly and one
    // more passes it.
    EXPECT_TRUE(Amf3Decoder::decode(nulls(Amf3Decoder::MAX_VALUES - 1), v, &error)) << error;
    EXPECT_EQ(v.size(), Amf3Decoder::MAX_VALUES - 1);
    EXPECT_FALSE(Amf3Decoder::decode(nulls(Amf3Decoder::MAX_VALUES), v, &error));
    EXPECT_EQ(error, "too many values");
}

TEST(Amf3, BoundsWhatSharedValuesUnfoldTo) {
    // Each list holds the one before it twice: 2^40 paths from a hundred-odd bytes.
    const int levels = 40;
    Bytes b;
    for (int k = levels; k > 0; --k)
        b.insert(b.end(), {0x09, 0x05, 0x01});
    b.insert(b.end(), {0x09, 0x03, 0x01, 0x01});
    // The outer lists have reference indices 0..39 and the innermost has 40. Lists close from the
    // inside out, so the first reference, 40, fills the second slot of the list around the
    // innermost, and the last, 1, fills that of the outermost. Each refers to a finished list, so
    // there is no cycle, and indices below 64 fit in one byte.
    for (int k = 1; k <= levels; ++k) {
        b.push_back(0x09);
        b.push_back(static_cast<uint8_t>((levels - (k - 1)) << 1));
    }
    Amf3Value v;
    std::string error;
    EXPECT_FALSE(Amf3Decoder::decode(b, v, &error));
    EXPECT_EQ(error, "input expands too far");
    // A few levels of sharing are fine and stay shared.
    Amf3Value inner = Amf3Value::array();
    inner.push(nullptr);
    Amf3Value outer = arr({inner, inner});
    ASSERT_TRUE(Amf3Decoder::decode(Amf3Encoder::encode(arr({outer, outer})), v));
    EXPECT_EQ(v[0].identity(), v[1].identity());
    EXPECT_EQ(v[0][0].identity(), v[1][1].identity());
}

TEST(Amf3, SurvivesEveryPrefixAndBitFlip) {
    Amf3Value rec = obj({{"a", arr({1, 2.5, "s", xml("<x y=\"1\"/>"), obj({{"b", false}})})},
                         {"c", "s"},
                         {"d", nullptr}});
    Bytes good = Amf3Encoder::encode(rec);
    // No prefix may pass for a complete value, the empty one included.
    for (size_t n = 0; n < good.size(); ++n) {
        Amf3Value v;
        EXPECT_FALSE(Amf3Decoder::decode(good.data(), n, v)) << "prefix " << n;
    }
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[i] ^= static_cast<uint8_t>(1 << bit);
            Amf3Value v;
            Amf3Decoder::decode(bad, v); // may read or refuse; must not crash or hang
        }
    // The fixed seed makes a crash repeatable. As with the bit flips, the result is not checked,
    // since noise may happen to be a valid value.
    std::mt19937 gen(7);
    for (int round = 0; round < 2000; ++round) {
        Bytes noise(gen() % 64);
        for (auto& c : noise)
            c = static_cast<uint8_t>(gen());
        Amf3Value v;
        Amf3Decoder::decode(noise, v);
    }
}

TEST(Amf3Value, BehavesLikeAScriptValue) {
    Amf3Value rec = Amf3Value::object();
    Amf3Value list = Amf3Value::array();
    rec["list"] = list;
    list.push(3); // the record holds the same list
    EXPECT_EQ(rec["list"].size(), 1u);
    EXPECT_FALSE(rec.has("missing"));
    // Indexing through a const reference picks the lookup that does not insert a missing key.
    const Amf3Value& c = rec;
    EXPECT_TRUE(c["missing"].isUndefined());
    EXPECT_FALSE(rec.has("missing")) << "reading a const record adds nothing";
    EXPECT_EQ(c["list"][5].kind(), Amf3Value::UNDEFINED);
    list[3] = true; // writing past the end grows the list
    EXPECT_EQ(list.size(), 4u);
    // The deep copy has its own list, so pushing to it leaves the original at four entries.
    Amf3Value copy = rec.deepCopy();
    copy["list"].push(1);
    EXPECT_EQ(list.size(), 4u);
    rec.erase("list");
    EXPECT_FALSE(rec.has("list"));

    // Fractions are cut towards zero, and -2 as unsigned wraps to 2^32 - 2. 4294967295.0 fits
    // unsigned but is clamped to INT32_MAX as signed. NaN gives 0 and false. Text is not parsed,
    // so "7" gives 0, yet it is true.
    struct Conversion {
        Amf3Value v;
        int32_t i;
        uint32_t u;
        bool b;
    } conversions[] = {
        {Amf3Value(-2.7), -2, 4294967294u, true},
        {Amf3Value(4294967295.0), INT32_MAX, 4294967295u, true},
        {Amf3Value(NAN), 0, 0, false},
        {Amf3Value("7"), 0, 0, true},
        {Amf3Value(nullptr), 0, 0, false},
        {Amf3Value(true), 1, 1, true},
    };
    for (const auto& k : conversions) {
        EXPECT_EQ(k.v.toInt(), k.i);
        EXPECT_EQ(k.v.toUint(), k.u);
        EXPECT_EQ(k.v.toBool(), k.b);
    }
    // Equality ignores whether a number is held as an integer or a double, but does not convert
    // text to a number.
    EXPECT_TRUE(Amf3Value(2).equals(Amf3Value(2.0)));
    EXPECT_FALSE(Amf3Value(2).equals(Amf3Value("2")));
}

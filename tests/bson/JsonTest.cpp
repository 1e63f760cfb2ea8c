// fromjson (libbson's reader) and our display JSON.

#include "BsonTestUtil.h"
#include "LibbsonUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace bsontest;
using bson::BSONElement;
using bson::BSONException;
using bson::BSONObj;
using bson::BSONObjBuilder;
using bson::fromjson;

namespace {

// The comparison with `display` is character by character, so spacing counts: a filled object
// prints as `{ "i" : 1 }`, an empty one as `{}` and an empty array as `[]`.
struct JsonCase {
    const char* name;
    std::string json;
    std::string display;  // jsonString() of fromjson(json)
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of JsonCase;
// without it a failing case would be shown as a dump of raw bytes.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

// The plain TESTs below reuse this name, but the parametrised cases run as Texts/JsonDisplay, so
// gtest keeps the two as separate suites.
class JsonDisplay : public ::testing::TestWithParam<JsonCase> {};

// The text is compared first, then read back and compared as bytes. The second step catches a lost
// type that the text alone can hide: a double 1.0 printed as `1` would come back as an int32.
TEST_P(JsonDisplay, ReadsAndPrints) {
    const BSONObj o = fromjson(GetParam().json);
    EXPECT_EQ(o.jsonString(), GetParam().display);
    EXPECT_EQ(o.toString(), GetParam().display);
    // The display form reads back to the same bytes.
    EXPECT_TRUE(fromjson(o.jsonString()).binaryEqual(o)) << o.jsonString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDisplay,
    ::testing::Values(
        JsonCase{"Empty", "{}", "{}"},
        JsonCase{"Scalars", R"({"i": 1, "d": 2.5, "t": true, "f": false, "n": null})",
                 R"({ "i" : 1, "d" : 2.5, "t" : true, "f" : false, "n" : null })"},
        JsonCase{"WholeDoubleKeepsItsPoint", R"({"d": 1.0, "z": -0.0, "big": 1e21})",
                 R"({ "d" : 1.0, "z" : -0.0, "big" : 1e+21 })"},
        JsonCase{"ShortestDouble", R"({"a": 0.1, "b": 10.235, "c": 5e-324, "d": 1.7976931348623157e308})",
                 R"({ "a" : 0.1, "b" : 10.235, "c" : 5e-324, "d" : 1.7976931348623157e+308 })"},
        JsonCase{"NonFiniteDoubles",
                 R"({"p": {"$numberDouble": "Infinity"}, "m": {"$numberDouble": "-Infinity"}, "n": {"$numberDouble": "NaN"}})",
                 R"({ "p" : { "$numberDouble" : "Infinity" }, "m" : { "$numberDouble" : "-Infinity" }, )"
                 R"("n" : { "$numberDouble" : "NaN" } })"},
        JsonCase{"Int64", R"({"l": {"$numberLong": "-9223372036854775808"}, "big": 3000000000})",
                 R"({ "l" : { "$numberLong" : "-9223372036854775808" }, "big" : { "$numberLong" : "3000000000" } })"},
        JsonCase{"Nested", R"({"o": {"p": {"q": 1}}, "e": {}})", R"({ "o" : { "p" : { "q" : 1 } }, "e" : {} })"},
        JsonCase{"Arrays", R"({"a": [1, "two", [3, []], {"k": [true]}], "e": []})",
                 R"({ "a" : [ 1, "two", [ 3, [] ], { "k" : [ true ] } ], "e" : [] })"},
        JsonCase{"Escapes", R"({"s": "q\"b\\n\n\t\r\b\f\u0001\u001f\u007f/"})",
                 "{ \"s\" : \"q\\\"b\\\\n\\n\\t\\r\\b\\f\\u0001\\u001f\x7f/\" }"},
        JsonCase{"EmbeddedNul", R"({"s": "a\u0000b"})", R"({ "s" : "a\u0000b" })"},
        JsonCase{"EscapedKey", R"({"k\"\n": 1})", R"({ "k\"\n" : 1 })"},
        JsonCase{"Utf8PassesThrough", "{\"s\": \"\xE8\xAF\x81\xE5\x88\xB8\"}", "{ \"s\" : \"\xE8\xAF\x81\xE5\x88\xB8\" }"},
        JsonCase{"ExtendedTypes",
                 R"({"o": {"$oid": "0123456789abcdef01234567"}, "dt": {"$date": {"$numberLong": "1700000000123"}},)"
                 R"( "b": {"$binary": {"base64": "AQIDAP8=", "subType": "80"}}, "b0": {"$binary": {"base64": "", "subType": "00"}},)"
                 R"( "r": {"$regularExpression": {"pattern": "^a\"", "options": "i"}}, "ts": {"$timestamp": {"t": 4294967295, "i": 2}},)"
                 R"j( "mn": {"$minKey": 1}, "mx": {"$maxKey": 1}, "u": {"$undefined": true}, "c": {"$code": "f()"},)j"
                 R"( "cs": {"$code": "x", "$scope": {"x": 1}}, "sy": {"$symbol": "s"},)"
                 R"( "p": {"$dbPointer": {"$ref": "db.c", "$id": {"$oid": "0123456789abcdef01234567"}}}})",
                 R"({ "o" : { "$oid" : "0123456789abcdef01234567" }, "dt" : { "$date" : { "$numberLong" : "1700000000123" } },)"
                 R"( "b" : { "$binary" : { "base64" : "AQIDAP8=", "subType" : "80" } }, "b0" : { "$binary" : { "base64" : "", "subType" : "00" } },)"
                 R"( "r" : { "$regularExpression" : { "pattern" : "^a\"", "options" : "i" } }, "ts" : { "$timestamp" : { "t" : 4294967295, "i" : 2 } },)"
                 R"j( "mn" : { "$minKey" : 1 }, "mx" : { "$maxKey" : 1 }, "u" : { "$undefined" : true }, "c" : { "$code" : "f()" },)j"
                 R"( "cs" : { "$code" : "x", "$scope" : { "x" : 1 } }, "sy" : { "$symbol" : "s" },)"
                 R"( "p" : { "$dbPointer" : { "$ref" : "db.c", "$id" : { "$oid" : "0123456789abcdef01234567" } } } })"},
        JsonCase{"Decimal", R"({"d": {"$numberDecimal": "0.00125"}})", R"({ "d" : { "$numberDecimal" : "0.00125" } })"}),
    ByName());

// Three bytes become four characters, and a short group is padded with `=`. For "fo", the bytes 66
// 6f split into the six-bit values 25, 38 and 60, which gives `Zm8` and one `=`.
TEST(JsonDisplay, Base64OfEveryTailLength) {
    // 0, 1 and 2 leftover bytes after whole groups of three.
    const std::string cases[][2] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
    for (const auto& c : cases) {
        // A binary value is a little-endian int32 length, a subtype byte and the payload. The
        // length leaves out the subtype byte, so "fo" is written as 2, then 00, then two bytes.
        // The `s` suffix matters: a plain "\0" would append nothing and the subtype byte would be
        // missing.
        const std::string bytes = doc(el(0x05, "b", le32(static_cast<std::int32_t>(c[0].size())) + "\0"s + c[0]));
        const BSONObj o(bytes.data(), bytes.size());
        EXPECT_EQ(o.jsonString(), "{ \"b\" : { \"$binary\" : { \"base64\" : \"" + c[1] + "\", \"subType\" : \"00\" } } }");
    }
}

TEST(JsonDisplay, GbkBytesPassThroughUntouched) {
    const std::string gbk = "\xD6\xA4\xC8\xAF";  // "证券" in GBK, not valid UTF-8
    BSONObjBuilder b;
    b.append("m_strDesc", gbk).append(gbk.c_str(), 1);
    const BSONObj o = b.obj();
    EXPECT_EQ(o.jsonString(), "{ \"m_strDesc\" : \"" + gbk + "\", \"" + gbk + "\" : 1 }");
    EXPECT_EQ(o["m_strDesc"].toString(), "\"m_strDesc\" : \"" + gbk + "\"");
}

// Here the documents come from the builder instead of from JSON text, so the printer meets values
// that the reader did not produce first.
TEST(JsonDisplay, BuiltDocumentsRoundTrip) {
    BSONObjBuilder b;
    b.append("s", "GBK? no: plain").append("e", "").append("nul", "x\0y"s);
    // The smallest int64 has no positive counterpart, so printing or parsing it by negation would
    // overflow. 1LL << 53 is small enough for a double but must still come back as an int64.
    b.append("i", -7).append("l", 1LL << 53).append("lmin", std::numeric_limits<long long>::min());
    for (double d : {0.1, 1.0, -0.0, 1e21, 1e-7, 5e-324, 123456789.125, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // The builder's length grows with each append, so no two doubles get the same key.
        const std::string key = "d" + std::to_string(b.len());
        b.append(key.c_str(), d);
    }
    b.append("t", true).appendNull("n");
    {
        // The block ends before b.obj() is called: the destructors close `a` first and then `o`,
        // the reverse of their declaration. With a child still open, obj() would throw.
        BSONObjBuilder o(b.subobjStart("o"));
        o.append("x", 1);
        bson::BSONArrayBuilder a(o.subarrayStart("a"));
        a.append(1).append("two").append(3.0);
    }
    const BSONObj o = b.obj();
    EXPECT_TRUE(fromjson(o.jsonString()).binaryEqual(o)) << o.jsonString();
}

// NaN has many bit patterns and is not equal to itself, so this asks only that a NaN comes back,
// not the same bytes.
TEST(JsonDisplay, NanReadsBackAsNan) {
    BSONObjBuilder b;
    b.append("n", std::numeric_limits<double>::quiet_NaN());
    const BSONObj back = fromjson(b.obj().jsonString());
    EXPECT_TRUE(std::isnan(back["n"]._numberDouble()));
}

TEST(JsonDisplay, EveryLibbsonTypePrintsAndReadsBack) {
    const std::string bytes = everyType();
    const BSONObj o(bytes.data(), bytes.size());
    const std::string text = o.jsonString();
    // Decimal prints in its own normal form, which may encode differently;
    // everything else must come back byte for byte.
    const BSONObj back = fromjson(text);
    // The loop below walks only the original's fields, so an extra field in `back` would go
    // unnoticed without this count.
    ASSERT_EQ(back.nFields(), o.nFields()) << text;
    for (bson::BSONObjIterator it(o); it.more();) {
        const BSONElement e = it.next();
        if (e.type() == bson::NumberDecimal) continue;
        // Lookup returns the first field of a name; this pairs the right elements because
        // everyType() gives each one its own key.
        const BSONElement f = back[e.fieldName()];
        // The raw bytes cover type byte, key and value, so an int64 -1 that came back as an int32
        // -1 fails here too.
        EXPECT_EQ(hex(std::string(f.rawdata(), f.size())), hex(std::string(e.rawdata(), e.size()))) << e.toString();
    }
}

TEST(ElementToString, ShowsKeyAndValue) {
    BSONObjBuilder b;
    b.append("i", 5).append("s", "v").append("a\"b", true);
    b.append("o", fromjson(R"({"x": [1]})"));
    const BSONObj o = b.obj();
    EXPECT_EQ(o["i"].toString(), R"("i" : 5)");
    EXPECT_EQ(o["s"].toString(), R"("s" : "v")");
    // A key is escaped just like a string value.
    EXPECT_EQ(o["a\"b"].toString(), R"("a\"b" : true)");
    EXPECT_EQ(o["o"].toString(), R"("o" : { "x" : [ 1 ] })");
    // A default-constructed element has no key to show, so the bare word is printed.
    EXPECT_EQ(BSONElement().toString(), "EOO");
}

struct BadJson {
    const char* name;
    std::string json;
};

void PrintTo(const BadJson& c, std::ostream* os) { *os << c.name; }

class JsonRefused : public ::testing::TestWithParam<BadJson> {};

// An exception of another type is not caught here and makes gtest fail the test, so each refusal
// has to arrive as a BSONException.
TEST_P(JsonRefused, ThrowsWithLibbsonsMessage) {
    try {
        fromjson(GetParam().json);
        ADD_FAILURE() << "parsed";
    } catch (const BSONException& e) {
        const std::string what = e.what();
        const std::string prefix = "JSON does not parse: ";
        // If the message is shorter than the prefix, substr returns what there is and the
        // comparison fails; the ASSERT then stops before the length check.
        ASSERT_EQ(what.substr(0, prefix.size()), prefix);
        // Only the length of the reason is checked, so the test does not depend on libbson's
        // wording.
        EXPECT_GT(what.size(), prefix.size() + 5) << what;  // libbson's reason follows
    }
}

// An empty text is refused and not read as `{}`, and a complete document followed by more text is
// refused as well. The last case needs the `s` suffix to keep its NUL and closing brace; a plain
// literal would end after the 1 and test an unclosed object instead.
INSTANTIATE_TEST_SUITE_P(Texts, JsonRefused,
                         ::testing::Values(BadJson{"Empty", ""}, BadJson{"Unclosed", "{"},
                                           BadJson{"MissingValue", R"({"a": })"}, BadJson{"NotJson", "not json"},
                                           BadJson{"TrailingComma", R"({"a": 1,})"},
                                           BadJson{"TrailingGarbage", R"({"a": 1} x)"},
                                           BadJson{"UnquotedKey", "{a: 1}"},
                                           BadJson{"BadNumberLong", R"({"a": {"$numberLong": "x"}})"},
                                           BadJson{"EmbeddedNulInText", "{\"a\": 1\0}"s}),
                         ByName());

TEST(TypeName, NamesEveryType) {
    // The codes are plain ints so that values outside the enum can be tried. 255 must be unknown
    // although MinKey has a name, so a raw type byte 0xFF has to be taken as signed, giving -1,
    // before it is looked up.
    const std::pair<int, const char*> names[] = {
        {bson::EOO, "EOO"},          {bson::NumberDouble, "double"}, {bson::String, "string"},
        {bson::Object, "object"},    {bson::Array, "array"},         {bson::BinData, "binary"},
        {bson::Undefined, "undefined"}, {bson::jstOID, "objectId"},  {bson::Bool, "bool"},
        {bson::Date, "date"},        {bson::jstNULL, "null"},        {bson::RegEx, "regex"},
        {bson::DBRef, "dbPointer"},  {bson::Code, "javascript"},     {bson::Symbol, "symbol"},
        {bson::CodeWScope, "javascriptWithScope"}, {bson::NumberInt, "int"}, {bson::Timestamp, "timestamp"},
        {bson::NumberLong, "long"},  {bson::NumberDecimal, "decimal"}, {bson::MinKey, "minKey"},
        {bson::MaxKey, "maxKey"},    {0x14, "unknown"},              {255, "unknown"},
        {-2, "unknown"},
    };
    for (const auto& [code, name] : names) EXPECT_STREQ(bson::typeName(code), name) << code;
}

}  // namespace

// Documents a host may be handed, malformed or merely odd, on the host's
// road (BadInputRoad.h), and what is written when they are read. Documents
// carry their members under both key forms (member name and position) so
// one check covers both formats.

#include "BadInputRoad.h"
#include "CRobustProbe.h"
#include "tests/bson/JudgesAgree.h"
#include "RegisteredTypes.h"

#include <qvcore/CAlgorithmsParamNode.h>
#include <qvcore/CSingleOrder.h>
#include <qvcore/TypeManager.h>

#include <bson/bson.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;
using qvcore::BSON_V1;
using qvcore::BSON_V2;
using qvcore::CAlgorithmsParamNode;
using qvcore::CRobustProbe;
using qvcore::CSingleOrder;
using qvcore::EBsonFormat;
using qvcore::IData;
using qvcore::TypeManager;
using qvrobust::BadInput;
using qvrobust::ByName;
using qvrobust::Check;
using qvrobust::Outcome;
using qvrobust::Stage;
using qvrobust::accepted;
using qvrobust::as;
using qvrobust::kRoadFormats;
using qvrobust::refused;
using qvrobust::refusedReading;
using qvrobust::road;
using qvrobust::stageName;
using ::testing::HasSubstr;

namespace {

void registerAll() {
    static const bool once = [] {
        qvrobust::registerRecordTypes();
        qvcore::regist_CRobustProbe();
        return true;
    }();
    (void)once;
}

// ---- writing bytes by hand

std::string le32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// Length field, body, terminating NUL.
std::string doc(const std::string& body) { return le32(static_cast<std::int32_t>(body.size() + 5)) + body + "\0"s; }
// Type byte, key and its NUL, value.
std::string el(char type, const std::string& key, const std::string& value) {
    return std::string(1, type) + key + "\0"s + value;
}
// A String value: length with the NUL, bytes, NUL.
std::string str(const std::string& s) { return le32(static_cast<std::int32_t>(s.size() + 1)) + s + "\0"s; }
std::string withLengthField(std::string bytes, std::int32_t field) {
    std::memcpy(&bytes[0], &field, 4);
    return bytes;
}

const char kDouble = 0x01, kString = 0x02, kObject = 0x03, kArray = 0x04, kBool = 0x08, kInt = 0x10;

// The same element under the member's name (v1) and its position (v2).
std::string both(char type, const std::string& name, int pos, const std::string& value) {
    return el(type, name, value) + el(type, std::to_string(pos), value);
}

// One String element whose document is exactly `size` bytes:
// 4 (length) + 1 (type) + key + NUL + 4 (string length) + n + NUL + NUL (end).
std::string documentOfSize(std::size_t size, const std::string& key) {
    const std::size_t n = size - 4 - 1 - key.size() - 1 - 4 - 1 - 1;
    return doc(el(kString, key, str(std::string(n, 'z'))));
}

// The frame and the two elements of twoKeyDocumentOfSize without their text.
const std::size_t kTwoKeyOverhead = 4 + 1 + (1 + 10 + 4 + 1) + (1 + 3 + 4 + 1);  // "m_strText", "19"

// Exactly `size` bytes, m_strText under both keys, half the text each.
std::string twoKeyDocumentOfSize(std::size_t size) {
    const std::size_t text = size - kTwoKeyOverhead;
    const std::size_t first = text / 2;
    const std::string body = el(kString, "m_strText", str(std::string(first, 'a'))) +
                             el(kString, "19", str(std::string(text - first, 'a')));
    return doc(body);
}

// The two documents at the size limit, made only when their rows run:
// test discovery starts the binary once per test.
std::string overTheSizeLimit() {
    return documentOfSize(static_cast<std::size_t>(bson::BSONObjMaxSize) + 1, "m_strText");
}
std::string atTheSizeLimit() { return twoKeyDocumentOfSize(static_cast<std::size_t>(bson::BSONObjMaxSize)); }

const std::string kSymbol = el(kString, "m_strSymbol", str("600519.SH"));  // 27 bytes

std::vector<BadInput> badInputs() {
    const std::string symbolDoc = doc(kSymbol);  // 32 bytes
    return {
        // -- the outer frame
        refused("LengthFieldLargerThanBuffer", withLengthField(symbolDoc, 41),
                "BSON length field says 41 bytes but 32 were given"),
        refused("LengthFieldSmallerThanBuffer", withLengthField(symbolDoc, 21),
                "BSON length field says 21 bytes but 32 were given"),
        refused("LengthFieldNegative", withLengthField(symbolDoc, -32), "BSON length field is negative (-32)"),
        refused("ShorterThanTheSmallestDocument", "\x04\0\0\0"s, "shorter than the 5-byte minimum"),
        refused("NoBytesAtAll", ""s, "BSON document of 0 bytes is shorter than the 5-byte minimum"),
        refused("MissingTerminator", symbolDoc.substr(0, 31) + "x", "does not end with a NUL byte"),
        // Cut off inside the string; the length field was fixed to match.
        refused("TruncatedInsideAString", withLengthField(symbolDoc.substr(0, 25), 25),
                "does not end with a NUL byte"),

        // -- strings; the string's length field is at offset 4 + 1 + 12 = 17
        refused("StringLengthRunsPastTheEnd", doc(el(kString, "m_strSymbol", le32(100) + "600519\0"s)),
                "is corrupt at offset 17 (key \"m_strSymbol\")"),
        refused("StringLengthZero", doc(el(kString, "m_strSymbol", le32(0) + "600519\0"s)),
                "(key \"m_strSymbol\")"),
        refused("StringLengthNegative", doc(el(kString, "m_strSymbol", le32(-7) + "600519\0"s)),
                "(key \"m_strSymbol\")"),
        refused("StringNotEndingInNul", doc(el(kString, "m_strSymbol", le32(7) + "600519X"s)),
                "(key \"m_strSymbol\")"),

        // -- embedded documents; the embedded length field is at offset 4 + 1 + 4 = 9
        refused("EmbeddedDocumentOverrunsItsParent", doc(el(kObject, "sub", le32(60) + kSymbol + "\0"s) + kSymbol),
                "is corrupt at offset 9 (key \"sub\")"),
        refused("EmbeddedDocumentLengthBelowMinimum", doc(el(kObject, "sub", le32(4) + "\0"s)), "(key \"sub\")"),
        refused("CorruptInsideAnEmbeddedDocument",
                doc(el(kObject, "sub", doc(el(kString, "m_strSymbol", le32(-1) + "x\0"s)))),
                "(key \"sub.m_strSymbol\")"),
        refused("CorruptInsideAnArray", doc(el(kArray, "m_strSymbol", doc(el(kInt, "0", le32(1)) + el(kInt, "1", "\x01"s)))),
                "(key \"m_strSymbol.1\")"),

        // -- keys and type bytes
        // After a good element, a type byte and a key that only the
        // document's own terminator would end.
        refused("KeyWithoutItsNul", doc(kSymbol + "\x02" "m_strSide"s), "BSON document is corrupt at offset"),
        refused("UnknownTypeByte", doc(kSymbol + el(0x14, "m_strSide", "")), "(key \"m_strSide\")"),
        refused("EndOfDocumentInTheMiddle", doc(kSymbol + "\0"s + kSymbol), "at offset 31"),

        // -- size
        refused("OneByteOverTheSizeLimit", overTheSizeLimit,
                "BSON document of 16777217 bytes exceeds the 16777216-byte limit"),
        accepted("ExactlyAtTheSizeLimit", atTheSizeLimit, CSingleOrder::TYPE_ID,
                 as<CSingleOrder>([](const CSingleOrder& o) {
                     // An even length: both halves are the same size.
                     EXPECT_EQ(o.m_strText.size(), (static_cast<std::size_t>(bson::BSONObjMaxSize) - kTwoKeyOverhead) / 2);
                     EXPECT_EQ(o.m_strText.find_first_not_of('a'), std::string::npos);
                 })),

        // -- lenient readings
        accepted("EmptyDocumentGivesDefaults", doc(""), CSingleOrder::TYPE_ID, as<CSingleOrder>([](const CSingleOrder& o) {
                     EXPECT_EQ(o.m_strSymbol, "");
                     EXPECT_EQ(o.m_nOrderQty, INT_MAX);
                     EXPECT_EQ(o.m_dPrice, DBL_MAX);
                 })),
        // Value bytes other than 0 and 1 are taken as true, like any non-zero byte.
        accepted("BoolValueByteTwoReadsTrue", doc(both(kBool, "m_bRequired", 6, "\x02")),
                 CAlgorithmsParamNode::TYPE_ID,
                 as<CAlgorithmsParamNode>([](const CAlgorithmsParamNode& n) { EXPECT_TRUE(n.m_bRequired); })),
        accepted("BoolValueByteFFReadsTrue", doc(both(kBool, "m_bActive", 3, "\xff")), CRobustProbe::TYPE_ID,
                 as<CRobustProbe>([](const CRobustProbe& p) { EXPECT_TRUE(p.m_bActive); })),
        // A member given a value of another type: strings stay as they
        // were, numbers take 0.
        accepted("WrongValueTypes",
                 doc(both(kInt, "m_strSymbol", 8, le32(600519)) + both(kString, "m_nOrderQty", 14, str("100")) +
                     both(kBool, "m_dPrice", 16, "\x01")),
                 CSingleOrder::TYPE_ID, as<CSingleOrder>([](const CSingleOrder& o) {
                     EXPECT_EQ(o.m_strSymbol, "");
                     EXPECT_EQ(o.m_nOrderQty, 0);
                     EXPECT_EQ(o.m_dPrice, 0.0);
                 })),
        accepted("StringWithAnEmbeddedNulIsCutThere", doc(both(kString, "m_strSymbol", 8, str("600519\0.SH"s))),
                 CSingleOrder::TYPE_ID,
                 as<CSingleOrder>([](const CSingleOrder& o) { EXPECT_EQ(o.m_strSymbol, "600519"); })),
        // Keys that are neither a member's name nor a position in range are
        // skipped, and reading goes on after them.
        accepted("UnknownNonDecimalAndHugeKeys",
                 doc(el(kString, "m_strNoSuchMember", str("x")) + el(kString, "8x", str("x")) +
                     el(kString, "-8", str("x")) + el(kString, "0x8", str("x")) + el(kString, " 8", str("x")) +
                     el(kString, "", str("x")) + el(kString, "26", str("x")) + el(kString, "1000000", str("x")) +
                     el(kString, "99999999999999999999999", str("x")) + both(kString, "m_strSide", 10, str("1"))),
                 CSingleOrder::TYPE_ID, as<CSingleOrder>([](const CSingleOrder& o) {
                     EXPECT_EQ(o.m_strSymbol, "");
                     EXPECT_EQ(o.m_strSide, "1");
                     const boost::shared_ptr<IData> dflt = TypeManager::instance()->createDefault(CSingleOrder::TYPE_ID);
                     CSingleOrder expected = dynamic_cast<const CSingleOrder&>(*dflt);
                     expected.m_strSide = "1";
                     EXPECT_TRUE(o.isEqual(&expected));
                 })),
        // A scalar member does not look into an array at all.
        accepted("ArrayWithAHugeKeyUnderAScalarMember",
                 doc(both(kArray, "m_strSymbol", 8, doc(el(kString, "1000000", str("x"))))), CSingleOrder::TYPE_ID,
                 as<CSingleOrder>([](const CSingleOrder& o) { EXPECT_EQ(o.m_strSymbol, ""); })),

        // -- arrays: each element stands at the position its key gives
        accepted("ArrayWithGaps",
                 doc(both(kArray, "m_vNames", 4, doc(el(kString, "0", str("a")) + el(kString, "2", str("c")))) +
                     both(kArray, "m_vPrices", 5, doc(el(kDouble, "1", f64(2.5))))),
                 CRobustProbe::TYPE_ID, as<CRobustProbe>([](const CRobustProbe& p) {
                     EXPECT_EQ(p.m_vNames, (std::vector<std::string>{"a", "", "c"}));
                     EXPECT_EQ(p.m_vPrices, (std::vector<double>{0.0, 2.5}));
                 })),
        accepted("ArrayWithNonDecimalKeys",
                 doc(both(kArray, "m_vNames", 4,
                          doc(el(kString, "0", str("a")) + el(kString, "x", str("b")) + el(kString, "-1", str("c")) +
                              el(kString, "1.0", str("d")) + el(kString, "", str("e")) + el(kString, "1", str("f"))))),
                 CRobustProbe::TYPE_ID, as<CRobustProbe>([](const CRobustProbe& p) {
                     EXPECT_EQ(p.m_vNames, (std::vector<std::string>{"a", "f"}));
                 })),
        accepted("ArrayKeysOutOfOrderAndRepeated",
                 doc(both(kArray, "m_vNames", 4,
                          doc(el(kString, "2", str("c")) + el(kString, "0", str("a")) + el(kString, "0", str("z"))))),
                 CRobustProbe::TYPE_ID, as<CRobustProbe>([](const CRobustProbe& p) {
                     EXPECT_EQ(p.m_vNames, (std::vector<std::string>{"z", "", "c"}));
                 })),
        accepted("ArrayKeyJustUnderTheIndexLimit",
                 doc(both(kArray, "m_vNames", 4, doc(el(kString, "999999", str("last"))))), CRobustProbe::TYPE_ID,
                 as<CRobustProbe>([](const CRobustProbe& p) {
                     ASSERT_EQ(p.m_vNames.size(), 1000000u);
                     EXPECT_EQ(p.m_vNames.back(), "last");
                     EXPECT_EQ(p.m_vNames.front(), "");
                 })),
        refusedReading("ArrayKeyAtTheIndexLimit", doc(both(kArray, "m_vNames", 4, doc(el(kString, "1000000", str("x"))))),
                       "has element \"1000000\", an index of 1000000 or more", CRobustProbe::TYPE_ID),
        // Too long for any integer type: must not wrap round to a small index.
        refusedReading("ArrayKeyBeyondAnyInteger",
                       doc(both(kArray, "m_vPrices", 5, doc(el(kDouble, "18446744073709551617", f64(1.0))))),
                       "an index of 1000000 or more", CRobustProbe::TYPE_ID),
    };
}

class BadInputRoad : public ::testing::TestWithParam<BadInput> {
protected:
    static void SetUpTestSuite() { registerAll(); }
};

TEST_P(BadInputRoad, GivesExactlyItsOutcome) { qvrobust::expectItsOutcome(GetParam()); }

TEST_P(BadInputRoad, LeavesNothingAllocated) { qvrobust::expectNothingLeftAllocated(GetParam()); }

// The layer's one-pass check decides as libbson's walk does.
TEST_P(BadInputRoad, BothJudgesAgree) {
    const std::string bytes = GetParam().bytes.get();
    if (bsontest::framed(bytes)) {
        EXPECT_EQ(bsontest::judgesDisagree(bytes), "");
    }
}


INSTANTIATE_TEST_SUITE_P(Documents, BadInputRoad, ::testing::ValuesIn(badInputs()), ByName());

// ---- written, read back, written again

// What a record writes must read back into a record that writes the same
// bytes, in each form; fuzz_record checks this on any input, these are the
// inputs it (or the table above) turned up, kept as tests.
struct ReadBackCase {
    const char* name;
    std::string bytes;  // a CRobustProbe in format v1
    bool nullBecomesDefault;
};

void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

struct Form {
    EBsonFormat format;
    bool force;
    const char* name;
    bool exact;  // stable from the first write (see below)
};
const Form kForms[] = {{BSON_V1, false, "v1", false}, {BSON_V2, true, "v2 (every member)", true},
                       {BSON_V2, false, "v2", true}};

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), static_cast<std::size_t>(o.objsize())); }

class WrittenAndReadBack : public ::testing::TestWithParam<ReadBackCase> {
protected:
    static void SetUpTestSuite() { registerAll(); }
};

TEST_P(WrittenAndReadBack, WritesTheSameBytesAgain) {
    const Outcome read = road(GetParam().bytes, CRobustProbe::TYPE_ID, BSON_V1);
    ASSERT_STREQ(stageName(read.stage), stageName(Stage::Accepted)) << read.message;
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        const bson::BSONObj first = read.record->toBSON(f.format, f.force);
        const Outcome again = road(bytesOf(first), CRobustProbe::TYPE_ID, f.format);
        ASSERT_STREQ(stageName(again.stage), stageName(Stage::Accepted)) << again.message;
        const bson::BSONObj second = again.record->toBSON(f.format, f.force);
        if (f.exact || !GetParam().nullBecomesDefault) {
            EXPECT_TRUE(second.binaryEqual(first)) << "written:       " << first.jsonString()
                                                   << "\nread, written: " << second.jsonString();
            continue;
        }
        // A null pointer was written as {} and read back as a default record,
        // which v1 writes whole (v2 never forces nested records): one
        // change, then stable.
        EXPECT_FALSE(second.binaryEqual(first));
        const Outcome third = road(bytesOf(second), CRobustProbe::TYPE_ID, f.format);
        ASSERT_STREQ(stageName(third.stage), stageName(Stage::Accepted)) << third.message;
        EXPECT_TRUE(third.record->toBSON(f.format, f.force).binaryEqual(second)) << second.jsonString();
    }
}

// The probe's shared record, filled, so only the rows about null pointers have one.
const std::string kAccount = el(kObject, "m_account", doc(el(kString, "m_strAccountID", str("310000012345"))));

INSTANTIATE_TEST_SUITE_P(
    Records, WrittenAndReadBack,
    ::testing::Values(
        ReadBackCase{"ArrayWithGaps",
                     doc(kAccount + el(kArray, "m_vNames", doc(el(kString, "0", str("a")) + el(kString, "2", str("c"))))),
                     false},
        ReadBackCase{"BoolValueByteTwo", doc(kAccount + el(kBool, "m_bActive", "\x02")), false},
        ReadBackCase{"MapOfFilledRecords",
                     doc(kAccount + el(kArray, "m_mAccounts",
                                       doc(el(kString, "0", str("main")) +
                                           el(kObject, "1", doc(el(kString, "m_strBrokerID", str("CSC"))))))),
                     false},
        // A null pointer is written as {} (v1 and v2), which reads back as
        // a default record, not as null; in v1 that record then writes all
        // its members.
        ReadBackCase{"NullRecordPointer", doc(""), true},
        // A map value that is not a document reads as a null entry: the same.
        ReadBackCase{"NullEntryInRecordMap",
                     doc(kAccount +
                         el(kArray, "m_mAccounts", doc(el(kString, "0", str("main")) + el(kInt, "1", le32(1))))),
                     true}),
    ByName());

// ---- the size limit on the way out

// A record read from a full-size v2 document does not fit in v1, whose keys
// are member names: writing refuses rather than make an oversized document.
TEST(BadInputLimits, WritingPastTheSizeLimitThrows) {
    registerAll();
    const std::string bytes = documentOfSize(static_cast<std::size_t>(bson::BSONObjMaxSize), "19");
    const Outcome out = road(bytes, CSingleOrder::TYPE_ID, BSON_V2);
    ASSERT_STREQ(stageName(out.stage), stageName(Stage::Accepted)) << out.message;
    const bson::BSONObj v2 = out.record->toBSON(BSON_V2);
    EXPECT_EQ(std::string(v2.objdata(), static_cast<std::size_t>(v2.objsize())), bytes);
    try {
        (void)out.record->toBSON(BSON_V1);
        ADD_FAILURE() << "a v1 document over the size limit was written";
    } catch (const bson::BSONException& e) {
        EXPECT_THAT(e.what(), HasSubstr("exceeds the 16777216-byte limit"));
    }
}

// ---- JSON written by hand

struct JsonCase {
    const char* name;
    std::string text;
    bool parses;
    Check check;  // a CSingleOrder read from it in both formats
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name << ": " << c.text.substr(0, 80); }

std::vector<JsonCase> jsonCases() {
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 1000; ++i) deep += "}";
    return {
        {"Empty", "", false, nullptr},
        {"Whitespace", "  \n", false, nullptr},
        {"UnclosedObject", "{\"m_strSymbol\": \"600519.SH\"", false, nullptr},
        {"MissingValue", "{\"m_strSymbol\": }", false, nullptr},
        {"SingleQuotes", "{'m_strSymbol': '600519.SH'}", false, nullptr},
        {"BareWord", "{\"m_strSymbol\": SH}", false, nullptr},
        {"TrailingComma", "{\"m_strSymbol\": \"600519.SH\",}", false, nullptr},
        {"NotUtf8", "{\"m_strSymbol\": \"\xff\xfe\"}", false, nullptr},
        {"BadNumberLong", "{\"m_nOrderQty\": {\"$numberLong\": \"ten\"}}", false, nullptr},
        {"NestedTooDeep", deep, false, nullptr},
        {"Readable", "{\"m_strSymbol\": \"600519.SH\", \"m_nOrderQty\": 100, \"m_dPrice\": 1725.5, \"8\": \"600519.SH\", "
                     "\"14\": 100, \"16\": 1725.5}",
         true, as<CSingleOrder>([](const CSingleOrder& o) {
             EXPECT_EQ(o.m_strSymbol, "600519.SH");
             EXPECT_EQ(o.m_nOrderQty, 100);
             EXPECT_EQ(o.m_dPrice, 1725.5);
         })},
        // An integer too large for 32 bits arrives as Int64 and keeps its low 32 bits.
        {"QuantityBeyond32Bits", "{\"m_nOrderQty\": 4294967396, \"14\": 4294967396}", true,
         as<CSingleOrder>([](const CSingleOrder& o) { EXPECT_EQ(o.m_nOrderQty, 100); })},
    };
}

class HandWrittenJson : public ::testing::TestWithParam<JsonCase> {
protected:
    static void SetUpTestSuite() { registerAll(); }
};

TEST_P(HandWrittenJson, ParsesOrSaysWhyNot) {
    const JsonCase& c = GetParam();
    bson::BSONObj obj;
    try {
        obj = bson::fromjson(c.text);
    } catch (const bson::BSONException& e) {
        EXPECT_FALSE(c.parses) << e.what();
        EXPECT_THAT(e.what(), HasSubstr("JSON does not parse: "));
        return;
    }
    ASSERT_TRUE(c.parses) << "parsed into " << obj.jsonString();
    const std::string bytes(obj.objdata(), static_cast<std::size_t>(obj.objsize()));
    for (EBsonFormat format : kRoadFormats) {
        SCOPED_TRACE(format == BSON_V1 ? "format v1" : "format v2");
        const Outcome out = road(bytes, CSingleOrder::TYPE_ID, format);
        ASSERT_STREQ(stageName(out.stage), stageName(Stage::Accepted)) << out.message;
        c.check(*out.record);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HandWrittenJson, ::testing::ValuesIn(jsonCases()), ByName());

}  // namespace

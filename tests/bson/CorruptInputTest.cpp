// Outside bytes: every malformed document is refused with a BSONException
// that says what and where; nothing that is accepted can make a reader step
// outside the buffer (the mutation sweeps run under the sanitizers too).

#include "BsonTestUtil.h"
#include "JudgesAgree.h"
#include "LibbsonUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using namespace bsontest;
using bson::BSONElement;
using bson::BSONException;
using bson::BSONObj;
using bson::BSONObjBuilder;
using bson::BSONObjIterator;

namespace {

std::string messageFor(const std::string& bytes) {
    try {
        BSONObj o(bytes.data(), bytes.size());
    } catch (const BSONException& e) {
        return e.what();
    }
    return "<accepted>";
}

std::string withLengthField(std::string bytes, std::int32_t field) {
    std::memcpy(&bytes[0], &field, 4);
    return bytes;
}

std::string nested(int depth) {
    std::string d = doc("");
    for (int i = 0; i < depth; ++i) d = doc("\x03o\0"s + d);
    return d;
}

// A document with one more element at its end.
std::string withElement(const std::string& d, const std::string& element) {
    std::string out = d.substr(0, d.size() - 1) + element + "\0"s;
    return withLengthField(out, static_cast<std::int32_t>(out.size()));
}

// "..." in the pattern stands for any run of characters.
bool matches(const std::string& got, const std::string& pattern) {
    const std::size_t star = pattern.find("...");
    if (star == std::string::npos) return got == pattern;
    if (got.compare(0, star, pattern, 0, star) != 0) return false;
    const std::string rest = pattern.substr(star + 3);
    for (std::size_t i = star; i <= got.size(); ++i)
        if (matches(got.substr(i), rest)) return true;
    return false;
}

struct CorruptCase {
    const char* name;
    std::string bytes;
    std::string message;  // "..." matches anything
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name << ": " << hex(c.bytes.substr(0, 64)); }

class CorruptInput : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptInput, IsRefusedWithAUsefulMessage) {
    const CorruptCase& c = GetParam();
    const std::string got = messageFor(c.bytes);
    EXPECT_TRUE(matches(got, c.message)) << "got:      " << got << "\nexpected: " << c.message;
}

TEST_P(CorruptInput, BothJudgesRefuseIt) {
    const CorruptCase& c = GetParam();
    if (!framed(c.bytes)) return;  // refused before either judge looks
    EXPECT_EQ(judgesDisagree(c.bytes), "");
    std::string copy = c.bytes;
    EXPECT_FALSE(bson::detail::acceptsInOnePass(&copy[0], copy.size()));
}

const std::string kSideKey = "m_strSide";

INSTANTIATE_TEST_SUITE_P(
    Documents, CorruptInput,
    ::testing::Values(
        CorruptCase{"NoBytes", "", "BSON document of 0 bytes is shorter than the 5-byte minimum"},
        CorruptCase{"FourBytes", "\x04\0\0\0"s, "BSON document of 4 bytes is shorter than the 5-byte minimum"},
        CorruptCase{"LengthFieldLarger", withLengthField(doc(el(0x02, "s", strval(std::string(25, 'x')))), 40),
                    "BSON length field says 40 bytes but 38 were given"},
        CorruptCase{"LengthFieldSmaller", withLengthField(doc(el(0x02, "s", strval(std::string(25, 'x')))), 30),
                    "BSON length field says 30 bytes but 38 were given"},
        CorruptCase{"LengthFieldNegative", withLengthField(doc(""), -1), "BSON length field is negative (-1)"},
        CorruptCase{"LengthFieldMostNegative", withLengthField(doc(""), INT32_MIN),
                    "BSON length field is negative (-2147483648)"},
        CorruptCase{"MissingTerminator", doc("").substr(0, 4) + "x", "BSON document does not end with a NUL byte"},
        CorruptCase{"StringRunsPastEnd", doc(el(0x10, "n", le32(1)) + el(0x02, kSideKey, le32(100) + "ab\0"s)),
                    "BSON document is corrupt at offset 22 (key \"m_strSide\")"},  // at its length field
        CorruptCase{"StringLengthZero", doc(el(0x02, "s", le32(0) + "ab\0"s)),
                    "BSON document is corrupt at offset ... (key \"s\")"},
        CorruptCase{"StringLengthNegative", doc(el(0x02, "s", le32(-5) + "ab\0"s)),
                    "BSON document is corrupt at offset ... (key \"s\")"},
        CorruptCase{"StringWithoutNul", doc(el(0x02, "s", le32(3) + "abc"s)),
                    "BSON document is corrupt at offset ... (key \"s\")"},
        CorruptCase{"SubdocumentOverrunsParent", doc(el(0x03, "o", le32(50) + "\x0an\0"s)),
                    "BSON document is corrupt at offset ... (key \"o\")"},
        CorruptCase{"SubdocumentLengthTooSmall", doc(el(0x03, "o", le32(4) + "\0"s)),
                    "BSON document is corrupt at offset ... (key \"o\")"},
        CorruptCase{"SubdocumentWithoutTerminator", doc(el(0x03, "o", le32(5) + "\x01"s)),
                    "BSON document is corrupt at offset 4 (key \"o\")"},
        CorruptCase{"CorruptInsideSubdocument",
                    doc(el(0x03, "outer", doc(el(0x03, "inner", doc(el(0x02, "s", le32(99) + "a\0"s)))))),
                    "BSON document is corrupt at offset ... (key \"outer.inner.s\")"},
        CorruptCase{"CorruptInsideArray", doc(el(0x04, "arr", doc(el(0x10, "0", le32(1)) + el(0x10, "1", "\x01"s)))),
                    "BSON document is corrupt at offset ... (key \"arr.1\")"},
        // The only NUL after the key is the document's own terminator.
        CorruptCase{"KeyWithoutNul", doc(el(0x10, "i", le32(1)) + "\x10" "abcdef"s),
                    "BSON document is corrupt at offset ..."},
        CorruptCase{"UnknownType", doc(el(0x10, "i", le32(1)) + el(0x14, "x", "")),
                    "BSON document is corrupt at offset ... (key \"x\")"},
        CorruptCase{"UnknownHighType", doc(el('\x80', "x", "")), "BSON document is corrupt at offset ... (key \"x\")"},
        CorruptCase{"StrayEndOfDocument", doc(el(0x10, "a", le32(1)) + "\0"s + el(0x10, "c", le32(1))),
                    "BSON document has an end-of-document byte at offset 11 before its end"},
        CorruptCase{"StrayEndOfSubdocument", doc(el(0x03, "o", doc("\0"s + el(0x0a, "n", "")))),
                    "BSON document has an end-of-document byte at offset 11 before its end (inside \"o\")"},
        CorruptCase{"TruncatedInt", doc(el(0x10, "i", "\x01\x02"s)), "BSON document is corrupt at offset ... (key \"i\")"},
        CorruptCase{"TruncatedDouble", doc(el(0x01, "d", "\x01\x02\x03"s)),
                    "BSON document is corrupt at offset ... (key \"d\")"},
        CorruptCase{"BinaryLengthNegative", doc(el(0x05, "b", le32(-1) + "\0"s)),
                    "BSON document is corrupt at offset ... (key \"b\")"},
        CorruptCase{"BinaryRunsPastEnd", doc(el(0x05, "b", le32(10) + "\0abc"s)),
                    "BSON document is corrupt at offset ... (key \"b\")"},
        CorruptCase{"RegexWithoutSecondNul", doc(el(0x0b, "r", "abc\0im"s)),
                    "BSON document is corrupt at offset ... (key \"r\")"},
        CorruptCase{"CodeWithScopeTotalTooLarge", doc(el(0x0f, "c", le32(100) + strval("x") + doc(""))),
                    "BSON document is corrupt at offset ... (key \"c\")"},
        CorruptCase{"CodeWithScopeCorruptScope",
                    doc(el(0x0f, "c",
                           le32(static_cast<std::int32_t>(4 + strval("x").size() + doc(el(0x02, "s", le32(50) + "a\0"s)).size())) +
                               strval("x") + doc(el(0x02, "s", le32(50) + "a\0"s)))),
                    "BSON document is corrupt at offset ..."},
        CorruptCase{"NestedTooDeep", nested(201),
                    "BSON document nests deeper than 200 levels at offset 1404 (key \"...o.o.o.o\")"}),
    ByName());

// ---- boundaries

TEST(CorruptInput, NestingAtTheLimitIsAccepted) {
    const std::string bytes = nested(200);
    const BSONObj o(bytes.data(), bytes.size());
    int depth = 0;
    for (BSONObj cur = o; cur.hasField("o"); cur = cur["o"].embeddedObject()) ++depth;
    EXPECT_EQ(depth, 200);
    EXPECT_FALSE(o.jsonString().empty());
}

std::string documentOfSize(std::size_t size) {
    // One string element: 4 + 1 + 2 ("s\0") + 4 + n + 1 + 1 bytes.
    const std::size_t n = size - 13;
    return doc(el(0x02, "s", strval(std::string(n, 'z'))));
}

TEST(CorruptInput, DocumentOfExactlyTheLimitIsAccepted) {
    const std::string bytes = documentOfSize(bson::BSONObjMaxSize);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(bson::BSONObjMaxSize));
    const BSONObj o(bytes.data(), bytes.size());
    EXPECT_EQ(o.objsize(), bson::BSONObjMaxSize);
    EXPECT_EQ(o["s"].valuestrsize(), bson::BSONObjMaxSize - 12);
}

TEST(CorruptInput, DocumentOverTheLimitIsRefused) {
    const std::string bytes = documentOfSize(bson::BSONObjMaxSize + 1);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(bson::BSONObjMaxSize) + 1);
    EXPECT_EQ(messageFor(bytes), "BSON document of 16777217 bytes exceeds the 16777216-byte limit");
}

TEST(CorruptInput, NullPointerIsRefused) {
    EXPECT_THROW(BSONObj(nullptr, 5), BSONException);
    EXPECT_THROW(BSONObj(nullptr, 0), BSONException);
}

TEST(CorruptInput, CallerBytesAreCopied) {
    std::string bytes = doc(el(0x02, "s", strval("abc")));
    const BSONObj o(bytes.data(), bytes.size());
    EXPECT_NE(o.objdata(), bytes.data());
    bytes.assign(bytes.size(), '\xff');
    EXPECT_EQ(o["s"].str(), "abc");
}

// ---- Bool value bytes other than 0 and 1

struct BoolCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> path;  // keys down to the Bool element
};

void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.name; }

class NonCanonicalBool : public ::testing::TestWithParam<BoolCase> {};

BSONElement follow(const BSONObj& o, const std::vector<std::string>& path, std::vector<BSONObj>& keep) {
    keep.push_back(o);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) keep.push_back(keep.back()[path[i]].embeddedObject());
    return keep.back()[path.back()];
}

TEST_P(NonCanonicalBool, ReadsTrueAndIsWrittenBackAsOne) {
    const BoolCase& c = GetParam();
    ASSERT_FALSE(libbsonAccepts(c.bytes));  // why the layer normalises at all
    EXPECT_EQ(judgesDisagree(c.bytes), "");
    const BSONObj o(c.bytes.data(), c.bytes.size());
    EXPECT_TRUE(libbsonAccepts(bytesOf(o)));
    std::vector<BSONObj> keep;
    const BSONElement e = follow(o, c.path, keep);
    ASSERT_EQ(e.type(), bson::Bool);
    EXPECT_TRUE(e.boolean());
    EXPECT_EQ(*e.value(), 1);

    BSONObjBuilder copied;
    copied.append(e);
    BSONObjBuilder rebuilt;
    rebuilt.append(e.fieldName(), e.boolean());
    const std::string expected = doc(el(0x08, c.path.back(), "\x01"s));
    EXPECT_EQ(hex(bytesOf(copied.obj())), hex(expected));
    EXPECT_EQ(hex(bytesOf(rebuilt.obj())), hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, NonCanonicalBool,
    ::testing::Values(
        BoolCase{"Two", doc(el(0x08, "b", "\x02"s)), {"b"}},
        BoolCase{"FF", doc(el(0x10, "i", le32(3)) + el(0x08, "b", "\xff"s)), {"b"}},
        BoolCase{"InSubdocument", doc(el(0x03, "o", doc(el(0x08, "b", "\x02"s)))), {"o", "b"}},
        BoolCase{"InArrayAfterString", doc(el(0x04, "a", doc(el(0x02, "0", strval("x")) + el(0x08, "1", "\x07"s)))),
                 {"a", "1"}},
        BoolCase{"AfterEveryOtherType", withElement(everyType(), el(0x08, "b", "\x02"s)), {"b"}}),
    ByName());

TEST(NonCanonicalBool, InsideCodeWithScopeIsNormalisedToo) {
    const std::string scope = doc(el(0x08, "y", "\x02"s));
    const std::string code = strval("x");
    const std::string bytes = doc(el(0x0f, "c", le32(static_cast<std::int32_t>(4 + code.size() + scope.size())) + code + scope));
    const BSONObj o(bytes.data(), bytes.size());
    const std::string out = bytesOf(o);
    EXPECT_EQ(out[out.size() - 3], '\x01');  // y's value, before the two EOO bytes
    EXPECT_TRUE(libbsonAccepts(out));
}

TEST(NonCanonicalBool, BadBoolAfterSomethingUnwalkableIsStillReportedCorrupt) {
    // The pre-pass stops at the corrupt string; libbson then reports it.
    const std::string bytes = doc(el(0x02, "s", le32(1000) + "a\0"s) + el(0x08, "b", "\x02"s));
    EXPECT_EQ(messageFor(bytes).substr(0, 30), "BSON document is corrupt at of");
}

// ---- mutation sweeps: refused cleanly, or accepted and safe to read whole

// Reads everything a caller could read; under ASan any overrun shows.
void readAll(const BSONObj& o, int depth = 0) {
    ASSERT_LT(depth, 300);
    int n = 0;
    for (BSONObjIterator it(o); it.more();) {
        const BSONElement e = it.next();
        ++n;
        (void)e.toString();
        switch (e.type()) {
        case bson::String:
        case bson::Code:
        case bson::Symbol: (void)e.str(); break;
        case bson::NumberDouble: (void)e._numberDouble(); break;
        case bson::NumberInt: (void)e._numberInt(); break;
        case bson::NumberLong: (void)e._numberLong(); break;
        case bson::Bool: EXPECT_LE(static_cast<unsigned char>(*e.value()), 1u); break;
        case bson::Object:
        case bson::Array:
            readAll(e.embeddedObject(), depth + 1);
            try {
                (void)e.Array();
            } catch (const BSONException&) {
                // a mutated key can be a huge index
            }
            break;
        default: break;
        }
    }
    EXPECT_EQ(o.nFields(), n);
    (void)o.jsonString();
}

// Outcome of one candidate: false when refused.
bool tryBytes(const std::string& bytes) {
    if (framed(bytes)) {
        EXPECT_EQ(judgesDisagree(bytes), "") << hex(bytes);
    }
    try {
        const BSONObj o(bytes.data(), bytes.size());
        readAll(o);
        // Whatever we accept, libbson's iterator accepts after normalisation,
        // and copying its elements gives the same bytes back.
        EXPECT_TRUE(libbsonAccepts(bytesOf(o))) << hex(bytes);
        BSONObjBuilder b;
        for (BSONObjIterator it(o); it.more();) b.append(it.next());
        EXPECT_EQ(bytesOf(b.obj()), bytesOf(o));
        return true;
    } catch (const BSONException& e) {
        EXPECT_GT(std::strlen(e.what()), 10u);
        return false;
    }
}

std::string richDocument() {
    BSONObjBuilder b;
    b.append("s", "GBK \xD6\xA4\xC8\xAF").append("i", 7).append("b", true);
    {
        BSONObjBuilder o(b.subobjStart("o"));
        o.append("x", 1.5).appendNull("n");
        bson::BSONArrayBuilder a(o.subarrayStart("arr"));
        a.append("e").append(2LL);
    }
    const std::string all = everyType();
    b.append("all", BSONObj(all.data(), all.size()));
    return bytesOf(b.obj());
}

TEST(MutationSweep, EveryByteReplaced) {
    const std::string base = richDocument();
    int accepted = 0;
    int refused = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const unsigned char orig = static_cast<unsigned char>(base[i]);
        for (unsigned v : {0x00u, 0x01u, 0x02u, 0x05u, 0x7fu, 0x80u, 0xffu, orig + 1u, orig - 1u, orig ^ 0x40u}) {
            std::string m = base;
            m[i] = static_cast<char>(v);
            if (m == base) continue;
            (tryBytes(m) ? accepted : refused)++;
        }
    }
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

TEST(MutationSweep, EveryTruncationWithAConsistentLength) {
    const std::string base = richDocument();
    // A cut is a valid document only just after a whole top-level element.
    std::set<std::size_t> valid = {5};
    const BSONObj o(base.data(), base.size());
    for (BSONObjIterator it(o); it.more();) {
        const BSONElement e = it.next();
        valid.insert(static_cast<std::size_t>(e.rawdata() + e.size() - o.objdata()) + 1);
    }
    for (std::size_t len = 5; len < base.size(); ++len) {
        std::string m = base.substr(0, len);
        m = withLengthField(m, static_cast<std::int32_t>(len));
        m[len - 1] = '\0';
        EXPECT_EQ(tryBytes(m), valid.count(len) == 1) << len;
    }
}

TEST(MutationSweep, RandomMultiByteDamage) {
    const std::string base = richDocument();
    std::mt19937 rng(20240115);
    std::uniform_int_distribution<std::size_t> pos(0, base.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(1, 6);
    for (int round = 0; round < 20000; ++round) {
        std::string m = base;
        for (int k = count(rng); k > 0; --k) m[pos(rng)] = static_cast<char>(byte(rng));
        if (round % 2 == 0) {  // keep the outer frame valid half the time, to reach deeper checks
            m = withLengthField(m, static_cast<std::int32_t>(m.size()));
            m.back() = '\0';
        }
        tryBytes(m);
    }
}

}  // namespace

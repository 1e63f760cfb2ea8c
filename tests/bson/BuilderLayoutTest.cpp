// The builder's bytes, compared byte for byte with documents written out by
// hand.

#include "BsonTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bsontest;
using bson::BSONArrayBuilder;
using bson::BSONObj;
using bson::BSONObjBuilder;

namespace {

struct LayoutCase {
    const char* name;
    std::function<void(BSONObjBuilder&)> build;
    std::string expected;  // the whole document
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BuilderLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BuilderLayout, WritesExactBytes) {
    const LayoutCase& c = GetParam();
    BSONObjBuilder b;
    c.build(b);
    const BSONObj o = b.obj();
    EXPECT_EQ(hex(bytesOf(o)), hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Elements, BuilderLayout,
    ::testing::Values(
        LayoutCase{"Empty", [](BSONObjBuilder&) {}, "\x05\0\0\0\0"s},
        LayoutCase{"String", [](BSONObjBuilder& b) { b.append("s", std::string("ab")); },
                   doc("\x02s\0\x03\0\0\0ab\0"s)},
        LayoutCase{"CString", [](BSONObjBuilder& b) { b.append("s", "ab"); }, doc("\x02s\0\x03\0\0\0ab\0"s)},
        LayoutCase{"EmptyString", [](BSONObjBuilder& b) { b.append("s", std::string()); },
                   doc("\x02s\0\x01\0\0\0\0"s)},
        LayoutCase{"NullCString", [](BSONObjBuilder& b) { b.append("s", static_cast<const char*>(nullptr)); },
                   doc("\x02s\0\x01\0\0\0\0"s)},
        LayoutCase{"EmbeddedNul", [](BSONObjBuilder& b) { b.append("s", "a\0b"s); },
                   doc("\x02s\0\x04\0\0\0a\0b\0"s)},
        LayoutCase{"Int32", [](BSONObjBuilder& b) { b.append("i", -2); }, doc("\x10i\0\xfe\xff\xff\xff"s)},
        LayoutCase{"Int64", [](BSONObjBuilder& b) { b.append("l", 0x0102030405060708LL); },
                   doc("\x12l\0\x08\x07\x06\x05\x04\x03\x02\x01"s)},
        LayoutCase{"Int64FromInt64T", [](BSONObjBuilder& b) { b.append("l", static_cast<std::int64_t>(-1)); },
                   doc("\x12l\0\xff\xff\xff\xff\xff\xff\xff\xff"s)},
        LayoutCase{"Double", [](BSONObjBuilder& b) { b.append("d", 1.5); },
                   doc("\x01" "d\0\0\0\0\0\0\0\xf8\x3f"s)},
        LayoutCase{"True", [](BSONObjBuilder& b) { b.append("t", true); }, doc("\x08t\0\x01"s)},
        LayoutCase{"False", [](BSONObjBuilder& b) { b.append("f", false); }, doc("\x08" "f\0\x00"s)},
        LayoutCase{"Null", [](BSONObjBuilder& b) { b.appendNull("n"); }, doc("\x0an\0"s)},
        LayoutCase{"EmptyKey", [](BSONObjBuilder& b) { b.append("", 1); }, doc("\x10\0\x01\0\0\0"s)},
        LayoutCase{"NestedViaSubobjStart",
                   [](BSONObjBuilder& b) {
                       BSONObjBuilder sub(b.subobjStart("o"));
                       sub.append("a", 1);
                       sub.done();
                       b.append("z", true);
                   },
                   doc("\x03o\0"s + doc("\x10" "a\0\x01\0\0\0"s) + "\x08z\0\x01"s)},
        LayoutCase{"NestedClosedByDestructor",
                   [](BSONObjBuilder& b) {
                       { BSONObjBuilder sub(b.subobjStart("o")); sub.append("a", 1); }
                       b.append("z", true);
                   },
                   doc("\x03o\0"s + doc("\x10" "a\0\x01\0\0\0"s) + "\x08z\0\x01"s)},
        LayoutCase{"TwoLevels",
                   [](BSONObjBuilder& b) {
                       BSONObjBuilder o(b.subobjStart("o"));
                       BSONObjBuilder p(o.subobjStart("p"));
                       p.appendNull("n");
                       p.done();
                       o.done();
                   },
                   doc("\x03o\0"s + doc("\x03p\0"s + doc("\x0an\0"s)))},
        LayoutCase{"NestedViaAppendObj",
                   [](BSONObjBuilder& b) {
                       BSONObjBuilder sub;
                       sub.append("a", 1);
                       b.append("o", sub.obj());
                   },
                   doc("\x03o\0"s + doc("\x10" "a\0\x01\0\0\0"s))},
        LayoutCase{"EmptySubobject", [](BSONObjBuilder& b) { b.append("o", BSONObj()); },
                   doc("\x03o\0\x05\0\0\0\0"s)},
        LayoutCase{"ArrayViaSubarrayStart",
                   [](BSONObjBuilder& b) {
                       BSONArrayBuilder a(b.subarrayStart("a"));
                       a.append(7).append("x");
                       a.done();
                   },
                   doc("\x04" "a\0"s + doc("\x10" "0\0\x07\0\0\0"s + "\x02" "1\0"s + strval("x")))},
        LayoutCase{"ArrayViaAppendArray",
                   [](BSONObjBuilder& b) {
                       BSONArrayBuilder a;
                       a.append(true);
                       b.appendArray("a", a.arr());
                   },
                   doc("\x04" "a\0"s + doc("\x08" "0\0\x01"s))},
        LayoutCase{"ArrayHoldingObjectsAndArrays",
                   [](BSONObjBuilder& b) {
                       BSONArrayBuilder a(b.subarrayStart("a"));
                       {
                           BSONObjBuilder o(a.subobjStart());
                           o.append("k", 1);
                       }
                       { BSONArrayBuilder inner(a.subarrayStart()); }
                   },
                   doc("\x04" "a\0"s + doc("\x03" "0\0"s + doc("\x10k\0\x01\0\0\0"s) + "\x04" "1\0"s + doc("")))},
        LayoutCase{"CopiedElement",
                   [](BSONObjBuilder& b) {
                       BSONObjBuilder src;
                       src.append("x", 5).append("s", "hi");
                       const BSONObj o = src.obj();
                       b.append(o["s"]).append(o["x"]);
                   },
                   doc("\x02s\0"s + strval("hi") + "\x10x\0\x05\0\0\0"s)}),
    ByName());

TEST(BuilderLayout, EmbeddedNulIsWrittenWholeAndStrStopsAtIt) {
    BSONObjBuilder b;
    b.append("s", "a\0b"s);
    const BSONObj o = b.obj();
    const bson::BSONElement e = o["s"];
    EXPECT_EQ(e.valuestrsize(), 4);
    EXPECT_EQ(std::string(e.valuestr(), 3), "a\0b"s);
    EXPECT_EQ(e.str(), "a");
    EXPECT_EQ(e.size(), 1 + 2 + 4 + 4);
}

TEST(BuilderLayout, ArrayKeysCountUpWithoutGaps) {
    BSONArrayBuilder a;
    std::string body;
    for (int i = 0; i < 12; ++i) {
        a.append(i);
        body += "\x10"s + std::to_string(i) + "\0"s + le32(i);
    }
    EXPECT_EQ(a.arrSize(), 12);
    EXPECT_EQ(hex(bytesOf(a.arr())), hex(doc(body)));
}

TEST(BuilderLayout, GrowingFromATinyBufferGivesTheSameBytes) {
    // Many doublings from one byte, and a string larger than any doubling step.
    const std::string big(100000, 'x');
    std::string body;
    BSONObjBuilder b(1);
    for (int i = 0; i < 200; ++i) {
        const std::string key = "k" + std::to_string(i);
        b.append(key.c_str(), i);
        body += "\x10"s + key + "\0"s + le32(i);
    }
    b.append("big", big);
    body += "\x02" "big\0"s + strval(big);
    EXPECT_EQ(bytesOf(b.obj()), doc(body));
}

}  // namespace

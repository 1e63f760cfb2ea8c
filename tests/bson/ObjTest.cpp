// BSONObj, BSONElement and BSONObjIterator over built documents: lookups,
// typed getters, shared buffers and lifetimes, and builder misuse.

#include "BsonTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace bsontest;
using bson::BSONArrayBuilder;
using bson::BSONElement;
using bson::BSONException;
using bson::BSONObj;
using bson::BSONObjBuilder;
using bson::BSONObjIterator;

namespace {

// Many tests below depend on these exact contents: nine top-level fields in this order, the
// values, the 12-byte document "o" and the repeated "i". A change here means changing their
// expectations as well.
BSONObj sample() {
    BSONObjBuilder b;
    b.append("s", "text").append("i", 42).append("l", 7LL).append("d", 0.5).append("t", true);
    b.appendNull("n");
    {
        // The braces matter: the child builder's destructor closes the sub-document, and the
        // parent must not be used for "a" or for obj() before that.
        BSONObjBuilder o(b.subobjStart("o"));
        o.append("x", 1);
    }
    {
        BSONArrayBuilder a(b.subarrayStart("a"));
        a.append(1).append(2);
    }
    b.append("i", 99);  // a second "i": lookups find the first
    return b.obj();
}

// ---- the empty document

TEST(EmptyObj, IsTheFiveByteDocument) {
    const BSONObj e;
    // The length, a little-endian int32, counts itself and the closing 00: 4 + 1 = 5.
    EXPECT_EQ(hex(bytesOf(e)), "05 00 00 00 00");
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.nFields(), 0);
    EXPECT_FALSE(e.begin().more());
    EXPECT_TRUE(e.getField("x").eoo());
    EXPECT_FALSE(e.hasField(""));
    EXPECT_EQ(e.jsonString(), "{}");
    const BSONObj copy = e;
    EXPECT_TRUE(copy.binaryEqual(e));
    EXPECT_TRUE(BSONObjBuilder().obj().binaryEqual(e));
}

TEST(EmptyObj, EmbeddedCopiesWork) {
    BSONObjBuilder b;
    b.append("e", BSONObj());
    const BSONObj o = b.obj();
    const BSONObj inner = o["e"].embeddedObject();
    EXPECT_TRUE(inner.isEmpty());
    EXPECT_TRUE(inner.binaryEqual(BSONObj()));
}

// ---- lookups

TEST(Lookup, FindsFieldsByExactName) {
    const BSONObj o = sample();
    EXPECT_EQ(o.nFields(), 9);
    EXPECT_FALSE(o.isEmpty());
    EXPECT_EQ(o.getField("s").str(), "text");
    EXPECT_EQ(o["i"]._numberInt(), 42);  // the first of two
    EXPECT_TRUE(o.hasField("n"));
    EXPECT_EQ(o["n"].type(), bson::jstNULL);
    // These are near misses: another case, a longer name starting with a real key, and "o.x",
    // which shows that a dotted path is not followed into "o".
    for (const char* absent : {"", "S", "ss", "o.x", "i ", "missing"}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(o.hasField(absent));
        const BSONElement e = o[absent];
        EXPECT_TRUE(e.eoo());
        EXPECT_STREQ(e.fieldName(), "");
        // The element for a missing field consists of its type byte alone, with an empty name, so
        // it can be inspected without a check beforehand.
        EXPECT_EQ(e.size(), 1);
    }
}

TEST(Lookup, NameWithEmbeddedNulMatchesNothing) {
    BSONObjBuilder b;
    b.append("a", 1);
    const BSONObj o = b.obj();
    // A comparison that stops at the first NUL would see just "a" here and wrongly find the field.
    EXPECT_FALSE(o.hasField("a\0b"s));
    EXPECT_TRUE(o.hasField("a"));
}

TEST(Lookup, EmptyKeyIsAKeyLikeAnyOther) {
    BSONObjBuilder b;
    b.append("", 3).append("x", 4);
    const BSONObj o = b.obj();
    EXPECT_TRUE(o.hasField(""));
    EXPECT_EQ(o[""]._numberInt(), 3);
}

TEST(BinaryEqual, ComparesBytes) {
    // Each call builds its own buffer, so equality has to come from the contents and not from a
    // shared address.
    EXPECT_TRUE(sample().binaryEqual(sample()));
    BSONObjBuilder a, b, c;
    a.append("x", 1);
    b.append("x", 2);
    c.append("x", 1).append("y", 1);
    const BSONObj oa = a.obj(), ob = b.obj(), oc = c.obj();
    EXPECT_FALSE(oa.binaryEqual(ob));
    // One document is 12 bytes and the other 19, and the shorter is a prefix in its elements;
    // testing both directions covers either one being the longer.
    EXPECT_FALSE(oa.binaryEqual(oc));
    EXPECT_FALSE(oc.binaryEqual(oa));
    const std::string bytes = bytesOf(oa);
    EXPECT_TRUE(BSONObj(bytes.data(), bytes.size()).binaryEqual(oa));
}

// ---- iteration

TEST(Iterator, WalksInOrderThenGivesEOO) {
    const BSONObj o = sample();
    BSONObjIterator it(o);
    std::vector<std::string> keys;
    // The first element follows the int32 length, hence 4. Adding each element's size must then
    // give the position of the next, which checks that size() covers type byte, key and value
    // without a gap.
    int offset = 4;
    while (it.more()) {
        const BSONElement e = it.next();
        EXPECT_EQ(e.rawdata() - o.objdata(), offset);
        EXPECT_EQ(e.fieldNameSize(), static_cast<int>(std::strlen(e.fieldName())) + 1);
        EXPECT_EQ(e.value(), e.rawdata() + 1 + e.fieldNameSize());
        EXPECT_EQ(e.valuesize(), e.size() - 1 - e.fieldNameSize());
        offset += e.size();
        keys.push_back(e.fieldName());
    }
    // The walk stops on the closing 00, which is the last byte of the document.
    EXPECT_EQ(offset, o.objsize() - 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"s", "i", "l", "d", "t", "n", "o", "a", "i"}));
    // Calling next() after the end is allowed and keeps returning EOO.
    for (int i = 0; i < 3; ++i) {
        const BSONElement e = it.next();
        EXPECT_TRUE(e.eoo());
        EXPECT_STREQ(e.fieldName(), "");
    }
}

TEST(Iterator, KeepsItsDocumentAlive) {
    // The BSONObj dies at the end of this statement, so the iterator itself must hold a share of
    // the buffer or the reads below would touch freed memory.
    BSONObjIterator it = sample().begin();  // the temporary is gone
    ASSERT_TRUE(it.more());
    EXPECT_EQ(it.next().str(), "text");
}

// ---- typed getters

struct GetterCase {
    const char* name;
    // Calls one getter and drops the value; the test looks only at whether it throws.
    std::function<void(const BSONElement&)> get;
    const char* expected;  // type name in the message
};

void PrintTo(const GetterCase& c, std::ostream* os) { *os << c.name; }

class WrongType : public ::testing::TestWithParam<GetterCase> {};

// Runs one getter over the nine sample fields. For Str only "s" fits and the other eight must
// throw; for Int both "i" fields fit, but "l" holding 7 must throw, so getters do not convert
// between number types.
TEST_P(WrongType, ThrowsNamingKeyExpectedAndActual) {
    const BSONObj o = sample();
    for (bson::BSONObjIterator it(o); it.more();) {
        const BSONElement e = it.next();
        const std::string actual = bson::typeName(e.type());
        // The expected text doubles as the rule for what fits: it is compared with the element's
        // type name. "object or array" is no type name, so it is handled separately.
        const bool fits = actual == GetParam().expected ||
                          (std::string(GetParam().expected) == "object or array" && (actual == "object" || actual == "array"));
        if (fits) {
            EXPECT_NO_THROW(GetParam().get(e)) << e.fieldName();
            continue;
        }
        try {
            GetParam().get(e);
            ADD_FAILURE() << "no exception for " << e.fieldName();
        } catch (const BSONException& ex) {
            EXPECT_EQ(std::string(ex.what()), "BSON element \"" + std::string(e.fieldName()) + "\" is " + actual +
                                                  ", expected " + GetParam().expected);
        }
    }
    EXPECT_THROW(GetParam().get(BSONElement()), BSONException);  // EOO fits no getter
}

INSTANTIATE_TEST_SUITE_P(
    Getters, WrongType,
    ::testing::Values(GetterCase{"Str", [](const BSONElement& e) { (void)e.str(); }, "string"},
                      GetterCase{"Valuestr", [](const BSONElement& e) { (void)e.valuestr(); }, "string"},
                      GetterCase{"Valuestrsize", [](const BSONElement& e) { (void)e.valuestrsize(); }, "string"},
                      GetterCase{"Double", [](const BSONElement& e) { (void)e._numberDouble(); }, "double"},
                      GetterCase{"Int", [](const BSONElement& e) { (void)e._numberInt(); }, "int"},
                      GetterCase{"Long", [](const BSONElement& e) { (void)e._numberLong(); }, "long"},
                      GetterCase{"Boolean", [](const BSONElement& e) { (void)e.boolean(); }, "bool"},
                      GetterCase{"BoolAlias", [](const BSONElement& e) { (void)e.Bool(); }, "bool"},
                      GetterCase{"EmbeddedObject", [](const BSONElement& e) { (void)e.embeddedObject(); },
                                 "object or array"},
                      GetterCase{"Obj", [](const BSONElement& e) { (void)e.Obj(); }, "object or array"},
                      GetterCase{"Array", [](const BSONElement& e) { (void)e.Array(); }, "object or array"}),
    ByName());

TEST(Getters, ReadTheValues) {
    const BSONObj o = sample();
    // The size counts the closing NUL: four letters plus one.
    EXPECT_EQ(o["s"].valuestrsize(), 5);
    EXPECT_STREQ(o["s"].valuestr(), "text");
    EXPECT_EQ(o["l"]._numberLong(), 7);
    EXPECT_EQ(o["d"]._numberDouble(), 0.5);
    EXPECT_TRUE(o["t"].Bool());
    EXPECT_EQ(o["o"].Obj()["x"]._numberInt(), 1);
    EXPECT_EQ(o["a"].embeddedObject().nFields(), 2);
}

TEST(Getters, StringGettersAcceptCodeAndSymbol) {
    // Code (0x0d) and symbol (0x0e) store their text just like a string, with a length, the
    // characters and a NUL, so the string getters can read them unchanged.
    const std::string bytes = doc(el(0x0d, "c", strval("f()")) + el(0x0e, "y", strval("sym")));
    const BSONObj o(bytes.data(), bytes.size());
    EXPECT_EQ(o["c"].str(), "f()");
    EXPECT_EQ(o["y"].str(), "sym");
    EXPECT_EQ(o["y"].valuestrsize(), 4);
}

// ---- shared buffers and lifetimes

TEST(Lifetime, CopiesShareOneBufferAndOutliveTheBuilder) {
    BSONObj copy;
    const char* data = nullptr;
    {
        BSONObjBuilder b;
        b.append("k", "v");
        const BSONObj o = b.obj();
        data = o.objdata();
        copy = o;
        // An equal address proves that the copy shares the buffer and does not duplicate the
        // bytes.
        EXPECT_EQ(copy.objdata(), data);
    }
    // The builder and the first handle are gone by now; the copy's share alone keeps the buffer
    // alive at the same address.
    EXPECT_EQ(copy.objdata(), data);
    EXPECT_EQ(copy["k"].str(), "v");
}

TEST(Lifetime, SubDocumentsPointIntoTheParentsBuffer) {
    const BSONObj o = sample();
    const BSONObj sub = o["o"].embeddedObject();
    EXPECT_GT(sub.objdata(), o.objdata());
    // Strictly less, because the parent's own closing byte comes after any sub-document.
    EXPECT_LT(sub.objdata() + sub.objsize(), o.objdata() + o.objsize());
}

TEST(Lifetime, EmbeddedObjectOutlivesTheOriginal) {
    BSONObj sub;
    std::vector<BSONObj> items;
    {
        const BSONObj o = sample();
        sub = o["o"].embeddedObject();
        const BSONElement a = o["a"];
        // The element is only a local here, yet the object taken from it must keep the parent's
        // buffer alive after both `a` and `o` are gone.
        items.push_back(a.embeddedObject());
    }
    EXPECT_EQ(sub["x"]._numberInt(), 1);
    EXPECT_EQ(items.back().nFields(), 2);
    // Array items are stored under the keys "0", "1" and so on, so "1" is the second item, which
    // is 2.
    EXPECT_EQ(items.back()["1"]._numberInt(), 2);
}

TEST(Lifetime, CheckedDocumentsShareTheirCopy) {
    const std::string bytes = bytesOf(sample());
    BSONObj inner;
    {
        const BSONObj o(bytes.data(), bytes.size());
        inner = o["a"].embeddedObject();
    }
    EXPECT_EQ(inner["0"]._numberInt(), 1);
}

TEST(Lifetime, CopiesAcrossThreads) {
    const BSONObj shared = sample();
    std::vector<std::thread> threads;
    // Four threads make and drop two handles per round on one buffer, 160000 in total. If the
    // share count were not updated atomically, the buffer could be freed early or leak.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                BSONObj a = shared;
                BSONObj sub = a["o"].embeddedObject();
                // 4 bytes of length, 7 for the int32 field "x" (type, key with NUL, value) and the
                // closing 00 make 12.
                ASSERT_EQ(sub.objsize(), 12);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared["s"].str(), "text");
}

// ---- builder misuse and limits

TEST(BuilderMisuse, ObjOnASubBuilderThrows) {
    BSONObjBuilder b;
    BSONObjBuilder sub(b.subobjStart("o"));
    // Only the root builder can hand out the finished document. The refused call leaves `sub` open
    // and usable, so done() still works after it.
    EXPECT_THROW(sub.obj(), BSONException);
    sub.done();
    EXPECT_EQ(b.obj()["o"].embeddedObject().nFields(), 0);
}

TEST(BuilderMisuse, SecondObjThrows) {
    BSONObjBuilder b;
    b.append("x", 1);
    const BSONObj o = b.obj();
    // The first obj() gave the buffer away. The second must throw without disturbing `o`, which
    // the next line reads.
    EXPECT_THROW(b.obj(), BSONException);
    EXPECT_EQ(o["x"]._numberInt(), 1);
}

TEST(BuilderMisuse, ParentFinishedWhileChildOpenThrows) {
    BSONObjBuilder b;
    BSONObjBuilder sub(b.subobjStart("o"));
    sub.append("a", 1);
    // Both ways of finishing the parent are refused while the child is open, and neither may write
    // anything: the same parent finishes normally once the child is done.
    EXPECT_THROW(b.obj(), BSONException);
    EXPECT_THROW(b.done(), BSONException);
    sub.done();
    const BSONObj o = b.obj();  // now fine
    EXPECT_EQ(o["o"].embeddedObject()["a"]._numberInt(), 1);
}

TEST(BuilderMisuse, SubobjStartWithoutAChildBuilderIsCaught) {
    BSONObjBuilder b;
    // The call itself opens the sub-document, so the parent counts a child as open even though no
    // builder ever takes the result.
    b.subobjStart("o");
    EXPECT_THROW(b.obj(), BSONException);
}

TEST(BuilderMisuse, ChildFinishedBeforeItsOwnChildThrows) {
    BSONObjBuilder b;
    BSONObjBuilder o(b.subobjStart("o"));
    BSONObjBuilder p(o.subobjStart("p"));
    EXPECT_THROW(o.done(), BSONException);
    p.done();
    o.done();
    // The innermost document is 5 bytes, the one around it 4 + 3 + 5 + 1 = 13 and the root 4 + 3 +
    // 13 + 1 = 21. A trace left by the refused done() would change these bytes.
    EXPECT_EQ(hex(bytesOf(b.obj())), hex(doc("\x03o\0"s + doc("\x03p\0"s + doc("")))));
}

TEST(BuilderMisuse, SiblingSubDocumentsInSequence) {
    BSONObjBuilder b;
    for (const char* k : {"a", "b", "c"}) {
        // `sub` is destroyed at the end of each round, which closes it before the next sibling
        // starts.
        BSONObjBuilder sub(b.subobjStart(k));
        sub.append(k, 1);
    }
    const BSONObj o = b.obj();
    EXPECT_EQ(o.jsonString(), R"({ "a" : { "a" : 1 }, "b" : { "b" : 1 }, "c" : { "c" : 1 } })");
}

TEST(BuilderMisuse, AppendingEOOThrows) {
    BSONObjBuilder b;
    EXPECT_THROW(b.append(BSONElement()), BSONException);
    // The refused append must leave nothing behind, not even a type byte.
    EXPECT_TRUE(b.obj().isEmpty());
}

TEST(BuilderMisuse, DoneIsIdempotent) {
    BSONObjBuilder b;
    b.append("x", 1);
    b.done();
    b.done();
    // A second done() that wrote another closing 00 or changed the length would show up in these
    // bytes.
    EXPECT_EQ(hex(bytesOf(b.obj())), hex(doc("\x10x\0\x01\0\0\0"s)));
}

TEST(BuilderLimits, GrowingPastTheLimitThrowsAndLeavesTheDocumentWhole) {
    BSONObjBuilder b;
    b.append("before", 1);
    // The text alone is as long as a whole document may be, so with its key, length and NUL it
    // cannot fit.
    const std::string big(bson::BSONObjMaxSize, 'x');
    try {
        b.append("big", big);
        ADD_FAILURE() << "no exception";
    } catch (const BSONException& e) {
        EXPECT_NE(std::string(e.what()).find("exceeds the 16777216-byte limit"), std::string::npos) << e.what();
    }
    // The builder stays usable after the failure: this field has to follow "before" directly, with
    // no part of "big" between them.
    b.append("after", 2);
    const BSONObj o = b.obj();
    const std::string bytes = bytesOf(o);
    EXPECT_NO_THROW(BSONObj(bytes.data(), bytes.size()));  // no half-written element
    EXPECT_EQ(o.nFields(), 2);
}

TEST(BuilderLimits, AFailedAppendInsideASubDocumentLeavesBothWhole) {
    BSONObjBuilder b;
    {
        BSONObjBuilder sub(b.subobjStart("o"));
        sub.append("a", 1);
        // After the throw, the destructor of `sub` still closes the sub-document, so the parent
        // can finish.
        EXPECT_THROW(sub.append("big", std::string(bson::BSONObjMaxSize, 'x')), BSONException);
    }
    const BSONObj o = b.obj();
    const std::string bytes = bytesOf(o);
    EXPECT_NO_THROW(BSONObj(bytes.data(), bytes.size()));
    EXPECT_EQ(o.jsonString(), R"({ "o" : { "a" : 1 } })");
}

TEST(BuilderLimits, BufBuilderRefusesToGrowPastTheLimit) {
    bson::BufBuilder bb(16);
    // Filling up to four bytes below the limit lets the next int32 land exactly on it: 16777212 +
    // 4 = 16777216. The limit itself is allowed, and one more byte is not.
    bb.appendBuf(std::string(bson::BSONObjMaxSize - 4, 'a').data(), bson::BSONObjMaxSize - 4);
    bb.appendNum(1);  // exactly at the limit
    EXPECT_EQ(bb.len(), bson::BSONObjMaxSize);
    EXPECT_THROW(bb.appendChar('x'), BSONException);
    // The refused byte must not be counted.
    EXPECT_EQ(bb.len(), bson::BSONObjMaxSize);
    const std::string out = bb.release();
    EXPECT_EQ(out.size(), static_cast<std::size_t>(bson::BSONObjMaxSize));
    // release() hands over the contents and leaves the builder empty.
    EXPECT_EQ(bb.len(), 0);
}

TEST(BufBuilder, WritesLittleEndianAndPatches) {
    // With a starting capacity of 0 nothing is allocated until the first append, so buf() is null.
    bson::BufBuilder bb(0);
    EXPECT_EQ(bb.buf(), nullptr);
    bb.appendNum(0);
    bb.appendChar('a');
    bb.appendStr("bc");
    bb.appendNum(1LL);
    bb.appendNum(2.0);
    // Overwrites the 0 written first, without moving the end; a length that is known only later
    // can be filled in this way.
    bb.patchInt(0, 0x01020304);
    // appendStr also writes the closing NUL, so 'a' followed by "bc" reads as one string, "abc".
    EXPECT_EQ(hex(bb.release()), hex(le32(0x01020304) + "abc\0"s + le64(1) + f64(2.0)));
}

TEST(ArrayBuilder, CountsAndKeysPastTen) {
    BSONArrayBuilder a;
    // 105 items take the keys across both width changes, from "9" to "10" and from "99" to "100".
    for (int i = 0; i < 105; ++i) a.append(i);
    EXPECT_EQ(a.arrSize(), 105);
    const BSONObj arr = a.arr();
    int i = 0;
    // next() in the body moves the iterator while the header counts `i`, so each key is compared
    // with its own position.
    for (BSONObjIterator it(arr); it.more(); ++i) EXPECT_EQ(std::string(it.next().fieldName()), std::to_string(i));
    EXPECT_EQ(i, 105);
}

}  // namespace

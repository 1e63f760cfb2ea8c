// bson::ElementAppender writes exactly what BSONObjBuilder's appends write,
// whatever the key and value sizes (every copy path of the small-copy
// helper), with prepared short keys, while the buffer grows, mixed with the
// builder's own appends, and at the size limit.

#include "BsonTestUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace bsontest;
using bson::BSONException;
using bson::BSONObj;
using bson::BSONObjBuilder;
using bson::ElementAppender;
using bson::KeyView;
using bson::ShortKey;

namespace {

// The size counts the terminating NUL, so "a" gives 2. The view points into k, which must outlive
// it; a temporary made from a literal lasts until the end of the calling statement.
KeyView keyOf(const std::string& k) { return KeyView{k.c_str(), k.size() + 1}; }

// Text of n bytes, with a NUL inside once it is long enough to hold one.
std::string textOf(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    // With n = 4 the text is a, b, NUL, d, so a writer that stopped at the first NUL would give
    // different bytes.
    if (n > 3) s[n / 2] = '\0';
    return s;
}

TEST(ElementAppender, WritesWhatTheBuilderWritesForEverySize) {
    for (std::size_t keyLen = 1; keyLen <= 40; ++keyLen) {
        const std::string key(keyLen, 'k');
        BSONObjBuilder expected;
        BSONObjBuilder actual(1);  // grows on the way
        {
            // No flush() is called here: the end of this scope must bring the builder up to date
            // before obj() reads it.
            ElementAppender out(actual);
            for (std::size_t n = 0; n <= 70; ++n) {
                expected.append(key.c_str(), textOf(n));
                out.appendString(keyOf(key), textOf(n).data(), n);
            }
            expected.append(key.c_str(), -7).append(key.c_str(), 2.5).append(key.c_str(), true).append(key.c_str(), false);
            out.appendInt32(keyOf(key), -7);
            out.appendDouble(keyOf(key), 2.5);
            out.appendBool(keyOf(key), true);
            out.appendBool(keyOf(key), false);
        }
        EXPECT_EQ(hex(bytesOf(actual.obj())), hex(bytesOf(expected.obj()))) << "key of " << keyLen;
    }
}

TEST(ElementAppender, ShortKeysWriteWhatTheBuilderWrites) {
    for (const std::string key : {"0", "7", "10", "99"}) {
        ShortKey k;
        // The size passed includes the NUL. A refused key ends the test here, before k is used.
        ASSERT_TRUE(ShortKey::make(key.c_str(), key.size() + 1, k));
        BSONObjBuilder expected;
        BSONObjBuilder actual(1);
        {
            ElementAppender out(actual);
            // Sizes 0 to 3 hold no NUL; 17 and 300 hold one at index 8 and 150.
            for (std::size_t n : {0, 1, 2, 3, 17, 300}) {
                expected.append(key.c_str(), textOf(n));
                out.appendString(k, textOf(n).data(), n);
            }
            // -0.0 compares equal to 0.0 as a number, so only the comparison of bytes can show a
            // lost sign bit.
            expected.append(key.c_str(), std::numeric_limits<int>::min()).append(key.c_str(), -0.0).append(key.c_str(), true);
            out.appendInt32(k, std::numeric_limits<int>::min());
            out.appendDouble(k, -0.0);
            out.appendBool(k, true);  // the smallest element: type, two key bytes, one value byte
        }
        EXPECT_EQ(hex(bytesOf(actual.obj())), hex(bytesOf(expected.obj()))) << key;
    }
}

// The sizes count the NUL, so 2 and 3 are accepted while 1 (empty key) and 4 (three digits) are
// refused.
TEST(ElementAppender, ShortKeysAreOneOrTwoBytes) {
    ShortKey k;
    EXPECT_FALSE(ShortKey::make("", 1, k));
    EXPECT_TRUE(ShortKey::make("5", 2, k));
    EXPECT_TRUE(ShortKey::make("25", 3, k));
    EXPECT_FALSE(ShortKey::make("100", 4, k));
}

TEST(ElementAppender, TakesTurnsWithTheBuilder) {
    BSONObjBuilder expected;
    expected.append("a", 1).append("b", "two").append("c", 3).append("d", 4.5);
    BSONObjBuilder actual(8);
    ElementAppender out(actual);
    out.appendInt32(keyOf("a"), 1);
    // Both objects write to one document, so the turn passes in a fixed order: flush() before the
    // builder appends, reload() before the appender goes on.
    out.flush();
    actual.append("b", "two");
    out.reload();
    out.appendInt32(keyOf("c"), 3);
    out.flush();
    {
        // Nothing closes sub explicitly; leaving this block finishes the subobject, and it has to
        // happen before reload().
        BSONObjBuilder sub(actual.subobjStart("s"));
        sub.append("x", 1);
    }
    out.reload();
    out.appendDouble(keyOf("d"), 4.5);
    // The appender is still alive when obj() is called below, so its last element has to be handed
    // over by hand.
    out.flush();
    BSONObjBuilder withSub;
    withSub.append("a", 1).append("b", "two").append("c", 3);
    {
        BSONObjBuilder sub(withSub.subobjStart("s"));
        sub.append("x", 1);
    }
    withSub.append("d", 4.5);
    EXPECT_EQ(hex(bytesOf(actual.obj())), hex(bytesOf(withSub.obj())));
}

TEST(ElementAppender, PastTheLimitThrowsAndLeavesTheDocumentWhole) {
    BSONObjBuilder b;
    // The text alone is as long as the limit, so type byte, key, length field and NUL push the
    // element past it.
    const std::string big(bson::BSONObjMaxSize, 'x');
    {
        ElementAppender out(b);
        out.appendInt32(keyOf("before"), 1);
        try {
            out.appendString(keyOf("big"), big.data(), big.size());
            ADD_FAILURE() << "no exception";
        } catch (const BSONException& e) {
            EXPECT_NE(std::string(e.what()).find("exceeds the 16777216-byte limit"), std::string::npos) << e.what();
        }
        // The appender must stay usable after the exception, without a reload().
        out.appendInt32(keyOf("after"), 2);
    }
    const BSONObj o = b.obj();
    const std::string bytes = bytesOf(o);
    EXPECT_NO_THROW(BSONObj(bytes.data(), bytes.size()));
    // Two fields, "before" and "after", mean that no part of "big" was left in the document.
    EXPECT_EQ(o.nFields(), 2);
    EXPECT_EQ(o["after"]._numberInt(), 2);
}

}  // namespace

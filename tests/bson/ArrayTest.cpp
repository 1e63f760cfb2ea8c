// BSONElement::Array(): elements placed by their decimal keys.

#include "BsonTestUtil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace bsontest;
using bson::BSONElement;
using bson::BSONObj;
using bson::BSONObjBuilder;

namespace {

// An array element whose document has these keys, the values being 0, 1, 2...
// in order of appearance; isArray picks the element type.
BSONObj holder(const std::vector<std::string>& keys, bool isArray = true) {
    BSONObjBuilder inner;
    // Keys {"2", "0", "1"} give 2:0, 0:1, 1:2. The value thus tells which key it came with, even
    // when a key is repeated.
    for (std::size_t i = 0; i < keys.size(); ++i) inner.append(keys[i].c_str(), static_cast<int>(i));
    BSONObjBuilder b;
    if (isArray)
        b.appendArray("arr", inner.obj());
    else
        b.append("arr", inner.obj());
    return b.obj();
}

// One list of keys and the positions it must produce. The name becomes part of the test's name
// through ByName, so it has to be unique and made of letters, digits or underscores.
struct ArrayCase {
    const char* name;
    std::vector<std::string> keys;
    std::vector<int> expected;  // the value at each position, -1 for a gap (EOO)
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case instead
// of the raw bytes of the struct.
void PrintTo(const ArrayCase& c, std::ostream* os) { *os << c.name; }

class ArrayPositions : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(ArrayPositions, PlacesElementsByKey) {
    const ArrayCase& c = GetParam();
    const BSONObj o = holder(c.keys);
    const std::vector<BSONElement> items = o["arr"].Array();
    // Has to stop the test on a mismatch, because the loop uses the positions of items to index
    // c.expected.
    ASSERT_EQ(items.size(), c.expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        if (c.expected[i] < 0) {
            EXPECT_TRUE(items[i].eoo());
            EXPECT_STREQ(items[i].fieldName(), "");
        } else {
            EXPECT_EQ(items[i]._numberInt(), c.expected[i]);
        }
    }
}

// The expected numbers are places in the key list. In NonDecimalKeysSkipped only "0" (second,
// value 1) and the final "1" (ninth, value 8) count, giving {1, 8}. In LeadingZeros "01" is
// position 1 and "002" position 2, leaving position 0 as a gap. In LaterDuplicateWins the third
// key replaces the first, so position 0 holds 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, ArrayPositions,
    ::testing::Values(ArrayCase{"Empty", {}, {}},
                      ArrayCase{"Dense", {"0", "1", "2"}, {0, 1, 2}},
                      ArrayCase{"OutOfOrder", {"2", "0", "1"}, {1, 2, 0}},
                      ArrayCase{"GapsBecomeEOO", {"0", "3"}, {0, -1, -1, 1}},
                      ArrayCase{"LeadingGap", {"2"}, {-1, -1, 0}},
                      ArrayCase{"NonDecimalKeysSkipped", {"x", "0", "-1", "1a", "", " 1", "+2", "1.0", "1"}, {1, 8}},
                      ArrayCase{"OnlyNonDecimal", {"a", "b"}, {}},
                      ArrayCase{"LeadingZeros", {"01", "002"}, {-1, 0, 1}},
                      ArrayCase{"LaterDuplicateWins", {"0", "1", "0"}, {2, 1}},
                      ArrayCase{"DuplicatePastEnd", {"1", "1"}, {-1, 1}}),
    ByName());

// Key "1" holds 0 and key "0" holds 1, so placing by key gives 1, 0, the reverse of the stored
// order.
TEST(Array, WorksOnAnObjectElementToo) {
    const BSONObj o = holder({"1", "0"}, false);
    const std::vector<BSONElement> items = o["arr"].Array();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]._numberInt(), 1);
    EXPECT_EQ(items[1]._numberInt(), 0);
}

TEST(Array, LargestIndexIsAccepted) {
    const BSONObj o = holder({"999999"});
    const std::vector<BSONElement> items = o["arr"].Array();
    // The size is the highest key plus one, so a single element yields a million entries, the rest
    // being EOO.
    ASSERT_EQ(items.size(), 1000000u);
    EXPECT_TRUE(items[0].eoo());
    EXPECT_TRUE(items[999998].eoo());
    EXPECT_EQ(items[999999]._numberInt(), 0);
}

TEST(Array, IndexTooLargeThrowsInsteadOfAllocating) {
    // The first key is one past the largest accepted index. The next two are 2^32 and 2^64, which
    // would wrap to 0 in 32-bit and 64-bit arithmetic and pass for a duplicate of "0".
    for (const char* key : {"1000000", "4294967296", "18446744073709551616", "99999999999999999999999999"}) {
        SCOPED_TRACE(key);
        const BSONObj o = holder({"0", key});
        try {
            o["arr"].Array();
            ADD_FAILURE() << "no exception";
        } catch (const bson::BSONException& e) {
            // The message has to name both the array and the offending key.
            EXPECT_NE(std::string(e.what()).find("\"arr\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
}

// The array builder is given no keys, so this checks that the ones it writes are positions Array()
// can read.
TEST(Array, ElementsOfABuiltArrayComeBackInOrder) {
    bson::BSONArrayBuilder a;
    a.append("x").append(2).append(3.5).append(true);
    BSONObjBuilder b;
    b.appendArray("v", a.arr());
    const BSONObj o = b.obj();
    const std::vector<BSONElement> items = o["v"].Array();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].str(), "x");
    EXPECT_EQ(items[1]._numberInt(), 2);
    EXPECT_EQ(items[2]._numberDouble(), 3.5);
    EXPECT_TRUE(items[3].boolean());
}

// Neither an int nor a default-constructed element holds a document. Both must throw, since an
// empty vector is the answer for an empty array.
TEST(Array, OnAScalarThrows) {
    BSONObjBuilder b;
    b.append("n", 1);
    const BSONObj o = b.obj();
    EXPECT_THROW(o["n"].Array(), bson::BSONException);
    EXPECT_THROW(BSONElement().Array(), bson::BSONException);
}

}  // namespace

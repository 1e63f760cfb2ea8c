// Writing scalar members (format v1 and v2) and comparing them.

#include "CTestScalarsFields.h"
#include "Registration.h"

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

using namespace qvcore;

namespace {

std::string bytesOf(const bson::BSONObj& o) { return std::string(o.objdata(), o.objsize()); }

// Writes one member through its accessor. The accessor type must be named at the call, since no
// argument lets it be deduced; force has an effect in format v2 alone.
template <class Accessor>
std::string writeOne(const CTestScalars& r, bool v2 = false, bool force = false) {
    bson::BSONObjBuilder b;
    if (v2)
        Accessor().appendField_v2(b, &r, force);
    else
        Accessor().appendField(b, &r);
    bson::BSONObj o = b.obj();
    std::string all = bytesOf(o);
    // Drops the 4 length bytes and the closing NUL. An empty document has just these 5 bytes, so a
    // member that was left out comes back as "".
    return all.substr(4, all.size() - 5);  // the element alone
}

TEST(ScalarWrite, ElementsAreLaidOutByteForByte) {
    CTestScalars r;
    // The NUL inside the text shows that the writer goes by size: 4 bytes give a length field of
    // 5. The expected literals need explicit lengths for the same reason, as they would otherwise
    // end at their first NUL.
    r.m_strName = std::string("ab\0c", 4);
    r.m_nCount = -2;
    r.m_eSide = TEST_SELL;
    r.m_dPrice = 1.5;
    r.m_bActive = false;

    // String: int32 length = size + 1, every byte, NUL.
    EXPECT_EQ(writeOne<CTestScalars_m_strName>(r), std::string("\x02m_strName\0\x05\0\0\0ab\0c\0", 20));
    EXPECT_EQ(writeOne<CTestScalars_m_nCount>(r), std::string("\x10m_nCount\0\xfe\xff\xff\xff", 14));
    EXPECT_EQ(writeOne<CTestScalars_m_eSide>(r), std::string("\x10m_eSide\0\x02\0\0\0", 13));
    // 1.5 is 0x3FF8000000000000, stored lowest byte first, so the six zero bytes lead.
    EXPECT_EQ(writeOne<CTestScalars_m_dPrice>(r), std::string("\x01m_dPrice\0\0\0\0\0\0\0\xf8\x3f", 18));
    EXPECT_EQ(writeOne<CTestScalars_m_bActive>(r), std::string("\x08m_bActive\0\0", 12));
    r.m_bActive = true;
    EXPECT_EQ(writeOne<CTestScalars_m_bActive>(r), std::string("\x08m_bActive\0\x01", 12));
    r.m_strName.clear();
    EXPECT_EQ(writeOne<CTestScalars_m_strName>(r), std::string("\x02m_strName\0\x01\0\0\0\0", 16));
}

TEST(ScalarWrite, FormatTwoKeysByPositionAndLeavesDefaultsOut) {
    CTestScalars r;
    // A fresh record holds the defaults, so nothing is written until force is passed further down.
    EXPECT_EQ(writeOne<CTestScalars_m_strName>(r, true), "");
    EXPECT_EQ(writeOne<CTestScalars_m_nCount>(r, true), "");
    EXPECT_EQ(writeOne<CTestScalars_m_eSide>(r, true), "");
    EXPECT_EQ(writeOne<CTestScalars_m_dPrice>(r, true), "");  // the largest double equals its default
    EXPECT_EQ(writeOne<CTestScalars_m_bActive>(r, true), "");

    // The literal is split after the type byte because a hex escape takes in the digits that
    // follow: "\x020" would be the single byte 0x20.
    EXPECT_EQ(writeOne<CTestScalars_m_strName>(r, true, true), std::string("\x02" "0\0\x01\0\0\0\0", 8));
    EXPECT_EQ(writeOne<CTestScalars_m_nCount>(r, true, true), std::string("\x10" "1\0\xff\xff\xff\x7f", 7));
    EXPECT_EQ(writeOne<CTestScalars_m_eSide>(r, true, true), std::string("\x10" "2\0\xff\xff\xff\xff", 7));

    r.m_dZero = 1e-9;  // within the tolerance of its default 0.0
    EXPECT_EQ(writeOne<CTestScalars_m_dZero>(r, true), "");
    // Twice the tolerance of 1e-8, so the member is written. Only the type byte and the key "4"
    // are compared.
    r.m_dZero = 2e-8;
    EXPECT_EQ(writeOne<CTestScalars_m_dZero>(r, true).substr(0, 3), std::string("\x01" "4\0", 3));
    r.m_nCount = 100;
    EXPECT_EQ(writeOne<CTestScalars_m_nCount>(r, true), std::string("\x10" "1\0\x64\0\0\0", 7));
}

struct DoublePair {
    double a, b;
    bool equal;
};

class DoubleEquality : public ::testing::TestWithParam<DoublePair> {};

// The expected results fit the test |a - b| < 1e-8, with the limit itself excluded.
TEST_P(DoubleEquality, WithinOneE8AndNeverForNaN) {
    CTestScalars x, y;
    x.m_dPrice = GetParam().a;
    y.m_dPrice = GetParam().b;
    EXPECT_EQ(CTestScalars_m_dPrice().isFieldEqual(&x, &y), GetParam().equal);
}

const double kInf = std::numeric_limits<double>::infinity();
// Equal infinities count as different because their difference is NaN, which fails a less-than
// test. DBL_MAX equals itself with a difference of 0, while -DBL_MAX and DBL_MAX are infinitely
// far apart.
INSTANTIATE_TEST_SUITE_P(Edges, DoubleEquality,
                         ::testing::Values(DoublePair{0.0, 0.0, true}, DoublePair{0.0, 0.99e-8, true},
                                           DoublePair{0.0, 1e-8, false}, DoublePair{1.0, 1.0 + 2e-8, false},
                                           DoublePair{DBL_MAX, DBL_MAX, true}, DoublePair{-DBL_MAX, DBL_MAX, false},
                                           DoublePair{std::nan(""), std::nan(""), false},
                                           DoublePair{1.0, std::nan(""), false}, DoublePair{kInf, kInf, false},
                                           DoublePair{-kInf, -kInf, false}, DoublePair{kInf, -kInf, false}));

TEST(ScalarCompareAndAssign, OtherKindsCompareExactlyAndAssignCopies) {
    CTestScalars x, y;
    EXPECT_TRUE(CTestScalars_m_strName().isFieldEqual(&x, &y));
    // One NUL byte against an empty string: a comparison that stopped at the first NUL would call
    // them equal.
    y.m_strName = std::string("\0", 1);
    EXPECT_FALSE(CTestScalars_m_strName().isFieldEqual(&x, &y));
    y.m_nCount = INT_MAX - 1;
    EXPECT_FALSE(CTestScalars_m_nCount().isFieldEqual(&x, &y));
    y.m_eSide = TEST_BUY;
    EXPECT_FALSE(CTestScalars_m_eSide().isFieldEqual(&x, &y));
    y.m_bActive = false;
    EXPECT_FALSE(CTestScalars_m_bActive().isFieldEqual(&x, &y));

    // The first argument is the target and the second the source; swapped, the changes in y would
    // be overwritten with defaults.
    CTestScalars_m_strName().assignField(&x, &y);
    CTestScalars_m_nCount().assignField(&x, &y);
    CTestScalars_m_eSide().assignField(&x, &y);
    CTestScalars_m_bActive().assignField(&x, &y);
    EXPECT_EQ(x.m_strName, y.m_strName);
    EXPECT_EQ(x.m_nCount, INT_MAX - 1);
    EXPECT_EQ(x.m_eSide, TEST_BUY);
    EXPECT_FALSE(x.m_bActive);
    EXPECT_EQ(x.m_dPrice, DBL_MAX);  // untouched
}

TEST(ScalarAccessor, HoldsItsIndexKeyAndADefaultRecord) {
    CTestScalars_m_dPrice a;
    // The index key is the member's zero-based position as text, the same key that format v2
    // writes.
    EXPECT_EQ(a.m_strIndexKey, "3");
    EXPECT_EQ(a.m_defaultData.m_dPrice, DBL_MAX);
    EXPECT_EQ(a.m_defaultData.m_eSide, static_cast<ETestSide>(-1));
    EXPECT_STREQ(a.name(), "m_dPrice");
}

}  // namespace

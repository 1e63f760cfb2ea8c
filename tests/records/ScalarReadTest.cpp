// Reading scalar members from every kind of BSON element.

#include "CTestScalarsFields.h"
#include "Registration.h"

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

using namespace qvcore;

namespace {

// One element of every type the readers care about, by name.
bson::BSONObj sampleElements() {
    // The keys are the labels that kTable looks elements up by, so rename a key here and its row
    // together. A dot in a key such as "d2.9" is plain text to getField.
    bson::BSONObjBuilder b;
    b.append("d2.9", 2.9);
    b.append("d-2.9", -2.9);
    b.append("dnan", std::nan(""));
    b.append("d1e300", 1e300);
    b.append("dmax", 2147483647.9);
    b.append("dmin", -2147483648.9);
    b.append("d2^31", 2147483648.0);
    b.append("s", std::string("12abc"));
    // The explicit length 5 keeps the NUL and the two bytes after it. The reader is expected to
    // stop at the NUL and store "ab".
    b.append("snul", std::string("ab\0cd", 5));
    b.append("b0", false);
    b.append("b1", true);
    b.append("b2", true);  // value byte patched to 2 below
    b.append("i7", 7);
    b.append("l2^32+1", (1LL << 32) + 1);
    b.append("l2^31", 1LL << 31);
    b.append("l-1", -1LL);
    b.append("o", bson::BSONObj());
    b.appendNull("null");
    bson::BSONObj built = b.obj();
    std::string bytes(built.objdata(), built.objsize());
    // The value byte of "b2" is the byte after its key.
    std::size_t at = bytes.find(std::string("\x08" "b2\0", 4));
    // Offset 4 skips the type byte, the two key characters and the key's NUL.
    bytes[at + 4] = 2;
    return bson::BSONObj(bytes.data(), bytes.size());
}

// One row: the element to read and what each of the five members must hold afterwards.
struct Expected {
    const char* element;  // nullptr: an EOO element
    std::string str;      // "=" for unchanged
    int n;
    int e;
    double d;             // NaN expects NaN
    bool b;
};

const int kUnchanged = 555;  // what the record holds before reading

// The string member changes for string elements alone. A double that does not fit an int gives
// INT_MIN, while 2147483647.9 still fits once truncated. An Int64 keeps its low 32 bits: 2^32 + 1
// gives 1 and 2^31 gives INT_MIN. A kind that a numeric or bool reader does not accept stores 0 or
// false; an EOO element leaves the member alone.
const Expected kTable[] = {
    // element     string    int        enum       double                bool
    {"d2.9",      "=",      2,         2,         2.9,                  false},
    {"d-2.9",     "=",      -2,        -2,        -2.9,                 false},
    {"dnan",      "=",      INT_MIN,   INT_MIN,   NAN,                  false},
    {"d1e300",    "=",      INT_MIN,   INT_MIN,   1e300,                false},
    {"dmax",      "=",      INT_MAX,   INT_MAX,   2147483647.9,         false},
    {"dmin",      "=",      INT_MIN,   INT_MIN,   -2147483648.9,        false},
    {"d2^31",     "=",      INT_MIN,   INT_MIN,   2147483648.0,         false},
    {"s",         "12abc",  0,         0,         0.0,                  false},
    {"snul",      "ab",     0,         0,         0.0,                  false},
    {"b0",        "=",      0,         0,         0.0,                  false},
    {"b1",        "=",      0,         0,         0.0,                  true},
    {"b2",        "=",      0,         0,         0.0,                  true},
    {"i7",        "=",      7,         7,         7.0,                  false},
    {"l2^32+1",   "=",      1,         1,         4294967297.0,         false},
    {"l2^31",     "=",      INT_MIN,   INT_MIN,   2147483648.0,         false},
    {"l-1",       "=",      -1,        -1,        -1.0,                 false},
    {"o",         "=",      0,         0,         0.0,                  false},
    {"null",      "=",      0,         0,         0.0,                  false},
    {nullptr,     "=",      kUnchanged, kUnchanged, kUnchanged,         true},
};

// The starting values are not 0 or false, so a reader that resets a member can be told from one
// that leaves it untouched.
CTestScalars before() {
    CTestScalars r;
    r.m_strName = "old";
    r.m_nCount = kUnchanged;
    r.m_eSide = static_cast<ETestSide>(kUnchanged);
    r.m_dPrice = kUnchanged;
    r.m_bActive = true;
    return r;
}

class ScalarRead : public ::testing::TestWithParam<Expected> {};

TEST_P(ScalarRead, EveryKindFollowsTheReadingTable) {
    const Expected& x = GetParam();
    bson::BSONObj doc = sampleElements();
    bson::BSONElement e = x.element ? doc.getField(x.element) : bson::BSONElement();
    // Stops a row whose label is misspelt: getField would return an EOO element, and the row would
    // test the wrong case.
    ASSERT_EQ(e.eoo(), x.element == nullptr);

    CTestScalars r = before();
    CTestScalars_m_strName().fieldFromBson(&r, e);
    CTestScalars_m_nCount().fieldFromBson(&r, e);
    CTestScalars_m_eSide().fieldFromBson(&r, e);
    CTestScalars_m_dPrice().fieldFromBson(&r, e);
    CTestScalars_m_bActive().fieldFromBson(&r, e);

    EXPECT_EQ(r.m_strName, x.str == "=" ? std::string("old") : x.str);
    EXPECT_EQ(r.m_nCount, x.n);
    EXPECT_EQ(static_cast<int>(r.m_eSide), x.e);
    // NaN is unequal to itself, so EXPECT_EQ could not pass for the "dnan" row.
    if (std::isnan(x.d))
        EXPECT_TRUE(std::isnan(r.m_dPrice));
    else
        EXPECT_EQ(r.m_dPrice, x.d);
    EXPECT_EQ(r.m_bActive, x.b);
}

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique
// after the replacement: "l2^32+1" becomes "l2_32_1".
INSTANTIATE_TEST_SUITE_P(Elements, ScalarRead, ::testing::ValuesIn(kTable), [](const auto& info) {
    std::string n = info.param.element ? info.param.element : "EOO";
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(ScalarRead, ABoolByteOfTwoIsWrittenBackAsOne) {
    qvtest::registerAll();
    bson::BSONObj doc = sampleElements();
    CTestScalars r;
    CTestScalars_m_bActive().fieldFromBson(&r, doc.getField("b2"));
    bson::BSONObjBuilder b;
    CTestScalars_m_bActive().appendField(b, &r);
    bson::BSONObj out = b.obj();
    // The length 0x11 is 17: 4 length bytes, the type byte, 10 for the key with its NUL, 1 value
    // byte and the closing NUL.
    EXPECT_EQ(std::string(out.objdata(), out.objsize()), std::string("\x11\0\0\0\x08m_bActive\0\x01\0", 17));
}

}  // namespace

// The records made of vectors, CAlgoGroupTradeParam and CAlgorithmHelp, on
// the host's road (BadInputRoad.h) with arrays a host should not send:
// gaps, keys that are not decimal positions, elements of the wrong type,
// members that are no array at all and indexes near and past the limit of
// the BSON layer. Each array stands under the member's name and under its
// position, so one document checks both formats.

#include "BadInputRoad.h"
#include "RegisteredTypes.h"

#include "tests/bson/BsonTestUtil.h"

#include <qvcore/CAlgoGroupTradeParam.h>
#include <qvcore/CAlgorithmHelp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace bsontest;
using qvcore::CAlgoGroupTradeParam;
using qvcore::CAlgorithmHelp;
using qvcore::CAlgorithmsParamNode;
using qvcore::EOperationType;
using qvcore::EPriceType;
using qvrobust::BadInput;
using qvrobust::accepted;
using qvrobust::as;
using qvrobust::refused;
using qvrobust::refusedReading;

const int kGroupTrade = CAlgoGroupTradeParam::TYPE_ID;
const int kHelp = CAlgorithmHelp::TYPE_ID;

// An array under the member's name (read in v1) and its position (read in v2).
std::string inBoth(const std::string& member, int pos, const std::string& items) {
    return arrEl(member, items) + arrEl(std::to_string(pos), items);
}
// Any other element the same way.
std::string inBoth(char type, const std::string& member, int pos, const std::string& value) {
    return el(type, member, value) + el(type, std::to_string(pos), value);
}

std::vector<int> ints(const std::vector<EOperationType>& v) { return std::vector<int>(v.begin(), v.end()); }
std::vector<int> ints(const std::vector<EPriceType>& v) { return std::vector<int>(v.begin(), v.end()); }

// A parameter's name and display name; the rest stays as it was made.
struct Named {
    std::string name, displayName;
    double max;
};
std::vector<Named> named(const std::vector<CAlgorithmsParamNode>& v) {
    std::vector<Named> out;
    for (const CAlgorithmsParamNode& n : v) out.push_back({n.m_strName, n.m_strDisplayName, n.m_dMax});
    return out;
}
bool operator==(const Named& a, const Named& b) {
    return a.name == b.name && a.displayName == b.displayName && a.max == b.max;
}
void PrintTo(const Named& n, std::ostream* os) { *os << "{" << n.name << ", " << n.displayName << ", " << n.max << "}"; }

const double kMax = 1.7976931348623157e308;  // a parameter's default largest value
const Named kDefaultParam{"", "", kMax};

// Documents built when their rows run: test discovery starts the binary once per test.
std::string volumeJustUnderTheIndexLimit() {
    return doc(inBoth("m_nVolume", 4, dblEl("999999", 1.5)) + inBoth("m_eOperationType", 10, intEl("999999", 3)));
}

std::vector<BadInput> vectorBadInputs() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {
        // -- gaps: a missing position reads as an element that is not there
        accepted("GapsInScalarVectors",
                 doc(inBoth("m_strMarket", 1, strEl("0", "SH") + strEl("2", "SZ")) +
                     inBoth("m_nVolume", 4, dblEl("1", 100.0) + intEl("3", 7)) +
                     inBoth("m_eOperationType", 10, intEl("2", 1)) + inBoth("m_ePriceType", 11, intEl("1", 4))),
                 kGroupTrade, as<CAlgoGroupTradeParam>([](const CAlgoGroupTradeParam& g) {
                     EXPECT_EQ(g.m_strMarket, (std::vector<std::string>{"SH", "", "SZ"}));
                     EXPECT_EQ(g.m_nVolume, (std::vector<double>{0.0, 100.0, 0.0, 7.0}));
                     EXPECT_EQ(ints(g.m_eOperationType), (std::vector<int>{0, 0, 1}));
                     EXPECT_EQ(ints(g.m_ePriceType), (std::vector<int>{0, 4}));
                     EXPECT_TRUE(g.m_strInstrument.empty());
                 })),
        accepted("GapsInRecordAndStringVectors",
                 doc(inBoth("m_algorithmNode", 3, objEl("1", strEl("m_strName", "p"))) +
                     inBoth("m_note", 2, strEl("3", "last"))),
                 kHelp, as<CAlgorithmHelp>([](const CAlgorithmHelp& h) {
                     EXPECT_EQ(named(h.m_algorithmNode), (std::vector<Named>{kDefaultParam, {"p", "", kMax}}));
                     EXPECT_EQ(h.m_note, (std::vector<std::string>{"", "", "", "last"}));
                 })),

        // -- keys: only decimal digits name a position; the rest are passed over
        accepted("NonDecimalKeys",
                 doc(inBoth("m_strInstrument", 2,
                            strEl("0", "a") + strEl("x", "b") + strEl("-1", "c") + strEl("1.0", "d") + strEl("", "e") +
                                strEl(" 2", "f") + strEl("0x3", "g") + strEl("+4", "h") + strEl("1", "i"))),
                 kGroupTrade, as<CAlgoGroupTradeParam>([](const CAlgoGroupTradeParam& g) {
                     EXPECT_EQ(g.m_strInstrument, (std::vector<std::string>{"a", "i"}));
                 })),
        accepted("NonDecimalKeysInARecordVector",
                 doc(inBoth("m_customParamsNode", 4,
                            objEl("a", strEl("m_strName", "dropped")) + objEl("0", strEl("m_strName", "kept")))),
                 kHelp, as<CAlgorithmHelp>([](const CAlgorithmHelp& h) {
                     EXPECT_EQ(named(h.m_customParamsNode), (std::vector<Named>{{"kept", "", kMax}}));
                 })),
        // "0" and "00" both name position 0, the later one holding it; "001" is 1.
        accepted("LeadingZerosNameTheSamePosition",
                 doc(inBoth("m_nVolume", 4, dblEl("0", 1.0) + dblEl("00", 2.0) + dblEl("001", 3.0))), kGroupTrade,
                 as<CAlgoGroupTradeParam>([](const CAlgoGroupTradeParam& g) {
                     EXPECT_EQ(g.m_nVolume, (std::vector<double>{2.0, 3.0}));
                 })),
        // A position given twice is read once, from its last element: the
        // two are not merged.
        accepted("RepeatedPositionInARecordVector",
                 doc(inBoth("m_algorithmNode", 3,
                            objEl("1", strEl("m_strName", "b")) + objEl("0", strEl("m_strName", "a")) +
                                objEl("1", strEl("m_strDisplayName", "B")))),
                 kHelp, as<CAlgorithmHelp>([](const CAlgorithmHelp& h) {
                     EXPECT_EQ(named(h.m_algorithmNode), (std::vector<Named>{{"a", "", kMax}, {"", "B", kMax}}));
                 })),

        // -- elements of the wrong type: strings keep "", numbers take 0,
        //    parameters stay default
        accepted("WrongElementTypes",
                 doc(inBoth("m_strMarket", 1,
                            intEl("0", 1) + dblEl("1", 2.5) + objEl("2", strEl("0", "SH")) +
                                arrEl("3", strEl("0", "SH")) + boolEl("4", true) + nullEl("5") + strEl("6", "SZ")) +
                     inBoth("m_nVolume", 4,
                            strEl("0", "100") + boolEl("1", true) + objEl("2", "") + nullEl("3") +
                                longEl("4", 1099511627776LL) + intEl("5", -3) + dblEl("6", nan)) +
                     inBoth("m_eOperationType", 10,
                            strEl("0", "1") + boolEl("1", true) + dblEl("2", nan) + dblEl("3", 3e9) +
                                longEl("4", 4294967301LL) + dblEl("5", -2.9) + nullEl("6") + objEl("7", intEl("0", 1)))),
                 kGroupTrade, as<CAlgoGroupTradeParam>([](const CAlgoGroupTradeParam& g) {
                     EXPECT_EQ(g.m_strMarket, (std::vector<std::string>{"", "", "", "", "", "", "SZ"}));
                     ASSERT_EQ(g.m_nVolume.size(), 7u);
                     EXPECT_EQ(std::vector<double>(g.m_nVolume.begin(), g.m_nVolume.end() - 1),
                               (std::vector<double>{0.0, 0.0, 0.0, 0.0, 1099511627776.0, -3.0}));
                     EXPECT_TRUE(std::isnan(g.m_nVolume[6]));
                     EXPECT_EQ(ints(g.m_eOperationType), (std::vector<int>{0, 0, INT_MIN, INT_MIN, 5, -2, 0, 0}));
                 })),
        // An Array is not a document, even one keyed "0", "1" ...; inside a
        // document, members of the wrong type are read as in any record.
        accepted("WrongElementTypesInARecordVector",
                 doc(inBoth("m_algorithmNode", 3,
                            intEl("0", 1) + strEl("1", "x") + arrEl("2", strEl("0", "name")) + nullEl("3") +
                                objEl("4", intEl("m_strName", 5) + strEl("m_dMin", "x") + intEl("m_bRequired", 1) +
                                               intEl("m_dMax", 9)))),
                 kHelp, as<CAlgorithmHelp>([](const CAlgorithmHelp& h) {
                     ASSERT_EQ(h.m_algorithmNode.size(), 5u);
                     EXPECT_EQ(named(h.m_algorithmNode), (std::vector<Named>{kDefaultParam, kDefaultParam,
                                                                             kDefaultParam, kDefaultParam,
                                                                             {"", "", 9.0}}));
                     EXPECT_EQ(h.m_algorithmNode[4].m_dMin, 0.0);
                     EXPECT_FALSE(h.m_algorithmNode[4].m_bRequired);
                 })),
        // A vector member is read only from an Array; reading goes on after.
        accepted("VectorMembersThatAreNoArray",
                 doc(inBoth('\x02', "m_strMarket", 1, strval("SH")) +
                     inBoth('\x03', "m_strInstrument", 2, doc(strEl("0", "600519"))) +
                     inBoth('\x01', "m_nVolume", 4, f64(100.0)) + inBoth('\x10', "m_eOperationType", 10, le32(1)) +
                     inBoth('\x0A', "m_ePriceType", 11, "") + inBoth('\x10', "m_nOrderNum", 12, le32(5))),
                 kGroupTrade, as<CAlgoGroupTradeParam>([](const CAlgoGroupTradeParam& g) {
                     EXPECT_TRUE(g.m_strMarket.empty());
                     EXPECT_TRUE(g.m_strInstrument.empty());
                     EXPECT_TRUE(g.m_nVolume.empty());
                     EXPECT_TRUE(g.m_eOperationType.empty());
                     EXPECT_TRUE(g.m_ePriceType.empty());
                     EXPECT_EQ(g.m_nOrderNum, 5);
                 })),
        accepted("RecordVectorThatIsADocument",
                 doc(inBoth('\x03', "m_algorithmNode", 3, doc(objEl("0", strEl("m_strName", "p")))) +
                     inBoth('\x02', "m_customParamsNode", 4, strval("p"))),
                 kHelp, as<CAlgorithmHelp>([](const CAlgorithmHelp& h) {
                     EXPECT_TRUE(h.m_algorithmNode.empty());
                     EXPECT_TRUE(h.m_customParamsNode.empty());
                 })),

        // -- indexes: below the BSON layer's limit an array may be long and
        //    sparse; at or past it the document is refused as a whole
        accepted("IndexJustUnderTheLimit", volumeJustUnderTheIndexLimit, kGroupTrade,
                 as<CAlgoGroupTradeParam>([](const CAlgoGroupTradeParam& g) {
                     ASSERT_EQ(g.m_nVolume.size(), 1000000u);
                     EXPECT_EQ(g.m_nVolume.front(), 0.0);
                     EXPECT_EQ(g.m_nVolume.back(), 1.5);
                     ASSERT_EQ(g.m_eOperationType.size(), 1000000u);
                     EXPECT_EQ(static_cast<int>(g.m_eOperationType.back()), 3);
                 })),
        refusedReading("IndexAtTheLimit", doc(inBoth("m_ePriceType", 11, intEl("1000000", 1))),
                       "has element \"1000000\", an index of 1000000 or more", kGroupTrade),
        // Too long for any integer type: it must not wrap round to a small index.
        refusedReading("IndexBeyondAnyInteger",
                       doc(inBoth("m_algorithmNode", 3, objEl("18446744073709551617", strEl("m_strName", "p")))),
                       "an index of 1000000 or more", kHelp),
        refusedReading("HugeIndexAfterGoodMembers",
                       doc(inBoth("m_note", 2, strEl("0", "read first")) +
                           inBoth("m_customParams", 1, strEl("99999999999", "x"))),
                       "an index of 1000000 or more", kHelp),

        // -- corrupt bytes inside a parameter: the whole document is refused
        refused("CorruptInsideAParameter",
                doc(arrEl("m_algorithmNode", objEl("0", el('\x02', "m_strName", le32(-1) + "x\0"s)))),
                "(key \"m_algorithmNode.0.m_strName\")"),
    };
}

class VectorBadInput : public ::testing::TestWithParam<BadInput> {
protected:
    static void SetUpTestSuite() { qvrobust::registerRecordTypes(); }
};

TEST_P(VectorBadInput, GivesExactlyItsOutcome) { qvrobust::expectItsOutcome(GetParam()); }

TEST_P(VectorBadInput, LeavesNothingAllocated) { qvrobust::expectNothingLeftAllocated(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Vectors, VectorBadInput, ::testing::ValuesIn(vectorBadInputs()), qvrobust::ByName());

// One index just under the limit in a vector of parameters makes a million
// default parameters (some 200 MB) out of a few dozen bytes. They are
// read, and written in v2, where a default parameter is an empty document;
// in v1 every one of them is written whole, which passes the size limit and
// is refused rather than written.
TEST(VectorBadInputLimits, AMillionParametersFromOneIndex) {
    qvrobust::registerRecordTypes();
    const std::string bytes = doc(arrEl("3", objEl("999999", strEl("0", "last"))));
    const qvrobust::Outcome out = qvrobust::road(bytes, kHelp, qvcore::BSON_V2);
    ASSERT_STREQ(qvrobust::stageName(out.stage), qvrobust::stageName(qvrobust::Stage::Accepted)) << out.message;
    const CAlgorithmHelp& h = dynamic_cast<const CAlgorithmHelp&>(*out.record);
    ASSERT_EQ(h.m_algorithmNode.size(), 1000000u);
    EXPECT_EQ(h.m_algorithmNode.front().m_strName, "");
    EXPECT_EQ(h.m_algorithmNode.back().m_strName, "last");

    const bson::BSONObj v2 = h.toBSON(qvcore::BSON_V2);
    const bson::BSONElement written = v2.begin().next();
    EXPECT_STREQ(written.fieldName(), "3");
    EXPECT_EQ(written.Array().size(), 1000000u);
    try {
        (void)h.toBSON(qvcore::BSON_V1);
        ADD_FAILURE() << "a v1 document over the size limit was written";
    } catch (const bson::BSONException& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("exceeds the 16777216-byte limit"));
    }
}

}  // namespace

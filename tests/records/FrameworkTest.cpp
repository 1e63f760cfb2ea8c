// The framework's side of records: by-field-id getters, misuse, records whose
// type is not registered, and the sibling records.

#include "CTestScalars.h"
#include "Registration.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>
#include <qvcore/VarnelStructs.h>

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <cfloat>

using namespace qvcore;

namespace {

// A record type that nobody registers.
class FrameworkUnregistered : public ::testing::Test {};

TEST(FrameworkGetters, ReadMembersByFieldId) {
    qvtest::registerAll();
    CTestScalars t;
    t.m_strName = "abc";
    t.m_nCount = 9;
    t.m_eSide = TEST_SELL;
    t.m_bActive = false;
    EXPECT_EQ(t.getString(CTestScalars::ITEM_m_strName), "abc");
    EXPECT_EQ(t.getInt(CTestScalars::ITEM_m_nCount), 9);
    EXPECT_EQ(t.getInt(CTestScalars::ITEM_m_eSide), 2);  // enumerations read as int
    // The price was not set above, so the getter returns its default, DBL_MAX.
    EXPECT_EQ(t.getDouble(CTestScalars::ITEM_m_dPrice), DBL_MAX);
    EXPECT_FALSE(t.getBool(CTestScalars::ITEM_m_bActive));
    EXPECT_EQ(t.getOffset(CTestScalars::ITEM_m_nCount),
              static_cast<int>(reinterpret_cast<char*>(&t.m_nCount) - reinterpret_cast<char*>(&t)));

    // Through the base, as scripts call them.
    const IData& base = t;
    // Only the field id selects the member here, since the static type is the base and knows
    // nothing of the record's members.
    EXPECT_EQ(base.getString(CTestScalars::ITEM_m_strName), "abc");
}

// One misuse of a getter. The lambdas below capture nothing, so they convert to this plain
// function pointer and receive the record as an argument.
struct WrongGetter {
    const char* what;
    void (*call)(const IData&);
};

// The first eight rows ask a known field for a type it does not have, including vector getters on
// scalar members. The last three use ids the record cannot resolve: 9990199 carries its type
// prefix but matches no member, the next belongs to CSingleOrder, and 0 is passed to getOffset.
const WrongGetter kWrong[] = {
    {"getInt of a string", [](const IData& d) { d.getInt(CTestScalars::ITEM_m_strName); }},
    {"getString of an int", [](const IData& d) { d.getString(CTestScalars::ITEM_m_nCount); }},
    {"getDouble of a bool", [](const IData& d) { d.getDouble(CTestScalars::ITEM_m_bActive); }},
    {"getBool of a double", [](const IData& d) { d.getBool(CTestScalars::ITEM_m_dPrice); }},
    {"getVString of a string", [](const IData& d) { d.getVString(CTestScalars::ITEM_m_strName); }},
    {"getVInt of an enum", [](const IData& d) { d.getVInt(CTestScalars::ITEM_m_eSide); }},
    {"getVDouble of a double", [](const IData& d) { d.getVDouble(CTestScalars::ITEM_m_dPrice); }},
    {"getVBool of a bool", [](const IData& d) { d.getVBool(CTestScalars::ITEM_m_bActive); }},
    {"unknown field id", [](const IData& d) { d.getInt(9990199); }},
    {"field id of another type", [](const IData& d) { d.getString(CSingleOrder::ITEM_m_strBegin); }},
    {"offset of an unknown field", [](const IData& d) { d.getOffset(0); }},
};

TEST(FrameworkGetters, WrongTypeOrUnknownFieldThrows) {
    qvtest::registerAll();
    CTestScalars t;
    for (const WrongGetter& w : kWrong) EXPECT_THROW(w.call(t), FrameworkError) << w.what;
    try {
        // The first row of the loop above already requires this call to throw, so the catch only
        // has to check the text. The message gives the field id, member, record, actual type and
        // requested type.
        t.getInt(CTestScalars::ITEM_m_strName);
    } catch (const FrameworkError& e) {
        EXPECT_STREQ(e.what(), "field 9990101 (m_strName) of CTestScalars is std::string, not int");
    }
}

TEST(FrameworkMisuse, RecordsOfDifferentTypesAreNeitherAssignedNorCompared) {
    qvtest::registerAll();
    CSingleOrder o;
    CAccountInfo a;
    // Through the base reference both records are plain IData to the compiler, so the mismatch can
    // only be found at run time. A null source is refused with the same exception type.
    IData& base = o;
    EXPECT_THROW(base.assign(&a), FrameworkError);
    EXPECT_THROW(base.isEqual(&a), FrameworkError);
    EXPECT_THROW(base.assign(nullptr), FrameworkError);
    try {
        base.isEqual(&a);
    } catch (const FrameworkError& e) {
        EXPECT_STREQ(e.what(), "cannot compare a qvcore::CSingleOrder with a qvcore::CAccountInfo");
    }
}

TEST_F(FrameworkUnregistered, EveryFrameworkOperationRefusesAnUnregisteredType) {
    // Registration lasts for the process, so this test can only run where no earlier test has
    // registered the type. Otherwise it skips.
    if (TypeManager::instance()->isRegistered(CTestScalars::TYPE_ID)) GTEST_SKIP() << "registered earlier";
    CTestScalars a, b;
    EXPECT_THROW(a = b, FrameworkError);
    EXPECT_THROW((void)(a == b), FrameworkError);
    EXPECT_THROW(a.getInt(CTestScalars::ITEM_m_nCount), FrameworkError);
    EXPECT_THROW(a.toBSON(BSON_V1), FrameworkError);
    EXPECT_THROW(a.bsonValueFromObj(bson::fromjson(R"({"m_nCount": 1})")), FrameworkError);
    // The refused read left the member at its default instead of storing the 1 from the document.
    EXPECT_EQ(a.m_nCount, INT_MAX);
    // The key is name, count and side joined by four underscores. With defaults the name is empty,
    // the count is INT_MAX and the side is -1, so the text starts with a separator.
    EXPECT_EQ(a.getKey(), "____2147483647____-1");  // the key text needs no descriptor
}

TEST(SiblingRecords, AreFilledAndWrittenThroughTheirDescriptors) {
    qvtest::registerAll();
    const StructDes& d = CAccountInfo().getStructDes();
    EXPECT_EQ(d.m_nTypeId, 504);
    EXPECT_EQ(d.m_strName, "CAccountInfo");
    EXPECT_EQ(CAlgorithmsParamNode().getStructDes().m_nTypeId, 505);

    CAccountInfo acc;
    acc.bsonValueFromObj(
        bson::fromjson(R"({"m_strAccountID": "8800123", "m_strBrokerID": "GTJA", "m_dAvailableFund": 1e6})"));
    // The key puts the broker before the account, whatever the order of the elements in the
    // document. The static genKey must build the same text from loose values.
    EXPECT_EQ(acc.getKey(), "GTJA____8800123");
    EXPECT_EQ(CAccountInfo::genKey("GTJA", "8800123"), acc.getKey());
    CAccountInfo back;
    back.bsonValueFromObj(acc.toBSON(BSON_V2));
    EXPECT_TRUE(back == acc);
    // The JSON above does not mention this member, so true is its default, still in place after
    // the round trip.
    EXPECT_TRUE(back.m_bEnabled);

    CAlgorithmsParamNode p;
    p.m_strName = "StartTime";
    // The copy must own its values: renaming q leaves p as it was, and only the assignment below
    // carries the new name, and with it the key, over to p.
    CAlgorithmsParamNode q(p);
    q.m_strName = "EndTime";
    EXPECT_EQ(p.m_strName, "StartTime");
    p = q;
    EXPECT_EQ(p.getKey(), "EndTime");
}

TEST(FrameworkPrint, ToStringNamesTheClassAndShowsTheMembers) {
    qvtest::registerAll();
    CAccountInfo acc;
    acc.m_strAccountID = "8800123";
    std::string s = acc.toString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text is streamed to show what was printed if it fails.
    EXPECT_EQ(s.rfind("CAccountInfo {", 0), 0u) << s;
    EXPECT_NE(s.find("8800123"), std::string::npos) << s;
}

}  // namespace

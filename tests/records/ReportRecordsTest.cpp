// The execution reports (CSingleOrderReport, CSubOrderReports), the status
// texts (CAlgoMiscInfo) and the audit record (CAlgoActionRecord): their key
// texts, which members each BSON format writes, how odd elements read, their
// descriptors and the road through the TypeManager. Expected values are
// written out here, not taken from the member tables.

#include "Registration.h"
#include "records/CAlgoActionRecordFields.h"
#include "records/CAlgoMiscInfoFields.h"
#include "records/CSingleOrderReportFields.h"
#include "records/CSubOrderReportsFields.h"
#include "tests/bson/BsonTestUtil.h"

#include <qvcore/TypeManager.h>

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

using namespace qvcore;
using namespace bsontest;

namespace {

// ---- the class shapes that must hold at compile time

// genKey takes exactly the key items, by value.
static_assert(std::is_same<decltype(&CSingleOrderReport::genKey), std::string (*)(std::string)>::value,
              "CSingleOrderReport::genKey(std::string)");
static_assert(std::is_same<decltype(&CSubOrderReports::genKey), std::string (*)(std::string)>::value,
              "CSubOrderReports::genKey(std::string)");
static_assert(std::is_same<decltype(&CAlgoMiscInfo::genKey), std::string (*)()>::value, "CAlgoMiscInfo::genKey()");
static_assert(std::is_same<decltype(&CAlgoActionRecord::genKey), std::string (*)()>::value,
              "CAlgoActionRecord::genKey()");

// The task status is the enumeration, held in 32 bits.
static_assert(std::is_same<decltype(CSingleOrderReport::m_eTaskStatus), ETaskFlowOperation>::value,
              "m_eTaskStatus is an ETaskFlowOperation");
static_assert(sizeof(ETaskFlowOperation) == 4, "ETaskFlowOperation is stored as a 32-bit integer");
static_assert(std::is_same<decltype(CSubOrderReports::m_bManualOrder), bool>::value, "m_bManualOrder is a bool");

// The capital I of m_nTImeInForce reaches the accessor classes and constants.
static_assert(CSingleOrderReport::ITEM_m_nTImeInForce == 2030222, "report ITEM_m_nTImeInForce");
static_assert(CSubOrderReports::ITEM_m_nTImeInForce == 2030320, "child report ITEM_m_nTImeInForce");

class Reports : public ::testing::Test {
protected:
    void SetUp() override { qvtest::registerAll(); }
};

template <class P>
class ReportsWithParam : public Reports, public ::testing::WithParamInterface<P> {};

template <class R>
R& as(IData& d) {
    return dynamic_cast<R&>(d);
}

// A record of the type as the host gets it: from the TypeManager.
boost::shared_ptr<IData> fresh(int typeId) { return TypeManager::instance()->createDefault(typeId); }

// The elements of a document, without its length field and terminator.
std::string body(const bson::BSONObj& o) {
    const std::string all = bytesOf(o);
    return all.substr(4, all.size() - 5);
}

// ---- constants and accessor classes

TEST_F(Reports, ItemConstantsAtTheEndsOfEachTable) {
    struct Item {
        int value, expected;
        const char* name;
    };
    const Item items[] = {
        {CSingleOrderReport::ITEM_m_strBegin, 2030201, "CSingleOrderReport::ITEM_m_strBegin"},
        {CSingleOrderReport::ITEM_m_eTaskStatus, 2030230, "CSingleOrderReport::ITEM_m_eTaskStatus"},
        {CSingleOrderReport::ITEM_m_bCancelSingleOrder, 2030231, "CSingleOrderReport::ITEM_m_bCancelSingleOrder"},
        {CSingleOrderReport::ITEM_m_strPauseResumeFlag, 2030234, "CSingleOrderReport::ITEM_m_strPauseResumeFlag"},
        {CSubOrderReports::ITEM_m_strBegin, 2030301, "CSubOrderReports::ITEM_m_strBegin"},
        {CSubOrderReports::ITEM_m_bManualOrder, 2030330, "CSubOrderReports::ITEM_m_bManualOrder"},
        {CAlgoMiscInfo::ITEM_m_strFIXStatus, 2030401, "CAlgoMiscInfo::ITEM_m_strFIXStatus"},
        {CAlgoMiscInfo::ITEM_m_strAlgoStats, 2030402, "CAlgoMiscInfo::ITEM_m_strAlgoStats"},
        {CAlgoMiscInfo::ITEM_m_strOtherInfo, 2030403, "CAlgoMiscInfo::ITEM_m_strOtherInfo"},
        {CAlgoMiscInfo::ITEM_m_strMDStatus, 2030404, "CAlgoMiscInfo::ITEM_m_strMDStatus"},
        {CAlgoActionRecord::ITEM_m_nActionType, 2031101, "CAlgoActionRecord::ITEM_m_nActionType"},
        {CAlgoActionRecord::ITEM_m_strOtherInfo, 2031111, "CAlgoActionRecord::ITEM_m_strOtherInfo"},
    };
    for (const Item& i : items) EXPECT_EQ(i.value, i.expected) << i.name;
}

TEST_F(Reports, AccessorClassesWriteUnderTheMemberNameAndPosition) {
    struct Case {
        const char* name;
        IFieldParse* accessor;
        boost::shared_ptr<IData> record;
        std::string v1, v2;  // the element each format writes, forced
    };
    CSingleOrderReport_m_nTImeInForce reportTif;
    CSubOrderReports_m_nTImeInForce subTif;
    CSubOrderReports_m_bManualOrder manual;
    CAlgoMiscInfo_m_strMDStatus md;
    CAlgoActionRecord_m_nActionType action;
    const Case cases[] = {
        {"report m_nTImeInForce", &reportTif, fresh(20302), el(0x10, "m_nTImeInForce", le32(INT_MAX)),
         el(0x10, "21", le32(INT_MAX))},
        {"child m_nTImeInForce", &subTif, fresh(20303), el(0x10, "m_nTImeInForce", le32(INT_MAX)),
         el(0x10, "19", le32(INT_MAX))},
        {"child m_bManualOrder", &manual, fresh(20303), el(0x08, "m_bManualOrder", "\0"s), el(0x08, "29", "\0"s)},
        {"misc m_strMDStatus", &md, fresh(20304), el(0x02, "m_strMDStatus", strval("")), el(0x02, "3", strval(""))},
        {"action m_nActionType", &action, fresh(20311), el(0x10, "m_nActionType", le32(INT_MAX)),
         el(0x10, "0", le32(INT_MAX))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bson::BSONObjBuilder v1, v2, none;
        c.accessor->appendField(v1, c.record.get());
        c.accessor->appendField_v2(v2, c.record.get(), true);
        c.accessor->appendField_v2(none, c.record.get(), false);
        EXPECT_EQ(hex(body(v1.obj())), hex(c.v1));
        EXPECT_EQ(hex(body(v2.obj())), hex(c.v2));
        EXPECT_TRUE(none.obj().isEmpty()) << "a default written without force";
    }
    EXPECT_EQ(reportTif.m_strIndexKey, "21");
    EXPECT_EQ(subTif.m_strIndexKey, "19");
    EXPECT_EQ(manual.m_strIndexKey, "29");
}

// ---- defaults

TEST_F(Reports, DefaultsThatDifferFromTheirNeighbours) {
    const CSingleOrderReport report;
    EXPECT_EQ(static_cast<int>(report.m_eTaskStatus), 0);  // not 2147483647 like the ints
    EXPECT_FALSE(report.m_bCancelSingleOrder);
    EXPECT_EQ(report.m_nOrderQty, INT_MAX);
    EXPECT_EQ(report.m_nTImeInForce, INT_MAX);
    EXPECT_EQ(report.m_dRealMktRate, DBL_MAX);
    EXPECT_EQ(report.m_dCashOrderQty, DBL_MAX);
    EXPECT_EQ(report.m_strRefInfo, "");

    const CSubOrderReports sub;
    EXPECT_FALSE(sub.m_bManualOrder);
    EXPECT_EQ(sub.m_nLeavesQty, INT_MAX);
    EXPECT_EQ(sub.m_dAvgPx, DBL_MAX);
    EXPECT_EQ(sub.m_strOrigSendTime, "");

    const CAlgoMiscInfo misc;
    EXPECT_EQ(misc.m_strFIXStatus + misc.m_strAlgoStats + misc.m_strOtherInfo + misc.m_strMDStatus, "");

    const CAlgoActionRecord action;
    EXPECT_EQ(action.m_nActionType, INT_MAX);
    EXPECT_EQ(action.m_strActionTime, "");

    // What the host's creators make is the same.
    for (int typeId : {20302, 20303, 20304, 20311}) {
        SCOPED_TRACE(typeId);
        EXPECT_TRUE(fresh(typeId)->toBSON(BSON_V2).isEmpty());
    }
}

// ---- key texts

struct KeyCase {
    const char* name;
    std::function<std::string()> key;  // toStream or genKey, however the row gets it
    std::string expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

template <class R>
std::string streamed(const R& r, const std::string& before = "") {
    std::ostringstream os;
    os << before;
    return r.toStream(os).str();
}

CSingleOrderReport reportFrom(const std::string& sender, int qty, double px) {
    CSingleOrderReport r;
    r.m_strSenderCompID = sender;
    r.m_nCumDealQty = qty;
    r.m_dAvgPx = px;
    return r;
}

CSubOrderReports subFrom(const std::string& sender, const std::string& clOrdId, bool manual) {
    CSubOrderReports r;
    r.m_strSenderCompID = sender;
    r.m_strClOrdID = clOrdId;
    r.m_bManualOrder = manual;
    return r;
}

std::vector<KeyCase> keyCases() {
    CAlgoMiscInfo misc;
    misc.m_strFIXStatus = "connected";
    misc.m_strOtherInfo = "a____b";
    CAlgoActionRecord action;
    action.m_nActionType = 7;
    action.m_strSymbol = "600000";
    action.m_strActionOwner = "trader1";
    return {
        {"ReportDefault", [] { return streamed(CSingleOrderReport()); }, ""},
        {"ReportGenKeyOfEmpty", [] { return CSingleOrderReport::genKey(""); }, ""},
        {"ReportSeparatorInside", [] { return streamed(reportFrom("QV____01", 5, 1.5)); }, "QV____01"},
        {"ReportGenKeySeparatorInside", [] { return CSingleOrderReport::genKey("QV____01"); }, "QV____01"},
        {"ReportOnlySeparators", [] { return CSingleOrderReport::genKey("________"); }, "________"},
        {"ReportAfterEarlierOutput", [] { return streamed(reportFrom("S1", 0, 0.0), "x:"); }, "x:S1"},
        // Only the sender comp id counts.
        {"ReportEqualKeysFirst", [] { return streamed(reportFrom("S1", 100, 10.5)); }, "S1"},
        {"ReportEqualKeysSecond", [] { return streamed(reportFrom("S1", 200, 11.25)); }, "S1"},
        {"ChildDefault", [] { return streamed(CSubOrderReports()); }, ""},
        {"ChildGenKeyOfEmpty", [] { return CSubOrderReports::genKey(""); }, ""},
        {"ChildSeparatorInside", [] { return streamed(subFrom("a____b", "1", false)); }, "a____b"},
        {"ChildEqualKeysFirst", [] { return streamed(subFrom("S2", "100", true)); }, "S2"},
        {"ChildEqualKeysSecond", [] { return streamed(subFrom("S2", "200", false)); }, "S2"},
        {"ChildGenKey", [] { return CSubOrderReports::genKey("S2"); }, "S2"},
        {"MiscDefault", [] { return streamed(CAlgoMiscInfo()); }, ""},
        {"MiscWithTexts", [misc] { return streamed(misc); }, ""},
        {"MiscLeavesTheStreamAsItWas", [misc] { return streamed(misc, "before"); }, "before"},
        {"MiscGenKey", [] { return CAlgoMiscInfo::genKey(); }, ""},
        {"ActionDefault", [] { return streamed(CAlgoActionRecord()); }, ""},
        {"ActionWithMembers", [action] { return streamed(action); }, ""},
        {"ActionLeavesTheStreamAsItWas", [action] { return streamed(action, "before"); }, "before"},
        {"ActionGenKey", [] { return CAlgoActionRecord::genKey(); }, ""},
        // The framework's getKey is toStream into a fresh stream.
        {"ReportGetKey", [] { return reportFrom("S9", 1, 1.0).getKey(); }, "S9"},
        {"ActionGetKey", [action] { return action.getKey(); }, ""},
    };
}

class ReportKeys : public ReportsWithParam<KeyCase> {};

TEST_P(ReportKeys, AreTheSenderCompIdOrNothing) { EXPECT_EQ(GetParam().key(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Records, ReportKeys, ::testing::ValuesIn(keyCases()), ByName());

// ---- format v2: exactly the members that left their defaults

struct V2Case {
    const char* name;
    int typeId;
    std::function<void(IData&)> change;
    std::string elements;  // what v2 writes, in order
};

void PrintTo(const V2Case& c, std::ostream* os) { *os << c.name; }

template <class R>
std::function<void(IData&)> on(std::function<void(R&)> f) {
    return [f](IData& d) { f(as<R>(d)); };
}

std::string intEl(const char* key, int v) { return el(0x10, key, le32(v)); }
std::string dblEl(const char* key, double v) { return el(0x01, key, f64(v)); }
std::string boolEl(const char* key, bool v) { return el(0x08, key, std::string(1, v ? '\1' : '\0')); }
std::string strEl(const char* key, const std::string& v) { return el(0x02, key, strval(v)); }

std::vector<V2Case> v2Cases() {
    typedef CSingleOrderReport Rep;
    typedef CSubOrderReports Sub;
    typedef CAlgoMiscInfo Misc;
    typedef CAlgoActionRecord Act;
    return {
        {"ReportDefault", 20302, on<Rep>([](Rep&) {}), ""},
        // The enumeration's default is 0, so its largest value is a change...
        {"ReportTaskStatusAtIntMax", 20302,
         on<Rep>([](Rep& r) { r.m_eTaskStatus = static_cast<ETaskFlowOperation>(INT_MAX); }), intEl("29", INT_MAX)},
        // ... while an int at 2147483647 is at its default.
        {"ReportOrderQtyAtIntMax", 20302, on<Rep>([](Rep& r) { r.m_nOrderQty = INT_MAX; }), ""},
        {"ReportOrderQtyZero", 20302, on<Rep>([](Rep& r) { r.m_nOrderQty = 0; }), intEl("14", 0)},
        {"ReportTaskStatusSetToZero", 20302,
         on<Rep>([](Rep& r) { r.m_eTaskStatus = static_cast<ETaskFlowOperation>(0); }), ""},
        {"ReportTaskStatusOutsideTheEnumerators", 20302,
         on<Rep>([](Rep& r) { r.m_eTaskStatus = static_cast<ETaskFlowOperation>(-5); }), intEl("29", -5)},
        {"ReportCancelFalse", 20302, on<Rep>([](Rep& r) { r.m_bCancelSingleOrder = false; }), ""},
        {"ReportCancelTrue", 20302, on<Rep>([](Rep& r) { r.m_bCancelSingleOrder = true; }), boolEl("30", true)},
        {"ReportRateAtTheLargestDouble", 20302, on<Rep>([](Rep& r) { r.m_dRealMktRate = DBL_MAX; }), ""},
        {"ReportRateZero", 20302, on<Rep>([](Rep& r) { r.m_dRealMktRate = 0.0; }), dblEl("31", 0.0)},
        {"ReportTextSetAndCleared", 20302,
         on<Rep>([](Rep& r) {
             r.m_strRefInfo = "ui";
             r.m_strRefInfo.clear();
         }),
         ""},
        {"ReportSeveralInPositionOrder", 20302,
         on<Rep>([](Rep& r) {
             r.m_strPauseResumeFlag = "P";
             r.m_nTImeInForce = 0;
             r.m_strSenderCompID = "S1";
             r.m_dAvgPx = 10.5;
         }),
         strEl("1", "S1") + dblEl("5", 10.5) + intEl("21", 0) + strEl("33", "P")},

        {"ChildDefault", 20303, on<Sub>([](Sub&) {}), ""},
        {"ChildManualTrue", 20303, on<Sub>([](Sub& r) { r.m_bManualOrder = true; }), boolEl("29", true)},
        {"ChildManualSetAndCleared", 20303,
         on<Sub>([](Sub& r) {
             r.m_bManualOrder = true;
             r.m_bManualOrder = false;
         }),
         ""},
        {"ChildOrderQtyAtIntMax", 20303, on<Sub>([](Sub& r) { r.m_nOrderQty = INT_MAX; }), ""},
        {"ChildOrderQtyZero", 20303, on<Sub>([](Sub& r) { r.m_nOrderQty = 0; }), intEl("12", 0)},
        {"ChildTimeInForce", 20303, on<Sub>([](Sub& r) { r.m_nTImeInForce = 3; }), intEl("19", 3)},
        {"ChildTextSetAndCleared", 20303,
         on<Sub>([](Sub& r) {
             r.m_strOrigSendTime = "09:30:00";
             r.m_strOrigSendTime = "";
         }),
         ""},

        {"MiscDefault", 20304, on<Misc>([](Misc&) {}), ""},
        {"MiscOneText", 20304, on<Misc>([](Misc& r) { r.m_strMDStatus = "up"; }), strEl("3", "up")},
        {"MiscTextsSetAndCleared", 20304,
         on<Misc>([](Misc& r) {
             r.m_strFIXStatus = r.m_strAlgoStats = r.m_strOtherInfo = r.m_strMDStatus = "x";
             r.m_strFIXStatus = r.m_strAlgoStats = r.m_strOtherInfo = r.m_strMDStatus = "";
         }),
         ""},
        {"MiscFirstAndThird", 20304,
         on<Misc>([](Misc& r) {
             r.m_strOtherInfo = "o";
             r.m_strFIXStatus = "f";
         }),
         strEl("0", "f") + strEl("2", "o")},

        {"ActionDefault", 20311, on<Act>([](Act&) {}), ""},
        {"ActionTypeZero", 20311, on<Act>([](Act& r) { r.m_nActionType = 0; }), intEl("0", 0)},
        {"ActionTypeAtIntMax", 20311, on<Act>([](Act& r) { r.m_nActionType = INT_MAX; }), ""},
        {"ActionTextSetAndCleared", 20311,
         on<Act>([](Act& r) {
             r.m_strText = "why";
             r.m_strText = "";
         }),
         ""},
        {"ActionLastMember", 20311, on<Act>([](Act& r) { r.m_strOtherInfo = "other"; }), strEl("10", "other")},
    };
}

class ReportFormatTwo : public ReportsWithParam<V2Case> {};

TEST_P(ReportFormatTwo, WritesExactlyTheChangedMembers) {
    const boost::shared_ptr<IData> r = fresh(GetParam().typeId);
    GetParam().change(*r);
    EXPECT_EQ(hex(body(r->toBSON(BSON_V2))), hex(GetParam().elements));
}

INSTANTIATE_TEST_SUITE_P(Records, ReportFormatTwo, ::testing::ValuesIn(v2Cases()), ByName());

TEST_F(Reports, ForcedFormatTwoWritesEveryMemberKeyedByPosition) {
    const struct {
        int typeId;
        int members;
    } types[] = {{20302, 34}, {20303, 30}, {20304, 4}, {20311, 11}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.typeId);
        const bson::BSONObj all = fresh(t.typeId)->toBSON(BSON_V2, true);
        int i = 0;
        for (bson::BSONObjIterator it(all); it.more(); ++i) EXPECT_EQ(it.next().fieldName(), std::to_string(i));
        EXPECT_EQ(i, t.members);
    }
}

// ---- format v1: every member, whatever it holds

struct V1Case {
    const char* name;
    boost::shared_ptr<IData> record;
    std::string json;  // the v1 document as the display shows it
};

void PrintTo(const V1Case& c, std::ostream* os) { *os << c.name; }

// A default child report in format v1, as the display shows it.
const std::string kChildDefaultJson =
    R"({ "m_strBegin" : "", "m_strSenderCompID" : "", "m_strTargetCompID" : "", )"
    R"("m_strMessageType" : "", "m_dAvgPx" : 1.7976931348623157e+308, "m_strClOrdID" : "", )"
    R"("m_nCumDealQty" : 2147483647, "m_strExecID" : "", "m_strExecTransType" : "", )"
    R"("m_dLastPx" : 1.7976931348623157e+308, "m_nLastShares" : 2147483647, "m_strOrderID" : "", )"
    R"("m_nOrderQty" : 2147483647, "m_strOrdStatus" : "", "m_strOrdType" : "", )"
    R"("m_strOrigClOrdID" : "", "m_dPrice" : 1.7976931348623157e+308, "m_strSide" : "", )"
    R"("m_strSymbol" : "", "m_nTImeInForce" : 2147483647, "m_strTransactTime" : "", )"
    R"("m_strExecType" : "", "m_nLeavesQty" : 2147483647, "m_strSecurityType" : "", )"
    R"("m_strSecurityExchange" : "", "m_strSecondaryClOrdID" : "", "m_strOrigSendTime" : "", )"
    R"("m_strText" : "", "m_strRefInfo" : "", "m_bManualOrder" : false })";

// The text with its first `from` replaced by `to`; `from` must be there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("not in the text: " + from);
    return text.replace(at, from.size(), to);
}

std::vector<V1Case> v1Cases() {
    qvtest::registerAll();
    boost::shared_ptr<CAlgoActionRecord> action(new CAlgoActionRecord);
    action->m_nActionType = 0;
    action->m_strActionName = "pause";
    action->m_strOtherInfo = "o";
    boost::shared_ptr<CSubOrderReports> manual(new CSubOrderReports);
    manual->m_bManualOrder = true;
    manual->m_nTImeInForce = -1;
    return {
        {"ReportDefault", fresh(20302),
         R"({ "m_strBegin" : "", "m_strSenderCompID" : "", "m_strTargetCompID" : "", )"
         R"("m_strMessageType" : "", "m_strAccountID" : "", "m_dAvgPx" : 1.7976931348623157e+308, )"
         R"("m_strClOrdID" : "", "m_nCumDealQty" : 2147483647, "m_strExecID" : "", )"
         R"("m_strExecTransType" : "", "m_strLastMkt" : "", "m_dLastPx" : 1.7976931348623157e+308, )"
         R"("m_nLastShares" : 2147483647, "m_strOrderID" : "", "m_nOrderQty" : 2147483647, )"
         R"("m_strOrdStatus" : "", "m_strOrdType" : "", "m_dPrice" : 1.7976931348623157e+308, )"
         R"("m_strSide" : "", "m_strSymbol" : "", "m_strText" : "", "m_nTImeInForce" : 2147483647, )"
         R"("m_strTransactTime" : "", "m_strExecType" : "", "m_nLeavesQty" : 2147483647, )"
         R"("m_dCashOrderQty" : 1.7976931348623157e+308, "m_strSecurityType" : "", )"
         R"("m_strSecurityExchange" : "", "m_strSecondaryClOrdID" : "", "m_eTaskStatus" : 0, )"
         R"("m_bCancelSingleOrder" : false, "m_dRealMktRate" : 1.7976931348623157e+308, )"
         R"("m_strRefInfo" : "", "m_strPauseResumeFlag" : "" })"},
        {"ChildDefault", fresh(20303), kChildDefaultJson},
        {"ChildManual", manual,
         replaced(replaced(kChildDefaultJson, R"("m_nTImeInForce" : 2147483647)", R"("m_nTImeInForce" : -1)"),
                  R"("m_bManualOrder" : false)", R"("m_bManualOrder" : true)")},
        {"MiscDefault", fresh(20304),
         R"({ "m_strFIXStatus" : "", "m_strAlgoStats" : "", "m_strOtherInfo" : "", "m_strMDStatus" : "" })"},
        {"ActionDefault", fresh(20311),
         R"({ "m_nActionType" : 2147483647, "m_strActionName" : "", "m_strSymbol" : "", "m_strSide" : "", )"
         R"("m_strStrategyName" : "", "m_strSecondaryClOrdID" : "", "m_strAccountID" : "", )"
         R"("m_strActionOwner" : "", "m_strActionTime" : "", "m_strText" : "", "m_strOtherInfo" : "" })"},
        {"ActionFilled", action,
         R"({ "m_nActionType" : 0, "m_strActionName" : "pause", "m_strSymbol" : "", "m_strSide" : "", )"
         R"("m_strStrategyName" : "", "m_strSecondaryClOrdID" : "", "m_strAccountID" : "", )"
         R"("m_strActionOwner" : "", "m_strActionTime" : "", "m_strText" : "", "m_strOtherInfo" : "o" })"},
    };
}

class ReportFormatOne : public ReportsWithParam<V1Case> {};

TEST_P(ReportFormatOne, WritesEveryMemberUnderItsName) {
    EXPECT_EQ(GetParam().record->toBSON(BSON_V1).jsonString(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Records, ReportFormatOne, ::testing::ValuesIn(v1Cases()), ByName());

// The display above does not show the bytes: the flag, the enumeration and
// an empty string byte for byte.
TEST_F(Reports, FormatOneElementsByteForByte) {
    const std::string report = bytesOf(fresh(20302)->toBSON(BSON_V1));
    for (const std::string& element :
         {intEl("m_eTaskStatus", 0), boolEl("m_bCancelSingleOrder", false), strEl("m_strRefInfo", ""),
          intEl("m_nTImeInForce", INT_MAX), dblEl("m_dRealMktRate", DBL_MAX)})
        EXPECT_NE(report.find(element), std::string::npos) << hex(element);
}

// ---- reading: odd elements

struct ReadCase {
    const char* name;
    int typeId;
    EBsonFormat format;
    std::string elements;
    std::function<void(IData&)> check;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

template <class R>
std::function<void(IData&)> expect(std::function<void(const R&)> f) {
    return [f](IData& d) { f(as<R>(d)); };
}

std::string longEl(const char* key, long long v) {
    return el(0x12, key, std::string(reinterpret_cast<const char*>(&v), 8));
}

std::vector<ReadCase> readCases() {
    typedef CSingleOrderReport Rep;
    typedef CSubOrderReports Sub;
    typedef CAlgoMiscInfo Misc;
    typedef CAlgoActionRecord Act;
    // Each flag row sets the flag first, so "false" means the element set it.
    return {
        {"ManualFromInt32IsFalse", 20303, BSON_V1, boolEl("m_bManualOrder", true) + intEl("m_bManualOrder", 1),
         expect<Sub>([](const Sub& r) { EXPECT_FALSE(r.m_bManualOrder); })},
        {"ManualFromInt32IsFalseV2", 20303, BSON_V2, boolEl("29", true) + intEl("29", 1),
         expect<Sub>([](const Sub& r) { EXPECT_FALSE(r.m_bManualOrder); })},
        {"ManualFromDoubleIsFalse", 20303, BSON_V1, boolEl("m_bManualOrder", true) + dblEl("m_bManualOrder", 1.0),
         expect<Sub>([](const Sub& r) { EXPECT_FALSE(r.m_bManualOrder); })},
        {"ManualFromStringIsFalse", 20303, BSON_V2, boolEl("29", true) + strEl("29", "true"),
         expect<Sub>([](const Sub& r) { EXPECT_FALSE(r.m_bManualOrder); })},
        {"ManualFromBoolByteTwoIsTrue", 20303, BSON_V2, el(0x08, "29", "\x02"),
         expect<Sub>([](const Sub& r) { EXPECT_TRUE(r.m_bManualOrder); })},
        {"CancelFromInt32IsFalse", 20302, BSON_V1,
         boolEl("m_bCancelSingleOrder", true) + intEl("m_bCancelSingleOrder", 1),
         expect<Rep>([](const Rep& r) { EXPECT_FALSE(r.m_bCancelSingleOrder); })},
        {"CancelFromInt32IsFalseV2", 20302, BSON_V2, boolEl("30", true) + intEl("30", 1),
         expect<Rep>([](const Rep& r) { EXPECT_FALSE(r.m_bCancelSingleOrder); })},
        // The task status takes whatever the int reader gives, named or not.
        {"TaskStatusOutsideTheEnumerators", 20302, BSON_V1, intEl("m_eTaskStatus", 12345),
         expect<Rep>([](const Rep& r) { EXPECT_EQ(static_cast<int>(r.m_eTaskStatus), 12345); })},
        {"TaskStatusNegative", 20302, BSON_V2, intEl("29", -7),
         expect<Rep>([](const Rep& r) { EXPECT_EQ(static_cast<int>(r.m_eTaskStatus), -7); })},
        {"TaskStatusAtIntMax", 20302, BSON_V2, intEl("29", INT_MAX),
         expect<Rep>([](const Rep& r) { EXPECT_EQ(static_cast<int>(r.m_eTaskStatus), INT_MAX); })},
        {"TaskStatusFromDoubleTruncates", 20302, BSON_V1, dblEl("m_eTaskStatus", 2.9),
         expect<Rep>([](const Rep& r) { EXPECT_EQ(static_cast<int>(r.m_eTaskStatus), 2); })},
        {"TaskStatusFromInt64KeepsLow32Bits", 20302, BSON_V1, longEl("m_eTaskStatus", (1LL << 32) + 6),
         expect<Rep>([](const Rep& r) { EXPECT_EQ(static_cast<int>(r.m_eTaskStatus), 6); })},
        {"TaskStatusFromStringIsZero", 20302, BSON_V2, intEl("29", 4) + strEl("29", "4"),
         expect<Rep>([](const Rep& r) { EXPECT_EQ(static_cast<int>(r.m_eTaskStatus), 0); })},
        {"TimeInForceUnderItsCapitalI", 20303, BSON_V1, intEl("m_nTImeInForce", 1) + intEl("m_nTimeInForce", 2),
         expect<Sub>([](const Sub& r) { EXPECT_EQ(r.m_nTImeInForce, 1); })},
        {"ActionTypeFromStringIsZero", 20311, BSON_V2, strEl("0", "7"),
         expect<Act>([](const Act& r) { EXPECT_EQ(r.m_nActionType, 0); })},
        {"MiscTextFromInt32StaysAsItWas", 20304, BSON_V1, strEl("m_strFIXStatus", "up") + intEl("m_strFIXStatus", 1),
         expect<Misc>([](const Misc& r) { EXPECT_EQ(r.m_strFIXStatus, "up"); })},
        {"MiscTextCutAtItsNul", 20304, BSON_V2, strEl("3", "feed\0late"s),
         expect<Misc>([](const Misc& r) { EXPECT_EQ(r.m_strMDStatus, "feed"); })},
        {"PositionPastTheLastMemberIsSkipped", 20304, BSON_V2, strEl("4", "x") + strEl("2", "kept"),
         expect<Misc>([](const Misc& r) {
             EXPECT_EQ(r.m_strOtherInfo, "kept");
             EXPECT_EQ(r.m_strMDStatus, "");
         })},
    };
}

class ReportReading : public ReportsWithParam<ReadCase> {};

TEST_P(ReportReading, IsLenient) {
    const std::string bytes = doc(GetParam().elements);
    const boost::shared_ptr<IData> r =
        TypeManager::instance()->createFromBson(GetParam().typeId, bson::BSONObj(bytes.data(), bytes.size()),
                                                GetParam().format);
    ASSERT_TRUE(r);
    GetParam().check(*r);
}

INSTANTIATE_TEST_SUITE_P(Records, ReportReading, ::testing::ValuesIn(readCases()), ByName());

// ---- the road through the TypeManager

struct RoadCase {
    const char* name;
    boost::shared_ptr<IData> record;
    std::string key;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

std::vector<RoadCase> roadCases() {
    boost::shared_ptr<CSingleOrderReport> report(new CSingleOrderReport);
    report->m_strBegin = "FIX.4.2";
    report->m_strSenderCompID = "QV____01";
    report->m_strClOrdID = "20240102-0001";
    report->m_nCumDealQty = 1500;
    report->m_dAvgPx = 10.235;
    report->m_nLeavesQty = 0;
    report->m_nTImeInForce = 0;
    report->m_eTaskStatus = static_cast<ETaskFlowOperation>(12345);
    report->m_bCancelSingleOrder = true;
    report->m_dRealMktRate = 0.125;
    report->m_strRefInfo = "\xD6\xD0\xD0\xC5\xD6\xA4\xC8\xAF";  // GBK text passes as bytes
    report->m_strInfo = "not written";

    boost::shared_ptr<CSubOrderReports> sub(new CSubOrderReports);
    sub->m_strSenderCompID = "";
    sub->m_strOrigClOrdID = "orig";
    sub->m_nOrderQty = -1;
    sub->m_dPrice = -0.5;
    sub->m_strOrigSendTime = "09:30:00.123";
    sub->m_bManualOrder = true;

    boost::shared_ptr<CAlgoMiscInfo> misc(new CAlgoMiscInfo);
    misc->m_strFIXStatus = "connected";
    misc->m_strAlgoStats = "3/12";
    misc->m_strMDStatus = "____";

    boost::shared_ptr<CAlgoActionRecord> action(new CAlgoActionRecord);
    action->m_nActionType = 0;
    action->m_strActionName = "cancel";
    action->m_strSecondaryClOrdID = "P-1";
    action->m_strActionTime = "2024-01-02 09:31:00";
    action->m_strOtherInfo = "x";
    return {{"Report", report, "QV____01"}, {"Child", sub, ""}, {"Misc", misc, ""}, {"Action", action, ""}};
}

class ReportRoad : public ReportsWithParam<std::tuple<RoadCase, EBsonFormat>> {};

TEST_P(ReportRoad, FromBsonToTheSameRecordAndBytes) {
    const RoadCase& c = std::get<0>(GetParam());
    const EBsonFormat format = std::get<1>(GetParam());
    const int typeId = c.record->getStructDes().m_nTypeId;
    const bson::BSONObj written = c.record->toBSON(format);
    const std::string bytes = bytesOf(written);  // as it arrives from outside

    const boost::shared_ptr<IData> back =
        TypeManager::instance()->createFromBson(typeId, bson::BSONObj(bytes.data(), bytes.size()), format);
    ASSERT_TRUE(back);
    EXPECT_EQ(typeid(*back), typeid(*c.record));
    EXPECT_TRUE(back->isEqual(c.record.get())) << back->toString();
    EXPECT_EQ(back->m_strInfo, "");  // the info text is not part of the document
    EXPECT_EQ(hex(bytesOf(back->toBSON(format))), hex(bytes));
    EXPECT_EQ(back->getKey(), c.key);

    const boost::shared_ptr<IData> copy = back->copy();
    EXPECT_NE(copy.get(), back.get());
    EXPECT_TRUE(copy->isEqual(back.get()));
    const boost::shared_ptr<IData> assigned = fresh(typeId);
    assigned->assign(c.record.get());
    EXPECT_TRUE(assigned->isEqual(c.record.get()));
}

std::string roadName(const ::testing::TestParamInfo<std::tuple<RoadCase, EBsonFormat>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == BSON_V1 ? "V1" : "V2");
}

INSTANTIATE_TEST_SUITE_P(Records, ReportRoad,
                         ::testing::Combine(::testing::ValuesIn(roadCases()), ::testing::Values(BSON_V1, BSON_V2)),
                         roadName);

TEST_F(Reports, CopiesTakeTheMembersAndTheInfoText) {
    const boost::shared_ptr<IData> sample = roadCases()[0].record;
    const CSingleOrderReport& report = dynamic_cast<const CSingleOrderReport&>(*sample);
    const CSingleOrderReport copied(report);
    EXPECT_TRUE(copied == report);
    EXPECT_EQ(copied.m_strInfo, "not written");
    EXPECT_EQ(static_cast<int>(copied.m_eTaskStatus), 12345);

    CSubOrderReports sub;
    sub.m_bManualOrder = true;
    CSubOrderReports target;
    target = sub;
    EXPECT_TRUE(target.m_bManualOrder);
    EXPECT_TRUE(target == sub);
    target.m_bManualOrder = false;
    EXPECT_FALSE(target == sub);

    std::ostringstream os;
    os << "log";
    EXPECT_EQ(CSingleOrderReport().toLogStream(os).str(), "log");
}

// ---- descriptors

struct DesCase {
    const char* name;
    int typeId;
    int fieldId;
    int code;
    const char* typeText;
    const char* member;
    double weight;
    std::string gbk;  // the description's bytes in code page 936
    int offset;       // measured on a real record
};

void PrintTo(const DesCase& c, std::ostream* os) { *os << c.name; }

template <class R, class V>
int offsetOf(V R::*member) {
    const R r;
    return static_cast<int>(reinterpret_cast<const char*>(&(r.*member)) - reinterpret_cast<const char*>(&r));
}

std::vector<DesCase> desCases() {
    typedef CSingleOrderReport Rep;
    typedef CSubOrderReports Sub;
    return {
        {"ReportTaskStatus", 20302, 2030230, 6, "qvcore::ETaskFlowOperation", "m_eTaskStatus", 2.0,
         "\xC4\xB8\xB5\xA5\xD7\xB4\xCC\xAC", offsetOf(&Rep::m_eTaskStatus)},  // 母单状态
        {"ReportCancel", 20302, 2030231, 1, "bool", "m_bCancelSingleOrder", 2.0, "\xCA\xC7\xB7\xF1\xB3\xB7\xB5\xA5",
         offsetOf(&Rep::m_bCancelSingleOrder)},  // 是否撤单
        // 其它参考信息（主要供界面使用）, full-width parentheses included
        {"ReportRefInfo", 20302, 2030233, 5, "std::string", "m_strRefInfo", 2.0,
         "\xC6\xE4\xCB\xFC\xB2\xCE\xBF\xBC\xD0\xC5\xCF\xA2\xA3\xA8\xD6\xF7\xD2\xAA\xB9\xA9\xBD\xE7\xC3\xE6\xCA\xB9\xD3"
         "\xC3\xA3\xA9",
         offsetOf(&Rep::m_strRefInfo)},
        {"ReportSender", 20302, 2030202, 5, "std::string", "m_strSenderCompID", 2.0, "\xB7\xA2\xCB\xCD" "SenderID",
         offsetOf(&Rep::m_strSenderCompID)},  // 发送SenderID
        {"ReportTimeInForce", 20302, 2030222, 2, "int", "m_nTImeInForce", 2.0, "\xD3\xD0\xD0\xA7\xC0\xE0\xD0\xCD",
         offsetOf(&Rep::m_nTImeInForce)},  // 有效类型
        {"ReportRate", 20302, 2030232, 4, "double", "m_dRealMktRate", 2.0, "\xCA\xB5\xBC\xCA\xD5\xBC\xB1\xC8",
         offsetOf(&Rep::m_dRealMktRate)},  // 实际占比
        {"ChildManual", 20303, 2030330, 1, "bool", "m_bManualOrder", 1.0,
         "\xC8\xCB\xB9\xA4\xB8\xC9\xD4\xA4\xCE\xAF\xCD\xD0", offsetOf(&Sub::m_bManualOrder)},  // 人工干预委托
        {"ChildRefInfo", 20303, 2030329, 5, "std::string", "m_strRefInfo", 2.0,
         "\xC4\xDA\xB2\xBF\xB2\xCE\xBF\xBC\xD0\xC5\xCF\xA2", offsetOf(&Sub::m_strRefInfo)},  // 内部参考信息
        {"ChildTimeInForce", 20303, 2030320, 2, "int", "m_nTImeInForce", 2.0, "\xD3\xD0\xD0\xA7\xC0\xE0\xD0\xCD",
         offsetOf(&Sub::m_nTImeInForce)},
        // FIX连接状态信息
        {"MiscFixStatus", 20304, 2030401, 5, "std::string", "m_strFIXStatus", 2.0,
         "FIX\xC1\xAC\xBD\xD3\xD7\xB4\xCC\xAC\xD0\xC5\xCF\xA2", offsetOf(&CAlgoMiscInfo::m_strFIXStatus)},
        // 实时行情更新信息
        {"MiscMdStatus", 20304, 2030404, 5, "std::string", "m_strMDStatus", 2.0,
         "\xCA\xB5\xCA\xB1\xD0\xD0\xC7\xE9\xB8\xFC\xD0\xC2\xD0\xC5\xCF\xA2", offsetOf(&CAlgoMiscInfo::m_strMDStatus)},
        {"ActionType", 20311, 2031101, 2, "int", "m_nActionType", 2.0, "\xB2\xD9\xD7\xF7\xC0\xE0\xD0\xCD",
         offsetOf(&CAlgoActionRecord::m_nActionType)},  // 操作类型
        {"ActionOtherInfo", 20311, 2031111, 5, "std::string", "m_strOtherInfo", 2.0, "\xC6\xE4\xCB\xFC\xD0\xC5\xCF\xA2",
         offsetOf(&CAlgoActionRecord::m_strOtherInfo)},  // 其它信息
    };
}

class ReportDescriptor : public ReportsWithParam<DesCase> {};

TEST_P(ReportDescriptor, HoldsTheMembersColumns) {
    const DesCase& c = GetParam();
    const FieldDes& f = fresh(c.typeId)->getStructDes().getFieldDes(c.fieldId);
    EXPECT_EQ(f.m_nId, c.fieldId);
    EXPECT_EQ(static_cast<int>(f.m_eType), c.code);
    EXPECT_EQ(hex(f.m_strDesc), hex(c.gbk));
    EXPECT_EQ(f.m_dWeight, c.weight);
    EXPECT_EQ(f.m_strTypeName, c.typeText);
    EXPECT_EQ(f.m_strName, c.member);
    EXPECT_EQ(f.m_nOffset, c.offset);
    // The accessor in the entry is the member's: forced v2 writes it under
    // its position.
    const boost::shared_ptr<IData> r = fresh(c.typeId);
    bson::BSONObjBuilder b;
    f.m_pParser->appendField_v2(b, r.get(), true);
    EXPECT_EQ(b.obj().begin().next().fieldName(), std::to_string(c.fieldId % 100 - 1));
}

INSTANTIATE_TEST_SUITE_P(Records, ReportDescriptor, ::testing::ValuesIn(desCases()), ByName());

TEST_F(Reports, DescriptorsOfTheFourTypes) {
    const struct {
        int typeId;
        const char* name;
        std::size_t fields;
        int first, last;
        std::size_t size;
    } types[] = {{20302, "CSingleOrderReport", 34, 2030201, 2030234, sizeof(CSingleOrderReport)},
                 {20303, "CSubOrderReports", 30, 2030301, 2030330, sizeof(CSubOrderReports)},
                 {20304, "CAlgoMiscInfo", 4, 2030401, 2030404, sizeof(CAlgoMiscInfo)},
                 {20311, "CAlgoActionRecord", 11, 2031101, 2031111, sizeof(CAlgoActionRecord)}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        const StructDes& d = fresh(t.typeId)->getStructDes();
        EXPECT_EQ(d.m_nTypeId, t.typeId);
        EXPECT_EQ(d.m_nParentTypeId, -1);
        EXPECT_EQ(d.m_strName, t.name);
        ASSERT_EQ(d.m_mFields.size(), t.fields);
        EXPECT_EQ(d.m_mFields.begin()->first, t.first);
        EXPECT_EQ(d.m_mFields.rbegin()->first, t.last);
        EXPECT_EQ(TypeManager::instance()->getStructDes(t.typeId).m_strName, t.name);

        int previousOffset = static_cast<int>(sizeof(IData)) - 1;
        int id = t.first;
        for (const auto& entry : d.m_mFields) {
            const FieldDes& f = entry.second;
            SCOPED_TRACE(f.m_strName);
            EXPECT_EQ(entry.first, id++);  // no gaps
            EXPECT_EQ(f.m_nId, entry.first);
            EXPECT_EQ(f.m_dWeight, entry.first == 2030330 ? 1.0 : 2.0);
            EXPECT_EQ(f.m_nAttr, 0);
            EXPECT_EQ(f.m_nRefTypeId, -1);
            EXPECT_EQ(f.m_strValueList, "");
            EXPECT_TRUE(f.m_mFlags.empty());
            EXPECT_TRUE(f.m_mIntLists.empty());
            EXPECT_FALSE(f.m_bFlag);
            EXPECT_FALSE(f.m_strDesc.empty());
            // Declaration order: each member lies after the one before, inside the record.
            EXPECT_GT(f.m_nOffset, previousOffset);
            EXPECT_LT(static_cast<std::size_t>(f.m_nOffset), t.size);
            previousOffset = f.m_nOffset;
        }
    }
}

}  // namespace

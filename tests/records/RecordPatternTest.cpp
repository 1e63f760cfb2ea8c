// The shape every record shares, shown on CSingleOrder and the test record:
// defaults, copying, assignment, comparison, cloning and key texts.

#include "CTestScalars.h"
#include "Registration.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/TypeManager.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <iomanip>

using namespace qvcore;

namespace {

TEST(RecordPattern, DefaultsComeFromTheMemberTable) {
    CSingleOrder o;
    EXPECT_EQ(o.m_strBegin, "");
    EXPECT_EQ(o.m_strAccKey, "");
    EXPECT_EQ(o.m_nOrderQty, INT_MAX);
    EXPECT_EQ(o.m_nTImeInForce, INT_MAX);
    EXPECT_EQ(o.m_dPrice, DBL_MAX);
    EXPECT_EQ(o.m_strInfo, "");

    CTestScalars t;
    EXPECT_EQ(t.m_eSide, static_cast<ETestSide>(-1));
    EXPECT_EQ(t.m_dZero, 0.0);
    EXPECT_TRUE(t.m_bActive);
}

TEST(RecordPattern, CopyTakesMembersAndInfoButNoOtherBaseState) {
    boost::shared_ptr<CSingleOrder> owned = boost::make_shared<CSingleOrder>();
    owned->m_strSymbol = "600000";
    owned->m_nOrderQty = 100;
    owned->m_strInfo = "from the host";
    ASSERT_EQ(owned->shared_from_this(), owned);

    CSingleOrder copy(*owned);
    EXPECT_EQ(copy.m_strSymbol, "600000");
    EXPECT_EQ(copy.m_nOrderQty, 100);
    EXPECT_EQ(copy.m_strInfo, "from the host");
    // The copy is not owned by the source's pointer.
    EXPECT_THROW(copy.shared_from_this(), boost::bad_weak_ptr);
}

TEST(RecordPattern, CloneIsADeepCopyOfTheConcreteClass) {
    qvtest::registerAll();
    CSingleOrder o;
    o.m_strSide = "1";
    o.m_strInfo = "x";
    boost::shared_ptr<IData> c = o.copy();
    ASSERT_TRUE(dynamic_cast<CSingleOrder*>(c.get()));
    EXPECT_EQ(c.use_count(), 1);
    EXPECT_TRUE(o == static_cast<CSingleOrder&>(*c));
    EXPECT_EQ(c->m_strInfo, "x");
    static_cast<CSingleOrder&>(*c).m_strSide = "2";
    EXPECT_EQ(o.m_strSide, "1");
}

TEST(RecordPattern, AssignmentAndComparisonGoThroughTheFramework) {
    qvtest::registerAll();
    CSingleOrder a, b;
    b.m_strClOrdID = "A1";
    b.m_dPrice = 10.5;
    b.m_strInfo = "info";
    EXPECT_FALSE(a == b);
    CSingleOrder& self = (a = b);
    EXPECT_EQ(&self, &a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.m_strClOrdID, "A1");
    EXPECT_EQ(a.m_strInfo, "info");
    a.m_dPrice = 10.5 + 1e-9;  // within tolerance
    EXPECT_TRUE(a == b);
    const CSingleOrder& same = a;
    a = same;  // self-assignment
    EXPECT_EQ(a.m_strClOrdID, "A1");
}

TEST(RecordPattern, LogTextIsEmpty) {
    std::ostringstream os;
    os << "before";
    CSingleOrder o;
    o.m_strSenderCompID = "S";
    EXPECT_EQ(&o.toLogStream(os), &os);
    EXPECT_EQ(os.str(), "before");
}

TEST(KeyText, DefaultOrderIsEightUnderscores) {
    CSingleOrder o;
    EXPECT_EQ(o.getKey(), "________");
    EXPECT_EQ(CSingleOrder::genKey("", "", ""), "________");
}

TEST(KeyText, MadeOfSenderMarginFlagAndStrategyOnly) {
    CSingleOrder a;
    a.m_strSenderCompID = "QV01";
    a.m_strMarginTradeType = "0";
    a.m_strStrategyName = "TWAP";
    CSingleOrder b(a);
    b.m_strClOrdID = "other";
    b.m_strAccountID = "acc";
    b.m_strSymbol = "600000";
    b.m_nOrderQty = 5;
    EXPECT_EQ(a.getKey(), "QV01____0____TWAP");
    EXPECT_EQ(b.getKey(), a.getKey());
    EXPECT_EQ(CSingleOrder::genKey("QV01", "0", "TWAP"), a.getKey());
}

TEST(KeyText, IsAppendedToWhatTheStreamHolds) {
    CSingleOrder o;
    o.m_strSenderCompID = "S";
    std::ostringstream os;
    os << "prefix|";
    EXPECT_EQ(&o.toStream(os), &os);
    EXPECT_EQ(os.str(), "prefix|S________");
}

TEST(KeyText, SeparatorInsideAMemberIsNotEscaped) {
    EXPECT_EQ(CSingleOrder::genKey("a____b", "c", "d"), CSingleOrder::genKey("a", "b____c", "d"));
}

TEST(KeyText, StringsIgnoreStreamFormattingNumbersFollowIt) {
    CTestScalars t;
    t.m_strName = "n";
    t.m_nCount = INT_MAX;
    t.m_eSide = static_cast<ETestSide>(-42);
    EXPECT_EQ(t.getKey(), "n____2147483647____-42");
    EXPECT_EQ(CTestScalars::genKey("n", INT_MAX, static_cast<ETestSide>(-42)), t.getKey());

    std::ostringstream os;
    os << std::setw(6);
    t.m_nCount = 255;
    t.toStream(os);  // the width is the caller's, and strings are written exactly
    EXPECT_EQ(os.str(), "n____   255____-42");
}

TEST(Descriptor, EmptyBeforeRegistration) {
    // CTest runs each case in a process of its own; run as a whole binary,
    // an earlier case may have registered already.
    if (TypeManager::instance()->isRegistered(CSingleOrder::TYPE_ID)) GTEST_SKIP() << "registered earlier";
    const StructDes& d = CSingleOrder().getStructDes();
    EXPECT_EQ(&d, &CSingleOrder::s_desc);
    EXPECT_EQ(d.m_nTypeId, -1);
    EXPECT_EQ(d.m_strName, "");
    EXPECT_TRUE(d.m_mFields.empty());
}

}  // namespace

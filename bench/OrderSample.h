#pragma once

// The benchmarks' own view of a parent order: the 26 members of CSingleOrder
// as a plain struct (23 std::string, 2 int, 1 double), the values every
// benchmark writes and reads, and the list the floors are expanded from.
//
// The list below is written out here rather than taken from the library's
// member table, so the floors do not lean on the library's machinery; the
// byte checks in each benchmark catch any drift between the two.

#include <qvcore/CSingleOrder.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

// QVB_MEMBER(pos, name, kind): kind is Str, Int or Dbl. Positions are the
// format-v2 keys, names the format-v1 keys.
#define QVB_ORDER_MEMBERS(X)            \
    X(0, m_strBegin, Str)               \
    X(1, m_strSenderCompID, Str)        \
    X(2, m_strTargetCompID, Str)        \
    X(3, m_strMessageType, Str)         \
    X(4, m_strClOrdID, Str)             \
    X(5, m_strAccountID, Str)           \
    X(6, m_strOrigClOrdID, Str)         \
    X(7, m_strSecondaryClOrdID, Str)    \
    X(8, m_strSymbol, Str)              \
    X(9, m_strExDestination, Str)       \
    X(10, m_strSide, Str)               \
    X(11, m_strOpenClose, Str)          \
    X(12, m_strMarginTradeType, Str)    \
    X(13, m_strTransactTime, Str)       \
    X(14, m_nOrderQty, Int)             \
    X(15, m_strOrdType, Str)            \
    X(16, m_dPrice, Dbl)                \
    X(17, m_strCurrency, Str)           \
    X(18, m_nTImeInForce, Int)          \
    X(19, m_strText, Str)               \
    X(20, m_strStrategyName, Str)       \
    X(21, m_strStrategyParam, Str)      \
    X(22, m_strRebalanceFlag, Str)      \
    X(23, m_strPauseResumeFlag, Str)    \
    X(24, m_strOrigFixMsg, Str)         \
    X(25, m_strAccKey, Str)

namespace qvbench {

typedef std::string Str_t;
typedef int Int_t;
typedef double Dbl_t;

const int kOrderMembers = 26;

// Same members, same defaults as the record (text empty, numbers at the
// largest value of their type), nothing else.
struct PlainOrder {
#define QVB_DECLARE(pos, name, kind) kind##_t name = kind##Default();
    static std::string StrDefault() { return std::string(); }
    static int IntDefault() { return INT_MAX; }
    static double DblDefault() { return DBL_MAX; }
    QVB_ORDER_MEMBERS(QVB_DECLARE)
#undef QVB_DECLARE
};

// A realistic order: FIX-style fields of 1 to ~40 bytes, a strategy-parameter
// string and the raw FIX request of a few hundred bytes each.
inline PlainOrder sampleOrder() {
    PlainOrder o;
    o.m_strBegin = "FIX.4.2";
    o.m_strSenderCompID = "QVALGO_DESK07";
    o.m_strTargetCompID = "SSE_GW_PROD_02";
    o.m_strMessageType = "D";
    o.m_strClOrdID = "20261231-093000125-000481";
    o.m_strAccountID = "310000412345";
    o.m_strOrigClOrdID = "20261231-092958004-000480";
    o.m_strSecondaryClOrdID = "SEC-7781-A";
    o.m_strSymbol = "600519";
    o.m_strExDestination = "XSHG";
    o.m_strSide = "1";
    o.m_strOpenClose = "O";
    o.m_strMarginTradeType = "0";
    o.m_strTransactTime = "20261231-09:30:00.125";
    o.m_nOrderQty = 120000;
    o.m_strOrdType = "2";
    o.m_dPrice = 1712.35;
    o.m_strCurrency = "CNY";
    o.m_nTImeInForce = 0;
    o.m_strText = "desk A rebalance, slice on VWAP curve 3";
    o.m_strStrategyName = "VWAP";
    o.m_strStrategyParam =
        "StartTime=09:30:00;EndTime=14:57:00;MaxPctVolume=0.15;MinPctVolume=0.02;"
        "Urgency=MEDIUM;LimitPrice=1725.00;WouldPrice=1699.00;AuctionOpen=N;"
        "AuctionClose=Y;MinFillQty=100;RoundLot=100;Curve=HIST_20D;"
        "ParticipateOnLimit=Y;CancelOnHalt=Y;I-Would=N;MaxChildQty=5000;"
        "ChildInterval=30s;Randomize=Y;PriceDeviationBps=35;";
    o.m_strRebalanceFlag = "0";
    o.m_strPauseResumeFlag = "R";
    o.m_strOrigFixMsg =
        "8=FIX.4.2\x01" "9=312\x01" "35=D\x01" "34=4812\x01" "49=QVALGO_DESK07\x01" "56=SSE_GW_PROD_02\x01"
        "52=20261231-09:30:00.125\x01" "11=20261231-093000125-000481\x01" "1=310000412345\x01"
        "41=20261231-092958004-000480\x01" "526=SEC-7781-A\x01" "55=600519\x01" "100=XSHG\x01"
        "54=1\x01" "77=O\x01" "544=0\x01" "60=20261231-09:30:00.125\x01" "38=120000\x01" "40=2\x01"
        "44=1712.35\x01" "15=CNY\x01" "59=0\x01" "58=desk A rebalance, slice on VWAP curve 3\x01"
        "847=VWAP\x01" "848=StartTime=09:30:00;EndTime=14:57:00;MaxPctVolume=0.15\x01" "10=187\x01";
    o.m_strAccKey = "310000412345@XSHG";
    return o;
}

inline void toRecord(const PlainOrder& p, qvcore::CSingleOrder& r) {
#define QVB_COPY(pos, name, kind) r.name = p.name;
    QVB_ORDER_MEMBERS(QVB_COPY)
#undef QVB_COPY
}

inline qvcore::CSingleOrder sampleRecord() {
    qvcore::CSingleOrder r;
    toRecord(sampleOrder(), r);
    return r;
}

// Exact member-wise equality (doubles by their bits' value, as they were copied).
inline bool sameMembers(const PlainOrder& p, const qvcore::CSingleOrder& r) {
#define QVB_SAME(pos, name, kind) \
    if (!(p.name == r.name)) return false;
    QVB_ORDER_MEMBERS(QVB_SAME)
#undef QVB_SAME
    return true;
}

// Stops the run: a floor that does not do the same work is no floor.
[[noreturn]] void fail(const std::string& what);

// Registers the library's records once (regist_QVAlgoStructs).
void registerRecords();

}  // namespace qvbench

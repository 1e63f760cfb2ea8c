#pragma once

#include <qvcore/Enumerations.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The statistics of one instrument within one algorithm task: identity of the
// task and the instrument, prices, fills, slippage against the market
// average and the arrival price, strategy and time window.
class QV_ALGO_API CAlgoTaskStockInfo : public IData {
public:
    enum { TYPE_ID = 20305 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoTaskStockInfo);

    // Key text: group ____ account ____ market ____ instrument ____ side ____
    // task ____ instruction ____ trading day ____ order type.
    static std::string genKey(int groupID, std::string accountID, std::string exchangeId, std::string instrumentId,
                              std::string side, int taskID, int cmdID, std::string tradingDay, EOrderType orderType);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoTaskStockInfo.def>
};

typedef boost::shared_ptr<CAlgoTaskStockInfo> CAlgoTaskStockInfoPtr;
// A map member's type: records by key, shared.
typedef std::map<std::string, CAlgoTaskStockInfoPtr> CAlgoTaskStockInfoMap;

}  // namespace qvcore

#pragma once

#include <qvcore/CAlgoTaskStockInfo.h>
#include <qvcore/Enumerations.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The algorithmic performance of one account: traded money and quantity,
// slippage against the average and the arrival price, and the per-task
// instrument records by key.
class QV_ALGO_API CAccountAlgoPerformData : public IData {
public:
    enum { TYPE_ID = 20313 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAccountAlgoPerformData);

    // Key text: account key ____ order type.
    static std::string genKey(std::string accKey, EOrderType orderType);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAccountAlgoPerformData.def>
};

}  // namespace qvcore

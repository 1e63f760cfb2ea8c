#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The performance of one instrument, algorithmic against ordinary trading:
// money, quantities, slippage against the average and the arrival price.
class QV_ALGO_API CStockPerformData : public IData {
public:
    enum { TYPE_ID = 20317 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CStockPerformData);

    // Key text: market ____ instrument ____ side.
    static std::string genKey(std::string exchangeId, std::string instrumentId, std::string side);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CStockPerformData.def>
};

}  // namespace qvcore

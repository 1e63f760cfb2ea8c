#pragma once

#include <qvcore/Enumerations.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The performance of one account, algorithmic against ordinary trading:
// money, quantities, slippage and their sums, balance and order amounts.
class QV_ALGO_API CAccountPerformData : public IData {
public:
    enum { TYPE_ID = 20315 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAccountPerformData);

    // Key text: the account key, as it is.
    static std::string genKey(std::string accKey);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAccountPerformData.def>
};

}  // namespace qvcore

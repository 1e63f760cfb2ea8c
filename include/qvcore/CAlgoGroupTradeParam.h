#pragma once

#include <qvcore/Enumerations.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The parameters of a group trade: one account, the instruments with their
// markets, volumes, operation and price types, and the algorithm's limits.
class QV_ALGO_API CAlgoGroupTradeParam : public IData {
public:
    enum { TYPE_ID = 20310 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoGroupTradeParam);

    // Key text: the number of stocks.
    static std::string genKey(int orderNum);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoGroupTradeParam.def>
};

}  // namespace qvcore

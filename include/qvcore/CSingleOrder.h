#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The parent (algorithmic) order: a FIX-style new-order message held as flat
// members (begin string ... text), then the platform's own: strategy name and
// parameters, rebalance and pause/resume flags, the raw FIX request and the
// account key. Values are stored as received, mostly as text.
class QV_ALGO_API CSingleOrder : public IData {
public:
    enum { TYPE_ID = 20301 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CSingleOrder);

    // Key text: sender comp id ____ margin-trading flag ____ strategy name.
    static std::string genKey(std::string senderCompID, std::string marginTradeType, std::string strategyName);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CSingleOrder.def>
};

}  // namespace qvcore

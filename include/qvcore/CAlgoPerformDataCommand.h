#pragma once

#include <qvcore/CAlgoCmdStockInfo.h>
#include <qvcore/CAlgoPerformDataTask.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The performance of one instruction (command): totals and slippage, its
// tasks by key and its per-instrument statistics by key. The root of the
// tree a desk watches.
class QV_ALGO_API CAlgoPerformDataCommand : public IData {
public:
    enum { TYPE_ID = 20308 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoPerformDataCommand);

    // Key text: the instruction number.
    static std::string genKey(int cmdID);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoPerformDataCommand.def>
};

}  // namespace qvcore

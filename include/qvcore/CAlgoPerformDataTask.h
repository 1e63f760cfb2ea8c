#pragma once

#include <qvcore/CAccountInfo.h>
#include <qvcore/CAlgoTaskStockInfo.h>
#include <qvcore/Enumerations.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The performance of one algorithm task: its account, totals and slippage,
// and its per-instrument statistics by key.
class QV_ALGO_API CAlgoPerformDataTask : public IData {
public:
    enum { TYPE_ID = 20307 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoPerformDataTask);

    // Key text: the account's key (nothing without one), then ____ before each
    // of instruction, task, group and order type.
    static std::string genKey(boost::shared_ptr<CAccountInfo> account, int cmdID, int taskID, int groupID,
                              EOrderType orderType);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoPerformDataTask.def>
};

typedef boost::shared_ptr<CAlgoPerformDataTask> CAlgoPerformDataTaskPtr;
// A map member's type: records by key, shared.
typedef std::map<std::string, CAlgoPerformDataTaskPtr> CAlgoPerformDataTaskMap;

}  // namespace qvcore

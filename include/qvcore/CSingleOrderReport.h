#pragma once

#include <qvcore/Enumerations.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// An execution report of a parent order: the FIX-style fields of the order as
// reported back, its fills and average price, the task's flow state and
// whether the order is being cancelled.
class QV_ALGO_API CSingleOrderReport : public IData {
public:
    enum { TYPE_ID = 20302 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CSingleOrderReport);

    // Key text: the sender comp id, as it is.
    static std::string genKey(std::string senderCompID);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CSingleOrderReport.def>
};

}  // namespace qvcore

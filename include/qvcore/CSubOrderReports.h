#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// An execution report of a child order that an algorithm sent for a parent
// order, with its fills, and whether it was placed by hand.
class QV_ALGO_API CSubOrderReports : public IData {
public:
    enum { TYPE_ID = 20303 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CSubOrderReports);

    // Key text: the sender comp id, as it is.
    static std::string genKey(std::string senderCompID);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CSubOrderReports.def>
};

}  // namespace qvcore

#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// An audit record of one operator action on an algorithmic order.
class QV_ALGO_API CAlgoActionRecord : public IData {
public:
    enum { TYPE_ID = 20311 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoActionRecord);

    // No key items: the key text is empty.
    static std::string genKey();

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoActionRecord.def>
};

}  // namespace qvcore

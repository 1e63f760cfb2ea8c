#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// Status texts of an algorithm: its FIX connection, its parent/child order
// counts, anything else, and its market-data feed.
class QV_ALGO_API CAlgoMiscInfo : public IData {
public:
    enum { TYPE_ID = 20304 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoMiscInfo);

    // No key items: the key text is empty.
    static std::string genKey();

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoMiscInfo.def>
};

}  // namespace qvcore

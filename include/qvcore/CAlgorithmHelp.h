#pragma once

#include <qvcore/CAlgorithmsParamNode.h>
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The help of an algorithm: strategy and parameter texts, notes, and the
// parameter records themselves.
class QV_ALGO_API CAlgorithmHelp : public IData {
public:
    enum { TYPE_ID = 20309 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgorithmHelp);

    // No key items: the key text is empty.
    static std::string genKey();

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgorithmHelp.def>
};

}  // namespace qvcore

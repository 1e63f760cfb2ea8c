#pragma once

// A record of the sibling record library (VarnelStructs).
#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// A trading account: its id, name, broker, type, available funds and state.
class QV_VARNEL_API CAccountInfo : public IData {
public:
    enum { TYPE_ID = 504 };
    QV_RECORD_OPERATIONS(CAccountInfo);

    // Key text: broker id ____ account id.
    static std::string genKey(std::string brokerID, std::string accountID);

#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAccountInfo.def>
};

typedef boost::shared_ptr<CAccountInfo> CAccountInfoPtr;

}  // namespace qvcore

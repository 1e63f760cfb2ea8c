#pragma once

#include <qvcore/detail/RecordSupport.h>

namespace qvcore {

// The statistics of one instrument within one instruction (command): fills,
// money, slippage and the market's own figures.
class QV_ALGO_API CAlgoCmdStockInfo : public IData {
public:
    enum { TYPE_ID = 20306 };

    // Default and copy construction, destruction, =, ==, copy(),
    // getStructDes(), toStream(), toLogStream() and s_desc.
    QV_RECORD_OPERATIONS(CAlgoCmdStockInfo);

    // Key text: account ____ market ____ instrument ____ side ____ instruction.
    static std::string genKey(std::string accountID, std::string exchangeId, std::string instrumentId, std::string side,
                              int cmdID);

    // The members with their defaults and field ids (ITEM_<member>),
    // one row each in the member table:
#define QV_FIELD QV_DECLARE_MEMBER
#include <qvcore/tables/CAlgoCmdStockInfo.def>
};

typedef boost::shared_ptr<CAlgoCmdStockInfo> CAlgoCmdStockInfoPtr;
// A map member's type: records by key, shared.
typedef std::map<std::string, CAlgoCmdStockInfoPtr> CAlgoCmdStockInfoMap;

}  // namespace qvcore

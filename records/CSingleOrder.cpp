/*
 * Keys a record by sender, margin trade type and strategy name, in that order; all three are
 * strings, so a swapped pair would compile unnoticed.
 */
#include <qvcore/CSingleOrder.h>

#define QV_RECORD CSingleOrder
#define QV_RECORD_TABLE <qvcore/tables/CSingleOrder.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CSingleOrder::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strSenderCompID, m_strMarginTradeType, m_strStrategyName);
}

std::string CSingleOrder::genKey(std::string senderCompID, std::string marginTradeType, std::string strategyName) {
    return detail::joinKey(senderCompID, marginTradeType, strategyName);
}

}  // namespace qvcore

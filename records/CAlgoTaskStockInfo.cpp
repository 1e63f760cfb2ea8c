/*
 * Keys a record by nine parts, from group id to order type, listed in the same order in both
 * methods. The task id comes before the command id here, the reverse of CAlgoPerformDataTask, and
 * as both are ints the compiler would not notice a swap.
 */
#include <qvcore/CAlgoTaskStockInfo.h>

#define QV_RECORD CAlgoTaskStockInfo
#define QV_RECORD_TABLE <qvcore/tables/CAlgoTaskStockInfo.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoTaskStockInfo::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_nGroupID, m_strAccountID, m_strExchangeId, m_strInstrumentId, m_strSide, m_nTaskID,
                            m_nCmdID, m_strTradingDay, m_eOrderType);
}

std::string CAlgoTaskStockInfo::genKey(int groupID, std::string accountID, std::string exchangeId,
                                       std::string instrumentId, std::string side, int taskID, int cmdID,
                                       std::string tradingDay, EOrderType orderType) {
    return detail::joinKey(groupID, accountID, exchangeId, instrumentId, side, taskID, cmdID, tradingDay, orderType);
}

}  // namespace qvcore

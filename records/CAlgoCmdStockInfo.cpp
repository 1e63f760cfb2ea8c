/*
 * Keys a record by account, exchange, instrument, side and command id. The first four are all
 * strings, so swapping two in either method still compiles but makes the two keys disagree.
 */
#include <qvcore/CAlgoCmdStockInfo.h>

#define QV_RECORD CAlgoCmdStockInfo
#define QV_RECORD_TABLE <qvcore/tables/CAlgoCmdStockInfo.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoCmdStockInfo::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strAccountID, m_strExchangeId, m_strInstrumentId, m_strSide, m_nCmdID);
}

std::string CAlgoCmdStockInfo::genKey(std::string accountID, std::string exchangeId, std::string instrumentId,
                                      std::string side, int cmdID) {
    return detail::joinKey(accountID, exchangeId, instrumentId, side, cmdID);
}

}  // namespace qvcore

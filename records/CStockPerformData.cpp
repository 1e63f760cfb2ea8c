/*
 * Keys a record by exchange, instrument and side, with no account among the parts, so records of
 * different accounts can share a key.
 */
#include <qvcore/CStockPerformData.h>

#define QV_RECORD CStockPerformData
#define QV_RECORD_TABLE <qvcore/tables/CStockPerformData.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CStockPerformData::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strExchangeId, m_strInstrumentId, m_strSide);
}

std::string CStockPerformData::genKey(std::string exchangeId, std::string instrumentId, std::string side) {
    return detail::joinKey(exchangeId, instrumentId, side);
}

}  // namespace qvcore

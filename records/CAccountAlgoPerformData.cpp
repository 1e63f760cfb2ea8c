/*
 * Forms the record's key from the account key, then the order type; toStream takes them from
 * members, genKey from arguments, in the same order.
 */
#include <qvcore/CAccountAlgoPerformData.h>

#define QV_RECORD CAccountAlgoPerformData
#define QV_RECORD_TABLE <qvcore/tables/CAccountAlgoPerformData.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAccountAlgoPerformData::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strAccKey, m_eOrderType);
}

std::string CAccountAlgoPerformData::genKey(std::string accKey, EOrderType orderType) {
    return detail::joinKey(accKey, orderType);
}

}  // namespace qvcore

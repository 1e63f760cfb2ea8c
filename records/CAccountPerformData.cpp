/*
 * Keys a record by its account key alone, whether taken from the member or passed in by a caller
 * without a record.
 */
#include <qvcore/CAccountPerformData.h>

#define QV_RECORD CAccountPerformData
#define QV_RECORD_TABLE <qvcore/tables/CAccountPerformData.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAccountPerformData::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strAccKey);
}

std::string CAccountPerformData::genKey(std::string accKey) { return detail::joinKey(accKey); }

}  // namespace qvcore

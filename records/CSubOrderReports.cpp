/*
 * Keys a record by sender id alone, the same single part that CSingleOrderReport passes to the key
 * helpers.
 */
#include <qvcore/CSubOrderReports.h>

#define QV_RECORD CSubOrderReports
#define QV_RECORD_TABLE <qvcore/tables/CSubOrderReports.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CSubOrderReports::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strSenderCompID);
}

std::string CSubOrderReports::genKey(std::string senderCompID) { return detail::joinKey(senderCompID); }

}  // namespace qvcore

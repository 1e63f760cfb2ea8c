/*
 * Keys a report by its sender id alone, the first of the three parts that make up a CSingleOrder
 * key.
 */
#include <qvcore/CSingleOrderReport.h>

#define QV_RECORD CSingleOrderReport
#define QV_RECORD_TABLE <qvcore/tables/CSingleOrderReport.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CSingleOrderReport::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strSenderCompID);
}

std::string CSingleOrderReport::genKey(std::string senderCompID) { return detail::joinKey(senderCompID); }

}  // namespace qvcore

/*
 * Keys a record by command id alone, so records that differ just in other members share the same
 * key.
 */
#include <qvcore/CAlgoPerformDataCommand.h>

#define QV_RECORD CAlgoPerformDataCommand
#define QV_RECORD_TABLE <qvcore/tables/CAlgoPerformDataCommand.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoPerformDataCommand::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_nCmdID);
}

std::string CAlgoPerformDataCommand::genKey(int cmdID) { return detail::joinKey(cmdID); }

}  // namespace qvcore

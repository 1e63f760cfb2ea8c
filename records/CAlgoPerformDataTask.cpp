/*
 * Keys a record by account, command, task, group and order type. The account goes to the key
 * helpers as a shared CAccountInfo record, not as an id string, in both methods.
 */
#include <qvcore/CAlgoPerformDataTask.h>

#define QV_RECORD CAlgoPerformDataTask
#define QV_RECORD_TABLE <qvcore/tables/CAlgoPerformDataTask.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoPerformDataTask::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_accountInfo, m_nCmdID, m_nTaskID, m_nGroupID, m_eOrderType);
}

std::string CAlgoPerformDataTask::genKey(boost::shared_ptr<CAccountInfo> account, int cmdID, int taskID, int groupID,
                                         EOrderType orderType) {
    return detail::joinKey(account, cmdID, taskID, groupID, orderType);
}

}  // namespace qvcore

#include <qvcore/CAccountInfo.h>

#define QV_RECORD CAccountInfo
#define QV_RECORD_TABLE <qvcore/tables/CAccountInfo.def>
#include "records/DefineRecord.inc"

namespace qvcore {

// This library has its own separator: it does not link the algo library.
std::ostringstream& CAccountInfo::toStream(std::ostringstream& os) const {
    detail::writeKeyItem(os, m_strBrokerID);
    os.write("____", 4);
    detail::writeKeyItem(os, m_strAccountID);
    return os;
}

std::string CAccountInfo::genKey(std::string brokerID, std::string accountID) {
    std::ostringstream os;
    os << brokerID << "____" << accountID;
    return os.str();
}

}  // namespace qvcore

#include "CTestContainers.h"

#define QV_RECORD CTestContainers
#define QV_RECORD_TABLE "CTestContainers.def"
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CTestContainers::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_accountInfo);
}

std::string CTestContainers::genKey(const CAccountInfoPtr& account) { return detail::joinKey(account); }

}  // namespace qvcore

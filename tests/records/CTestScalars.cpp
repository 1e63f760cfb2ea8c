/*
 * Defines the record's operations from its member table. Its key text joins name, count and side,
 * whether taken from an object or from loose values.
 */
#include "CTestScalars.h"

#define QV_RECORD CTestScalars
#define QV_RECORD_TABLE "CTestScalars.def"
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CTestScalars::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_strName, m_nCount, m_eSide);
}

std::string CTestScalars::genKey(std::string name, int count, ETestSide side) {
    return detail::joinKey(name, count, side);
}

}  // namespace qvcore

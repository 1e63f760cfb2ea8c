/*
 * Sets up the two macros that DefineRecord.inc reads and writes the record's key from m_strName
 * alone.
 */
#include "CRobustProbe.h"

#define QV_RECORD CRobustProbe
#define QV_RECORD_TABLE "CRobustProbe.def"
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CRobustProbe::toStream(std::ostringstream& os) const { return detail::writeKey(os, m_strName); }

}  // namespace qvcore

/*
 * Both key methods call their helper without parts, so the key does not depend on the record's
 * contents.
 */
#include <qvcore/CAlgorithmHelp.h>

#define QV_RECORD CAlgorithmHelp
#define QV_RECORD_TABLE <qvcore/tables/CAlgorithmHelp.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgorithmHelp::toStream(std::ostringstream& os) const { return detail::writeKey(os); }

std::string CAlgorithmHelp::genKey() { return detail::joinKey(); }

}  // namespace qvcore

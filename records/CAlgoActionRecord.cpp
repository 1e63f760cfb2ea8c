/*
 * Passes no parts to the key helpers, so no member value tells one record's key from another's.
 */
#include <qvcore/CAlgoActionRecord.h>

#define QV_RECORD CAlgoActionRecord
#define QV_RECORD_TABLE <qvcore/tables/CAlgoActionRecord.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoActionRecord::toStream(std::ostringstream& os) const { return detail::writeKey(os); }

std::string CAlgoActionRecord::genKey() { return detail::joinKey(); }

}  // namespace qvcore

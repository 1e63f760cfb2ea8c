/*
 * The key has no parts here: toStream and genKey take nothing from the record or the caller.
 */
#include <qvcore/CAlgoMiscInfo.h>

#define QV_RECORD CAlgoMiscInfo
#define QV_RECORD_TABLE <qvcore/tables/CAlgoMiscInfo.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoMiscInfo::toStream(std::ostringstream& os) const { return detail::writeKey(os); }

std::string CAlgoMiscInfo::genKey() { return detail::joinKey(); }

}  // namespace qvcore

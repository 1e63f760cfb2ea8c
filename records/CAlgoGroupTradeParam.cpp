/*
 * Keys a record by its order number alone; a new key part would have to go into both toStream and
 * genKey.
 */
#include <qvcore/CAlgoGroupTradeParam.h>

#define QV_RECORD CAlgoGroupTradeParam
#define QV_RECORD_TABLE <qvcore/tables/CAlgoGroupTradeParam.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgoGroupTradeParam::toStream(std::ostringstream& os) const {
    return detail::writeKey(os, m_nOrderNum);
}

std::string CAlgoGroupTradeParam::genKey(int orderNum) { return detail::joinKey(orderNum); }

}  // namespace qvcore

/*
 * Keys a record by its name alone: with one part there is no separator, and genKey returns the
 * name unchanged.
 */
#include <qvcore/CAlgorithmsParamNode.h>

#define QV_RECORD CAlgorithmsParamNode
#define QV_RECORD_TABLE <qvcore/tables/CAlgorithmsParamNode.def>
#include "records/DefineRecord.inc"

namespace qvcore {

std::ostringstream& CAlgorithmsParamNode::toStream(std::ostringstream& os) const {
    detail::writeKeyItem(os, m_strName);
    return os;
}

std::string CAlgorithmsParamNode::genKey(std::string name) { return name; }

}  // namespace qvcore

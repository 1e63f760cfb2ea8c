#pragma once

// The sibling record library: CAccountInfo and CAlgorithmsParamNode.
#include <qvcore/CAccountInfo.h>
#include <qvcore/CAlgorithmsParamNode.h>

namespace qvcore {

// Describes the sibling records to the framework (once per process), so
// records holding them can read and write them. Always returns 0.
QV_VARNEL_API int regist_VarnelStructs();

}  // namespace qvcore

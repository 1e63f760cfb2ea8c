/*
 * Expands the field and builder includes for two record types and registers both on the first
 * call; later calls return 0 at once.
 */
#include <qvcore/VarnelStructs.h>

#define QV_RECORD CAccountInfo
#define QV_RECORD_TABLE <qvcore/tables/CAccountInfo.def>
#include "records/DeclareFields.inc"
#include "registry/DefineBuilder.inc"
#undef QV_RECORD
#undef QV_RECORD_TABLE

// The includes are expanded a second time, hence the #undef pair above.
#define QV_RECORD CAlgorithmsParamNode
#define QV_RECORD_TABLE <qvcore/tables/CAlgorithmsParamNode.def>
#include "records/DeclareFields.inc"
#include "registry/DefineBuilder.inc"
#undef QV_RECORD
#undef QV_RECORD_TABLE

namespace qvcore {

int regist_VarnelStructs() {
    static bool registered = false;
    if (registered) return 0;
    registered = true;
    regist_CAccountInfo();
    regist_CAlgorithmsParamNode();
    return 0;
}

}  // namespace qvcore

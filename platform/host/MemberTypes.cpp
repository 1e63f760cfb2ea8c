// registerMemberTypes: the classes of the container member types of every
// record in Records.def, from the records' member tables (MemberTypes.h).
// RecordTables.inc is generated from Records.def (CMakeLists.txt here).
#include "platform/host/MemberTypes.h"

#include <qvhost/LuaHost.h>

#include <qvcore/QVAlgoStructs.h>

namespace qvhost {

void registerMemberTypes(lua_State* L) {
    (void)L;  // unused while no record has such a member
    using namespace qvcore;  // the tables name their types as the record headers do
#include "RecordTables.inc"
}

}  // namespace qvhost

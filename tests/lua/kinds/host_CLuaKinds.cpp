// What a host registers for the test record, as registerMemberTypes does for
// the library's records: the classes of its map and enumeration-vector
// member types.
#include "kinds/CLuaKinds.h"

#include "platform/host/MemberTypes.h"

namespace qvcore {

void registerMemberTypes_CLuaKinds(lua_State* L) {
#define QV_FIELD QV_HOST_MEMBER_TYPE
#include "kinds/CLuaKinds.def"
}

}  // namespace qvcore

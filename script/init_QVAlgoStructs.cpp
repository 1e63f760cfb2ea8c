// Makes the library's records usable from Lua: the QV_<Class> type-id
// globals, then each record's classes and globals (script/DefineInit.inc).

#include <qvcore/QVAlgoStructs.h>

#include "script/LuaGlobals.h"

namespace qvcore {

#define QV_RECORD_TYPE(Class) void init_##Class(lua_State* L);
#include <qvcore/tables/Records.def>

bool init_QVAlgoStructs(lua_State* L) {
    script::GlobalsRef globals(L);
    {
        script::GlobalAssignments assignments(L, "init_QVAlgoStructs");
#define QV_RECORD_TYPE(Class) assignments.addInteger("QV_" #Class, Class::TYPE_ID);
#include <qvcore/tables/Records.def>
        assignments.assign(globals);
    }
    // In type-id order, like the globals above.
#define QV_RECORD_TYPE(Class) init_##Class(L);
#include <qvcore/tables/Records.def>
    return true;
}

}  // namespace qvcore

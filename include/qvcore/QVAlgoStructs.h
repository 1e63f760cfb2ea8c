#pragma once

// Everything a host needs: every record class and the two entry points.

#include <qvcore/CSingleOrder.h>

struct lua_State;

namespace qvcore {

// Describes every record type to the framework's TypeManager, so records can
// be built from BSON by type id. Works once per process; always returns 0.
// Make the first call on one thread before records are used from others.
QV_ALGO_API int regist_QVAlgoStructs();

// Makes every record type usable from Lua scripts in L: the QV_<Class>
// type-id globals, the classes with their containers and field-id globals.
// The host has opened luabind in L and registered IData there. Returns true.
QV_ALGO_API bool init_QVAlgoStructs(lua_State* L);

}  // namespace qvcore

// qvlua with the test record CLuaKinds (as qvlua_kinds) and one more global
// for properties.lua: fast_properties(className), how many properties of
// the class take the library's shortcut past luabind's dispatch, or -1 in a
// state that keeps luabind's dispatch (qvlua --luabind-properties).
#include "kinds/CLuaKinds.h"

#include "script/FastProperties.h"

#include <qvhost/LuaHost.h>

#include <lua.hpp>

namespace {

int fastProperties(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_pushinteger(L, qvcore::script::fastPropertyCount(L, name));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    qvcore::regist_CLuaKinds();
    return qvhost::runMain(argc, argv, [](lua_State* L) {
        qvcore::init_CLuaKinds(L);
        qvcore::registerMemberTypes_CLuaKinds(L);
        lua_register(L, "fast_properties", &fastProperties);
    });
}

// qvlua with the test-only record CLuaKinds registered as well, and the
// classes of its member types that the host registers.
#include "kinds/CLuaKinds.h"

#include <qvhost/LuaHost.h>

int main(int argc, char** argv) {
    qvcore::regist_CLuaKinds();
    return qvhost::runMain(argc, argv, [](lua_State* L) {
        qvcore::init_CLuaKinds(L);
        qvcore::registerMemberTypes_CLuaKinds(L);
    });
}

// qvlua with the test-only record CLuaKinds registered as well.
#include "kinds/CLuaKinds.h"

#include <qvhost/LuaHost.h>

int main(int argc, char** argv) {
    qvcore::regist_CLuaKinds();
    return qvhost::runMain(argc, argv, [](lua_State* L) { qvcore::init_CLuaKinds(L); });
}

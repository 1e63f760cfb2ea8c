// qvlua: runs Lua scripts the way the `lua` interpreter does, on a state the
// host stand-in prepared and init_QVAlgoStructs initialised.
//   qvlua script.lua args...    arg table and ... as with lua
//   qvlua -e 'code'             also -l name, -v, --, - (stdin)
//   qvlua --no-init script.lua  the script calls init_QVAlgoStructs() itself
//   qvlua --luabind-properties  properties through luabind's dispatch only
// A script error is reported with its traceback on stderr, exit status 1.
#include <qvhost/LuaHost.h>

int main(int argc, char** argv) { return qvhost::runMain(argc, argv); }

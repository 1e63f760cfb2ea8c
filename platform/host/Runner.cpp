// The qvlua command line: the `lua` interpreter's, on a state prepared as
// the host prepares it, with the library initialised.

#include <qvhost/LuaHost.h>

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

#include "script/LuaNumbers.h"  // as in every binding file

#include <luabind/luabind.hpp>
#include <luabind/shared_ptr_converter.hpp>  // as in every binding file
#include <luabind/version.hpp>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace qvhost {

namespace {

// Used as a printf format with a single %s for the program name, so a literal percent sign added
// to this text must be doubled.
const char* const kUsage =
    "usage: %s [options] [script [args]]\n"
    "Available options are:\n"
    "  -e stat    execute string 'stat'\n"
    "  -l name    require library 'name'\n"
    "  -v         show version information\n"
    "  --no-init  leave init_QVAlgoStructs to the script (it is a global function there)\n"
    "  --luabind-properties  every property through luabind's own dispatch (for comparisons)\n"
    "  --         stop handling options\n"
    "  -          stop handling options and execute stdin\n";

// text points into argv and is not owned, which holds because argv outlives the run.
struct Action {
    char option;  // 'e' or 'l'
    const char* text;
};

struct CommandLine {
    std::vector<Action> actions;
    bool version = false;
    bool init = true;
    bool luabindProperties = false;
    // 0 is free to mean none, since argv[0] is the program itself.
    int script = 0;  // argv index of the script, 0 for none
    bool stdinScript = false;
};

// Returns false (after printing usage) for a malformed command line.
bool parse(int argc, char** argv, CommandLine& cl) {
    int i = 1;
    for (; i < argc; ++i) {
        const char* a = argv[i];
        // The first word that is not an option ends the parsing, so a script keeps its own
        // options: in "qvlua -v s.lua -e" the script index is 2 and -e is left to s.lua.
        if (a[0] != '-') break;
        if (std::strcmp(a, "--") == 0) {
            ++i;
            break;
        }
        // Unlike "--", the dash is not stepped over: it stays at index i and is recorded below as
        // the script, with stdinScript set.
        if (std::strcmp(a, "-") == 0) break;
        if (std::strcmp(a, "--no-init") == 0) {
            cl.init = false;
        } else if (std::strcmp(a, "--luabind-properties") == 0) {
            cl.luabindProperties = true;
        } else if (std::strcmp(a, "-v") == 0) {
            cl.version = true;
        } else if (a[1] == 'e' || a[1] == 'l') {
            // Takes the text from the same word or the next, so "-lfoo" and "-l foo" both give
            // "foo". The ++i keeps the next word from being read as an option or script; a
            // trailing -e or -l has no text and is malformed.
            const char* text = a[2] ? a + 2 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!text) return false;
            cl.actions.push_back(Action{a[1], text});
        } else {
            return false;
        }
    }
    if (i < argc) {
        cl.script = i;
        cl.stdinScript = std::strcmp(argv[i], "-") == 0;
    }
    return true;
}

// Message handler: the error text (also for non-string errors) with a traceback.
int traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler out of the trace. The trace has to be taken here, as the failed
    // calls are gone from the stack once lua_pcall returns.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// Calls the function below its narg arguments. Reports an error to stderr.
bool call(lua_State* L, int narg, const char* progname) {
    // The index of the function, where the handler is slipped in below it. With top 5 and narg 2
    // the function is at 3; after the insert the handler is at 3, the function at 4 and its
    // arguments at 5 and 6.
    int base = lua_gettop(L) - narg;
    lua_pushcfunction(L, &traceback);
    lua_insert(L, base);
    int rc = lua_pcall(L, narg, 0, base);
    lua_remove(L, base);
    if (rc != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        std::fprintf(stderr, "%s: %s\n", progname, msg ? msg : "(error object is not a string)");
        std::fflush(stderr);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// rc comes from a load made in the caller's argument list. On success the chunk stays on the stack
// for call(); on failure the message is there instead and is popped.
bool loaded(lua_State* L, int rc, const char* progname) {
    if (rc == LUA_OK) return true;
    std::fprintf(stderr, "%s: %s\n", progname, lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

// arg: the script at 0, its arguments at 1.., the interpreter and options below 0.
void createArgTable(lua_State* L, int argc, char** argv, int script) {
    if (script == 0) script = argc;  // no script: everything is below 0
    lua_createtable(L, argc - script, script + 1);
    for (int i = 0; i < argc; ++i) {
        lua_pushstring(L, argv[i]);
        // For "qvlua -v s.lua x" the script index is 2, so arg[-2] is "qvlua", arg[-1] "-v",
        // arg[0] "s.lua" and arg[1] "x".
        lua_rawseti(L, -2, i - script);
    }
    lua_setglobal(L, "arg");
}

// Lets a script run the library's init on its own state again (or the
// first time, under --no-init); errors come back as Lua errors.
bool initFromScript(lua_State* L) { return qvcore::init_QVAlgoStructs(L); }

int run(int argc, char** argv, const std::function<void(lua_State*)>& extraInit) {
    const char* progname = argc > 0 && argv[0] && argv[0][0] ? argv[0] : "qvlua";
    CommandLine cl;
    if (!parse(argc, argv, cl)) {
        std::fprintf(stderr, kUsage, progname);
        return 1;
    }
    if (cl.version) std::printf("qvlua on %s, luabind %d\n", LUA_RELEASE, LUABIND_VERSION);

    // Types are registered before any state exists, because reading, writing or comparing a record
    // of an unregistered type throws.
    qvcore::regist_VarnelStructs();
    qvcore::regist_QVAlgoStructs();

    // A local object, so each early return below, and an exception too, closes the state.
    LuaState L;
    if (cl.luabindProperties) keepLuabindDispatch(L);
    prepareState(L);
    luabind::module(L)[luabind::def("init_QVAlgoStructs", &initFromScript)];
    if (cl.init) qvcore::init_QVAlgoStructs(L);
    // An empty std::function would throw when called, hence the test.
    if (extraInit) extraInit(L);
    createArgTable(L, argc, argv, cl.script);

    for (const Action& a : cl.actions) {
        if (a.option == 'e') {
            if (!loaded(L, luaL_loadbuffer(L, a.text, std::strlen(a.text), "=(command line)"), progname)) return 1;
            if (!call(L, 0, progname)) return 1;
        } else {
            // The name arrives as the chunk's argument rather than being pasted into its source,
            // so quotes in it cannot break the code.
            const char* chunk = "local name = ... _G[name] = require(name)";
            if (!loaded(L, luaL_loadbuffer(L, chunk, std::strlen(chunk), "=(command line)"), progname)) return 1;
            lua_pushstring(L, a.text);
            if (!call(L, 1, progname)) return 1;
        }
    }

    // A bare "qvlua" reads stdin, but after -v, -e or -l alone there is nothing more to run. An
    // explicit "-" has a nonzero script index, so it passes the terminal check below and reads
    // even from a terminal.
    const bool runStdin = cl.stdinScript || (cl.script == 0 && cl.actions.empty() && !cl.version);
    if (cl.script == 0 && runStdin && isatty(STDIN_FILENO)) {
        std::fprintf(stderr, kUsage, progname);
        return 1;
    }
    if (cl.script != 0 || runStdin) {
        // A null name makes luaL_loadfile read stdin.
        const char* file = cl.script != 0 && !cl.stdinScript ? argv[cl.script] : nullptr;
        if (!loaded(L, luaL_loadfile(L, file), progname)) return 1;
        int narg = 0;
        if (cl.script != 0) {
            for (int i = cl.script + 1; i < argc; ++i, ++narg) lua_pushstring(L, argv[i]);
        }
        if (!call(L, narg, progname)) return 1;
    }
    return 0;
}

}  // namespace

// Keeps exceptions from leaving main, including the bad_alloc of LuaState, and turns them into a
// message and status 1.
int runMain(int argc, char** argv, const std::function<void(lua_State*)>& extraInit) {
    try {
        return run(argc, argv, extraInit);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 && argv[0] ? argv[0] : "qvlua", e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown C++ exception\n", argc > 0 && argv[0] ? argv[0] : "qvlua");
    }
    return 1;
}

}  // namespace qvhost

// Any bytes, read as a sequence of what a script can do to records and
// containers (ScriptInput.h), run in one Lua state prepared as the host
// prepares it and initialised by init_QVAlgoStructs. Each step is a call of
// one function of fuzz_script.lua under lua_pcall, so every step goes
// through the bindings a script uses. Findings:
//   - a crash, abort or sanitizer report (memory, undefined behaviour,
//     float-cast-overflow, leaks);
//   - a failing step whose error is not a string with a message;
//   - a broken promise the Lua side checks (violated()): a value in range
//     not reading back as written, a subscript that should fail answering,
//     a record whose key text BSON does not keep, ...;
//   - the Lua heap growing from one input to the next.
// The slots are emptied and the garbage collected after every input.
//
// QV_FUZZ_SCRIPT_TRACE=FILE writes every step as Lua to FILE (1 or - for
// stderr): a script that qvlua runs to do what the input did (without the
// checks), for turning a finding into a test.
//
// Lua is built as C: an error longjmps. Nothing here that has a destructor
// lives in a frame between a lua_pcall and the code that may raise; the C
// function Lua calls (violated) owns nothing.

#include "ScriptInput.h"

#include <qvhost/LuaHost.h>

#include <qvcore/FieldDes.h>
#include <qvcore/QVAlgoStructs.h>
#include <qvcore/StructDes.h>
#include <qvcore/TypeManager.h>
#include <qvcore/VarnelStructs.h>

#include "script/LuaBindings.h"  // LuaNumbers.h before luabind, as in every binding file

#include <bson/bson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qvfuzz::script;

// The Lua half, embedded by CMake (fuzz_script.lua).
const char kScript[] =
#include "fuzz_script.lua.inc"
    ;

lua_State* g_L = nullptr;
int g_ops = LUA_NOREF;
std::FILE* g_trace = nullptr;
int g_step = 0;
const char* g_op = "";
std::size_t g_baselineKb = 0;  // the smallest Lua heap seen between inputs

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "fuzz_script: step %d (%s): %s\n", g_step, g_op, what);
    std::fflush(stderr);
    __builtin_trap();
}

// trace(line): the Lua side's lines of the trace. Owns nothing.
int traceLine(lua_State* L) {
    std::size_t len = 0;
    const char* line = lua_tolstring(L, 1, &len);
    if (line) std::fwrite(line, 1, len, g_trace);
    std::fputc('\n', g_trace);
    return 0;
}

// violated(text): the Lua side's checks. Owns nothing, never returns.
int violated(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    finding(text ? text : "(no text)");
}

bool initFromScript(lua_State* L) { return qvcore::init_QVAlgoStructs(L); }

std::string derivedClasses(const std::vector<std::string>& records) {
    std::string src;
    for (const std::string& r : records) {
        src += "class 'FuzzD_" + r + "' (" + r + ")\n";
        src += "function FuzzD_" + r + ":__init() " + r + ".__init(self) end\n";
        src += "class 'FuzzE_" + r + "' (" + r + ")\n";
        src += "function FuzzE_" + r + ":__init() end\n";
    }
    return src;
}

void pushStrings(lua_State* L, const std::vector<std::string>& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        lua_pushlstring(L, list[i].data(), list[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

void setField(lua_State* L, const char* key, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

void setField(lua_State* L, const char* key, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

// RECORDS and MEMBERS, from the registered descriptors.
void pushRecords(lua_State* L) {
    qvrobust::registerRecordTypes();
    const std::vector<int>& ids = qvrobust::recordTypeIds();
    lua_createtable(L, static_cast<int>(ids.size()), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        lua_createtable(L, 0, 2);
        setField(L, "name", qvcore::TypeManager::instance()->getStructDes(ids[i]).m_strName);
        setField(L, "typeId", ids[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

void pushMembers(lua_State* L) {
    lua_newtable(L);
    for (int typeId : qvrobust::recordTypeIds()) {
        const qvcore::StructDes& des = qvcore::TypeManager::instance()->getStructDes(typeId);
        lua_newtable(L);
        int n = 0;
        for (std::size_t i = 0; const qvcore::FieldDes* f = des.fieldAt(i); ++i) {
            lua_createtable(L, 0, 4);
            setField(L, "name", f->m_strName);
            setField(L, "code", f->m_eType);
            setField(L, "typeName", f->m_strTypeName);
            setField(L, "id", f->m_nId);
            lua_rawseti(L, -2, ++n);
        }
        // IData's own property, on every record.
        lua_createtable(L, 0, 3);
        setField(L, "name", std::string("m_strInfo"));
        setField(L, "code", 5);
        setField(L, "typeName", std::string("std::string"));
        lua_rawseti(L, -2, ++n);
        lua_setfield(L, -2, des.m_strName.c_str());
    }
}

// The preamble of a trace: what the operations refer to.
void tracePreamble(const std::string& derived) {
    std::fprintf(g_trace,
                 "-- fuzz_script trace: run with qvlua\n%s"
                 "local s = {}\n"
                 "local function step(f) local ok, e = pcall(f) if not ok then print('error: ' .. tostring(e)) end end\n",
                 derived.c_str());
}

// ---------------------------------------------------------------- input

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}
    bool ok() const { return m_ok; }
    int byte() {
        if (m_p == m_end) {
            m_ok = false;
            return 0;
        }
        return *m_p++;
    }
    // Up to n bytes (fewer where the input ends, which cuts the step short).
    const char* bytes(std::size_t n) {
        if (static_cast<std::size_t>(m_end - m_p) < n) {
            m_ok = false;
            m_p = m_end;
            return nullptr;
        }
        const char* at = reinterpret_cast<const char*>(m_p);
        m_p += n;
        return at;
    }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    bool m_ok = true;
};

void pushSlot(lua_State* L, Reader& in) { lua_pushinteger(L, in.byte() % kSlots + 1); }

void pushBytes(lua_State* L, Reader& in, int max) {
    const std::size_t n = static_cast<std::size_t>(in.byte() % (max + 1));
    const char* p = in.bytes(n);
    if (p)
        lua_pushlstring(L, p, n);
    else
        lua_pushnil(L);
}

// A document the host hands the script: the bytes as the BSON layer takes
// them, nil when it refuses them. Built here, outside any protected call.
void pushHostDocument(lua_State* L, Reader& in) {
    const std::size_t n = static_cast<std::size_t>(in.byte() | (in.byte() << 8)) % (kMaxDocument + 1);
    const char* p = in.bytes(n);
    bool pushed = false;
    if (p) {
        try {
            const bson::BSONObj doc(p, n);
            luabind::object(L, doc).push(L);
            if (g_trace)
                lua_pushstring(L, doc.jsonString().c_str());  // for the trace
            else
                lua_pushnil(L);
            pushed = true;
        } catch (const bson::BSONException&) {
        }
    }
    if (!pushed) {
        lua_pushnil(L);
        lua_pushnil(L);
    }
}

// A value as the Lua side's VALUES table takes it: kind, a, b.
void pushValue(lua_State* L, Reader& in) {
    const int kind = in.byte() % kValueKindCount;
    switch (kind) {
    case V_NIL:
        lua_pushinteger(L, 0);
        lua_pushnil(L);
        lua_pushnil(L);
        return;
    case V_BOOL:
        lua_pushinteger(L, 1);
        lua_pushboolean(L, in.byte() % 2);
        lua_pushnil(L);
        return;
    case V_NUMBER:
    case V_SMALL_INT:
    case V_DOUBLE: {
        double v = 0;
        if (kind == V_NUMBER) {
            v = numbers()[static_cast<std::size_t>(in.byte()) % numbers().size()];
        } else if (kind == V_SMALL_INT) {
            v = static_cast<std::int8_t>(in.byte());
        } else if (const char* p = in.bytes(sizeof v)) {
            std::memcpy(&v, p, sizeof v);
        }
        lua_pushinteger(L, 2);
        lua_pushnumber(L, v);
        lua_pushnil(L);
        return;
    }
    case V_BYTES:
    case V_STRING:
        lua_pushinteger(L, 3);
        if (kind == V_BYTES) {
            pushBytes(L, in, kMaxString);
        } else {
            const std::string& s = strings()[static_cast<std::size_t>(in.byte()) % strings().size()];
            lua_pushlstring(L, s.data(), s.size());
        }
        lua_pushnil(L);
        return;
    case V_JSON:
        lua_pushinteger(L, 12);
        pushBytes(L, in, kMaxJson);
        lua_pushnil(L);
        return;
    case V_HOST_DOCUMENT:
        lua_pushinteger(L, 17);
        pushHostDocument(L, in);
        return;
    default: {
        // The kinds whose payload is bytes the Lua side picks with.
        struct Simple {
            int kind, lua;
            bool slot;
            int picks;
        };
        static const Simple simple[] = {
            {V_SLOT, 4, true, 0},        {V_MEMBER, 5, true, 1},  {V_NEW, 6, false, 1},
            {V_TABLE, 7, false, 1},      {V_FUNCTION, 8, false, 1}, {V_CLASS, 9, false, 1},
            {V_FIELD_ID, 10, false, 2},  {V_SLOT_FIELD_ID, 11, true, 1}, {V_HOST_RECORD, 13, false, 1},
            {V_ELEMENT, 14, true, 1},    {V_MISC, 15, false, 1},  {V_BSON_OF, 16, true, 1},
        };
        for (const Simple& s : simple) {
            if (s.kind != kind) continue;
            lua_pushinteger(L, s.lua);
            int pushed = 0;
            if (s.slot) {
                pushSlot(L, in);
                ++pushed;
            }
            for (int i = 0; i < s.picks; ++i, ++pushed) lua_pushinteger(L, in.byte());
            for (; pushed < 2; ++pushed) lua_pushnil(L);
            return;
        }
        finding("a value kind without a decoder");
    }
    }
}

// Runs the next step; false when the input has no whole step left.
bool runStep(lua_State* L, Reader& in, int step) {
    if (!lua_checkstack(L, 64)) finding("Lua stack exhausted");
    const Op op = static_cast<Op>(in.byte() % kOpCount);
    if (!in.ok()) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_ops);
    lua_rawgeti(L, -1, op + 1);
    lua_remove(L, -2);
    for (const char* c = layoutOf(op); *c; ++c) {
        switch (*c) {
        case 's': pushSlot(L, in); break;
        case 'p': lua_pushinteger(L, in.byte()); break;
        case 'v': pushValue(L, in); break;
        }
    }
    if (!in.ok()) {
        lua_settop(L, 0);
        return false;
    }
    g_step = step;
    g_op = nameOf(op);
    if (g_trace) std::fprintf(g_trace, "step(function() -- %d %s\n", step, g_op);
    const int rc = lua_pcall(L, lua_gettop(L) - 1, 0, 0);
    if (g_trace) std::fprintf(g_trace, "end)\n");
    if (rc != LUA_OK) {
        std::size_t len = 0;
        const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &len) : nullptr;
        if (g_trace) {
            std::fputs("-- error: ", g_trace);
            for (const char* c = msg ? msg : luaL_typename(L, -1); *c; ++c) {
                if (*c == '\n')
                    std::fputs("\n--   ", g_trace);
                else
                    std::fputc(*c, g_trace);
            }
            std::fputc('\n', g_trace);
        }
        if (!msg) {
            std::fprintf(stderr, "fuzz_script: the error is a %s value\n", luaL_typename(L, -1));
            finding("a failure reached the script without a message");
        }
        if (len == 0) finding("a failure reached the script with an empty message");
    }
    lua_settop(L, 0);
    return true;
}

void reset(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_ops);
    lua_getfield(L, -1, "reset");
    lua_remove(L, -2);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) finding("reset failed");
    // Everything the input made is freed here, so libFuzzer's leak check
    // (run when an input allocated more than it freed) stays rare.
    qvhost::collectAll(L);
    // What one input leaves must not stay: the heap between inputs keeps
    // to its smallest size, give or take what Lua itself keeps.
    const std::size_t kb = static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0));
    if (g_baselineKb == 0 || kb < g_baselineKb) g_baselineKb = kb;
    if (kb > g_baselineKb + 4096) {
        std::fprintf(stderr, "fuzz_script: %zu KiB of Lua heap between inputs, at least %zu KiB before\n", kb,
                     g_baselineKb);
        finding("the Lua state keeps what an input made");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* path = std::getenv("QV_FUZZ_SCRIPT_TRACE")) {
        const bool toStderr = std::strcmp(path, "1") == 0 || std::strcmp(path, "-") == 0;
        g_trace = toStderr ? stderr : std::fopen(path, "w");
        if (!g_trace) finding("QV_FUZZ_SCRIPT_TRACE: cannot write the file");
        std::setvbuf(g_trace, nullptr, _IONBF, 0);  // whole up to a crash
    }
    qvrobust::registerRecordTypes();
    lua_State* L = luaL_newstate();
    if (!L) finding("no Lua state");
    qvhost::prepareState(L);
    luabind::module(L)[luabind::def("init_QVAlgoStructs", &initFromScript)];
    qvcore::init_QVAlgoStructs(L);

    const std::vector<std::string> records = recordNames();
    const std::string derived = derivedClasses(records);
    if (luaL_loadbuffer(L, kScript, sizeof kScript - 1, "=fuzz_script.lua") != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        finding("fuzz_script.lua does not load");
    }
    if (g_trace)
        lua_pushcfunction(L, &traceLine);
    else
        lua_pushnil(L);
    lua_pushcfunction(L, &violated);
    pushStrings(L, classNames());
    pushStrings(L, methods());
    pushRecords(L);
    pushMembers(L);
    lua_pushlstring(L, derived.data(), derived.size());
    if (lua_pcall(L, 7, 1, 0) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        finding("fuzz_script.lua does not run");
    }
    if (!lua_istable(L, -1) || lua_rawlen(L, -1) != static_cast<std::size_t>(kOpCount))
        finding("fuzz_script.lua and ScriptInput.h list different operations");
    g_ops = luaL_ref(L, LUA_REGISTRYINDEX);
    g_L = L;
    if (g_trace) tracePreamble(derived);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lua_State* L = g_L;
    Reader in(data, size);
    if (g_trace) std::fprintf(g_trace, "s = {}\n");
    for (int step = 0; step < kMaxSteps; ++step)
        if (!runStep(L, in, step)) break;
    g_step = -1;
    g_op = "reset";
    reset(L);
    return 0;
}

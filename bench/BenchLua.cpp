// A Lua loop over the properties of a CSingleOrder beside the same loop on
// a plain Lua table and on the floor of any binding: a userdata whose C
// __index/__newindex only compare the key and move the value. The record
// is timed twice, in a state the host stand-in prepared as it is before the
// host runs a script (qvhost::prepareState, then init_QVAlgoStructs), and
// in one that keeps luabind's own dispatch (qvhost::keepLuabindDispatch).
//
// Each benchmark iteration calls a Lua function that runs the loop body
// kLoop times; the "ops_per_iter" counter tells scripts/bench.sh to report
// the time of one loop body.

#include "BenchSupport.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvhost/LuaHost.h>

#include <lua.hpp>

#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <string>

namespace qvbench {
namespace {

const int kLoop = 1000;

// Every loop runs on each kind of object; `o` is the record, the table or
// the floor userdata. The loops return an integer, so a run can be checked.
const char kScript[] = R"lua(
-- Each loop is a plain function: `o` the object, `n` the count, `body` the
-- timed statement, `result` what the check reads.
local function loop(body, result)
  return assert(load("local o, n = ... local v local s = '600000' for i = 1, n do " .. body ..
                     " end return " .. result))
end

local loops = {
  read_int = loop("v = o.m_nOrderQty", "v"),
  write_int = loop("o.m_nOrderQty = i", "o.m_nOrderQty"),
  read_double = loop("v = o.m_dPrice", "v"),
  write_double = loop("o.m_dPrice = i + 0.25", "o.m_dPrice - 0.25"),
  read_string = loop("v = o.m_strSymbol", "#v"),
  write_string = loop("o.m_strSymbol = s", "#o.m_strSymbol"),
  read_write = loop("o.m_nOrderQty = o.m_nOrderQty + 1 local t = o.m_strSymbol", "o.m_nOrderQty"),
}

bench_loops = loops

function bench_reset(o)
  o.m_strSymbol = "600519"
  o.m_nOrderQty = 0
  o.m_dPrice = 25
end

bench_record = CSingleOrder()
bench_table = {}
bench_floor = bench_floor_new()
for _, o in ipairs({ bench_record, bench_table, bench_floor }) do bench_reset(o) end
)lua";

// ---- the floor: a userdata with the three members and C metamethods that
// compare the key and move the value, nothing else.

struct FloorOrder {
    int quantity = 0;
    double price = 0;
    std::string symbol;
};

int floorIndex(lua_State* L) {
    const FloorOrder* o = static_cast<const FloorOrder*>(lua_touserdata(L, 1));
    const char* k = lua_tostring(L, 2);
    if (k) {
        if (std::strcmp(k, "m_nOrderQty") == 0) {
            lua_pushinteger(L, o->quantity);
            return 1;
        }
        if (std::strcmp(k, "m_dPrice") == 0) {
            lua_pushnumber(L, o->price);
            return 1;
        }
        if (std::strcmp(k, "m_strSymbol") == 0) {
            lua_pushlstring(L, o->symbol.data(), o->symbol.size());
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

int floorNewIndex(lua_State* L) {
    FloorOrder* o = static_cast<FloorOrder*>(lua_touserdata(L, 1));
    const char* k = lua_tostring(L, 2);
    if (k) {
        if (std::strcmp(k, "m_nOrderQty") == 0) {
            o->quantity = static_cast<int>(lua_tointeger(L, 3));
        } else if (std::strcmp(k, "m_dPrice") == 0) {
            o->price = lua_tonumber(L, 3);
        } else if (std::strcmp(k, "m_strSymbol") == 0) {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, 3, &n);
            o->symbol.assign(s, n);
        }
    }
    return 0;
}

int floorGc(lua_State* L) {
    static_cast<FloorOrder*>(lua_touserdata(L, 1))->~FloorOrder();
    return 0;
}

int floorNew(lua_State* L) {
    new (lua_newuserdata(L, sizeof(FloorOrder))) FloorOrder();
    if (luaL_newmetatable(L, "qvbench.FloorOrder")) {
        lua_pushcfunction(L, &floorIndex);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &floorNewIndex);
        lua_setfield(L, -2, "__newindex");
        lua_pushcfunction(L, &floorGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    return 1;
}

std::string topError(lua_State* L) {
    const char* s = lua_tostring(L, -1);
    return s ? s : "(error object is not a string)";
}

// The prepared states, made once for the whole run: the host's, and one
// keeping luabind's dispatch.
lua_State* benchState(bool luabindDispatch) {
    auto make = [](bool luabind) {
        qvhost::LuaState* s = new qvhost::LuaState();
        try {
            if (luabind) qvhost::keepLuabindDispatch(*s);
            qvhost::prepareState(*s);
            qvcore::init_QVAlgoStructs(*s);
        } catch (const std::exception& e) {
            fail(std::string("lua: preparing the state failed: ") + e.what());
        }
        lua_register(*s, "bench_floor_new", &floorNew);
        if (luaL_dostring(*s, kScript) != LUA_OK) fail("lua: the benchmark script does not run: " + topError(*s));
        return s;
    };
    static qvhost::LuaState* host = make(false);
    static qvhost::LuaState* luabind = make(true);
    return luabindDispatch ? *luabind : *host;
}

// Calls bench_loops[loop](global object, n) and returns its number.
lua_Integer callLoop(lua_State* L, const char* loop, const char* object, int n) {
    lua_getglobal(L, "bench_loops");
    lua_getfield(L, -1, loop);
    lua_getglobal(L, object);
    lua_pushinteger(L, n);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) fail(std::string("lua: ") + loop + " on " + object + ": " + topError(L));
    const lua_Integer v = lua_tointeger(L, -1);
    lua_pop(L, 2);  // the result and bench_loops
    return v;
}

void reset(lua_State* L, const char* object) {
    lua_getglobal(L, "bench_reset");
    lua_getglobal(L, object);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) fail(std::string("lua: bench_reset on ") + object + ": " + topError(L));
}

// What each loop must return after one call of kLoop bodies from the reset
// values.
lua_Integer expectedResult(const std::string& loop) {
    if (loop == "read_write" || loop == "write_int" || loop == "write_double") return kLoop;
    if (loop == "read_string" || loop == "write_string") return 6;  // #"600519", #"600000"
    if (loop == "read_double") return 25;
    return 0;  // read_int
}

void BM_luaLoop(benchmark::State& state, const char* loop, const char* object, bool luabindDispatch) {
    lua_State* L = benchState(luabindDispatch);
    // Check once: every object gives the same result.
    reset(L, object);
    const lua_Integer got = callLoop(L, loop, object, kLoop);
    if (got != expectedResult(loop))
        fail(std::string("lua: ") + loop + " on " + object + " returned " + std::to_string(got) + ", expected " +
             std::to_string(expectedResult(loop)));
    reset(L, object);
    for (auto _ : state) {
        lua_Integer v = callLoop(L, loop, object, kLoop);
        benchmark::DoNotOptimize(v);
        // Keeps the quantity well inside int for long runs.
        if (v > 1000000000) reset(L, object);
    }
    state.counters["ops_per_iter"] = kLoop;
}

#define QVB_LUA(loop)                                                                                \
    BENCHMARK_CAPTURE(BM_luaLoop, loop##_record, #loop, "bench_record", false)                        \
        ->Name("lua_" #loop "/lib:CSingleOrder property, per loop body");                            \
    BENCHMARK_CAPTURE(BM_luaLoop, loop##_luabind, #loop, "bench_record", true)                        \
        ->Name("lua_" #loop "/ref:CSingleOrder property through luabind's dispatch");                \
    BENCHMARK_CAPTURE(BM_luaLoop, loop##_table, #loop, "bench_table", false)                          \
        ->Name("lua_" #loop "/ref:plain Lua table");                                                 \
    BENCHMARK_CAPTURE(BM_luaLoop, loop##_floor, #loop, "bench_floor", false)                          \
        ->Name("lua_" #loop "/floor:userdata whose C __index/__newindex compare the key");

QVB_LUA(read_int)
QVB_LUA(write_int)
QVB_LUA(read_double)
QVB_LUA(write_double)
QVB_LUA(read_string)
QVB_LUA(write_string)
QVB_LUA(read_write)

}  // namespace
}  // namespace qvbench

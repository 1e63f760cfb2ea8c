// A Lua loop over the properties of a CSingleOrder against the same loop on
// a plain Lua table, both in one Lua state that the host stand-in prepared
// (qvhost::prepareState, then init_QVAlgoStructs) as it is before the host
// runs a script.
//
// Each benchmark iteration calls a Lua function that runs the loop body
// kLoop times; the "ops_per_iter" counter tells scripts/bench.sh to report
// the time of one loop body.

#include "BenchSupport.h"

#include <qvcore/QVAlgoStructs.h>
#include <qvhost/LuaHost.h>

#include <lua.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace qvbench {
namespace {

const int kLoop = 1000;

// Every loop exists twice, once per kind of object; `o` is the record or
// the table. The loops return the quantity, so a run can be checked.
const char kScript[] = R"lua(
local loops = {}

function loops.read_write(o, n)
  for i = 1, n do
    o.m_nOrderQty = o.m_nOrderQty + 1
    local s = o.m_strSymbol
  end
  return o.m_nOrderQty
end

function loops.read_int(o, n)
  local q = 0
  for i = 1, n do
    q = o.m_nOrderQty
  end
  return q
end

function loops.read_string(o, n)
  local s
  for i = 1, n do
    s = o.m_strSymbol
  end
  return #s
end

function loops.write_int(o, n)
  for i = 1, n do
    o.m_nOrderQty = i
  end
  return o.m_nOrderQty
end

bench_loops = loops

local order = CSingleOrder()
order.m_strSymbol = "600519"
order.m_nOrderQty = 0
bench_record = order
bench_table = { m_strSymbol = "600519", m_nOrderQty = 0 }
)lua";

std::string topError(lua_State* L) {
    const char* s = lua_tostring(L, -1);
    return s ? s : "(error object is not a string)";
}

// The prepared state, made once for the whole run.
lua_State* benchState() {
    static qvhost::LuaState* state = [] {
        qvhost::LuaState* s = new qvhost::LuaState();
        try {
            qvhost::prepareState(*s);
            qvcore::init_QVAlgoStructs(*s);
        } catch (const std::exception& e) {
            fail(std::string("lua: preparing the state failed: ") + e.what());
        }
        if (luaL_dostring(*s, kScript) != LUA_OK) fail("lua: the benchmark script does not run: " + topError(*s));
        return s;
    }();
    return *state;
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

void setQuantity(lua_State* L, const char* object, int q) {
    lua_getglobal(L, object);
    lua_pushinteger(L, q);
    lua_setfield(L, -2, "m_nOrderQty");
    lua_pop(L, 1);
}

// What each loop must return after one call of kLoop bodies from quantity 0.
lua_Integer expectedResult(const std::string& loop) {
    if (loop == "read_write" || loop == "write_int") return kLoop;
    if (loop == "read_string") return 6;  // #"600519"
    return 0;                             // read_int
}

void BM_luaLoop(benchmark::State& state, const char* loop, const char* object) {
    lua_State* L = benchState();
    // Check once: record and table give the same result.
    setQuantity(L, object, 0);
    const lua_Integer got = callLoop(L, loop, object, kLoop);
    if (got != expectedResult(loop))
        fail(std::string("lua: ") + loop + " on " + object + " returned " + std::to_string(got) + ", expected " +
             std::to_string(expectedResult(loop)));
    setQuantity(L, object, 0);
    for (auto _ : state) {
        lua_Integer v = callLoop(L, loop, object, kLoop);
        benchmark::DoNotOptimize(v);
        // Keeps the quantity well inside int for long runs.
        if (v > 1000000000) setQuantity(L, object, 0);
    }
    state.counters["ops_per_iter"] = kLoop;
}

#define QVB_LUA(loop)                                                                               \
    BENCHMARK_CAPTURE(BM_luaLoop, loop##_record, #loop, "bench_record")                              \
        ->Name("lua_" #loop "/lib:CSingleOrder property, per loop body");                           \
    BENCHMARK_CAPTURE(BM_luaLoop, loop##_table, #loop, "bench_table")                                \
        ->Name("lua_" #loop "/floor:plain Lua table, per loop body");

QVB_LUA(read_write)
QVB_LUA(read_int)
QVB_LUA(read_string)
QVB_LUA(write_int)

}  // namespace
}  // namespace qvbench

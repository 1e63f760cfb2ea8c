// init_QVAlgoStructs as the host sees it from C++: the stack, the errors
// it throws, the registry references it takes, repeated calls.

#include <qvhost/LuaHost.h>

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>
#include <lua.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qvcore::CSingleOrder;

struct Global {
    const char* name;
    long long value;
};

// Straight from the tables, so a row added there is checked here too.
const std::vector<Global> kTypeIdGlobals = {
#define QV_RECORD_TYPE(Class) {"QV_" #Class, qvcore::Class::TYPE_ID},
#include <qvcore/tables/Records.def>
};

// QV_FIELD is defined anew before each table so that the prefix and the ITEM_ constant come from
// the same record; m_strBegin of CSingleOrder gives "CSingleOrder_m_strBegin" with 2030101.
const std::vector<Global> kFieldIdGlobals = {
#define QV_FIELD(pos, member, ...) {"CSingleOrder_" #member, CSingleOrder::ITEM_##member},
#include <qvcore/tables/CSingleOrder.def>
#define QV_FIELD(pos, member, ...) {"CAccountInfo_" #member, qvcore::CAccountInfo::ITEM_##member},
#include <qvcore/tables/CAccountInfo.def>
#define QV_FIELD(pos, member, ...) {"CAlgorithmsParamNode_" #member, qvcore::CAlgorithmsParamNode::ITEM_##member},
#include <qvcore/tables/CAlgorithmsParamNode.def>
};

// gtest builds a new fixture object for each test, so each one starts with its own Lua state and
// no globals or classes carry over between tests.
class Init : public ::testing::Test {
protected:
    // InitRaising inherits this and gtest runs it for that suite too, so the regist functions must
    // bear repeated calls in one process.
    static void SetUpTestSuite() {
        qvcore::regist_VarnelStructs();
        qvcore::regist_QVAlgoStructs();
    }
    void SetUp() override { qvhost::prepareState(L); }

    // The assertion leaves only this helper, so after a failing chunk the calling test goes on
    // with the error message still on the stack.
    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // A global's type and, for numbers, value.
    int globalType(const char* name) {
        lua_getglobal(L, name);
        int t = lua_type(L, -1);
        lua_pop(L, 1);
        return t;
    }
    long long globalInteger(const char* name) {
        lua_getglobal(L, name);
        // A missing global converts to 0, which is why the table tests assert the type before they
        // compare values.
        long long v = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return v;
    }
    // Registry slots holding the global table, other than Lua's own: a
    // globals handle that was not released.
    int globalsHandles() {
        int n = 0;
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX)) {
            // In the loop the stack is global table, key, value, hence index -3. The type check
            // comes first because lua_tointeger would also convert a numeric string key.
            bool isHandle = lua_type(L, -2) == LUA_TNUMBER && lua_tointeger(L, -2) != LUA_RIDX_GLOBALS &&
                            lua_rawequal(L, -1, -3);
            n += isHandle ? 1 : 0;
            // Drops the value but keeps the key, which the next lua_next needs.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return n;
    }
    // Counts the classes luabind knows in this Lua state, so two counts compare only within one
    // test.
    std::size_t registeredClasses() {
        return luabind::detail::class_registry::get_registry(L)->get_classes().size();
    }

    qvhost::LuaState L;
};

TEST_F(Init, ReturnsTrueAndLeavesTheStackAsItWas) {
    // Two marker values lie below the call: one pop too many or one value left behind changes the
    // count or the markers. Calls 2 and 3 cover the path where the classes already exist.
    lua_pushinteger(L, 7);
    lua_pushstring(L, "below");
    for (int call = 1; call <= 3; ++call) {
        EXPECT_TRUE(qvcore::init_QVAlgoStructs(L)) << "call " << call;
        ASSERT_EQ(lua_gettop(L), 2) << "call " << call;
        EXPECT_STREQ(lua_tostring(L, -1), "below");
        EXPECT_EQ(lua_tointeger(L, -2), 7);
    }
}

TEST_F(Init, AssignsATypeIdGlobalPerRecordType) {
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    for (const Global& g : kTypeIdGlobals) {
        ASSERT_EQ(globalType(g.name), LUA_TNUMBER) << g.name;
        EXPECT_EQ(globalInteger(g.name), g.value) << g.name;
    }
}

TEST_F(Init, FieldIdGlobalsAreTheItemConstants) {
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    // Written out as numbers because the loop below takes names and values from the tables and
    // would follow a renumbering unnoticed. 2030101 is the type id 20301 followed by 01.
    EXPECT_EQ(CSingleOrder::ITEM_m_strBegin, 2030101);
    EXPECT_EQ(CSingleOrder::ITEM_m_strAccKey, 2030126);
    for (const Global& g : kFieldIdGlobals) {
        ASSERT_EQ(globalType(g.name), LUA_TNUMBER) << g.name;
        EXPECT_EQ(globalInteger(g.name), g.value) << g.name;
    }
    // These names read as nil after init, yet init does assign to them: the CSingleOrder_NULL
    // cases of InitRaising see that assignment through __newindex.
    for (const char* name : {"CSingleOrder_NULL", "CAccountInfo_NULL", "CAlgorithmsParamNode_NULL"})
        EXPECT_EQ(globalType(name), LUA_TNIL) << name;
}

TEST_F(Init, ASecondCallRegistersNoClassAndKeepsTheValues) {
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    const std::size_t classes = registeredClasses();
    run("first = {} for k, v in pairs(_G) do first[k] = v end");
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    EXPECT_EQ(registeredClasses(), classes);
    // The first loop catches globals that were added or replaced, the second those that were
    // removed. rawequal compares identity, so a class object created again under the same name
    // would fail.
    run("for k, v in pairs(_G) do assert(k == 'first' or rawequal(first[k], v), k) end "
        "for k in pairs(first) do assert(rawget(_G, k) ~= nil, k) end");
    run("assert(CSingleOrder().m_nOrderQty == 2147483647)");
}

TEST_F(Init, ReleasesTheGlobalsHandle) {
    // The baseline: the host's preparation leaves no handle, so a later count above 0 comes from
    // init.
    ASSERT_EQ(globalsHandles(), 0);
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    EXPECT_EQ(globalsHandles(), 0);
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    EXPECT_EQ(globalsHandles(), 0);
}

// A __newindex on _G raising for one key, on a first call (classes not yet
// registered) and on a later one.
struct RaisingCase {
    const char* key;
    bool initBefore;
};

// Must stay in the namespace of RaisingCase, since gtest finds it by argument-dependent lookup.
void PrintTo(const RaisingCase& c, std::ostream* os) { *os << c.key << (c.initBefore ? " (later call)" : " (first call)"); }

class InitRaising : public Init, public ::testing::WithParamInterface<RaisingCase> {};

TEST_P(InitRaising, ThrowsAClearErrorAndRecovers) {
    const RaisingCase& c = GetParam();
    if (c.initBefore) {
        ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    }
    // __newindex fires only for absent keys, so the key is cleared with rawset first; on a later
    // call it would already exist and the assignment would bypass the handler. Level 0 keeps
    // position information out of the message.
    run(std::string("rawset(_G, '") + c.key + "', nil) setmetatable(_G, {__newindex = function(t, k, v) "
        "if k == '" + c.key + "' then error('refused ' .. k, 0) end rawset(t, k, v) end})");
    lua_pushstring(L, "below");
    try {
        qvcore::init_QVAlgoStructs(L);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        // The quoted key can only come from init's own text, as Lua's message has it unquoted: for
        // QV_CSingleOrder, 'QV_CSingleOrder' and refused QV_CSingleOrder must both appear.
        EXPECT_NE(what.find(std::string("'") + c.key + "'"), std::string::npos) << what;
        EXPECT_NE(what.find(std::string("refused ") + c.key), std::string::npos) << what;
    }
    // Only the marker may remain, and the globals handle must be released on the throwing path
    // too.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(globalsHandles(), 0);
    // With the handler gone, a repeated init must complete what the failed one left undone, up to
    // a usable vector class.
    run("setmetatable(_G, nil)");
    EXPECT_TRUE(qvcore::init_QVAlgoStructs(L));
    EXPECT_EQ(globalInteger("QV_CSingleOrder"), 20301);
    EXPECT_EQ(globalInteger("CSingleOrder_m_strAccKey"), 2030126);
    run("assert(CSingleOrderObjVec():size() == 0)");
}

INSTANTIATE_TEST_SUITE_P(Keys, InitRaising,
                         ::testing::Values(RaisingCase{"QV_CSingleOrder", false}, RaisingCase{"CSingleOrder", false},
                                           RaisingCase{"CSingleOrderObjVec", false},
                                           RaisingCase{"CSingleOrder_m_strBegin", false},
                                           RaisingCase{"CSingleOrder_NULL", false},
                                           RaisingCase{"QV_CSingleOrder", true}, RaisingCase{"CSingleOrder", true},
                                           RaisingCase{"CSingleOrder_m_strAccKey", true},
                                           RaisingCase{"CSingleOrder_NULL", true}),
                         [](const ::testing::TestParamInfo<RaisingCase>& info) {
                             // The suffix keeps names unique, since QV_CSingleOrder and others
                             // occur in both a first-call and a later-call case.
                             return std::string(info.param.key) + (info.param.initBefore ? "_later" : "_first");
                         });

// States the host did not prepare: an error, not an abort inside luabind.
TEST(InitUnprepared, ThrowsWithoutLuabindOrIData) {
    // A plain TEST does not run the fixture's suite setup, so the records are registered here.
    qvcore::regist_QVAlgoStructs();
    {
        qvhost::LuaState L;
        luaL_openlibs(L);
        EXPECT_THROW(qvcore::init_QVAlgoStructs(L), std::runtime_error);
        EXPECT_EQ(lua_gettop(L), 0);
    }
    {
        qvhost::LuaState L;
        luaL_openlibs(L);
        // luabind is open now but prepareState has not run, so the error must name the IData class
        // as what is lacking.
        luabind::open(L);
        try {
            qvcore::init_QVAlgoStructs(L);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("IData"), std::string::npos) << e.what();
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

}  // namespace

// What a script does with the handles of elements and container members
// leaves nothing behind once the script lets go: the objects move (a
// vector grows, the record holding the member is an element that moves),
// and no use of a moved one may make the process hold on to more memory.

#include <qvhost/LuaHost.h>

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_ASAN 1
#endif
#endif
#if defined(QV_TEST_ASAN)
// The sanitizer runtime's own count (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the process has allocated and not freed.
std::size_t allocatedBytes() {
#if defined(QV_TEST_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Each round makes objects of its own, moves them by different distances
// (elements pushed in between, text allocated in between) and uses each
// handle through a cast (toBson takes an IData) after the move.
const char* const kRounds = R"lua(
local rounds = ...
local kept = {}
for i = 1, rounds do
  local v = CAccountInfoObjVec()
  v:push_back(CAccountInfo())
  local e = v:at(0)
  local h = CAlgorithmHelp()
  local hv = CAlgorithmHelpObjVec()
  hv:push_back(h)
  local m = hv:at(0).m_algorithm
  kept[#kept + 1] = string.rep("x", i % 97 + 1)
  for _ = 1, i % 37 + 1 do v:push_back(CAccountInfo()) hv:push_back(h) end
  local _ = toBson(e, 1)
  m:push_back("moved")
  local _ = toBson(hv:at(0), 2)
  kept[#kept + 1] = { v, e, hv, m }
end
)lua";

class HandleMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qvcore::regist_VarnelStructs();
        qvcore::regist_QVAlgoStructs();
    }
    void SetUp() override {
        qvhost::prepareState(L);
        ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    }

    // Runs the rounds, lets go of everything and collects it.
    void run(int rounds) {
        ASSERT_EQ(luaL_loadstring(L, kRounds), LUA_OK) << lua_tostring(L, -1);
        lua_pushinteger(L, rounds);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK) << lua_tostring(L, -1);
        qvhost::collectAll(L);
    }

    qvhost::LuaState L;
};

TEST_F(HandleMemory, UsingMovedElementsAndMembersKeepsNothing) {
    // What is made once, or grows to the largest number of objects a script
    // held at a time and stays (caches of the casts the rounds need, the
    // registry's room for references), comes with a first run as long as the
    // measured one.
    run(3000);
    const std::size_t before = allocatedBytes();
    run(3000);
    const std::size_t after = allocatedBytes();
    // luabind's cache of casts once kept an entry (80 bytes) for each new
    // distance a handle's object had moved: some 200 KiB here.
    EXPECT_LT(after, before + 64 * 1024) << "before " << before << ", after " << after;
}

}  // namespace

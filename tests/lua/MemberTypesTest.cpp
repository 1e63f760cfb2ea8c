// The classes of the records' map and enumeration-vector member types are
// the host's to register, never the library's: before init_QVAlgoStructs or
// after it, once or again, or under a class of the host's own making; no
// order aborts. Shown on the test record CLuaKinds, whose map and
// enumeration-vector members have the types CLuaKindsAccountMap and
// std::vector<ELuaSide>.

#include "kinds/CLuaKinds.h"

#include "script/LuaBindings.h"

#include <qvhost/LuaHost.h>

#include <qvcore/QVAlgoStructs.h>
#include <qvcore/VarnelStructs.h>

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qvcore::CLuaKindsAccountMap;
using qvcore::ELuaSide;

// What a script sees once the host registered the classes.
const char* const kHostClassesWork =
    "local r = CLuaKinds() "
    "r.m_mAccounts:set('a', CAccountInfo()) "
    "assert(class_info(r.m_mAccounts).name == 'CAccountInfoMap', class_info(r.m_mAccounts).name) "
    "assert(r.m_mAccounts:size() == 1) "
    "assert(r.m_mAccounts:keys():at(0) == 'a') "
    "r.m_vSides:push_back(2) "
    "assert(class_info(r.m_vSides).name == 'VELuaSide', class_info(r.m_vSides).name) "
    "assert(r.m_vSides:at(0) == 2) "
    "assert(CAccountInfoMap():size() == 0 and VELuaSide():size() == 0)";

class MemberTypes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qvcore::regist_VarnelStructs();
        qvcore::regist_QVAlgoStructs();
        static const bool kinds = (qvcore::regist_CLuaKinds(), true);  // refused a second time
        (void)kinds;
    }
    void SetUp() override { qvhost::prepareState(L); }

    void init() {
        ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
        qvcore::init_CLuaKinds(L);
    }
    void hostRegisters() { qvcore::registerMemberTypes_CLuaKinds(L); }

    // The error message, or "" when the code ran through.
    std::string run(const std::string& code) {
        if (luaL_dostring(L, code.c_str()) == LUA_OK) return "";
        std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
        lua_pop(L, 1);
        return msg.empty() ? "(empty message)" : msg;
    }
    std::size_t classCount() { return luabind::detail::class_registry::get_registry(L)->get_classes().size(); }
    template <class T>
    bool has() {
        return qvcore::script::isRegistered(L, typeid(T));
    }

    qvhost::LuaState L;
};

TEST_F(MemberTypes, TheLibraryRegistersNone) {
    init();
    EXPECT_FALSE(has<CLuaKindsAccountMap>());
    EXPECT_FALSE(has<std::vector<ELuaSide> >());
    ASSERT_TRUE(qvcore::init_QVAlgoStructs(L));
    EXPECT_FALSE(has<CLuaKindsAccountMap>());
}

TEST_F(MemberTypes, UnregisteredTheMembersGiveLuabindsErrorAndNothingElseBreaks) {
    init();
    for (const char* member : {"m_mAccounts", "m_vSides"}) {
        const std::string msg = run(std::string("local r = CLuaKinds() return r.") + member);
        EXPECT_NE(msg.find("unregistered class"), std::string::npos) << member << ": " << msg;
    }
    EXPECT_EQ(run("local r = CLuaKinds() r.m_vNames:push_back('x') assert(r.m_vNames:size() == 1)"), "");
    hostRegisters();
    EXPECT_EQ(run(kHostClassesWork), "");
}

// The host's registration relative to the library's init.
enum class When { BeforeInit, AfterInit, BeforeAndAfterInit, TwiceAfterInit };

void PrintTo(When w, std::ostream* os) {
    const char* names[] = {"BeforeInit", "AfterInit", "BeforeAndAfterInit", "TwiceAfterInit"};
    *os << names[static_cast<int>(w)];
}

class MemberTypesOrder : public MemberTypes, public ::testing::WithParamInterface<When> {};

TEST_P(MemberTypesOrder, TheHostsClassesServeTheMembers) {
    const When when = GetParam();
    if (when == When::BeforeInit || when == When::BeforeAndAfterInit) hostRegisters();
    init();
    const std::size_t afterFirst = classCount();
    if (when != When::BeforeInit) hostRegisters();
    if (when == When::TwiceAfterInit) {
        const std::size_t once = classCount();
        hostRegisters();
        EXPECT_EQ(classCount(), once) << "a second registration adds no class";
    }
    if (when == When::BeforeAndAfterInit) {
        EXPECT_EQ(classCount(), afterFirst) << "the second registration adds no class";
    }
    EXPECT_TRUE(has<CLuaKindsAccountMap>());
    EXPECT_TRUE(has<std::vector<ELuaSide> >());
    EXPECT_EQ(run(kHostClassesWork), "");
    // The library's init again, and the host's registration again.
    const std::size_t classes = classCount();
    init();
    hostRegisters();
    qvhost::registerMemberTypes(L);
    EXPECT_EQ(classCount(), classes);
    EXPECT_EQ(run(kHostClassesWork), "");
}

INSTANTIATE_TEST_SUITE_P(When, MemberTypesOrder,
                         ::testing::Values(When::BeforeInit, When::AfterInit, When::BeforeAndAfterInit,
                                           When::TwiceAfterInit),
                         [](const ::testing::TestParamInfo<When>& info) {
                             std::ostringstream os;
                             PrintTo(info.param, &os);
                             return os.str();
                         });

// A host that registered a class of its own for a member type, before or
// after init: that class serves the member, registerMemberTypes adds the
// rest.
class MemberTypesOwnClass : public MemberTypes, public ::testing::WithParamInterface<bool> {};

TEST_P(MemberTypesOwnClass, IsKept) {
    const bool afterInit = GetParam();
    if (afterInit) init();
    luabind::module(L)[luabind::class_<CLuaKindsAccountMap, boost::shared_ptr<CLuaKindsAccountMap> >("HostAccounts")
                           .def("size", &qvcore::script::containerSize<CLuaKindsAccountMap>)];
    hostRegisters();
    if (!afterInit) init();
    EXPECT_EQ(run("local r = CLuaKinds() "
                  "assert(class_info(r.m_mAccounts).name == 'HostAccounts', class_info(r.m_mAccounts).name) "
                  "assert(r.m_mAccounts:size() == 0) "
                  "assert(rawget(_G, 'CAccountInfoMap') == nil) "
                  "r.m_vSides:push_back(1) assert(class_info(r.m_vSides).name == 'VELuaSide')"),
              "");
}

INSTANTIATE_TEST_SUITE_P(Order, MemberTypesOwnClass, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterInit" : "BeforeInit");
                         });

// prepareState registers the member types of the library's own records
// (none yet); calling it on its own again changes nothing.
TEST_F(MemberTypes, RegisterMemberTypesAgainIsANoOp) {
    init();
    const std::size_t classes = classCount();
    qvhost::registerMemberTypes(L);
    qvhost::registerMemberTypes(L);
    EXPECT_EQ(classCount(), classes);
}

}  // namespace

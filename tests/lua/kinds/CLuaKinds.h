#pragma once

// A test-only record for the Lua properties of every member kind.
#include <qvcore/CAccountInfo.h>
#include <qvcore/CAlgorithmsParamNode.h>
#include <qvcore/CSingleOrder.h>
#include <qvcore/detail/RecordSupport.h>

#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace qvcore {

enum ELuaSide : int { LUA_BUY = 1, LUA_SELL = 2 };
typedef std::map<std::string, CAccountInfoPtr> CLuaKindsAccountMap;
typedef std::vector<CAlgorithmsParamNode> CLuaKindsParams;

class CLuaKinds : public IData {
public:
    enum { TYPE_ID = 99961 };
    QV_RECORD_OPERATIONS(CLuaKinds);

#define QV_FIELD QV_DECLARE_MEMBER
#include "kinds/CLuaKinds.def"
};

void regist_CLuaKinds();
void init_CLuaKinds(lua_State* L);
// The host's part: CAccountInfoMap and VELuaSide (platform/host/MemberTypes.h).
void registerMemberTypes_CLuaKinds(lua_State* L);

}  // namespace qvcore

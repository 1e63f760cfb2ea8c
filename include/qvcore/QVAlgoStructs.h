#pragma once

// Everything a host needs: every record class and the two entry points.

// One header per row of <qvcore/tables/Records.def>; a row without its
// header here stops the library's build.
#include <qvcore/CSingleOrder.h>
#include <qvcore/CSingleOrderReport.h>
#include <qvcore/CSubOrderReports.h>
#include <qvcore/CAlgoMiscInfo.h>
#include <qvcore/CAlgoTaskStockInfo.h>
#include <qvcore/CAlgoCmdStockInfo.h>
#include <qvcore/CAlgoPerformDataTask.h>
#include <qvcore/CAlgoPerformDataCommand.h>
#include <qvcore/CAlgorithmHelp.h>
#include <qvcore/CAlgoGroupTradeParam.h>
#include <qvcore/CAlgoActionRecord.h>
#include <qvcore/CAccountAlgoPerformData.h>
#include <qvcore/CAccountPerformData.h>
#include <qvcore/CStockPerformData.h>

struct lua_State;

namespace qvcore {

// Describes every record type to the framework's TypeManager, so records can
// be built from BSON by type id. Works once per process; always returns 0.
// Make the first call on one thread before records are used from others.
QV_ALGO_API int regist_QVAlgoStructs();

// Makes every record type usable from Lua scripts in L: the QV_<Class>
// type-id globals, the classes with their containers and field-id globals.
// The host has opened luabind in L and registered IData there. Returns true.
QV_ALGO_API bool init_QVAlgoStructs(lua_State* L);

}  // namespace qvcore

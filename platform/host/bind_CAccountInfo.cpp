// The sibling record's Lua bindings, generated from its member table.
#include <qvcore/CAccountInfo.h>

#define QV_RECORD CAccountInfo
#define QV_RECORD_TABLE <qvcore/tables/CAccountInfo.def>
#include "script/DefineInit.inc"

/*
 * Hands the record class and its member table to DefineInit.inc.
 */
#include "kinds/CLuaKinds.h"

#define QV_RECORD CLuaKinds
#define QV_RECORD_TABLE "kinds/CLuaKinds.def"
#include "script/DefineInit.inc"

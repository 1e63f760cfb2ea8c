// The sibling record's Lua bindings, generated from its member table.
#include <qvcore/CAlgorithmsParamNode.h>

#define QV_RECORD CAlgorithmsParamNode
#define QV_RECORD_TABLE <qvcore/tables/CAlgorithmsParamNode.def>
#include "script/DefineInit.inc"

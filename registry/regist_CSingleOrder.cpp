/*
 * Expands the CSingleOrder member table through DefineBuilder.inc, which needs both macros defined
 * before it is included.
 */
#include "records/CSingleOrderFields.h"

#define QV_RECORD CSingleOrder
#define QV_RECORD_TABLE <qvcore/tables/CSingleOrder.def>
#include "registry/DefineBuilder.inc"

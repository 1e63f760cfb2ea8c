/*
 * Names one record and its table for the shared binding code.
 */
#include <qvcore/CSingleOrder.h>

#define QV_RECORD CSingleOrder
#define QV_RECORD_TABLE <qvcore/tables/CSingleOrder.def>
#include "script/DefineInit.inc"

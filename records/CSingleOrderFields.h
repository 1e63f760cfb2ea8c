#pragma once

// The named accessor classes CSingleOrder_<member>.
#include <qvcore/CSingleOrder.h>

#define QV_RECORD CSingleOrder
#define QV_RECORD_TABLE <qvcore/tables/CSingleOrder.def>
#include "records/DeclareFields.inc"
#undef QV_RECORD
#undef QV_RECORD_TABLE

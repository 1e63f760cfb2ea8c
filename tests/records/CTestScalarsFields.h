/*
 * Passes the record's table to DeclareFields.inc, then frees both macro names.
 */
#pragma once

#include "CTestScalars.h"

#define QV_RECORD CTestScalars
#define QV_RECORD_TABLE "CTestScalars.def"
#include "records/DeclareFields.inc"
#undef QV_RECORD
#undef QV_RECORD_TABLE

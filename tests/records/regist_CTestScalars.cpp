/*
 * Names the record and its field table for the builder include, which must come after both
 * defines.
 */
#include "CTestScalarsFields.h"

#define QV_RECORD CTestScalars
#define QV_RECORD_TABLE "CTestScalars.def"
#include "registry/DefineBuilder.inc"
